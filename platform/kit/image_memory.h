// ImageMemory: the decoded pixels a run's pictures hold, against one budget.
#pragma once

#include <cstddef>

namespace kit {

// The game's pictures decode to about 5 MB; a run that needs several times that is being fed
// something that is not the game's artwork.
constexpr size_t kImageMemoryBudget = size_t{32} << 20;

// A share of the budget, given back when the lease ends (the picture holding it is freed).
class ImageLease {
 public:
  ImageLease() = default;
  ~ImageLease() { End(); }
  ImageLease(ImageLease&& other) noexcept : bytes_(other.bytes_) { other.bytes_ = 0; }
  ImageLease& operator=(ImageLease&& other) noexcept;
  ImageLease(const ImageLease&) = delete;
  ImageLease& operator=(const ImageLease&) = delete;

  // Takes `bytes` of the budget for this lease (ending what it held); false, with nothing held,
  // when the budget has not that much left.
  bool Take(size_t bytes);
  void End();
  size_t Bytes() const { return bytes_; }

 private:
  size_t bytes_ = 0;
};

// What the leases of the run hold now.
size_t ImageMemoryInUse();

}  // namespace kit
