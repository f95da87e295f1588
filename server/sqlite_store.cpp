// The embedded store: one SQLite file in WAL mode with synchronous FULL, so a score is on the disk
// before its submission is answered. Each connection of a small pool keeps its prepared statements.
#include <sqlite3.h>

#include <filesystem>

#include "server/connection_pool.h"
#include "server/score_schema.h"
#include "server/score_store_parts.h"
#include "server/server_log.h"

namespace {
// Owns one prepared statement. Copying is off because two owners would finalize the same pointer
// twice; a failed prepare leaves it null.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr);
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Valid() const { return statement_ != nullptr; }
  sqlite3_stmt* Get() const { return statement_; }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

// A statement in use: bound, stepped, reset and cleared when it goes.
class Use {
 public:
  explicit Use(const Statement& statement) : statement_(statement.Get()) {}
  ~Use() {
    // Reset ends the run, so the statement stops holding its read transaction open and can be
    // bound again: SQLite refuses binds in mid-run. Reset keeps the bound values, hence the
    // separate clearing.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  void Bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT has SQLite copy the bytes during the call, so the caller's string may
    // change or go before Step.
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void BindBlob(int index, const std::string& bytes) {
    sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  }
  void Bind(int index, int64_t value) { sqlite3_bind_int64(statement_, index, value); }
  int Step() { return sqlite3_step(statement_); }
  int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
  std::string Text(int column) const {
    // Read as a blob with its byte count, so a zero byte inside a replay does not cut it short. A
    // NULL and an empty blob both give a null pointer, and so an empty string.
    const void* bytes = sqlite3_column_blob(statement_, column);
    return bytes ? std::string(static_cast<const char*>(bytes),
                               static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                 : std::string();
  }

 private:
  sqlite3_stmt* statement_;
};

class Connection {
 public:
  // NOMUTEX leaves out SQLite's own lock on the connection, so only one thread at a time may use
  // it; the store works on it through a Lease. A failed open usually still sets db_, which Error
  // reads and the destructor closes.
  explicit Connection(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      return;
    }
    sqlite3_busy_timeout(db_, 5'000);
    ok_ = Exec("PRAGMA journal_mode=WAL") && Exec("PRAGMA synchronous=FULL");
  }
  ~Connection() {
    // sqlite3_close refuses while statements are unfinalized, and the vector would otherwise be
    // emptied only after this body.
    statements_.clear();
    sqlite3_close(db_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool Ok() const { return ok_; }
  std::string Error() const { return db_ ? sqlite3_errmsg(db_) : "out of memory"; }
  bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  // Pushes the statements in the order of Which, whose values index statements_; a new statement
  // goes at the same place in both. On a new file Migrate has to run first, as SQLite cannot
  // prepare a statement on a table that is not there.
  bool Prepare() {
    for (const char* sql : {ScoreStatements::kAdd, ScoreStatements::kIdOfKey, ScoreStatements::kTop,
                            ScoreStatements::kFind, ScoreStatements::kReplay, ScoreStatements::kCount}) {
      statements_.push_back(std::make_unique<Statement>(db_, sql));
      if (!statements_.back()->Valid()) {
        return false;
      }
    }
    return true;
  }
  enum Which { kAdd, kIdOfKey, kTop, kFind, kReplay, kCount };
  const Statement& operator[](Which which) const { return *statements_[which]; }

  // The migrations this file has not had, in one transaction that holds the write lock.
  bool Migrate(std::string& error) {
    // IMMEDIATE takes the write lock before the version is read, so two servers starting on one
    // file cannot both find the same migration undone: the second waits, then sees what the first
    // recorded.
    if (!Exec("BEGIN IMMEDIATE") ||
        !Exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY)")) {
      error = Error();
      Exec("ROLLBACK");
      return false;
    }
    int64_t have = 0;
    {
      Statement statement(db_, "SELECT coalesce(max(version), 0) FROM schema_migrations");
      // Declared after its Statement and so destroyed before it: the reset must come before the
      // finalize.
      Use use(statement);
      if (use.Step() == SQLITE_ROW) {
        have = use.Int(0);
      }
    }
    // Takes the last array entry as the highest version. With 3 last and 4 in the file, ok starts
    // false, the loop does nothing and the transaction is rolled back.
    const bool newer = have > kScoreMigrations[std::size(kScoreMigrations) - 1].version;
    bool ok = !newer;
    for (const ScoreMigration& migration : kScoreMigrations) {
      if (ok && migration.version > have) {
        // A migration without SQL for SQLite is still recorded, so it counts as had. With 2
        // recorded and versions 1 to 3 listed, only 3 runs.
        ok = migration.sqlite == nullptr || Exec(migration.sqlite);
        Statement record(db_, "INSERT INTO schema_migrations (version) VALUES ($1)");
        Use use(record);
        use.Bind(1, static_cast<int64_t>(migration.version));
        ok = ok && use.Step() == SQLITE_DONE;
        if (ok) {
          ServerLog::Write("migrated", {{"database", "sqlite"}, {"version", migration.version}});
        }
      }
    }
    if (!ok || !Exec("COMMIT")) {
      error = newer ? "the database was made by a newer server (schema " + std::to_string(have) + ")" : Error();
      Exec("ROLLBACK");
      return false;
    }
    return true;
  }

 private:
  sqlite3* db_ = nullptr;
  bool ok_ = false;
  std::vector<std::unique_ptr<Statement>> statements_;
};

// Each method that queries takes a Lease first and a Use after it, so the statement is reset
// before the connection goes back to the pool.
class SqliteStore : public ScoreStore {
  using Lease = ConnectionPool<Connection>::Lease;

 public:
  bool Open(const std::string& path, int connections, std::string& error) {
    for (int i = 0; i < connections; ++i) {
      auto connection = std::make_unique<Connection>(path);
      if (!connection->Ok()) {
        error = "cannot open the SQLite file " + path + ": " + connection->Error();
        return false;
      }
      // Only the first connection migrates, before another is opened, so the rest prepare against
      // the finished schema.
      if (i == 0 && !connection->Migrate(error)) {
        error = "cannot bring " + path + " up to date: " + error;
        return false;
      }
      if (!connection->Prepare()) {
        error = "cannot prepare the statements on " + path + ": " + connection->Error();
        return false;
      }
      pool_.Add(std::move(connection));
    }
    return true;
  }

  StoreStatus Add(const NewScore& score, int64_t& id) override {
    Lease lease(pool_);
    {
      Use use((*lease)[Connection::kAdd]);
      use.Bind(1, score.day);
      use.Bind(2, score.name);
      use.Bind(3, static_cast<int64_t>(score.score));
      use.Bind(4, static_cast<int64_t>(score.level));
      use.Bind(5, score.field_hash);
      use.BindBlob(6, score.replay);
      use.Bind(7, score.replay_key);
      const int step = use.Step();
      if (step == SQLITE_ROW) {
        id = use.Int(0);
        // SQLite commits a lone statement when it finishes, not when it returns a row, so Ok waits
        // for SQLITE_DONE; a commit that fails shows here.
        return use.Step() == SQLITE_DONE ? StoreStatus::Ok : Failed(*lease);
      }
      if (step != SQLITE_DONE) {
        return Failed(*lease);
      }
    }
    // No row and no error is taken to mean that the replay key is stored already, so the earlier
    // submission's id is looked up for the answer.
    Use use((*lease)[Connection::kIdOfKey]);
    use.Bind(1, score.replay_key);
    if (use.Step() != SQLITE_ROW) {
      return Failed(*lease);
    }
    id = use.Int(0);
    return StoreStatus::Duplicate;
  }

  StoreStatus Top(const std::string& day, int32_t limit, std::vector<ScoreEntry>& entries) override {
    Lease lease(pool_);
    Use use((*lease)[Connection::kTop]);
    use.Bind(1, day);
    use.Bind(2, static_cast<int64_t>(limit));
    entries.clear();
    int step;
    // The rank is the row's place in the result, from 1. step outlives the loop to tell the end of
    // the rows from an error, after which entries may hold part of the table.
    while ((step = use.Step()) == SQLITE_ROW) {
      ScoreEntry entry = Entry(use);
      entry.rank = static_cast<int32_t>(entries.size()) + 1;
      entries.push_back(std::move(entry));
    }
    return step == SQLITE_DONE ? StoreStatus::Ok : Failed(*lease);
  }

  StoreStatus Find(int64_t id, ScoreEntry& entry) override {
    Lease lease(pool_);
    Use use((*lease)[Connection::kFind]);
    use.Bind(1, id);
    const int step = use.Step();
    if (step == SQLITE_DONE) {
      return StoreStatus::NotFound;
    }
    if (step != SQLITE_ROW) {
      return Failed(*lease);
    }
    entry = Entry(use);
    entry.rank = static_cast<int32_t>(use.Int(5));
    return StoreStatus::Ok;
  }

  StoreStatus Replay(int64_t id, std::string& replay) override {
    Lease lease(pool_);
    Use use((*lease)[Connection::kReplay]);
    use.Bind(1, id);
    const int step = use.Step();
    if (step == SQLITE_DONE) {
      return StoreStatus::NotFound;
    }
    if (step != SQLITE_ROW) {
      return Failed(*lease);
    }
    replay = use.Text(0);
    return StoreStatus::Ok;
  }

  StoreStatus TakeSubmission(const std::string& address, int64_t now_ms, const SubmissionRate& rate) override {
    return submissions_.Take(address, now_ms, rate) ? StoreStatus::Ok : StoreStatus::Refused;
  }

  StoreStatus Count(int64_t& count) override {
    Lease lease(pool_);
    Use use((*lease)[Connection::kCount]);
    if (use.Step() != SQLITE_ROW) {
      return Failed(*lease);
    }
    count = use.Int(0);
    return StoreStatus::Ok;
  }

 private:
  // kTop and kFind must both return id, day, name, score and level in this order; the rank is the
  // caller's to set.
  static ScoreEntry Entry(const Use& use) {
    ScoreEntry entry;
    entry.id = use.Int(0);
    entry.day = use.Text(1);
    entry.name = use.Text(2);
    entry.score = static_cast<int32_t>(use.Int(3));
    entry.level = static_cast<int32_t>(use.Int(4));
    return entry;
  }

  static StoreStatus Failed(Connection& connection) {
    ServerLog::Write("database_failed", {{"database", "sqlite"}, {"why", connection.Error()}});
    return StoreStatus::Unavailable;
  }

  ConnectionPool<Connection> pool_;
  // The embedded store is one server's: its allowances are counted in memory, with no write to
  // the file (every write there is synced).
  RateLimit submissions_;
};
}  // namespace

std::unique_ptr<ScoreStore> OpenSqliteStore(const std::string& path, int connections, std::string& error) {
  std::error_code code;
  // A bare file name has an empty parent path and needs no folder. Errors in code are not looked
  // at: a folder that could not be made shows when Open fails on the file.
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) {
    // A folder made here is the server's own (0700); one already there keeps its mode.
    if (std::filesystem::create_directories(folder, code)) {
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                   code);
    }
  }
  auto store = std::make_unique<SqliteStore>();
  if (!store->Open(path, connections, error)) {
    return nullptr;
  }
  return store;
}
