// Hand-built ZIP archives for tests of the reader and the import: every field
// that a hostile archive could lie about can be set per entry.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tamber::testing {

struct TestZipEntry {
  std::string name;
  std::string content;
  bool deflate = true;
  std::optional<std::uint64_t> declared_size;  // the uncompressed size both headers claim
  std::optional<std::uint16_t> method;         // the method both headers name
  std::uint16_t flags = 0;
  std::uint16_t made_by = (3 << 8) | 20;       // Unix
  std::uint32_t external_attributes = 0100644U << 16;
};

struct TestZipOptions {
  bool zip64 = false;  // ZIP64 end records, and offsets through the ZIP64 field
};

std::string build_test_zip(const std::vector<TestZipEntry>& entries, TestZipOptions options = {});
void write_test_zip(const std::filesystem::path& file, const std::vector<TestZipEntry>& entries,
                    TestZipOptions options = {});

/// An entry named `name` holding `content`, deflated.
TestZipEntry zip_entry(std::string name, std::string content);

}  // namespace tamber::testing
