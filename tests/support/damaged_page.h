// A database file damaged as a failing disk or a stray write leaves it: the
// start of one leaf page of `packs` overwritten with 0xFF, so a walk over the
// table fails when it reaches that page while the pages before it still read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "store/database.h"

namespace tamber::testing {

struct PacksLeafPage {
  std::uint32_t page = 0;       // its number in the file, from 1
  std::uint32_t page_size = 0;
  std::vector<std::string> ids_before;  // the packs on the leaf pages before it, in row order
  std::size_t rows_from = 0;            // the rows on it and after it
};

/// Checkpoints the database into its file and finds the leaf page in the
/// middle of `packs` (the table must span at least three). Fails the test when
/// it cannot.
PacksLeafPage middle_leaf_page_of_packs(Database& conn);

/// Overwrites 16 bytes at the start of the page with 0xFF. No connection may
/// have the file open.
void overwrite_page_start(const std::filesystem::path& file, const PacksLeafPage& leaf);

}  // namespace tamber::testing
