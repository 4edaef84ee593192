#include "score/extraction.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "base/numbers.h"

namespace solmir::score {

namespace {

// An event takes 16 bytes, room for two keys.
static_assert(sizeof(NoteEvent) == 2 * sizeof(std::uint64_t) &&
              std::is_trivially_copyable_v<NoteEvent>);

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
// event (12 for 4-byte keys), become the events they stand for, in place: events from the
// first keys are written from the last, from the others from the first, each past the keys
// still to read.
void keys_to_events(NoteList& list, const unsigned char* keys, std::size_t n, int width) {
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
  if (keys == bytes_of(list)) {
    for (std::size_t i = n; i-- > 0;) list[i] = event(i);
  } else {
    for (std::size_t i = 0; i < n; ++i) list[i] = event(i);
  }
}

}  // namespace

NoteExtractor::NoteExtractor(const std::array<bool, 16>& ticked, double vitesse, double pas_ech,
                             std::size_t expected_events, Transposition shift)
    : ticked_(ticked), vitesse_(vitesse), pas_ech_(pas_ech), shift_(shift) {
  for (bool t : ticked_) any_ = any_ || t;
  r_.Liste1.reserve(expected_events + 2);
  if (any_) {
    add({0, 127, true, false});
    add({60, 127, false, false});
  }
}

void NoteExtractor::add(const NoteEvent& e) {
  if (as_keys_ && fits_key(e.time, e.note)) {
    const std::uint64_t k = key_of(e);
    if (key_bytes_ == 4 && (k >> 32) != 0) {
      // The keys so far take 8 bytes each from here on, moved in place from the last.
      make_room(r_.Liste1, (keys_ + 1) / 2);
      unsigned char* b = bytes_of(r_.Liste1);
      for (std::size_t i = keys_; i-- > 0;) {
        std::uint32_t k4;
        std::memcpy(&k4, b + 4 * i, 4);
        const std::uint64_t k8 = k4;
        std::memcpy(b + 8 * i, &k8, 8);
      }
      key_bytes_ = 8;
    }
    const std::size_t per_event = sizeof(NoteEvent) / key_bytes_;
    if (keys_ % per_event == 0) make_room(r_.Liste1, keys_ / per_event + 1);
    unsigned char* at = bytes_of(r_.Liste1) + key_bytes_ * keys_;
    if (key_bytes_ == 4) {
      const auto k4 = static_cast<std::uint32_t>(k);
      std::memcpy(at, &k4, 4);
    } else {
      std::memcpy(at, &k, 8);
    }
    ++keys_;
    return;
  }
  if (as_keys_) {
    // From here on the list holds events, sorted at the end.
    as_keys_ = false;
    make_room(r_.Liste1, keys_);
    r_.Liste1.resize(keys_);
    keys_to_events(r_.Liste1, bytes_of(r_.Liste1), keys_, key_bytes_);
  }
  r_.Liste1.push_back(e);
}

void NoteExtractor::line(const midi::ListingLine& l) {
  if (l.code == midi::Code::NOTE) {
    // A note end for a key that was not sounding is no note (its start is meaningless); a
    // real note starting at 999999 ms is kept.
    const bool no_start = l.orphan || l.time_ms < 0;
    const int channel = l.f[0];
    const bool accepted = !any_ || (channel >= 1 && channel <= 16 && ticked_[channel - 1]);
    if (!no_start && accepted) {
      ++r_.note_on;
      const double start = static_cast<double>(l.time_ms) * vitesse_ / 1000.0 / pas_ech_;
      double length = std::trunc(static_cast<double>(l.f[2]) * vitesse_ / 1000.0 / pas_ech_);
      if (length < 0) length = 0;
      r_.duree_action_totale += static_cast<std::int64_t>(length);
      if (length != 0) {
        ++r_.pairs;
        const int key = l.f[1];
        const bool fixed = shift_.keep_channel10 && channel == 10;
        if (key >= 0 && key <= 127)
          (fixed ? r_.keys.fixed : r_.keys.shifted)[static_cast<std::size_t>(key)] += 1;
        const int note = fixed ? key : key + shift_.semitones;
        const std::int64_t on = round_half_up(start);
        if (shift_.semitones != 0 && (note < 0 || note > 127)) {
          r_.outside.push_back({on, note, std::to_string(note)});
        } else {
          add({on, note, true, true});
          add({round_half_up(start + length), note, false, true});
        }
      }
    }
  } else if (l.code == midi::Code::NOOF) {
    ++r_.note_off;
  }
}

ExtractionResult NoteExtractor::finish() {
  if (as_keys_) {
    // The list's bytes hold the keys at their start, and the sort's other buffer at their end
    // (4-byte keys) or in their second half: no more memory than the events take.
    const std::size_t n = keys_;
    make_room(r_.Liste1, n);
    r_.Liste1.resize(n);
    unsigned char* b = bytes_of(r_.Liste1);
    unsigned char* other = b + (key_bytes_ == 4 ? 12 : 8) * n;
    keys_to_events(r_.Liste1, sort_keys(b, other, n, key_bytes_), n, key_bytes_);
  } else {
    sort_notes(r_.Liste1);
  }
  return std::move(r_);
}

ExtractionResult extract_notes(const midi::Listing& listing, const std::array<bool, 16>& ticked,
                               double vitesse, double pas_ech,
                               const std::function<void(std::size_t)>& progress,
                               Transposition shift) {
  const std::size_t n = listing.size();
  NoteExtractor x(ticked, vitesse, pas_ech, n, shift);
  std::size_t i = 0;
  for (const midi::ListingLine l : listing.lines) {
    x.line(l);
    ++i;
    if (progress && (i % 1024 == 1 || i == n)) progress(i);
  }
  return x.finish();
}

}  // namespace solmir::score
