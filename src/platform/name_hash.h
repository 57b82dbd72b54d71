// CNameHash: the hash of names and numbers that come from game files, keyed once per process, for
// the tables that index them (define data, archive entries, track ids, part numbers).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace platform {

struct SipKey {
  uint64_t k0 = 0;
  uint64_t k1 = 0;
};

/* SipHash with the given rounds per word and at the end. Bytes may be fed one at a time (Add)
   or in runs (AddBytes) with the same answer; XorBytes feeds bytes XORed with one byte, so that
   a name kept masked hashes as its plain form does. */
template <int kWordRounds, int kFinalRounds>
class CSipHash {
 public:
  explicit CSipHash(SipKey key)
      : m_v0(key.k0 ^ 0x736f6d6570736575ull),
        m_v1(key.k1 ^ 0x646f72616e646f6dull),
        m_v2(key.k0 ^ 0x6c7967656e657261ull),
        m_v3(key.k1 ^ 0x7465646279746573ull) {}

  void Add(uint8_t byte) {
    m_tail |= uint64_t(byte) << (8 * (m_length & 7));
    if ((++m_length & 7) == 0) {
      Compress(m_tail);
      m_tail = 0;
    }
  }

  void AddBytes(std::string_view bytes) { XorBytes(bytes, 0); }

  void XorBytes(std::string_view bytes, uint8_t mask) {
    const char* p = bytes.data();
    size_t n = bytes.size();
    // Bytes up to the next word boundary, then whole words, then the rest.
    while (n > 0 && (m_length & 7) != 0) {
      Add(uint8_t(*p++) ^ mask);
      --n;
    }
    const uint64_t wordMask = mask * 0x0101010101010101ull;
    for (; n >= 8; p += 8, n -= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      if constexpr (std::endian::native == std::endian::big) word = ByteSwap(word);
      Compress(word ^ wordMask);
      m_length += 8;
    }
    while (n-- > 0) Add(uint8_t(*p++) ^ mask);
  }

  uint64_t Finish() const {
    CSipHash last = *this;
    const uint64_t b = (m_length << 56) | m_tail;
    last.m_v3 ^= b;
    for (int i = 0; i < kWordRounds; ++i) last.Round();
    last.m_v0 ^= b;
    last.m_v2 ^= 0xff;
    for (int i = 0; i < kFinalRounds; ++i) last.Round();
    return last.m_v0 ^ last.m_v1 ^ last.m_v2 ^ last.m_v3;
  }

 private:
  static uint64_t ByteSwap(uint64_t v) {
    uint64_t r = 0;
    for (int i = 0; i < 8; ++i) r = (r << 8) | ((v >> (8 * i)) & 0xff);
    return r;
  }

  void Round() {
    m_v0 += m_v1;
    m_v1 = std::rotl(m_v1, 13) ^ m_v0;
    m_v0 = std::rotl(m_v0, 32);
    m_v2 += m_v3;
    m_v3 = std::rotl(m_v3, 16) ^ m_v2;
    m_v0 += m_v3;
    m_v3 = std::rotl(m_v3, 21) ^ m_v0;
    m_v2 += m_v1;
    m_v1 = std::rotl(m_v1, 17) ^ m_v2;
    m_v2 = std::rotl(m_v2, 32);
  }

  void Compress(uint64_t word) {
    m_v3 ^= word;
    for (int i = 0; i < kWordRounds; ++i) Round();
    m_v0 ^= word;
  }

  uint64_t m_v0, m_v1, m_v2, m_v3;
  uint64_t m_tail = 0;
  uint64_t m_length = 0;
};

/* The hash of names from game files. A table indexed by an unkeyed hash lets a file choose
   names that all fall on one slot, so that every insertion walks all of them; under a key drawn
   from the system's random source once per process, where a name lands is unknown to whoever
   wrote the file, and no choice of names piles up more than chance does. SipHash-1-3, as
   language runtimes use for their tables. */
class CNameHash : public CSipHash<1, 3> {
 public:
  CNameHash() : CSipHash(ProcessKey()) {}
  // The key of this process, drawn on first use (from any thread).
  static SipKey ProcessKey() {
    static const SipKey s_key = DrawKey();
    return s_key;
  }

 private:
  static SipKey DrawKey();
};

inline uint64_t HashName(std::string_view bytes) {
  CNameHash hash;
  hash.AddBytes(bytes);
  return hash.Finish();
}

// The hasher of std::unordered_map tables whose keys are names from game files (program files,
// debug information): their buckets are the hash modulo a known prime, so an unkeyed hash lets a
// file pile every name into one bucket.
struct NameHasher {
  size_t operator()(std::string_view name) const noexcept { return size_t(HashName(name)); }
};

template <typename Value>
using NameMap = std::unordered_map<std::string, Value, NameHasher>;

/* The hasher of std::unordered_map and std::unordered_set tables whose integer keys a file or a
   saved state chooses (motion track ids, part numbers). The standard hash of an integer is the
   integer itself, so keys a multiple of the bucket count apart all land in one bucket.
   Here the numbers are cut into blocks of a length drawn under the process's key (between 2^14 and
   2^15 numbers), and block b is moved on by b times a stride drawn the same way: keys a bucket
   count apart lie in different blocks (once the table is larger than a block) and their buckets
   are those of b times the secret stride, which a prime bucket count keeps apart for every b below
   it; within one block at most a block's length / count of them share a bucket. Keys built to meet
   in one bucket do so for one block length and stride only.
   Numbers in one block keep their order: ascending numbers fill consecutive buckets, and the
   blocks follow each other with a gap of the stride, so they never overlap, the table's nodes stay
   in the order they were made and a walk over them stays in the cache, as under the integer
   itself. Two multiplications: a few instructions where the name hash takes about a hundred.
   The hash is cheaper than a look-up of a kept code, so the nodes keep none: an erase that hashes
   its neighbour again costs two multiplications, and a node stays as small as under the integer.
   Each hasher holds the keys itself: a table reads them beside its bucket count, with no check
   of a first use, and its look-ups stay small enough to be inlined where they are called. */
struct IntHasher {
  // A number's block is (number × scale) >> kScaleShift, the scale between 2^31 and 2^32, so that
  // no positive 32-bit number's product overflows.
  static constexpr int kScaleShift = 46;
  // Under a 64th of the shortest block: a number's hash lies less than a 64th past the number,
  // which the tables' load leaves room for (kIntTableLoad).
  static constexpr uint64_t kStrideLimit = 256;

  struct Keys {
    uint64_t blockScale;
    uint64_t stride;
  };

  size_t operator()(int64_t value) const noexcept {
    const uint64_t block = (uint64_t(value) * m_keys.blockScale) >> kScaleShift;
    return size_t(uint64_t(value) + block * m_keys.stride);
  }

  // Drawn from the name hash's key on first use (from any thread).
  static const Keys& ProcessKeys() noexcept {
    static const Keys s_keys = DrawKeys();
    return s_keys;
  }

 private:
  static Keys DrawKeys() noexcept;

  Keys m_keys = ProcessKeys();
};

/* The tables of such keys keep a 50th of their buckets free once they pass kLoadOneBuckets
   buckets. Hashes lie up to a 64th past the numbers, and a full table may have barely more
   buckets than numbers, so the last numbers of a dense run would wrap onto the first ones'
   buckets each time the table nears its growth, and a walk over the table would go out of the
   order its nodes were made in. At this load the numbers 1..n hash below the bucket count, and
   every one finds its bucket empty. */
inline constexpr float kIntTableLoad = 0.98f;

/* Up to this many buckets a table grows as the standard table of the identity hash does, full
   before it grows: it then stays under 2^14 buckets, and numbers below the shortest block hash to
   themselves, so no dense run can wrap. The growth past it sets the load above and makes room for
   twice the numbers at that load: in the library's list of bucket counts, the count after the one
   the standard table grows to, and each later doubling stays a count ahead. A table of the load
   alone would grow a fiftieth of its size before the standard table every time (at 4,986 numbers
   where the standard one does at 5,088), paying a growth the standard table does not, with the
   bucket array twice as large. */
inline constexpr size_t kLoadOneBuckets = 4096;

/* An integer table with the growth above: every call that may add a number checks first that a
   growth past kLoadOneBuckets takes the load along. The calls the runtime uses are the ones
   given here. */
template <typename Table>
class CIntTable : public Table {
 public:
  template <typename... Args>
  auto emplace(Args&&... args) {
    Room();
    return Table::emplace(std::forward<Args>(args)...);
  }
  template <typename... Args>
  auto try_emplace(Args&&... args) {
    Room();
    return Table::try_emplace(std::forward<Args>(args)...);
  }
  template <typename... Args>
  auto insert(Args&&... args) {
    Room();
    return Table::insert(std::forward<Args>(args)...);
  }
  template <typename Key>
  decltype(auto) operator[](Key&& key) {
    Room();
    return Table::operator[](std::forward<Key>(key));
  }
  void reserve(size_t count) {
    if (count > kLoadOneBuckets) this->max_load_factor(kIntTableLoad);
    Table::reserve(count);
  }

 private:
  void Room() {
    // Only a table at its load of 1 is ever as full as its bucket count.
    if (this->size() >= this->bucket_count() && this->bucket_count() > kLoadOneBuckets) [[unlikely]]
      Widen();
  }
  // Out of line, so that the calls it guards stay small enough to be inlined.
  [[gnu::noinline]] void Widen() {
    this->max_load_factor(kIntTableLoad);
    this->rehash(size_t(2 * this->size() / kIntTableLoad) + 1);
  }
};

template <typename Key, typename Value>
using IntMap = CIntTable<std::unordered_map<Key, Value, IntHasher>>;

template <typename Key>
using IntSet = CIntTable<std::unordered_set<Key, IntHasher>>;

/* The longest run of filled slots (non-zero) in an open-addressing table with linear probing,
   a run that wraps past the end counted whole: what one look-up may have to walk. For checks of
   a table's spread. */
inline size_t LongestFilledRun(std::span<const uint32_t> slots) {
  size_t start = 0;
  while (start < slots.size() && slots[start] != 0) ++start;
  if (start == slots.size()) return slots.size();
  size_t longest = 0, run = 0;
  for (size_t k = 1; k <= slots.size(); ++k) {
    run = slots[(start + k) % slots.size()] != 0 ? run + 1 : 0;
    longest = run > longest ? run : longest;
  }
  return longest;
}

}  // namespace platform
