// The note table of a scale: which MIDI note drives each organ output, from the scale chosen,
// the three extra notes and the organ's own scale of solmir.ini. The window's scale routines
// and the command line build their tables here.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/inpout.h"

namespace solmir::score {

enum class ScaleRule {
  base,        // 27/29 and 32 notes (and the demo): the base scale, extra notes on outputs 29-31
  notes42,     // 42 notes: extra notes on outputs 13-15 (0: no note)
  percussion,  // the percussion scale, laid out like 42 notes
};

inline constexpr const char* kMsgBadExtraNote = "Numéro de note supplémentaire non valide : ";

struct ScaleInputs {
  ScaleRule rule = ScaleRule::base;
  // The texts of the three extra-note boxes (note30 to note32 of the window).
  std::array<std::string, 3> extra{"0", "0", "0"};
  // The organ's own scale, outputs 0 on (empty: none). Only the base rule uses it: its notes
  // replace the base scale's, and an extra note whose output it gives is not taken.
  std::vector<int> custom;
};

struct ScaleTable {
  NoteTable table{};
  // "Numéro de note supplémentaire non valide : …" when an extra note is not a number; the
  // table is then filled up to that note, as the scale routines always did.
  std::string failure;
  bool ok() const { return failure.empty(); }
};

// The table of the scale. On a failure the entries the rule did not reach keep their value in
// `before` (the table in force until then).
ScaleTable scale_table(const ScaleInputs& in, const NoteTable& before = {});

}  // namespace solmir::score
