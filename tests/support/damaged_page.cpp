/*
 * Picks the middle leaf page of the packs table, notes which rows come before it, and overwrites
 * the start of that page in the file. The page is found through an open connection, which must
 * then be closed before the overwrite.
 */
#include "support/damaged_page.h"

#include <fstream>
#include <numeric>

#include <gtest/gtest.h>

namespace tamber::testing {

PacksLeafPage middle_leaf_page_of_packs(Database& conn) {
  PacksLeafPage leaf;
  // Moves the pages from the write-ahead log into the main file; otherwise a newer copy in the log
  // could hide the damage.
  EXPECT_TRUE(conn.execute("PRAGMA wal_checkpoint(TRUNCATE)"));
  auto size = conn.prepare("PRAGMA page_size");
  EXPECT_TRUE(size && size->step().value_or(false));
  leaf.page_size = size ? static_cast<std::uint32_t>(size->column_int64(0).value_or(0)) : 0;

  // dbstat's paths sort in the order a scan of the table visits the pages.
  struct Leaf {
    std::uint32_t page;
    std::size_t cells;
  };
  std::vector<Leaf> leaves;
  auto pages =
      conn.prepare("SELECT pageno, ncell FROM dbstat WHERE name = 'packs' AND pagetype = 'leaf' ORDER BY path");
  EXPECT_TRUE(pages) << (pages ? "" : debug_string(pages.error()));
  while (pages && pages->step().value_or(false)) {
    leaves.push_back({static_cast<std::uint32_t>(pages->column_int64(0).value_or(0)),
                      static_cast<std::size_t>(pages->column_int64(1).value_or(0))});
  }
  EXPECT_GE(leaves.size(), 3u) << "packs must span several leaf pages";
  if (leaves.size() < 3) return leaf;
  const std::size_t middle = leaves.size() / 2;
  leaf.page = leaves[middle].page;
  const auto cells = [](std::size_t sum, const Leaf& l) { return sum + l.cells; };
  const auto middle_leaf = leaves.begin() + static_cast<std::ptrdiff_t>(middle);
  // On a table's leaf page a cell is one row. With leaves of 10, 12 and 8 cells the middle is
  // index 1, so 10 rows come before it and rows_from is 20.
  const std::size_t before = std::accumulate(leaves.begin(), middle_leaf, std::size_t{0}, cells);
  leaf.rows_from = std::accumulate(middle_leaf, leaves.end(), std::size_t{0}, cells);
  auto ids = conn.prepare("SELECT id FROM packs ORDER BY rowid LIMIT ?1");
  EXPECT_TRUE(ids);
  if (!ids) return leaf;
  ids->bind_all(static_cast<std::int64_t>(before));
  while (ids->step().value_or(false)) leaf.ids_before.push_back(ids->column_text(0).value_or(""));
  return leaf;
}

void overwrite_page_start(const std::filesystem::path& file, const PacksLeafPage& leaf) {
  ASSERT_GT(leaf.page, 0u);
  std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
  ASSERT_TRUE(stream) << file;
  // Pages count from 1, so page 5 of 4096 bytes starts at offset 16384.
  stream.seekp(static_cast<std::streamoff>(leaf.page - 1) * leaf.page_size);
  const std::string bytes(16, '\xFF');
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushed so that the check below also sees a failed write.
  stream.flush();
  ASSERT_TRUE(stream) << file;
}

}  // namespace tamber::testing
