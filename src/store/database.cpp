/*
 * Wraps a SQLite connection, its prepared statements and its transactions in owning types that
 * report failures as application errors. A connection prepares statements; values are bound, rows
 * are fetched by stepping, and columns are read with strict type checks. Bind failures are held
 * back and surface at the first step, so binds can be chained. Statements and transactions keep
 * raw pointers to their connection, and a transaction that is not committed rolls back when it is
 * destroyed.
 */
#include "store/database.h"

#include <climits>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <sqlite3.h>

#include "core/create_folder.h"
#include "core/utf.h"

namespace tamber {
namespace {

// How long a call waits for another connection's lock before it fails as busy.
constexpr int kBusyTimeoutMs = 5000;

// SQLite answers SQLITE_FULL when a write finds the disk full; an I/O error
// whose system error is a full disk (a failed sync or a growing memory map of
// the write-ahead log) is the same failure to the user.
DatabaseErrorKind kind_of_failure(int code, int system_error) {
  // The low byte of an extended code is its primary code: 1034 (a failed fsync) & 0xff = 10,
  // SQLITE_IOERR.
  const int primary = code & 0xff;
  if (primary == SQLITE_FULL) return DatabaseErrorKind::DiskFull;
  const std::error_code system(system_error, std::generic_category());
  if (primary == SQLITE_IOERR && system_error != 0 && is_disk_full(system)) return DatabaseErrorKind::DiskFull;
  return DatabaseErrorKind::Other;
}

AppError error_of(sqlite3* db) {
  if (db == nullptr) return app_error_from_sqlite(sqlite_error_text(db));
  return app_error_from_sqlite(sqlite_error_text(db),
                               kind_of_failure(sqlite3_extended_errcode(db), sqlite3_system_errno(db)));
}

// For failures with no connection to ask. No system error is known, so only SQLITE_FULL itself can
// count as a full disk.
AppError error_of_code(int code) {
  return app_error_from_sqlite(fmt::format("{} (code {})", sqlite3_errstr(code), code), kind_of_failure(code, 0));
}

std::string_view type_name(ColumnType type) {
  switch (type) {
    case ColumnType::Integer: return "Integer";
    case ColumnType::Real: return "Real";
    case ColumnType::Text: return "Text";
    case ColumnType::Blob: return "Blob";
    case ColumnType::Null: return "Null";
  }
  return "Unknown";
}

}  // namespace

std::string sqlite_error_text(sqlite3* db) {
  if (db == nullptr) return "out of memory";
  const int code = sqlite3_extended_errcode(db);
  const int primary = code & 0xff;
  // A damaged file is the user's to find: name it where the log shows the error.
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
    const char* file = sqlite3_db_filename(db, "main");
    // An in-memory or temporary database has no file name and falls through to the plain message.
    if (file != nullptr && *file != '\0') {
      return fmt::format("{} (code {}) in the database file {}", sqlite3_errmsg(db), code, file);
    }
  }
  return fmt::format("{} (code {})", sqlite3_errmsg(db), code);
}

// --- Statement

Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      statement_(std::exchange(other.statement_, nullptr)),
      bind_error_(std::move(other.bind_error_)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    // The old statement must be finalised before its pointer is overwritten, or it would leak.
    // Finalising null does nothing, so moved-from objects need no special case.
    sqlite3_finalize(statement_);
    db_ = std::exchange(other.db_, nullptr);
    statement_ = std::exchange(other.statement_, nullptr);
    bind_error_ = std::move(other.bind_error_);
  }
  return *this;
}

Statement::~Statement() { sqlite3_finalize(statement_); }

void Statement::note_bind_result(int code, int index) {
  // Only the first failure is kept, since it names the parameter that went wrong first.
  if (code == SQLITE_OK || bind_error_) return;
  bind_error_ = app_error_from_sqlite(fmt::format("binding parameter {}: {} (code {})", index, sqlite3_errstr(code), code));
}

Statement& Statement::bind(int index, std::string_view text) {
  // SQLite takes the length as an int. A size of 2147483648 would turn negative, which SQLite
  // reads as "up to the terminator", and a view need not have one.
  if (text.size() > static_cast<std::size_t>(INT_MAX)) {
    note_bind_result(SQLITE_TOOBIG, index);
    return *this;
  }
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may go away before the
  // statement runs.
  note_bind_result(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT),
                   index);
  return *this;
}

Statement& Statement::bind(int index, double value) {
  note_bind_result(sqlite3_bind_double(statement_, index, value), index);
  return *this;
}

Statement& Statement::bind_integer(int index, std::int64_t value) {
  note_bind_result(sqlite3_bind_int64(statement_, index, value), index);
  return *this;
}

Statement& Statement::bind(int index, std::nullopt_t) {
  note_bind_result(sqlite3_bind_null(statement_, index), index);
  return *this;
}

Result<bool> Statement::step() {
  // A statement with a failed bind never runs, since it would otherwise use NULL for that
  // parameter.
  if (bind_error_) return fail(*bind_error_);
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  // The error is copied out before the reset, so that it describes the failed step. The reset then
  // ends the run, so the statement can be used again.
  AppError error = error_of(db_);
  sqlite3_reset(statement_);
  return fail(std::move(error));
}

Result<void> Statement::run() {
  // Rows are thrown away, but stepping goes on to the end because a statement that returns rows
  // has not finished at its first one.
  while (TRY(step())) {
  }
  return {};
}

// Bound values survive a reset, so a repeated statement needs to bind only what changes. The code
// returned repeats the last step's failure, which `step` has already reported.
void Statement::reset() { sqlite3_reset(statement_); }

ColumnType Statement::column_type(int column) const {
  // The type is asked before any value is fetched; SQLite leaves it undefined once a fetch has
  // converted the value. The strict readers below depend on this order.
  switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_INTEGER: return ColumnType::Integer;
    case SQLITE_FLOAT: return ColumnType::Real;
    case SQLITE_TEXT: return ColumnType::Text;
    case SQLITE_BLOB: return ColumnType::Blob;
    default: return ColumnType::Null;
  }
}

Result<int> Statement::column_index(std::string_view name) const {
  const int count = sqlite3_column_count(statement_);
  for (int column = 0; column < count; ++column) {
    const char* column_name = sqlite3_column_name(statement_, column);
    // Case counts, and the first of several columns with the same name wins.
    if (column_name != nullptr && name == column_name) return column;
  }
  return fail(app_error_from_sqlite(fmt::format("no column named {}", name)));
}

AppError Statement::column_error(int column, std::string_view wanted) const {
  const char* name = sqlite3_column_name(statement_, column);
  return app_error_from_sqlite(fmt::format("column {} ({}) holds {} where {} was expected", column,
                                           name ? name : "?", type_name(column_type(column)), wanted));
}

// Copies the text, so unlike the view it outlives the next step.
Result<std::string> Statement::column_text(int column) const { return std::string(TRY(column_text_view(column))); }

// The view points into SQLite's own memory and ends with the next step, reset or finalise of this
// statement.
Result<std::string_view> Statement::column_text_view(int column) const {
  if (column_type(column) != ColumnType::Text) return fail(column_error(column, "Text"));
  // The text is fetched before its byte count, the order SQLite documents as safe. Using the count
  // keeps any zero bytes inside the text.
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  const std::string_view text(data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
  if (!is_valid_utf8(text)) {
    return fail(app_error_from_sqlite(fmt::format("column {} holds text that is not valid UTF-8", column)));
  }
  return text;
}

Result<std::optional<std::string>> Statement::column_optional_text(int column) const {
  // Only NULL gives an empty answer; any other wrong type still fails in `column_text`.
  if (column_type(column) == ColumnType::Null) return std::optional<std::string>();
  return std::optional<std::string>(TRY(column_text(column)));
}

Result<std::int64_t> Statement::column_int64(int column) const {
  if (column_type(column) != ColumnType::Integer) return fail(column_error(column, "Integer"));
  return static_cast<std::int64_t>(sqlite3_column_int64(statement_, column));
}

Result<std::optional<std::int64_t>> Statement::column_optional_int64(int column) const {
  if (column_type(column) == ColumnType::Null) return std::optional<std::int64_t>();
  return std::optional<std::int64_t>(TRY(column_int64(column)));
}

Result<double> Statement::column_double(int column) const {
  const ColumnType type = column_type(column);
  // Integers are accepted because a whole number may be stored as one: 3 reads as 3.0.
  if (type != ColumnType::Real && type != ColumnType::Integer) return fail(column_error(column, "Real"));
  return sqlite3_column_double(statement_, column);
}

Result<bool> Statement::column_bool(int column) const {
  if (column_type(column) != ColumnType::Integer) return fail(column_error(column, "Integer"));
  // SQLite has no boolean type, so 0 is false and any other integer, such as 2, is true.
  return sqlite3_column_int64(statement_, column) != 0;
}

// --- Transaction

Transaction::Transaction(Transaction&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

// Does nothing after a commit, which has already cleared the pointer.
Transaction::~Transaction() { rollback(); }

Result<void> Transaction::commit() {
  // Cleared before COMMIT runs, so whatever the outcome the destructor will not act again and a
  // second commit is refused.
  Database* db = std::exchange(db_, nullptr);
  if (db == nullptr) return fail(app_error_from_sqlite("the transaction has already ended"));
  if (auto done = db->execute("COMMIT"); !done) {
    // A failed COMMIT can leave the transaction open; end it so the connection is usable.
    (void)db->execute("ROLLBACK");
    return fail(std::move(done).error());
  }
  return {};
}

void Transaction::rollback() {
  if (Database* db = std::exchange(db_, nullptr)) {
    // SQLite ends a transaction by itself after some errors, a full disk among them. Autocommit is
    // then back on and a ROLLBACK would only fail.
    if (!sqlite3_get_autocommit(db->handle())) (void)db->execute("ROLLBACK");
  }
}

// --- Database

Result<Database> Database::open_with(const std::string& name, int flags) {
  sqlite3* raw = nullptr;
  const int code = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  Database db(raw);  // owns the handle even when opening failed
  // The handle is null when SQLite had no memory for it, which leaves only the code to describe
  // the failure.
  if (code != SQLITE_OK) return fail(raw ? error_of(raw) : error_of_code(code));
  sqlite3_extended_result_codes(raw, 1);
  if (sqlite3_busy_timeout(raw, kBusyTimeoutMs) != SQLITE_OK) return fail(error_of(raw));
  return db;
}

Result<Database> Database::open(const std::filesystem::path& file) {
  // NOMUTEX means SQLite does not guard the connection itself: two threads must not use it at
  // once, which LockedDatabase ensures for the shared one.
  return open_with(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
}

Result<Database> Database::open_read_only(const std::filesystem::path& file) {
  // Without the CREATE flag a missing file is an error, not a new empty database.
  return open_with(file.string(), SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
}

Result<Database> Database::open_in_memory() {
  // Each call makes a separate database that vanishes when its connection closes.
  return open_with(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY | SQLITE_OPEN_NOMUTEX);
}

Database::Database(Database&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

// close_v2 accepts null and, while statements are still open, puts off the real close until the
// last is finalised, so a Statement destroyed later is still released properly.
Database::~Database() { sqlite3_close_v2(db_); }

Result<Statement> Database::prepare(std::string_view sql) {
  if (sql.size() > static_cast<std::size_t>(INT_MAX)) return fail(error_of_code(SQLITE_TOOBIG));
  sqlite3_stmt* raw = nullptr;
  // Compiles only the first statement and ignores the text after it; batches belong in `execute`.
  const int code = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  Statement statement(db_, raw);
  if (code != SQLITE_OK) return fail(error_of(db_));
  // Empty or comment-only SQL compiles without an error but yields no statement.
  if (raw == nullptr) return fail(app_error_from_sqlite("the SQL text holds no statement"));
  return statement;
}

Result<void> Database::execute(std::string_view sql) {
  // sqlite3_exec needs a terminated text; the batch runs statement by statement.
  const std::string text(sql);
  // Stops at the first failure. Outside a transaction, statements that ran before it stay in
  // effect.
  if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return fail(error_of(db_));
  return {};
}

Result<Transaction> Database::begin() {
  // DEFERRED takes no lock yet, so a busy database shows up at the first read or write instead. A
  // BEGIN inside an open transaction fails.
  TRY_VOID(execute("BEGIN DEFERRED"));
  // The transaction points at this object, which must not be moved or destroyed while it is open.
  return Transaction(this);
}

// Counts the rows of the latest INSERT, UPDATE or DELETE, without those changed by triggers; a
// SELECT leaves the number as it was.
std::int64_t Database::changes() const { return sqlite3_changes64(db_); }

Result<Database> open_database(const std::filesystem::path& db_folder) {
  TRY_VOID(create_folder_tree(db_folder));
  Database db = TRY(Database::open(db_folder / kDatabaseFileName));
  // Each pragma is its own statement, in this order: the journal mode first,
  // so a file that is not a database is refused before anything else runs.
  TRY_VOID(db.execute("PRAGMA journal_mode = WAL"));
  // With a write-ahead log, NORMAL keeps the file consistent through a power cut, though the
  // latest commits may be lost.
  TRY_VOID(db.execute("PRAGMA synchronous = NORMAL"));
  // This setting belongs to the connection, not the file, and SQLite ignores it inside a
  // transaction, so it is set here on each open.
  TRY_VOID(db.execute("PRAGMA foreign_keys = ON"));
  return db;
}

Result<void> checkpoint_write_ahead_log(Database& db) {
  int logged = 0;
  int moved = 0;
  // TRUNCATE waits for other readers and writers within the busy timeout, copies the whole log
  // into the database file and cuts the log to zero bytes.
  const int code = sqlite3_wal_checkpoint_v2(db.handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logged, &moved);
  if (code != SQLITE_OK) return fail(error_of_code(code));
  return {};
}

}  // namespace tamber
