// Tests of the game's seeded random generator.
#include "game/game_random.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(GameRandomTest, SameSeedSameSequenceOtherSeedOtherSequence) {
  GameRandom a(1234);
  GameRandom b(1234);
  GameRandom c(1235);
  int differences = 0;
  for (int i = 0; i < 100; ++i) {
    const int32_t va = a.Next();
    EXPECT_EQ(va, b.Next());
    // Two different sequences may still agree now and then by chance, so the test asks for more
    // than 90 differences in 100 draws, not all 100.
    differences += va != c.Next() ? 1 : 0;
  }
  EXPECT_GT(differences, 90);
}

TEST(GameRandomTest, ValuesAreNonNegativeAndSpreadOverTheColours) {
  for (const uint32_t seed : {0u, 1u, 0xFFFFFFFFu}) {
    GameRandom random(seed);
    std::array<int, 4> colours{};
    for (int i = 0; i < 4000; ++i) {
      const int32_t v = random.Next();
      // Has to stop the test here: a negative v would give a negative remainder, which the cast
      // below turns into a huge index.
      ASSERT_GE(v, 0);
      ++colours[static_cast<size_t>(v % 4)];
    }
    for (const int count : colours) {
      // An even spread gives 1000 of each colour in 4000 draws, so 850 leaves room for chance.
      EXPECT_GT(count, 850) << "seed " << seed;
    }
  }
}

TEST(GameRandomTest, ReseedingRestartsTheSequence) {
  GameRandom random(42);
  const int32_t first = random.Next();
  random.Next();
  random.Seed(42);
  EXPECT_EQ(random.Next(), first);
}

}  // namespace
