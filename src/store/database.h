// The SQLite connection of the application and its small RAII wrapper: opening
// `lumekits.sqlite3` with the connection settings and pragmas, prepared
// statements with typed binding and column reading, and deferred transactions.
// Every SQLite failure comes back as the "database" AppError of
// `app_error_from_sqlite`, with the engine's own text as the log detail.
//
//   auto statement = TRY(db.prepare("SELECT name FROM packs WHERE id = ?1"));
//   statement.bind_all(pack_id);
//   while (TRY(statement.step())) names.push_back(TRY(statement.column_text(0)));
#pragma once

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tamber {

class Database;

/// The storage class of a column value in the current row.
enum class ColumnType { Integer, Real, Text, Blob, Null };

class Statement {
 public:
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Binding: parameters are numbered from 1. A failed bind is kept and answered
  // by the next step() or run(), so a row of binds reads straight down.
  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
  Statement& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
  Statement& bind(int index, double value);
  Statement& bind(int index, bool value) { return bind_integer(index, value ? 1 : 0); }
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  Statement& bind(int index, T value) {
    static_assert(sizeof(T) < sizeof(std::int64_t) || std::is_signed_v<T>,
                  "an unsigned 64-bit value does not fit an SQLite integer; convert it explicitly");
    return bind_integer(index, static_cast<std::int64_t>(value));
  }
  Statement& bind(int index, std::nullopt_t);
  template <class T>
  Statement& bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bind(index, std::nullopt);
  }
  /// Binds the values to ?1, ?2, ... in order.
  template <class... Values>
  Statement& bind_all(const Values&... values) {
    int index = 0;
    (bind(++index, values), ...);
    return *this;
  }

  /// Advances to the next row: true when a row is there, false when done.
  Result<bool> step();
  /// Steps until done, for statements that answer no rows.
  Result<void> run();
  /// Makes the statement ready to run again; bindings stay.
  void reset();

  // Reading the current row; columns are numbered from 0. Each reader accepts
  // only its own storage class (a real also accepts an integer) and fails with
  // the database error otherwise, so a damaged row is reported, not guessed at.
  ColumnType column_type(int column) const;
  /// The position of the result column named `name`; fails with the database
  /// error when the query has no such column.
  Result<int> column_index(std::string_view name) const;
  Result<std::string> column_text(int column) const;
  /// The text in place, without a copy: valid until the statement steps,
  /// resets or reads this column in another way.
  Result<std::string_view> column_text_view(int column) const;
  Result<std::optional<std::string>> column_optional_text(int column) const;
  Result<std::int64_t> column_int64(int column) const;
  Result<std::optional<std::int64_t>> column_optional_int64(int column) const;
  Result<double> column_double(int column) const;
  Result<bool> column_bool(int column) const;

 private:
  friend class Database;
  Statement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
  Statement& bind_integer(int index, std::int64_t value);
  void note_bind_result(int code, int index);
  AppError column_error(int column, std::string_view wanted) const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
  std::optional<AppError> bind_error_;
};

/// A deferred transaction; rolled back when dropped without commit().
class Transaction {
 public:
  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  Result<void> commit();
  /// Abandons the transaction; a failure of the rollback itself is ignored.
  void rollback();

 private:
  friend class Database;
  explicit Transaction(Database* db) : db_(db) {}
  Database* db_;
};

class Database {
 public:
  /// Opens (creating when missing) the file read-write with extended result
  /// codes and a busy timeout of 5,000 ms. Runs no pragma.
  static Result<Database> open(const std::filesystem::path& file);
  /// Opens an existing file for reading only, for a second connection that
  /// reads beside the application's own; otherwise as open().
  static Result<Database> open_read_only(const std::filesystem::path& file);
  /// An in-memory database, for tests.
  static Result<Database> open_in_memory();

  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  Result<Statement> prepare(std::string_view sql);
  /// Runs a batch of statements without parameters, every statement in order.
  Result<void> execute(std::string_view sql);
  /// "BEGIN DEFERRED".
  Result<Transaction> begin();

  /// Rows changed by the last INSERT, UPDATE or DELETE.
  std::int64_t changes() const;
  sqlite3* handle() const { return db_; }

 private:
  explicit Database(sqlite3* db) : db_(db) {}
  static Result<Database> open_with(const std::string& name, int flags);
  sqlite3* db_ = nullptr;
};

/// Moves everything in the write-ahead log into the database file and empties
/// the log, so that the file alone holds all data (at a normal stop).
Result<void> checkpoint_write_ahead_log(Database& db);

/// The engine's description of the connection's last failure, with its code.
std::string sqlite_error_text(sqlite3* db);

/// The file name of the database in the `db` folder.
inline constexpr std::string_view kDatabaseFileName = "lumekits.sqlite3";

/// Creates the `db` folder when missing, opens `lumekits.sqlite3` in it and
/// sets journal_mode WAL, synchronous NORMAL and foreign_keys ON, in that order.
Result<Database> open_database(const std::filesystem::path& db_folder);

}  // namespace tamber
