// The note event list `Liste1`: note-on and note-off events in ticks, kept sorted in the order
// of their text (time, then note number, then note-off before note-on).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace solmir::score {

struct NoteEvent {
  std::int64_t time = 0;  // ticks
  int note = 0;           // MIDI note number
  bool on = false;        // "NOTE" (on) or "NOOF" (off)
  // Lines made by the note extraction carry one blank after the kind; lines rewritten by the
  // separation and alignment passes do not.
  bool trailing_blank = false;

  friend bool operator<(const NoteEvent& a, const NoteEvent& b) {
    if (a.time != b.time) return a.time < b.time;
    if (a.note != b.note) return a.note < b.note;
    if (a.on != b.on) return !a.on;
    return a.trailing_blank < b.trailing_blank;
  }
  friend bool operator==(const NoteEvent&, const NoteEvent&) = default;
};

using NoteList = std::vector<NoteEvent>;

// "0000120 00060 NOTE " : the time as 7 zero-padded digits, the 5-digit note field, the kind.
std::string render(const NoteEvent& e);

// Sorts a list into text order (stable, so equal lines keep their order).
void sort_notes(NoteList& list);

// An event as one number whose order is the list's: time, note, kind (note-off first),
// trailing blank. Only for times from 0 to 2^53 - 1 and notes from 0 to 255 (fits_key), which
// every read file gives: 8 bytes instead of 16 (4 for times below 2^22 ticks), so the reader
// keeps its events this way.
inline constexpr std::int64_t kMaxKeyTime = std::int64_t{1} << 53;
constexpr bool fits_key(std::int64_t time, int note) {
  return time >= 0 && time < kMaxKeyTime && note >= 0 && note <= 255;
}
constexpr std::uint64_t key_of(const NoteEvent& e) {
  return (static_cast<std::uint64_t>(e.time) << 10) | (static_cast<std::uint64_t>(e.note) << 2) |
         (e.on ? 2u : 0u) | (e.trailing_blank ? 1u : 0u);
}
constexpr NoteEvent event_of(std::uint64_t key) {
  return {static_cast<std::int64_t>(key >> 10), static_cast<int>((key >> 2) & 0xFF), (key & 2) != 0,
          (key & 1) != 0};
}

// Sorts n keys of `width` bytes (8, or 4 for keys below 2^32), least significant digit
// first, between keys and scratch (room for n keys), and returns the one that holds them
// sorted. Both are read and written as bytes (in the machine's order), so that scratch may be
// the storage of other objects of no use yet.
unsigned char* sort_keys(unsigned char* keys, unsigned char* scratch, std::size_t n, int width = 8);

// A note event list in order, held as its keys (4 or 8 bytes an event) as the reader leaves
// it, or as the events: reading it event by event goes through a quarter or half of the
// memory of a NoteList, and list() makes the NoteList, in the same memory, where a whole list
// is wanted (the passes, the window).
class SortedNotes {
 public:
  SortedNotes() = default;
  // A list already in order.
  explicit SortedNotes(NoteList events) : store_(std::move(events)), n_(store_.size()) {}
  SortedNotes(const SortedNotes& o);
  SortedNotes& operator=(const SortedNotes& o);
  SortedNotes(SortedNotes&&) = default;
  SortedNotes& operator=(SortedNotes&&) = default;

  std::size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  NoteEvent operator[](std::size_t i) const {
    if (width_ == 4) {
      std::uint32_t k;
      std::memcpy(&k, keys() + 4 * i, 4);
      return event_of(k);
    }
    if (width_ == 8) {
      std::uint64_t k;
      std::memcpy(&k, keys() + 8 * i, 8);
      return event_of(k);
    }
    return store_[i];
  }
  // The events as a NoteList.
  NoteList list() &&;

 private:
  friend class NoteKeys;
  const unsigned char* keys() const {
    return reinterpret_cast<const unsigned char*>(store_.data()) + offset_;
  }
  // The events (width_ 0), or a list whose bytes hold the keys (read and written as bytes
  // only, never as events, until list() makes them events).
  NoteList store_;
  std::size_t offset_ = 0;  // where the keys start in store_'s bytes
  std::size_t n_ = 0;
  int width_ = 0;  // bytes a key; 0: store_ holds the events
};

// The keys of note events as the reader finds them, in a NoteList's own bytes: four to an
// event's room while every key is below 2^32, two otherwise. sort() puts them in order in the
// same list, whose bytes are room for the sort's second buffer.
class NoteKeys {
 public:
  // expected_events: room to reserve (pages never written cost no memory).
  explicit NoteKeys(std::size_t expected_events = 0) { store_.reserve(expected_events + 2); }
  // Adds the key of e; false when e does not fit a key (fits_key), and nothing is added.
  bool add(const NoteEvent& e) {
    if (!fits_key(e.time, e.note)) return false;
    const std::uint64_t k = key_of(e);
    if (width_ == 4 && (k >> 32) != 0) widen();
    const std::size_t per_event = sizeof(NoteEvent) / static_cast<std::size_t>(width_);
    if (n_ % per_event == 0 && n_ / per_event >= store_.size()) grow(n_ / per_event + 1);
    unsigned char* at = reinterpret_cast<unsigned char*>(store_.data()) + width_ * n_;
    if (width_ == 4) {
      const auto k4 = static_cast<std::uint32_t>(k);
      std::memcpy(at, &k4, 4);
    } else {
      std::memcpy(at, &k, 8);
    }
    ++n_;
    return true;
  }
  std::size_t size() const { return n_; }
  // The events of the keys, in the order they came.
  NoteList events() &&;
  SortedNotes sort() &&;

 private:
  void widen();
  void grow(std::size_t events);
  NoteList store_;
  std::size_t n_ = 0;
  int width_ = 4;
};

}  // namespace solmir::score
