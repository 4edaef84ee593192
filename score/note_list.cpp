#include "score/note_list.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#include "base/numbers.h"

namespace solmir::score {

std::string render(const NoteEvent& e) {
  std::string s = zero_pad(e.time, 7);
  s += ' ';
  append_fixed_field(s, e.note, 5);
  s += e.on ? " NOTE" : " NOOF";
  if (e.trailing_blank) s += ' ';
  return s;
}

namespace {

// Most significant digit first, 8 bits a pass, in place (no second list: a million notes
// would take 32 MB more), from the highest bit the keys use; small groups end by insertion.
void radix_sort(NoteEvent* first, std::size_t n, int shift) {
  if (n <= 32 || shift < 0) {
    for (std::size_t i = 1; i < n; ++i) {
      const NoteEvent e = first[i];
      const std::uint64_t k = key_of(e);
      std::size_t j = i;
      for (; j > 0 && key_of(first[j - 1]) > k; --j) first[j] = first[j - 1];
      first[j] = e;
    }
    return;
  }
  const int s = std::max(shift, 0);
  auto digit = [s](const NoteEvent& e) {
    return static_cast<std::size_t>((key_of(e) >> s) & 0xFF);
  };
  std::size_t count[256] = {};
  for (std::size_t i = 0; i < n; ++i) ++count[digit(first[i])];
  std::size_t start[256], next[256];
  std::size_t sum = 0;
  for (int d = 0; d < 256; ++d) {
    start[d] = next[d] = sum;
    sum += count[d];
  }
  for (int d = 0; d < 256; ++d) {
    const std::size_t end = start[d] + count[d];
    while (next[d] < end) {
      NoteEvent e = first[next[d]];
      std::size_t to = digit(e);
      while (to != static_cast<std::size_t>(d)) {
        std::swap(e, first[next[to]++]);
        to = digit(e);
      }
      first[next[d]++] = e;
    }
  }
  if (s == 0) return;
  for (int d = 0; d < 256; ++d) radix_sort(first + start[d], count[d], s - 8);
}

// The first digit holds the highest bits in use.
int first_shift(std::uint64_t all) {
  int top = 0;
  while (top < 64 && (all >> top) != 0) ++top;
  return std::max(top - 8, 0);
}

}  // namespace

namespace {

template <typename Key>
Key load(const unsigned char* at, std::size_t i) {
  Key k;
  std::memcpy(&k, at + sizeof(Key) * i, sizeof(Key));
  return k;
}

// Keys sorted by their `bits` lowest bits (stable: keys equal there keep their order), least
// significant digit first, between keys and scratch; returns the one that holds them sorted.
template <typename Key>
unsigned char* by_low_digits(unsigned char* keys, unsigned char* scratch, std::size_t n, int bits) {
  if (bits <= 0 || n < 2) return keys;
  // Digits of at most 11 bits, as even as the bits allow: a pass reads the keys in order and
  // writes them to 2048 places at most, which the caches follow.
  const int passes = (bits + 10) / 11;
  const int width = (bits + passes - 1) / passes;
  const std::size_t buckets = std::size_t{1} << width;
  const Key mask = static_cast<Key>(buckets - 1);
  std::vector<std::size_t> count(static_cast<std::size_t>(passes) * buckets);
  for (std::size_t i = 0; i < n; ++i) {
    const Key k = load<Key>(keys, i);
    for (int p = 0; p < passes; ++p)
      ++count[static_cast<std::size_t>(p) * buckets + ((k >> (p * width)) & mask)];
  }
  unsigned char* from = keys;
  unsigned char* to = scratch;
  for (int p = 0; p < passes; ++p) {
    std::size_t* c = count.data() + static_cast<std::size_t>(p) * buckets;
    const int shift = p * width;
    // A digit that every key shares moves nothing.
    if (c[(load<Key>(from, 0) >> shift) & mask] == n) continue;
    std::size_t sum = 0;
    for (std::size_t d = 0; d < buckets; ++d) {
      const std::size_t k = c[d];
      c[d] = sum;
      sum += k;
    }
    for (std::size_t i = 0; i < n; ++i) {
      const Key k = load<Key>(from, i);
      std::memcpy(to + sizeof(Key) * c[(k >> shift) & mask]++, &k, sizeof(Key));
    }
    std::swap(from, to);
  }
  return from;
}

// Keys whose passes stay within the caches (a few MB), and a group of keys that sorts within
// the first levels of them.
constexpr std::size_t kCachedBytes = std::size_t{1} << 21;
constexpr std::size_t kGroupKeys = std::size_t{1} << 13;

// Keys sorted by their `bits` lowest bits. A list too large for the caches (a million notes)
// is first split by its highest digit into groups of about kGroupKeys (one pass through the
// whole list), each then sorted on its own, in the caches; returns the one of keys and scratch
// that holds them sorted.
template <typename Key>
unsigned char* by_digits(unsigned char* keys, unsigned char* scratch, std::size_t n, int bits) {
  if (n * sizeof(Key) <= kCachedBytes || bits <= 11)
    return by_low_digits<Key>(keys, scratch, n, bits);
  const int top = std::min({11, bits - 1, static_cast<int>(std::bit_width(n / kGroupKeys))});
  const int shift = bits - top;
  const std::size_t groups = std::size_t{1} << top;
  const Key mask = static_cast<Key>(groups - 1);
  std::vector<std::size_t> start(groups + 1);
  for (std::size_t i = 0; i < n; ++i) ++start[((load<Key>(keys, i) >> shift) & mask) + 1];
  for (std::size_t g = 0; g < groups; ++g) start[g + 1] += start[g];
  std::vector<std::size_t> next(start.begin(), start.end() - 1);
  for (std::size_t i = 0; i < n; ++i) {
    const Key k = load<Key>(keys, i);
    std::memcpy(scratch + sizeof(Key) * next[(k >> shift) & mask]++, &k, sizeof(Key));
  }
  // Each group in scratch, with its room in keys as the other buffer; all end in scratch.
  for (std::size_t g = 0; g < groups; ++g) {
    const std::size_t at = sizeof(Key) * start[g], m = start[g + 1] - start[g];
    const unsigned char* sorted = by_digits<Key>(scratch + at, keys + at, m, shift);
    if (sorted != scratch + at) std::memcpy(scratch + at, sorted, sizeof(Key) * m);
  }
  return scratch;
}

template <typename Key>
unsigned char* sort_keys_of(unsigned char* keys, unsigned char* scratch, std::size_t n) {
  Key all = 0;
  for (std::size_t i = 0; i < n; ++i) all |= load<Key>(keys, i);
  return by_digits<Key>(keys, scratch, n, static_cast<int>(std::bit_width(all)));
}

}  // namespace

unsigned char* sort_keys(unsigned char* keys, unsigned char* scratch, std::size_t n, int width) {
  return width == 4 ? sort_keys_of<std::uint32_t>(keys, scratch, n)
                    : sort_keys_of<std::uint64_t>(keys, scratch, n);
}

void sort_notes(NoteList& list) {
  std::uint64_t all = 0;
  bool small = true;
  for (const NoteEvent& e : list) {
    small = small && fits_key(e.time, e.note);
    all |= key_of(e);
  }
  if (small) {
    radix_sort(list.data(), list.size(), first_shift(all));
    return;
  }
  // Events that compare equal are equal in every field, so an in-place sort gives the list a
  // stable sort gives, faster and without the stable sort's buffer (16 MB for a million notes).
  std::sort(list.begin(), list.end());
}

namespace {

// An event takes 16 bytes: room for two 8-byte keys or four 4-byte ones.
static_assert(sizeof(NoteEvent) == 16 && std::is_trivially_copyable_v<NoteEvent>);

unsigned char* bytes_of(NoteList& list) {
  return reinterpret_cast<unsigned char*>(list.data());
}

// The list holds room for n events or more, its bytes kept (a larger list gets them by copy,
// padding included, which a copy of the events would not promise). The room grows a block at
// a time.
void make_room(NoteList& list, std::size_t n) {
  if (n <= list.size()) return;
  if (n > list.capacity()) {
    NoteList larger;
    larger.reserve(std::max(n, 2 * list.capacity()));
    larger.resize(list.size());
    if (!list.empty())
      std::memcpy(bytes_of(larger), bytes_of(list), list.size() * sizeof(NoteEvent));
    list.swap(larger);
  }
  list.resize(std::min(list.capacity(), std::max(n, list.size() + 4096)));
}

// The n keys of `width` bytes at the start of the list's bytes, or past its first 8 bytes an
// event (12 for 4-byte keys), become the list of the events they stand for, in place: events
// from the first keys are written from the last, from the others from the first, each past
// the keys still to read.
void keys_to_events(NoteList& list, std::size_t offset, std::size_t n, int width) {
  make_room(list, n);
  list.resize(n);
  const unsigned char* keys = bytes_of(list) + offset;
  const auto event = [keys, width](std::size_t i) {
    if (width == 4) {
      std::uint32_t k;
      std::memcpy(&k, keys + 4 * i, 4);
      return event_of(k);
    }
    std::uint64_t k;
    std::memcpy(&k, keys + 8 * i, 8);
    return event_of(k);
  };
  if (offset == 0) {
    for (std::size_t i = n; i-- > 0;) list[i] = event(i);
  } else {
    for (std::size_t i = 0; i < n; ++i) list[i] = event(i);
  }
}

}  // namespace

SortedNotes::SortedNotes(const SortedNotes& o) : offset_(o.offset_), n_(o.n_), width_(o.width_) {
  if (width_ == 0) {
    store_ = o.store_;
  } else {
    // Keys are bytes, not events: copied as bytes.
    store_.resize(o.store_.size());
    if (!store_.empty())
      std::memcpy(store_.data(), o.store_.data(), store_.size() * sizeof(NoteEvent));
  }
}

SortedNotes& SortedNotes::operator=(const SortedNotes& o) {
  if (this != &o) *this = SortedNotes(o);
  return *this;
}

NoteList SortedNotes::list() && {
  if (width_ != 0) {
    const auto bytes = static_cast<std::size_t>(width_) * n_;
    if (width_ == 4 && offset_ != 0) {
      // From the second quarter to the first: the events are then made from the last.
      std::memmove(bytes_of(store_), bytes_of(store_) + offset_, bytes);
      offset_ = 0;
    }
    keys_to_events(store_, offset_, n_, width_);
  }
  NoteList out = std::move(store_);
  *this = SortedNotes();
  return out;
}

void NoteKeys::widen() {
  // The keys so far take 8 bytes each from here on, moved in place from the last.
  grow((n_ + 1) / 2);
  unsigned char* b = bytes_of(store_);
  for (std::size_t i = n_; i-- > 0;) {
    std::uint32_t k4;
    std::memcpy(&k4, b + 4 * i, 4);
    const std::uint64_t k8 = k4;
    std::memcpy(b + 8 * i, &k8, 8);
  }
  width_ = 8;
}

void NoteKeys::grow(std::size_t events) {
  make_room(store_, events);
}

NoteList NoteKeys::events() && {
  keys_to_events(store_, 0, n_, width_);
  NoteList out = std::move(store_);
  *this = NoteKeys();
  return out;
}

SortedNotes NoteKeys::sort() && {
  // The keys take the first quarter (4 bytes) or half (8 bytes) of the events' room, the
  // sort's other buffer the next.
  const std::size_t n = n_;
  const auto width = static_cast<std::size_t>(width_);
  make_room(store_, (2 * width * n + sizeof(NoteEvent) - 1) / sizeof(NoteEvent));
  unsigned char* b = bytes_of(store_);
  SortedNotes s;
  s.offset_ = n == 0 ? 0 : static_cast<std::size_t>(sort_keys(b, b + width * n, n, width_) - b);
  s.n_ = n;
  s.width_ = width_;
  s.store_ = std::move(store_);
  *this = NoteKeys();
  return s;
}

}  // namespace solmir::score
