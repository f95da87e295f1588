// The shared store: PostgreSQL through libpq. A pool of connections, each with the statements
// prepared on it; a connection that failed is reset when it is next taken, and while the server
// cannot be reached every call answers Unavailable at once instead of waiting for it. A write is
// never tried twice: a submission whose answer was lost is found by its replay's key.
#include <libpq-fe.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "server/connection_pool.h"
#include "server/score_schema.h"
#include "server/score_store_parts.h"
#include "server/server_log.h"

namespace {
// A PGresult is allocated inside libpq, so it has to go back through PQclear and not through
// delete. Holding it in Result frees it on every early return below.
struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Names, texts and the values of Which are matched by position: kFind is 3, so Run(kFind) executes
// the statement named "find", prepared from kStatementTexts[3]. A statement added or moved in one
// of the three lists must be added or moved in all of them, or Run executes another one than was
// asked for.
const char* const kStatementNames[] = {
    "add", "id_of_key", "top", "find", "replay", "count", "take_submission", "forget_submissions"};
const char* const kStatementTexts[] = {ScoreStatements::kAdd,
                                       ScoreStatements::kIdOfKey,
                                       ScoreStatements::kTop,
                                       ScoreStatements::kFind,
                                       ScoreStatements::kReplay,
                                       ScoreStatements::kCount,
                                       ScoreStatements::kTakeSubmission,
                                       ScoreStatements::kForgetSubmissions};
enum Which { kAdd, kIdOfKey, kTop, kFind, kReplay, kCount, kTakeSubmission, kForgetSubmissions };

// Owns one PGconn, which does not exist until the first Ready. Run and Exec use whatever
// connection_ holds, so a successful Ready has to come before them. Copying is deleted because two
// owners would both call PQfinish on the same connection.
class Connection {
 public:
  explicit Connection(const std::string& uri) : uri_(uri) {}
  ~Connection() {
    if (connection_) {
      PQfinish(connection_);
    }
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Connects (again) when not connected, and prepares the statements unless told not to (the
  // migrations run before there is a table to prepare them on). False: not reachable now.
  bool Ready(std::string& error, bool prepare = true) {
    // PQstatus tells what libpq learned from the last operation and sends nothing itself. A link
    // that the server dropped while it was idle therefore passes here; the next statement on it
    // fails, and the Ready after that reconnects.
    if (!connection_ || PQstatus(connection_) != CONNECTION_OK) {
      if (connection_) {
        PQfinish(connection_);
      }
      // Prepared statements belong to the server's session, so a new connection starts with none
      // of them.
      prepared_ = false;
      // The address's own settings win over these (they come after, in expand_dbname's order).
      const char* keys[] = {"connect_timeout", "options", "dbname", nullptr};
      // Three seconds are allowed for connecting, and the server cancels a statement after 5000
      // ms, which then comes back as an ordinary failed result.
      const char* values[] = {"3", "-c statement_timeout=5000", uri_.c_str(), nullptr};
      // The last argument, 1, lets dbname hold a whole connection address instead of only a
      // database's name.
      connection_ = PQconnectdbParams(keys, values, 1);
      if (!connection_ || PQstatus(connection_) != CONNECTION_OK) {
        // A failed attempt still gives an object that carries the message; only a lack of memory
        // gives null. The failed object stays in connection_ and is freed by the next Ready or by
        // the destructor.
        error = connection_ ? PQerrorMessage(connection_) : "out of memory";
        return false;
      }
      // The server's notices ("already exists, skipping") are not the server's log.
      PQsetNoticeProcessor(
          connection_, [](void*, const char*) {}, nullptr);
    }
    for (int i = 0; prepare && !prepared_ && i < static_cast<int>(std::size(kStatementNames)); ++i) {
      Result prepared(PQprepare(connection_, kStatementNames[i], kStatementTexts[i], 0, nullptr));
      if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK) {
        error = PQresultErrorMessage(prepared.get());
        // The statements prepared before the failing one still exist in this session, and
        // preparing the same names again would be an error. Closing the connection lets the next
        // Ready start from the first name.
        PQfinish(connection_);
        connection_ = nullptr;
        return false;
      }
    }
    // A call with prepare false leaves the flag as it was, so a later Ready on the same connection
    // still prepares the statements.
    prepared_ = prepared_ || prepare;
    return true;
  }

  // Runs a prepared statement; text parameters, except those flagged binary.
  Result Run(Which which, std::initializer_list<std::string> parameters, unsigned binary = 0) {
    // These arrays hold pointers into the caller's strings and copy nothing. That is enough
    // because the initializer list lives until the call to Run is over.
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    int index = 0;
    for (const std::string& parameter : parameters) {
      values.push_back(parameter.data());
      // libpq reads a length only for a binary parameter; a text one is read up to its terminating
      // zero, which data() provides.
      lengths.push_back(static_cast<int>(parameter.size()));
      // Bit N of binary marks parameter N, counted from 0. Add passes 1u << 5, which is 32: only
      // index 5, the replay, gives 1 here, and the other six are text.
      formats.push_back((binary >> index++) & 1);
    }
    // The final 0 asks for results in text form, which is why IntField parses digits and Replay
    // has to unescape its bytes.
    return Result(PQexecPrepared(connection_, kStatementNames[which], static_cast<int>(values.size()), values.data(),
                                 lengths.data(), formats.data(), 0));
  }

  Result Exec(const char* sql) { return Result(PQexec(connection_, sql)); }
  std::string Error() const { return connection_ ? PQerrorMessage(connection_) : "not connected"; }

 private:
  std::string uri_;
  PGconn* connection_ = nullptr;
  bool prepared_ = false;
};

// A query that finds no rows still counts as succeeded, so callers check PQntuples as well. For an
// empty Result libpq reports a fatal error, which is false here.
bool Succeeded(const Result& result) {
  const ExecStatusType status = PQresultStatus(result.get());
  return status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
}

std::string Field(const Result& result, int row, int column) {
  return std::string(PQgetvalue(result.get(), row, column),
                     static_cast<std::size_t>(PQgetlength(result.get(), row, column)));
}
int64_t IntField(const Result& result, int row, int column) {
  return std::strtoll(PQgetvalue(result.get(), row, column), nullptr, 10);
}

// Seventeen significant digits bring a double back exactly when the server parses the text, and
// the longest such text fits well within 40 characters.
std::string Number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Columns are read by position, so kTop and kFind must both begin with id, day, name, score,
// level. The rank stays 0 for the caller to fill in.
ScoreEntry EntryOf(const Result& result, int row) {
  ScoreEntry entry;
  entry.id = IntField(result, row, 0);
  entry.day = Field(result, row, 1);
  entry.name = Field(result, row, 2);
  entry.score = static_cast<int32_t>(IntField(result, row, 3));
  entry.level = static_cast<int32_t>(IntField(result, row, 4));
  return entry;
}

class PostgresStore : public ScoreStore {
 public:
  bool Open(const std::string& uri, int connections, std::string& error) {
    for (int i = 0; i < connections; ++i) {
      // Adding a connection does not open it. Open connects only the one it leases; the others
      // connect when a call first takes them.
      pool_.Add(std::make_unique<Connection>(uri));
    }
    Lease lease(*this);
    // On a new database the tables do not exist yet and preparing would fail, so this first Ready
    // only connects.
    if (!lease.Ready(false)) {
      error = "cannot reach PostgreSQL: " + lease.error();
      return false;
    }
    if (!Migrate(*lease, error)) {
      return false;
    }
    // The same lease now prepares every statement against the migrated schema, so a statement that
    // does not fit it fails the opening and not a later request.
    if (!lease.Ready()) {
      error = "cannot prepare the statements: " + lease.error();
      return false;
    }
    return true;
  }

  StoreStatus Add(const NewScore& score, int64_t& id) override {
    Lease lease(*this);
    if (!lease.Ready()) {
      return StoreStatus::Unavailable;
    }
    // Outside an explicit transaction the INSERT commits by itself. The replay goes as binary so
    // that its bytes need no escaping.
    Result added = (*lease).Run(kAdd,
                                {score.day, score.name, std::to_string(score.score), std::to_string(score.level),
                                 score.field_hash, score.replay, score.replay_key},
                                1u << 5);
    if (!Succeeded(added)) {
      return Failed(*lease);
    }
    // RETURNING gives a row only when one was inserted. On a conflict over replay_key nothing
    // comes back, and the id of the stored score is looked up instead, so id is set for Duplicate
    // as well as for Ok.
    if (PQntuples(added.get()) == 1) {
      id = IntField(added, 0, 0);
      return StoreStatus::Ok;
    }
    Result existing = (*lease).Run(kIdOfKey, {score.replay_key});
    if (!Succeeded(existing) || PQntuples(existing.get()) != 1) {
      return Failed(*lease);
    }
    id = IntField(existing, 0, 0);
    return StoreStatus::Duplicate;
  }

  StoreStatus Top(const std::string& day, int32_t limit, std::vector<ScoreEntry>& entries) override {
    Lease lease(*this);
    if (!lease.Ready()) {
      return StoreStatus::Unavailable;
    }
    Result top = (*lease).Run(kTop, {day, std::to_string(limit)});
    if (!Succeeded(top)) {
      return Failed(*lease);
    }
    // Cleared only after the query succeeded: a failed call leaves the caller's list as it was.
    entries.clear();
    for (int row = 0; row < PQntuples(top.get()); ++row) {
      entries.push_back(EntryOf(top, row));
      // The order of kTop, score descending and then id, is the order kFind counts by. With 900
      // (id 3), 900 (id 7) and 500, id 7 is second here, and kFind finds one better row and adds
      // 1, also giving 2.
      entries.back().rank = row + 1;
    }
    return StoreStatus::Ok;
  }

  StoreStatus Find(int64_t id, ScoreEntry& entry) override {
    Lease lease(*this);
    if (!lease.Ready()) {
      return StoreStatus::Unavailable;
    }
    Result found = (*lease).Run(kFind, {std::to_string(id)});
    if (!Succeeded(found)) {
      return Failed(*lease);
    }
    if (PQntuples(found.get()) != 1) {
      return StoreStatus::NotFound;
    }
    entry = EntryOf(found, 0);
    entry.rank = static_cast<int32_t>(IntField(found, 0, 5));
    return StoreStatus::Ok;
  }

  StoreStatus Replay(int64_t id, std::string& replay) override {
    Lease lease(*this);
    if (!lease.Ready()) {
      return StoreStatus::Unavailable;
    }
    Result found = (*lease).Run(kReplay, {std::to_string(id)});
    if (!Succeeded(found)) {
      return Failed(*lease);
    }
    if (PQntuples(found.get()) != 1) {
      return StoreStatus::NotFound;
    }
    // bytea comes back as text in its hex form; libpq turns it into bytes.
    std::size_t length = 0;
    // The bytes are a separate allocation by libpq, null when memory runs out, and must be
    // released with PQfreemem. The length is needed because a replay may contain zero bytes.
    unsigned char* bytes =
        PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(found.get(), 0, 0)), &length);
    if (!bytes) {
      return StoreStatus::Unavailable;
    }
    replay.assign(reinterpret_cast<const char*>(bytes), length);
    PQfreemem(bytes);
    return StoreStatus::Ok;
  }

  // Refilling, checking and taking happen in one SQL statement, so two servers cannot spend the
  // same token. At the default rate PerMs is 0.0001 and the burst is 4: a new address is stored
  // with 3 left, a fifth call at the same moment gets no row, and about 10,000 ms later one token
  // is there again.
  StoreStatus TakeSubmission(const std::string& address, int64_t now_ms, const SubmissionRate& rate) override {
    Lease lease(*this);
    if (!lease.Ready()) {
      return StoreStatus::Unavailable;
    }
    Result taken =
        (*lease).Run(kTakeSubmission, {address, std::to_string(now_ms), Number(rate.burst), Number(rate.PerMs())});
    if (!Succeeded(taken)) {
      return Failed(*lease);
    }
    // Now and then a server clears the addresses whose bucket is full again, so the table holds
    // only the addresses of the last minutes.
    int64_t last = last_forget_ms_.load();
    // Of the threads that read the same last value only one succeeds in exchanging it, so one
    // cleanup runs per ten seconds in this process.
    if (now_ms - last >= 10'000 && last_forget_ms_.compare_exchange_strong(last, now_ms)) {
      // The time an empty bucket needs to fill, rounded up: 4 / 0.0001 + 1 is 40,001 ms. A row
      // untouched for longer is full and equals a new one.
      const auto fill_ms = static_cast<int64_t>(rate.burst / rate.PerMs()) + 1;
      // A failed cleanup is only logged. The submission was already decided by the first
      // statement, and taken still holds that answer.
      if (!Succeeded((*lease).Run(kForgetSubmissions, {std::to_string(now_ms - fill_ms)}))) {
        Failed(*lease);
      }
    }
    return PQntuples(taken.get()) == 1 ? StoreStatus::Ok : StoreStatus::Refused;
  }

  StoreStatus Count(int64_t& count) override {
    Lease lease(*this);
    if (!lease.Ready()) {
      return StoreStatus::Unavailable;
    }
    Result counted = (*lease).Run(kCount, {});
    if (!Succeeded(counted)) {
      return Failed(*lease);
    }
    count = IntField(counted, 0, 0);
    return StoreStatus::Ok;
  }

 private:
  // A connection of the pool made ready (connected, its statements prepared) for one call.
  class Lease : public ConnectionPool<Connection>::Lease {
   public:
    explicit Lease(PostgresStore& store) : ConnectionPool<Connection>::Lease(store.pool_) {}
    // Keeps the reason in error_, which Open reads after a failure, and logs it, so the callers
    // only have to return Unavailable.
    bool Ready(bool prepare = true) {
      if ((*this)->Ready(error_, prepare)) {
        return true;
      }
      ServerLog::Write("database_unreachable", {{"database", "postgresql"}, {"why", error_}});
      return false;
    }
    const std::string& error() const { return error_; }

   private:
    std::string error_;
  };

  // Every process that starts runs this; the advisory lock makes one of them do the work.
  static bool Migrate(Connection& connection, std::string& error) {
    // The lock belongs to the transaction and ends with COMMIT or ROLLBACK, so no path has to
    // release it. It is taken before the table is created and the version is read, so a process
    // that waited here sees what the one before it committed.
    const char* const kBegin =
        "BEGIN; SELECT pg_advisory_xact_lock(7274917);"
        " CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY)";
    Result begun = connection.Exec(kBegin);
    Result have =
        Succeeded(begun) ? connection.Exec("SELECT coalesce(max(version), 0) FROM schema_migrations") : Result();
    if (!have || !Succeeded(have)) {
      // The message has to be read before the ROLLBACK, because libpq keeps only that of the
      // latest operation.
      error = connection.Error();
      connection.Exec("ROLLBACK");
      return false;
    }
    const int64_t version = IntField(have, 0, 0);
    // The last array element is taken as the newest, so kScoreMigrations must stay in ascending
    // order.
    if (version > kScoreMigrations[std::size(kScoreMigrations) - 1].version) {
      error = "the database was made by a newer server (schema " + std::to_string(version) + ")";
      connection.Exec("ROLLBACK");
      return false;
    }
    for (const ScoreMigration& migration : kScoreMigrations) {
      if (migration.version <= version) {
        continue;
      }
      const std::string record =
          "INSERT INTO schema_migrations (version) VALUES (" + std::to_string(migration.version) + ")";
      // A migration may hold several statements in one string, which PQexec accepts and a prepared
      // statement would not. PostgreSQL's schema changes are transactional, so a failure also
      // undoes the migrations already run in this loop.
      if (!Succeeded(connection.Exec(migration.postgresql)) || !Succeeded(connection.Exec(record.c_str()))) {
        error = connection.Error();
        connection.Exec("ROLLBACK");
        return false;
      }
      ServerLog::Write("migrated", {{"database", "postgresql"}, {"version", migration.version}});
    }
    if (!Succeeded(connection.Exec("COMMIT"))) {
      error = connection.Error();
      return false;
    }
    return true;
  }

  // Call it before anything else runs on the connection, or the logged reason would be that of the
  // later statement.
  static StoreStatus Failed(Connection& connection) {
    ServerLog::Write("database_failed", {{"database", "postgresql"}, {"why", connection.Error()}});
    return StoreStatus::Unavailable;
  }

  ConnectionPool<Connection> pool_;
  std::atomic<int64_t> last_forget_ms_{0};
};
}  // namespace

std::unique_ptr<ScoreStore> OpenPostgresStore(const std::string& uri, int connections, std::string& error) {
  auto store = std::make_unique<PostgresStore>();
  if (!store->Open(uri, connections, error)) {
    return nullptr;
  }
  return store;
}
