// The world table's schema as numbered migrations and its statements, in the two dialects the
// stores speak. A migration is never changed once released: a change is a new number.
#pragma once

#include <cstdint>

struct ScoreMigration {
  int32_t version;
  const char* sqlite;  // nullptr: nothing to do in SQLite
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
    // Each address's submissions left, shared by every server on the database. Unlogged: an
    // allowance need not outlive a crash of the database, and taking one costs no disk flush.
    // SQLite's store is one process's and counts them in memory.
    {2, nullptr,
     "CREATE UNLOGGED TABLE submission_allowances ("
     " address TEXT PRIMARY KEY, tokens DOUBLE PRECISION NOT NULL, at_ms BIGINT NOT NULL);"},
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
  // PostgreSQL's alone. One submission from address $1 at $2 ms, its bucket filling at $4 a ms up
  // to $3: a row comes back when it is taken; one refused changes nothing.
  static constexpr const char* kTakeSubmission =
      "INSERT INTO submission_allowances AS a (address, tokens, at_ms) VALUES ($1, $3::float8 - 1, $2::bigint)"
      " ON CONFLICT (address) DO UPDATE SET"
      " tokens = least($3::float8, a.tokens + greatest(0, $2::bigint - a.at_ms) * $4::float8) - 1,"
      " at_ms = greatest(a.at_ms, $2::bigint)"
      " WHERE least($3::float8, a.tokens + greatest(0, $2::bigint - a.at_ms) * $4::float8) >= 1 RETURNING tokens";
  // The addresses whose bucket has been full since $1 ms: they are as new ones.
  static constexpr const char* kForgetSubmissions = "DELETE FROM submission_allowances WHERE at_ms < $1::bigint";
};
