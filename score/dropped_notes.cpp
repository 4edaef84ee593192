/*
 * Decides which notes no output of a layout plays, and turns that into lists, counts, a best shift
 * and French texts. `played` is the single test: a note counts only if it is 1..127 and equals one
 * of the first `output_count(layout)` table entries. `dropped_notes` reads the extracted events
 * themselves. `count_dropped`, `kept_notes` and `best_transposition` read only the per-key counts,
 * so they can try any shift without extracting again. The text helpers pick the singular or plural
 * form from the value.
 */
#include "score/dropped_notes.h"

#include <algorithm>
#include <map>

#include "midi/listing.h"

namespace solmir::score {

bool played(const NoteTable& table, RecordLayout layout, int note) {
  if (note < 1 || note > 127) return false;
  const int width = output_count(layout);
  for (int k = 0; k < width; ++k)
    if (table[static_cast<std::size_t>(k)] == note) return true;
  return false;
}

namespace {
std::string name_of(int note) {
  return note >= 0 && note <= 127 ? midi::note_name(note) : std::to_string(note);
}
bool is_origin_note(const NoteEvent& e) {
  return e.time == 0 && e.note == 127 && e.on && !e.trailing_blank;
}

}  // namespace

std::vector<DroppedNote> dropped_notes(const NoteList& extracted, const NoteTable& table,
                                       RecordLayout layout,
                                       const std::vector<DroppedNote>& outside) {
  // Each of the 128 answers is computed once, so each event costs one lookup rather than a scan of
  // the table.
  std::array<bool, 128> plays{};
  for (int n = 0; n < 128; ++n) plays[static_cast<std::size_t>(n)] = played(table, layout, n);
  std::vector<DroppedNote> out;
  bool origin_seen = false;
  for (const NoteEvent& e : extracted) {
    if (!e.on) continue;
    // Only the first event shaped like the origin note is skipped. A real note 127 at tick 0
    // carries a trailing blank, so it does not match.
    if (!origin_seen && is_origin_note(e)) {
      origin_seen = true;
      continue;
    }
    // Notes outside 0..127 fail the range check and are always reported.
    if (e.note >= 0 && e.note <= 127 && plays[static_cast<std::size_t>(e.note)]) continue;
    out.push_back({e.time, e.note, name_of(e.note)});
  }
  // The extracted events come first, then the outside notes are appended. Only then is a re-sort
  // by time, then note, needed.
  if (!outside.empty()) {
    out.insert(out.end(), outside.begin(), outside.end());
    std::stable_sort(out.begin(), out.end(), [](const DroppedNote& a, const DroppedNote& b) {
      return a.time != b.time ? a.time < b.time : a.note < b.note;
    });
  }
  return out;
}

DroppedCounts count_dropped(const KeyCounts& counts, const NoteTable& table, RecordLayout layout,
                            int semitones) {
  DroppedCounts c;
  for (int k = 0; k < 128; ++k) {
    const auto i = static_cast<std::size_t>(k);
    // Fixed keys are tested at their own key. Shifted keys are tested and counted at the shifted
    // note: key 60 with +2 counts under 62, and key 127 with +3 under 130, which `played` always
    // rejects.
    if (counts.fixed[i] && !played(table, layout, k)) c.by_note[k] += counts.fixed[i];
    if (counts.shifted[i] && !played(table, layout, k + semitones))
      c.by_note[k + semitones] += counts.shifted[i];
  }
  for (const auto& [note, n] : c.by_note) c.total += n;
  return c;
}

std::string counts_summary(const DroppedCounts& counts) {
  if (counts.total == 0) return {};
  std::vector<std::pair<int, std::int64_t>> v(counts.by_note.begin(), counts.by_note.end());
  // The map yields rising notes, so a stable sort by falling count keeps equal counts in rising
  // note order.
  std::stable_sort(v.begin(), v.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string s = std::to_string(counts.total) +
                  (counts.total == 1 ? " note hors gamme : " : " notes hors gamme : ");
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i) s += ", ";
    s += name_of(v[i].first) + " ×" + std::to_string(v[i].second);
  }
  return s;
}

std::string dropped_summary(const std::vector<DroppedNote>& dropped) {
  DroppedCounts c;
  for (const DroppedNote& d : dropped) ++c.by_note[d.note];
  c.total = static_cast<std::int64_t>(dropped.size());
  return counts_summary(c);
}

std::int64_t kept_notes(const KeyCounts& counts, const NoteTable& table, RecordLayout layout,
                        int semitones) {
  std::int64_t kept = 0;
  for (int k = 0; k < 128; ++k) {
    const auto i = static_cast<std::size_t>(k);
    if (counts.fixed[i] && played(table, layout, k)) kept += counts.fixed[i];
    if (counts.shifted[i] && played(table, layout, k + semitones)) kept += counts.shifted[i];
  }
  return kept;
}

BestTransposition best_transposition(const KeyCounts& counts, const NoteTable& table,
                                     RecordLayout layout, int current) {
  BestTransposition best;
  // Shift 0 is the first candidate. Because only a strictly larger count replaces it, ties keep
  // the earlier candidate in the order 0, +1, -1, +2, -2.
  best.kept = kept_notes(counts, table, layout, 0);
  // Candidates in the order of preference of a tie: 0, +1, -1, +2, -2 ...
  for (int m = 1; m <= kMaxTransposition; ++m) {
    for (int s : {m, -m}) {
      const std::int64_t k = kept_notes(counts, table, layout, s);
      if (k > best.kept) best = {s, k, 0};
    }
  }
  // The difference from the current shift. For example, with 90 notes kept at the best shift and
  // 76 at the current one, saved is 14.
  best.saved = best.kept - kept_notes(counts, table, layout, current);
  return best;
}

std::string signed_text(int v) {
  return v > 0 ? "+" + std::to_string(v) : std::to_string(v);
}

std::string semitones_text(int v) {
  // Zero also takes the singular: "0 demi-ton".
  return signed_text(v) + (v >= -1 && v <= 1 ? " demi-ton" : " demi-tons");
}

std::string best_transposition_message(const BestTransposition& b) {
  std::string s = "Meilleure transposition : " + semitones_text(b.semitones) + ", ";
  s +=
      std::to_string(b.saved) + (b.saved == 1 || b.saved == -1 ? " note sauvée" : " notes sauvées");
  return s;
}

std::string notes_outside_text(std::size_t n) {
  return std::to_string(n) + (n <= 1 ? " note hors gamme" : " notes hors gamme");
}

}  // namespace solmir::score
