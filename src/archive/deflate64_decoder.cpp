// Deflate64 (ZIP method 9): Deflate with a 64 KiB window, 16 extra bits on the
// last length code and two more distance codes. Neither zlib nor libarchive
// decodes it, so this is our own streaming inflater, written for Deflate64
// only. It keeps its place between calls (the block, the tables and a match
// cut short by a full output buffer), so memory stays at the window.
#include <array>
#include <vector>

#include <fmt/format.h>

#include "archive/detail/chunk_input.h"
#include "archive/detail/entry_decoders.h"

namespace tamber::zip_detail {
namespace {

constexpr int kMaxBits = 15;
// A power of two, so masking with kWindowSize - 1 turns a running position into a window slot.
constexpr std::size_t kWindowSize = 1U << 16;

// Indexed by length symbol minus 257. Symbol 265 is index 8: base 11 and one extra bit, so a
// length of 11 or 12. The last entry, base 3 with 16 extra bits, covers 3 to 65538.
constexpr std::array<std::uint16_t, 29> kLengthBase{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 3};
constexpr std::array<std::uint8_t, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 16};
// The farthest distance is 49153 plus 14 extra bits, 49153 + 16383 = 65536, exactly the window's
// size.
constexpr std::array<std::uint32_t, 32> kDistanceBase{
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,    65,    97,    129,   193,
    257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
constexpr std::array<std::uint8_t, 32> kDistanceExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,  6,
                                                      7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};

// Thrown from any depth of the decoding and turned into an error result in read().
struct DecodeFailure {
  ZipErrorKind kind;
  std::string text;
};

// Holds no codes: count has the number of codes per length and symbol lists the symbols by length,
// then by value. decode() works the codes out from these.
struct Huffman {
  std::array<std::int32_t, kMaxBits + 1> count{};
  std::array<std::uint16_t, 288> symbol{};
};

// Canonical code from lengths; an over-subscribed set is damage, an incomplete
// one is allowed (a code that is never sent does no harm).
void build(Huffman& h, const std::uint8_t* lengths, int n) {
  h.count.fill(0);
  for (int s = 0; s < n; ++s) ++h.count[lengths[s]];
  // The number of codes still free at the current length; it doubles with each further bit. Three
  // codes of length 1 give 2 - 3 = -1, which is refused.
  int left = 1;
  for (int len = 1; len <= kMaxBits; ++len) {
    left <<= 1;
    left -= h.count[len];
    if (left < 0) throw DecodeFailure{ZipErrorKind::Io, "over-subscribed Huffman code"};
  }
  std::array<std::int32_t, kMaxBits + 2> offsets{};
  // Each length's symbols start where those of the shorter length end. Length 0 marks an unused
  // symbol and takes no room.
  for (int len = 1; len < kMaxBits; ++len) offsets[len + 1] = offsets[len] + h.count[len];
  for (int s = 0; s < n; ++s) {
    if (lengths[s] != 0) h.symbol[offsets[lengths[s]]++] = static_cast<std::uint16_t>(s);
  }
}

class Deflate64Decoder final : public ZipEntryReader {
 public:
  explicit Deflate64Decoder(EntryData data) : input_(std::move(data)), window_(kWindowSize) {}

  ZipResult<std::size_t> read(std::span<char> out) override {
    try {
      return produce(out);
    } catch (const DecodeFailure& failure) {
      return zip_fail(failure.kind, failure.text);
    }
  }

 private:
  enum class State { Header, Stored, Codes, Done };

  // Runs the state machine until the buffer is full or the last block has ended, so a count below
  // out.size() means the end of the data.
  std::size_t produce(std::span<char> out) {
    std::size_t made = 0;
    while (made < out.size()) {
      // A pending match goes first, including one left over from the previous call; no new symbol
      // may be read before it is fully copied.
      if (match_left_ > 0) {
        while (match_left_ > 0 && made < out.size()) {
          // The source moves along with written_, so a match may overlap its own output: distance
          // 1 repeats the last byte. At distance 65536 the source is the very slot emit()
          // overwrites next, so the byte must be read first.
          const std::uint8_t byte = window_[(written_ - match_distance_) & (kWindowSize - 1)];
          emit(out, made, byte);
          --match_left_;
        }
        continue;
      }
      switch (state_) {
        case State::Header:
          if (last_block_) {
            state_ = State::Done;
            break;
          }
          start_block();
          break;
        case State::Stored:
          if (stored_left_ == 0) {
            state_ = State::Header;
            break;
          }
          emit(out, made, static_cast<std::uint8_t>(bits(8)));
          --stored_left_;
          break;
        case State::Codes:
          decode_symbol(out, made);
          break;
        case State::Done:
          return made;
      }
    }
    return made;
  }

  void emit(std::span<char> out, std::size_t& made, std::uint8_t byte) {
    out[made++] = static_cast<char>(byte);
    window_[written_ & (kWindowSize - 1)] = byte;
    ++written_;
  }

  // Handles one symbol. A match is only recorded here; produce() copies it on its next turns, as
  // it may not fit into the buffer.
  void decode_symbol(std::span<char> out, std::size_t& made) {
    const int symbol = decode(literals_);
    if (symbol < 256) {
      emit(out, made, static_cast<std::uint8_t>(symbol));
      return;
    }
    if (symbol == 256) {
      state_ = State::Header;
      return;
    }
    const int length_code = symbol - 257;
    // The fixed code also has symbols 286 and 287, which have no entry in the length tables.
    if (length_code >= static_cast<int>(kLengthBase.size())) throw DecodeFailure{ZipErrorKind::Io, "bad length code"};
    const std::uint32_t length = kLengthBase[length_code] + bits(kLengthExtra[length_code]);
    const int distance_code = decode(distances_);
    if (distance_code >= static_cast<int>(kDistanceBase.size())) {
      throw DecodeFailure{ZipErrorKind::Io, "bad distance code"};
    }
    const std::uint32_t distance = kDistanceBase[distance_code] + bits(kDistanceExtra[distance_code]);
    // Nothing lies before the first byte of output, so a distance of 5 after 3 bytes is damage.
    if (distance > written_ || distance > kWindowSize) throw DecodeFailure{ZipErrorKind::Io, "distance too far back"};
    match_left_ = length;
    match_distance_ = distance;
  }

  void start_block() {
    last_block_ = bits(1) == 1;
    switch (bits(2)) {
      case 0: {
        // A stored block starts on a byte boundary. bits() loads one byte at a time and leaves
        // fewer than 8 bits over, so clearing the buffer drops just the rest of the current byte.
        bit_buffer_ = 0;
        bit_count_ = 0;
        const std::uint32_t length = bits(16);
        const std::uint32_t complement = bits(16);
        if ((length ^ 0xFFFF) != complement) throw DecodeFailure{ZipErrorKind::Io, "stored block length mismatch"};
        stored_left_ = length;
        state_ = State::Stored;
        return;
      }
      case 1: {
        std::array<std::uint8_t, 288> lengths{};
        for (int s = 0; s < 144; ++s) lengths[s] = 8;
        for (int s = 144; s < 256; ++s) lengths[s] = 9;
        for (int s = 256; s < 280; ++s) lengths[s] = 7;
        for (int s = 280; s < 288; ++s) lengths[s] = 8;
        build(literals_, lengths.data(), 288);
        std::array<std::uint8_t, 32> distance_lengths{};
        distance_lengths.fill(5);
        build(distances_, distance_lengths.data(), 32);
        state_ = State::Codes;
        return;
      }
      case 2:
        read_dynamic_tables();
        state_ = State::Codes;
        return;
      default:
        throw DecodeFailure{ZipErrorKind::Io, "reserved block type"};
    }
  }

  void read_dynamic_tables() {
    static constexpr std::array<std::uint8_t, 19> kOrder{16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    const int literal_count = static_cast<int>(bits(5)) + 257;
    const int distance_count = static_cast<int>(bits(5)) + 1;
    const int code_count = static_cast<int>(bits(4)) + 4;
    if (literal_count > 288) throw DecodeFailure{ZipErrorKind::Io, "too many length codes"};
    std::array<std::uint8_t, 19> code_lengths{};
    for (int i = 0; i < code_count; ++i) code_lengths[kOrder[i]] = static_cast<std::uint8_t>(bits(3));
    Huffman codes;
    build(codes, code_lengths.data(), 19);
    // Room for the largest counts the header can declare, 31 + 257 literal and length codes and 31
    // + 1 distance codes. Both sets are read as one run, so a repeat may cross from the first into
    // the second.
    std::array<std::uint8_t, 320> lengths{};
    int at = 0;
    while (at < literal_count + distance_count) {
      const int symbol = decode(codes);
      if (symbol < 16) {
        lengths[at++] = static_cast<std::uint8_t>(symbol);
        continue;
      }
      std::uint8_t value = 0;
      std::uint32_t repeat = 0;
      // Symbol 16 repeats the previous length 3 to 6 times; 17 and 18 write 3 to 10 and 11 to 138
      // zeros.
      if (symbol == 16) {
        if (at == 0) throw DecodeFailure{ZipErrorKind::Io, "repeat with no previous length"};
        value = lengths[at - 1];
        repeat = 3 + bits(2);
      } else if (symbol == 17) {
        repeat = 3 + bits(3);
      } else {
        repeat = 11 + bits(7);
      }
      if (at + static_cast<int>(repeat) > literal_count + distance_count) {
        throw DecodeFailure{ZipErrorKind::Io, "too many code lengths"};
      }
      while (repeat-- > 0) lengths[at++] = value;
    }
    // Without a code for symbol 256 the block could never end.
    if (lengths[256] == 0) throw DecodeFailure{ZipErrorKind::Io, "no end-of-block code"};
    build(literals_, lengths.data(), literal_count);
    build(distances_, lengths.data() + literal_count, distance_count);
  }

  // Reads a code bit by bit; first is the lowest code of the current length and index the place of
  // its symbol. With lengths 1, 2, 2 for symbols 0, 1, 2, the bits 1, 0 miss at length 1, then
  // give code 2 with first 2 and index 1, so symbol[1], which is 1.
  int decode(const Huffman& h) {
    int code = 0;
    int first = 0;
    int index = 0;
    for (int len = 1; len <= kMaxBits; ++len) {
      code |= static_cast<int>(bits(1));
      const int count = h.count[len];
      if (code - count < first) return h.symbol[index + (code - first)];
      index += count;
      first += count;
      first <<= 1;
      code <<= 1;
    }
    // Reached when an incomplete code set meets a bit pattern it gives to no symbol.
    throw DecodeFailure{ZipErrorKind::Io, "unused Huffman code"};
  }

  // Takes bits from the low end of the buffer and loads a byte only when it is short, so a
  // complete stream never asks for input past its end. A need of 0 reads nothing and gives 0, as
  // codes without extra bits require.
  std::uint32_t bits(int need) {
    while (bit_count_ < need) {
      if (chunk_at_ == chunk_.size()) {
        auto next = input_.next();
        if (!next) throw DecodeFailure{next.error().kind, next.error().text};
        if (next->empty()) throw DecodeFailure{ZipErrorKind::Io, "the Deflate64 stream is cut short"};
        chunk_ = *next;
        chunk_at_ = 0;
      }
      bit_buffer_ |= static_cast<std::uint64_t>(static_cast<unsigned char>(chunk_[chunk_at_++])) << bit_count_;
      bit_count_ += 8;
    }
    const auto value = static_cast<std::uint32_t>(bit_buffer_ & ((std::uint64_t{1} << need) - 1));
    bit_buffer_ >>= need;
    bit_count_ -= need;
    return value;
  }

  ChunkInput input_;
  // Views the buffer inside input_, which the next call of next() overwrites; it is therefore
  // replaced only when used up.
  std::span<const char> chunk_;
  std::size_t chunk_at_ = 0;
  std::uint64_t bit_buffer_ = 0;
  int bit_count_ = 0;

  std::vector<std::uint8_t> window_;
  // Counts all output and is not wrapped to the window, because the distance check compares
  // against it.
  std::uint64_t written_ = 0;
  State state_ = State::Header;
  bool last_block_ = false;
  std::uint32_t stored_left_ = 0;
  std::uint32_t match_left_ = 0;
  std::uint32_t match_distance_ = 0;
  Huffman literals_;
  Huffman distances_;
};

}  // namespace

std::unique_ptr<ZipEntryReader> deflate64_decoder(EntryData data) {
  return std::make_unique<Deflate64Decoder>(std::move(data));
}

}  // namespace tamber::zip_detail
