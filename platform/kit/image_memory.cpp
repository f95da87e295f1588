// ImageMemory: one count of the decoded bytes the run's leases hold.
#include "platform/kit/image_memory.h"

namespace kit {
namespace {

// Pictures are loaded on the frame thread only.
size_t g_inUse = 0;

}  // namespace

ImageLease& ImageLease::operator=(ImageLease&& other) noexcept {
  if (this != &other) {
    End();
    bytes_ = other.bytes_;
    other.bytes_ = 0;
  }
  return *this;
}

bool ImageLease::Take(size_t bytes) {
  End();
  if (bytes > kImageMemoryBudget - g_inUse) {
    return false;
  }
  g_inUse += bytes;
  bytes_ = bytes;
  return true;
}

void ImageLease::End() {
  g_inUse -= bytes_;
  bytes_ = 0;
}

size_t ImageMemoryInUse() { return g_inUse; }

}  // namespace kit
