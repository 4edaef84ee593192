/*
 * Turns listing lines, fed one at a time, into note-on and note-off events in ticks, plus counts
 * by key, total action time and notes the shift pushed out of 0..127. Events are stored compactly
 * in `NoteKeys` until one does not fit a key; from then on a plain `NoteList` is used and sorted
 * with `sort_notes`. `finish_in_order` sorts and hands over the result, and `finish` also rebuilds
 * the plain list. `extract_notes` drives the whole process over a listing.
 */
#include "score/extraction.h"

#include <cmath>

#include "base/numbers.h"

namespace solmir::score {

NoteExtractor::NoteExtractor(const std::array<bool, 16>& ticked, double vitesse, double pas_ech,
                             std::size_t expected_events, Transposition shift)
    : ticked_(ticked), vitesse_(vitesse), pas_ech_(pas_ech), shift_(shift), keys_(expected_events) {
  for (bool t : ticked_) any_ = any_ || t;
  if (any_) {
    // The origin note has no trailing blank, which is how `dropped_notes` tells it apart from the
    // file's notes.
    add({0, 127, true, false});
    add({60, 127, false, false});
  }
}

void NoteExtractor::add(const NoteEvent& e) {
  if (as_keys_) {
    // All events stored so far move to `r_.Liste1` at once; they are only sorted in the finish
    // step.
    if (keys_.add(e)) return;
    as_keys_ = false;
    r_.Liste1 = std::move(keys_).events();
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
      // Milliseconds times mm/s, divided by 1000, divided by mm per tick, gives ticks. For
      // example, 500 ms at 20 mm/s with a step of 0.5 gives 20 ticks.
      const double start = static_cast<double>(l.time_ms) * vitesse_ / 1000.0 / pas_ech_;
      double length = std::trunc(static_cast<double>(l.f[2]) * vitesse_ / 1000.0 / pas_ech_);
      if (length < 0) length = 0;
      r_.duree_action_totale += static_cast<std::int64_t>(length);
      if (length != 0) {
        ++r_.pairs;
        const int key = l.f[1];
        const bool fixed = shift_.keep_channel10 && channel == 10;
        // Keys are counted before the shift, so `best_transposition` can try every shift from
        // these counts.
        if (key >= 0 && key <= 127)
          (fixed ? r_.keys.fixed : r_.keys.shifted)[static_cast<std::size_t>(key)] += 1;
        const int note = fixed ? key : key + shift_.semitones;
        const std::int64_t on = round_half_up(start);
        if (shift_.semitones != 0 && (note < 0 || note > 127)) {
          r_.outside.push_back({on, note, std::to_string(note)});
        } else {
          add({on, note, true, true});
          // The end is rounded from the unrounded start plus the length. For a start of 2.4 and a
          // length of 3, the events fall at ticks 2 and 5.
          add({round_half_up(start + length), note, false, true});
        }
      }
    }
  } else if (l.code == midi::Code::NOOF) {
    ++r_.note_off;
  }
}

ExtractionResult NoteExtractor::finish_in_order() {
  if (as_keys_) {
    r_.in_order = std::move(keys_).sort();
  } else {
    sort_notes(r_.Liste1);
    r_.in_order = SortedNotes(std::move(r_.Liste1));
    r_.Liste1.clear();
  }
  return std::move(r_);
}

ExtractionResult NoteExtractor::finish() {
  ExtractionResult r = finish_in_order();
  r.Liste1 = std::move(r.in_order).list();
  return r;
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
