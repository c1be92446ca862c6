// IdSource: where new record identifiers come from (random version-4 UUIDs in
// their lower-case text form), behind a seam so tests can name their records.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace tamber {

class IdSource {
 public:
  virtual ~IdSource() = default;
  virtual std::string new_id() = 0;
};

/// Random version-4 UUIDs from the operating system's cryptographic source.
class RandomIdSource final : public IdSource {
 public:
  /// Ends the process when the random source fails: no identifier can be made safely.
  std::string new_id() override;
};

/// "00000000-0000-4000-8000-000000000001", "...002", ...: well-formed version-4
/// texts in a fixed order, for tests.
class SequenceIdSource final : public IdSource {
 public:
  std::string new_id() override;

 private:
  std::atomic<std::uint64_t> next_{1};
};

/// The text form of 16 bytes, with the version (4) and variant (10xx) bits set.
std::string format_uuid_v4(const std::uint8_t (&bytes)[16]);

}  // namespace tamber
