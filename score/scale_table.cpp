/*
 * Builds the note table of a scale rule, starting from the table already in force. Where an extra
 * note fails to parse, the entries not yet reached keep that table's values. The base rule lays
 * down the base scale and the organ's own notes, puts the extra notes on outputs 29 to 31 and
 * clears the rest. The 42-note and percussion rules write a low part, the extra notes on 13 to 15
 * (0 meaning kNoNote) and a high part from output 16.
 */
#include "score/scale_table.h"

#include <algorithm>
#include <optional>

#include "base/numbers.h"
#include "score/scales.h"

namespace solmir::score {

namespace {

// The value of an extra-note text; nothing when it is not a number an int holds.
std::optional<int> note_value(const std::string& text) {
  const auto v = parse_number(text);
  // The range is checked before rounding: "60.5" becomes 60, with the half going to the even
  // neighbour, and "40000" is refused.
  if (!v || *v < -32768 || *v > 32767) return std::nullopt;
  return static_cast<int>(round_half_even(*v));
}

// Outputs first..first+2 from the extra notes (0 -> kNoNote when empty_is_none); false, with
// the failure said, at the first text that is not a number.
bool put_extra_notes(ScaleTable& t, const ScaleInputs& in, std::size_t first, bool empty_is_none) {
  for (std::size_t i = 0; i < 3; ++i) {
    const auto v = note_value(in.extra[i]);
    if (!v) {
      t.failure = kMsgBadExtraNote + in.extra[i];
      return false;
    }
    t.table[first + i] = (empty_is_none && *v == 0) ? kNoNote : *v;
  }
  return true;
}

void base_rule(ScaleTable& t, const ScaleInputs& in) {
  for (std::size_t k = 0; k < kBaseScale.size(); ++k) t.table[k] = kBaseScale[k];
  // Any of the organ's notes after the 45th are ignored.
  const std::size_t custom = std::min<std::size_t>(in.custom.size(), 45);
  for (std::size_t k = 0; k < custom; ++k) t.table[k] = in.custom[k];
  for (std::size_t i = 0; i < 3; ++i) {
    // A custom scale of 30 notes already sets output 29, so only extra notes 2 and 3 are read,
    // onto outputs 30 and 31.
    if (29 + i < custom) continue;
    const auto v = note_value(in.extra[i]);
    if (!v) {
      t.failure = kMsgBadExtraNote + in.extra[i];
      // Returning here skips the clearing of outputs 32 to 44, so they keep their values from
      // `before`.
      return;
    }
    t.table[29 + i] = *v;
  }
  // Clearing starts after the custom notes: with 40 custom notes, outputs 40 to 44 become 0.
  for (std::size_t k = std::max<std::size_t>(32, custom); k <= 44; ++k) t.table[k] = 0;
}

template <std::size_t Low, std::size_t High>
void layout42(ScaleTable& t, const ScaleInputs& in, const std::array<int, Low>& low,
              const std::array<int, High>& high) {
  for (std::size_t k = 0; k < low.size(); ++k) t.table[k] = low[k];
  // When an extra note fails, the high part is not written and outputs 16 onward keep their
  // earlier values.
  if (!put_extra_notes(t, in, 13, true)) return;
  for (std::size_t k = 0; k < high.size(); ++k) t.table[16 + k] = high[k];
}

}  // namespace

ScaleTable scale_table(const ScaleInputs& in, const NoteTable& before) {
  ScaleTable t;
  t.table = before;
  switch (in.rule) {
    case ScaleRule::base:
      base_rule(t, in);
      break;
    case ScaleRule::notes42:
      layout42(t, in, k42Low, kBaseScale);
      break;
    case ScaleRule::percussion:
      layout42(t, in, kPercussionLow, kPercussionHigh);
      break;
  }
  return t;
}

}  // namespace solmir::score
