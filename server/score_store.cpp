/*
 * Picks the store by the prefix of the database value; whatever lacks a PostgreSQL prefix is taken
 * as an SQLite path.
 */
#include "server/score_store.h"

#include <cstdlib>

#include "server/score_store_parts.h"

std::unique_ptr<ScoreStore> OpenScoreStore(const std::string& database, int connections, std::string& error) {
  if (database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0) {
    return OpenPostgresStore(database, connections, error);
  }
  return OpenSqliteStore(database, connections, error);
}

// A variable that is unset or not an absolute path is passed over: XDG_DATA_HOME, then HOME, then
// the current folder.
std::string DefaultDatabasePath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::string folder;
  if (data && data[0] == '/') {
    folder = data;
  } else {
    const char* home = std::getenv("HOME");
    folder = std::string(home && home[0] == '/' ? home : ".") + "/.local/share";
  }
  return folder + "/tessarock-server/world.sqlite";
}
