// The world table's schema as numbered migrations and its statements, in the two dialects the
// stores speak. A migration is never changed once released: a change is a new number.
#pragma once

#include <cstdint>

struct ScoreMigration {
  int32_t version;
  const char* sqlite;
  const char* postgresql;
};

inline constexpr ScoreMigration kScoreMigrations[] = {
    {1,
     "CREATE TABLE scores ("
     " id INTEGER PRIMARY KEY AUTOINCREMENT,"
     " day TEXT NOT NULL, name TEXT NOT NULL, score INTEGER NOT NULL, level INTEGER NOT NULL,"
     " field_hash TEXT NOT NULL, replay BLOB NOT NULL, replay_key TEXT NOT NULL UNIQUE,"
     " stored_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')));"
     "CREATE INDEX scores_by_rank ON scores (day, score DESC, id);",
     "CREATE TABLE scores ("
     " id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
     " day TEXT NOT NULL, name TEXT NOT NULL, score INTEGER NOT NULL, level INTEGER NOT NULL,"
     " field_hash TEXT NOT NULL, replay BYTEA NOT NULL, replay_key TEXT NOT NULL UNIQUE,"
     " stored_at TIMESTAMPTZ NOT NULL DEFAULT now());"
     "CREATE INDEX scores_by_rank ON scores (day, score DESC, id);"},
};

// The statements, with $N parameters (SQLite reads $1 as a named parameter of index 1 when the
// names are bound in order, which is how the SQLite store binds them).
struct ScoreStatements {
  static constexpr const char* kAdd =
      "INSERT INTO scores (day, name, score, level, field_hash, replay, replay_key)"
      " VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (replay_key) DO NOTHING RETURNING id";
  static constexpr const char* kIdOfKey = "SELECT id FROM scores WHERE replay_key = $1";
  static constexpr const char* kTop =
      "SELECT id, day, name, score, level FROM scores WHERE day = $1 ORDER BY score DESC, id ASC LIMIT $2";
  static constexpr const char* kFind =
      "SELECT a.id, a.day, a.name, a.score, a.level, (SELECT count(*) FROM scores b WHERE b.day = a.day AND"
      " (b.score > a.score OR (b.score = a.score AND b.id < a.id))) + 1 FROM scores a WHERE a.id = $1";
  static constexpr const char* kReplay = "SELECT replay FROM scores WHERE id = $1";
  static constexpr const char* kCount = "SELECT count(*) FROM scores";
};
