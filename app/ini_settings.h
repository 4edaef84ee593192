// The settings file solmir.ini read as typed settings: the speed, the step and the two initial
// delays (lines 1 to 4), then, after a "## N" line, the organ's own scale of N notes, one MIDI
// note number per line. The window applies them to its boxes; the command line to its road.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace solmir {

// A settings file of four values and a scale of at most 45 notes is a few hundred bytes: a
// larger one is refused before it is read.
inline constexpr std::uintmax_t kIniFileLimit = 64 * 1024;
inline constexpr const char* kMsgIniUnreadable = "Impossible de lire le fichier de réglages : ";

// The organ has 45 outputs: a scale of its own gives 1 to 45 notes.
inline constexpr int kMaxScaleNotes = 45;

struct IniSettings {
  // Lines 1 to 4 as the boxes take them, their line end removed (a file of fewer lines leaves
  // the boxes after its last line as they are).
  std::optional<std::string> vitesse, pas_ech, delai_init, delai_init_demo;
  // The "## N" line: N, the number of notes the organ's own scale announces. Nothing: no
  // scale of its own.
  std::optional<int> scale_notes;
  // The notes of that scale, outputs 0 on (fewer than N when the file ends early).
  std::vector<int> custom_scale;
  bool has_custom_scale() const { return scale_notes.has_value(); }
};

struct IniRead {
  IniSettings settings;
  // Why the file cannot be used (nothing of it is taken); empty when it can.
  std::string refusal;
  // What the file does not say as it should, told while it is used.
  std::vector<std::string> warnings;
  bool refused() const { return !refusal.empty(); }
};

// Reads the text of solmir.ini. A UTF-8 byte order mark before the first line is skipped;
// lines may end in LF or CR LF. The scale is refused when its size is not from 1 to 45 or a
// line of it is not a MIDI note number from 0 to 127 (fractions are rounded, halves to the
// even neighbour); a scale that ends before its N notes, or lines after it that are not
// read, are warnings.
IniRead read_ini_settings(std::string_view text);

}  // namespace solmir
