// GameParameters: what defines one game before its first move: the device's layout class, the level table in force,
// the random seed and the variant.
#pragma once

#include <cstdint>

// Which columns of the level table a game plays: the handsets have their own.
enum class LayoutClass : int32_t { PocketPc = 0, Smartphone = 1 };

// The level tables a game can be played on.
enum class LevelTableId : int32_t { Classic = 0 };

// The rules a game is played by; room for games that play differently from the classic one.
enum class GameVariant : int32_t { Classic = 0 };

// Given to the core when a game starts and stored with a suspended game. Two games started from
// equal parameters and given the same moves are the same game.
struct GameParameters {
  LayoutClass layout = LayoutClass::PocketPc;
  LevelTableId levelTable = LevelTableId::Classic;
  // The state of the game's random generator at its start. Any number is a seed; a game started
  // from the menu takes the state the generator has reached, so games in one run follow on.
  uint64_t seed = 0;
  GameVariant variant = GameVariant::Classic;

  bool operator==(const GameParameters&) const = default;
};
