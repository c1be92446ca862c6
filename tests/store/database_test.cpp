/*
 * Checks the SQLite wrapper from opening a file through preparing, binding, stepping and reading
 * columns to transactions. Tests that need a real file, for damage or lack of space, use a
 * temporary folder; the rest run in memory. Failures come back as results with one general message
 * for the user, while the engine's own text goes into the log detail. A full disk is the
 * exception, with its own message and hint.
 */
#include "store/database.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/full_disk.h"
#include "support/temp_dir.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
constexpr std::string_view kDatabaseMessage = "The local application database could not be updated.";

Database memory_database() {
  // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand in a
  // function that returns a Database.
  auto db = Database::open_in_memory();
  EXPECT_TRUE(db) << db.error().log_detail.value_or("");
  return std::move(*db);
}

TEST(Database, OpenSetsThePragmas) {
  testing::TempDir dir;
  auto db = open_database(dir / "db");
  ASSERT_TRUE(db) << debug_string(db.error());
  EXPECT_TRUE(fs::exists(dir / "db/lumekits.sqlite3"));
  struct Case {
    const char* pragma;
    const char* expected;
  };
  // In SQLite, synchronous 1 means NORMAL and foreign_keys 1 means on. Enforcement of foreign keys
  // is a setting of the connection, not of the file, so it has to be set at each opening.
  constexpr Case kCases[] = {{"PRAGMA journal_mode", "wal"}, {"PRAGMA synchronous", "1"}, {"PRAGMA foreign_keys", "1"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pragma);
    auto statement = db->prepare(c.pragma);
    ASSERT_TRUE(statement);
    // An error and an empty result both count as false here, so the column is read only when there
    // is a row.
    ASSERT_TRUE(statement->step().value_or(false));
    // The journal mode comes back as text and the other two as integers, so the value is turned
    // into text by its column type before comparing.
    const std::string value = statement->column_type(0) == ColumnType::Text ? statement->column_text(0).value()
                                                                            : std::to_string(*statement->column_int64(0));
    EXPECT_EQ(value, c.expected);
  }
}

TEST(Database, TextFileIsNotADatabase) {
  testing::TempDir dir;
  testing::write_file(dir / "db/lumekits.sqlite3", "these are my notes, not a database\n");
  auto db = open_database(dir / "db");
  ASSERT_FALSE(db);
  EXPECT_EQ(db.error().code, ErrorCode::Database);
  EXPECT_EQ(db.error().message, kDatabaseMessage);
  EXPECT_FALSE(db.error().hint);
  EXPECT_TRUE(db.error().log_detail && db.error().log_detail->find("not a database") != std::string::npos)
      << db.error().log_detail.value_or("");
}

TEST(Database, DamageFoundByAQueryNamesTheFile) {
  testing::TempDir dir;
  const auto file = dir / "damaged.sqlite3";
  {
    // The inner scope closes the database, so its pages are in the file before the bytes are read
    // and changed. Two thousand rows of 100 characters make about 200,000 bytes, enough to fill
    // many pages.
    auto db = Database::open(file);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->execute("CREATE TABLE t (x TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                            "WHERE i < 2000) INSERT INTO t SELECT printf('%0100d', i) FROM n"));
  }
  // Every page after the schema page overwritten: the table's pages no longer parse.
  std::string bytes = testing::read_file(file);
  ASSERT_GT(bytes.size(), 8192u);
  // SQLite's default page size is 4096 bytes, and the first page holds the file header and the
  // schema.
  std::fill(bytes.begin() + 4096, bytes.end(), '\xA5');
  testing::write_file(file, bytes);

  // Opening and preparing need just the intact first page, so both succeed. The damage shows up at
  // the first step, when the query reads the table, and the error must still name the file at that
  // late point.
  auto db = Database::open(file);
  ASSERT_TRUE(db);
  auto count = db->prepare("SELECT COUNT(*), MAX(x) FROM t");
  ASSERT_TRUE(count);
  const auto stepped = count->step();
  ASSERT_FALSE(stepped);
  EXPECT_EQ(stepped.error().message, kDatabaseMessage);
  EXPECT_NE(stepped.error().log_detail.value_or("").find("malformed"), std::string::npos);
  EXPECT_NE(stepped.error().log_detail.value_or("").find(file.string()), std::string::npos)
      << stepped.error().log_detail.value_or("");
}

TEST(Database, FolderThatCannotBeCreatedIsAFileError) {
  testing::TempDir dir;
  testing::write_file(dir / "db", "a file where the folder belongs");
  auto db = open_database(dir / "db");
  ASSERT_FALSE(db);
  EXPECT_EQ(db.error().code, ErrorCode::Filesystem);
}

TEST(Database, BindsAndReadsEachKind) {
  Database db = memory_database();
  ASSERT_TRUE(db.execute("CREATE TABLE t (a TEXT, b INTEGER, c REAL, d TEXT, e INTEGER)"));
  auto insert = db.prepare("INSERT INTO t VALUES (?1, ?2, ?3, ?4, ?5)");
  ASSERT_TRUE(insert);
  // The number is the largest unsigned 32-bit value and must not come back as -1, the empty
  // optional is stored as NULL, and the boolean is stored as an integer.
  ASSERT_TRUE(insert->bind_all(std::string("it's \"quoted\""), std::uint32_t{4294967295u}, 0.85,
                               std::optional<std::string>(), true)
                  .run());
  auto select = db.prepare("SELECT a, b, c, d, e FROM t");
  ASSERT_TRUE(select);
  ASSERT_TRUE(select->step().value());
  EXPECT_EQ(select->column_text(0).value(), "it's \"quoted\"");
  EXPECT_EQ(select->column_int64(1).value(), 4294967295);
  EXPECT_EQ(select->column_double(2).value(), 0.85);
  EXPECT_EQ(select->column_optional_text(3).value(), std::nullopt);
  EXPECT_TRUE(select->column_bool(4).value());
  // A step that answers false without an error means that there are no more rows.
  EXPECT_FALSE(select->step().value());
}

TEST(Database, ColumnOfTheWrongKindIsADatabaseError) {
  Database db = memory_database();
  // Reading text fails for an integer, for NULL and for the byte ff, which is not valid UTF-8.
  // Numbers are less strict: an integer can be read as a double, so 7 gives 7.0, but NULL is no
  // integer.
  auto select = db.prepare("SELECT 7, NULL, CAST(x'ff' AS TEXT)");
  ASSERT_TRUE(select && select->step().value());
  for (int column : {0, 1, 2}) {
    SCOPED_TRACE(column);
    auto text = select->column_text(column);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().code, ErrorCode::Database);
    EXPECT_EQ(text.error().message, kDatabaseMessage);
  }
  EXPECT_FALSE(select->column_int64(1));
  EXPECT_EQ(select->column_double(0).value(), 7.0);
}

TEST(Database, BindErrorIsAnsweredByStep) {
  Database db = memory_database();
  auto statement = db.prepare("SELECT ?1");
  ASSERT_TRUE(statement);
  // The statement has one parameter, so index 5 is out of range. Binding keeps the error for the
  // next step, which is what lets calls be chained as in bind_all(...).run() with a single check
  // at the end.
  statement->bind(5, "no such parameter");
  auto stepped = statement->step();
  ASSERT_FALSE(stepped);
  EXPECT_EQ(stepped.error().code, ErrorCode::Database);
}

TEST(Database, SyntaxErrorCarriesTheEngineText) {
  Database db = memory_database();
  auto statement = db.prepare("SELEC 1");
  ASSERT_FALSE(statement);
  EXPECT_EQ(statement.error().message, kDatabaseMessage);
  EXPECT_NE(statement.error().log_detail.value_or("").find("syntax error"), std::string::npos);
}

TEST(Database, TransactionRollsBackUnlessCommitted) {
  Database db = memory_database();
  ASSERT_TRUE(db.execute("CREATE TABLE t (v INTEGER)"));
  {
    // This transaction leaves its scope without a commit, which undoes the insert and also frees
    // the connection for the next begin.
    auto transaction = db.begin();
    ASSERT_TRUE(transaction);
    ASSERT_TRUE(db.execute("INSERT INTO t VALUES (1)"));
  }
  {
    auto transaction = db.begin();
    ASSERT_TRUE(transaction);
    ASSERT_TRUE(db.execute("INSERT INTO t VALUES (2)"));
    ASSERT_TRUE(transaction->commit());
  }
  auto count = db.prepare("SELECT group_concat(v) FROM t");
  ASSERT_TRUE(count && count->step().value());
  // Had the first insert survived, the joined values would hold 1 as well.
  EXPECT_EQ(count->column_text(0).value(), "2");
}

void expect_disk_full(const AppError& error) {
  EXPECT_EQ(error.code, ErrorCode::Database);
  EXPECT_EQ(error.message, "The disk is full.");
  EXPECT_EQ(error.hint, "Free some space on the disk, then try again.");
  EXPECT_NE(error.log_detail.value_or("").find("full"), std::string::npos) << error.log_detail.value_or("");
}

TEST(Database, AFileThatCannotGrowSaysTheDiskIsFull) {
  testing::TempDir dir;
  auto db = open_database(dir / "db");
  ASSERT_TRUE(db) << debug_string(db.error());
  // The UNIQUE column serves the last part of the test, where a repeated value has to fail for a
  // reason other than space.
  ASSERT_TRUE(db->execute("CREATE TABLE t (v TEXT UNIQUE)"));
  ASSERT_TRUE(db->execute("INSERT INTO t VALUES ('kept')"));
  // SQLite answers a file that may not grow past its pages as it answers a
  // full disk: SQLITE_FULL.
  ASSERT_TRUE(db->execute("PRAGMA max_page_count = 1"));
  // SQLite does not set the page limit below the pages a file already has, so the file stays
  // usable but cannot grow. A text of 256 KiB does not fit in what is left of those pages.
  const std::string large(256 * 1024, 'x');

  auto insert = db->prepare("INSERT INTO t VALUES (?1)");
  ASSERT_TRUE(insert);
  const auto stepped = insert->bind_all(large).run();
  ASSERT_FALSE(stepped);
  expect_disk_full(stepped.error());

  // The same failure through execute(), since the prepared statement and the batch must both
  // recognise a full disk.
  const auto batch = db->execute("INSERT INTO t VALUES (printf('%.*c', 300000, 'y'))");
  ASSERT_FALSE(batch);
  expect_disk_full(batch.error());

  // A failure that has nothing to do with space keeps the one database message.
  const auto duplicate = db->execute("INSERT INTO t VALUES ('kept')");
  ASSERT_FALSE(duplicate);
  // The page limit is still in force here, so the message must follow the engine's error code and
  // not the state of the file.
  EXPECT_EQ(duplicate.error().message, kDatabaseMessage);
  EXPECT_FALSE(duplicate.error().hint);
}

TEST(Database, ADatabaseOnAFullDiskSaysSo) {
  testing::TempDir dir;
  testing::FullDisk disk(dir / "db");
  if (!disk.mounted()) GTEST_SKIP() << "a full disk needs a tmpfs mount, which only root may make";
  auto db = open_database(dir / "db");
  // Space may run out while the database is being opened or not until the first table is written.
  // Either point is acceptable, provided that the error is the one for a full disk.
  if (db) {
    const auto created = db->execute("CREATE TABLE t (v TEXT)");
    ASSERT_FALSE(created);
    expect_disk_full(created.error());
  } else {
    expect_disk_full(db.error());
  }
}

}  // namespace
}  // namespace tamber
