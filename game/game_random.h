// GameRandom: the game's own small seeded generator of non-negative numbers.
#pragma once

#include <cstdint>

// A PCG32 generator. The game seeds it from the tick count when it loads its resources; a game's
// parameters carry its state at the game's start, so a game with a fixed input script is the same
// game every time.
class GameRandom {
 public:
  explicit GameRandom(uint32_t seed = 0) { Seed(seed); }

  void Seed(uint32_t seed);
  // 0 to 2^31 - 1.
  int32_t Next();
  // The whole state, and the generator set to one: the numbers that follow are the same.
  uint64_t State() const { return state_; }
  void SetState(uint64_t state) { state_ = state; }

 private:
  uint64_t state_ = 0;
};
