// The note event list `Liste1`: note-on and note-off events in ticks, kept sorted in the order
// of their text (time, then note number, then note-off before note-on).
#pragma once

#include <cstdint>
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
// every read file gives; 8 bytes instead of 16, so the reader keeps its events this way.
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

}  // namespace solmir::score
