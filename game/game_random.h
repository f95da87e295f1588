// GameRandom: the game's own small seeded generator of non-negative numbers.
#pragma once

#include <cstdint>

// A PCG32 generator. The game seeds it from the tick count when it loads its resources; tests
// seed it themselves, so a seeded game with a fixed input script is the same game every time.
class GameRandom {
 public:
  explicit GameRandom(uint32_t seed = 0) { Seed(seed); }

  void Seed(uint32_t seed);
  // 0 to 2^31 - 1.
  int32_t Next();

 private:
  uint64_t state_ = 0;
};
