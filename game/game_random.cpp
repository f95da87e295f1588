// GameRandom: PCG32 (a 64-bit linear congruential state, permuted output), shifted to 31 bits.
#include "game/game_random.h"

namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ull;
constexpr uint64_t kIncrement = 1442695040888963407ull;
}  // namespace

void GameRandom::Seed(uint32_t seed) {
  // From zero, the first step leaves just the increment; the second multiplies the added seed up
  // into the high bits the output reads.
  state_ = 0;
  Next();
  state_ += seed;
  Next();
}

int32_t GameRandom::Next() {
  const uint64_t old = state_;
  state_ = old * kMultiplier + kIncrement;
  const uint32_t xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const uint32_t rotation = static_cast<uint32_t>(old >> 59u);
  // Rotation 0 would make the left shift 32, undefined for this type; the mask turns it into 0.
  const uint32_t value = (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
  return static_cast<int32_t>(value >> 1u);
}
