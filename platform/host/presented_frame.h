// The last picture a host showed, kept so that a picture equal to it is not sent again and only
// the rows that differ are.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

// Rows [first, first + count) of a picture; count 0: none.
struct RowBand {
  int32_t first = 0;
  int32_t count = 0;
  bool Empty() const { return count == 0; }
};

class PresentedFrame {
 public:
  // The rows in which the new picture differs from the kept one (every row when none is kept or
  // its size differs); the new picture is then the kept one.
  RowBand Update(const uint16_t* pixels, int32_t pitchInPixels, int32_t width, int32_t height);
  // The next picture counts as new in every row (the window lost what it showed).
  void Forget() { valid_ = false; }
  bool Valid() const { return valid_; }
  const std::vector<uint16_t>& Pixels() const { return pixels_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

 private:
  std::vector<uint16_t> pixels_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool valid_ = false;
};

}  // namespace host
