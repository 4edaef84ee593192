// The inputs of the MIDI road and of the card image as the window's boxes hold them, and the
// rules drawn from them that the window and the command line share: the record layout and
// note table (the demo keeps 27/29 notes), the initial delay in use, the tick of the card.
// The window keeps them in its controls; the command line builds them from its options and
// solmir.ini (cli/road_run.h).
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "base/inpout.h"
#include "score/preview.h"
#include "score/record_format.h"
#include "score/scale_table.h"

namespace solmir {

struct RoadSettings {
  // "Paramètres": texts, read as numbers by the road (which says when one is not a number).
  std::string vitesse = "60", pas_ech = "0.25", delai_init = "100", delai_init_demo = "10";
  // The passes' thresholds in ticks ("0": none).
  std::string separe_note = "0", aligne_note = "0";
  std::array<bool, 16> channels{};  // the boxes of MIDI channels 1 to 16; none ticked: all
  bool mode42 = false, option32 = false;
  // The demo piece: 27/29 notes on the base scale, with its own initial delay.
  bool demo = false;
  bool marks = false, loop = false;
  int transposition = 0;  // semitones, -24 to +24
  NoteTable table_notes{};
  // The organ's own scale of solmir.ini (outputs 0 on), given by a "## N" line.
  std::vector<int> custom_scale;
  bool custom_scale_given = false;
  // The three extra notes (note30 to note32); confirmed: they go onto the card with the piece.
  std::array<std::string, 3> extra_notes{"0", "0", "0"};
  bool extra_notes_confirmed = false;

  // The percussion scale: 42 notes with the box of channel 10 ticked.
  bool percussion() const { return mode42 && channels[9]; }
  score::RecordLayout layout() const { return score::record_layout(mode42, option32, demo); }
  NoteTable record_table() const { return score::record_note_table(table_notes, mode42, demo); }
  // The initial delay in use, in mm of cardboard.
  const std::string& initial_delay() const { return demo ? delai_init_demo : delai_init; }
};

// Said when a line meant for the log cannot be written, with the log's path.
inline constexpr const char* kMsgLogUnwritable = "Impossible d'écrire le journal : ";
// Asked before programming an image made from a MIDI file that could not be read whole.
inline constexpr const char* kMsgIncompleteQuestion =
    "Ce morceau vient d'un fichier midi incomplet ou corrompu : seules les notes lues avant "
    "l'erreur seront programmées. Programmer quand même ?";

// The number a box holds; a text that is not one stops the command with a RunFailure whose
// message names `what` ("La vitesse ne contient pas un nombre : \"abc\"").
double number_in(const std::string& text, const char* what);

// The scale rule of the scale boxes: percussion, 42 notes, else the base scale (27/29 and 32
// notes, the demo).
score::ScaleRule scale_rule(bool mode42, bool percussion);

// The note table of the settings' scale boxes, extra notes and the organ's own scale.
score::ScaleTable scale_table_of(const RoadSettings& s);

// The seconds of a tick of the card from the speed and step texts; 0 when they do not give
// one (not numbers, or not positive).
double tick_seconds_of(const std::string& vitesse, const std::string& pas_ech);

// The card preview's timing from the same texts; the defaults where they give none.
score::PreviewTiming preview_timing(const std::string& vitesse, const std::string& pas_ech);

// Writes lines to the log file, each ended by CR LF; replace: the file starts anew. False
// when they could not all be written.
bool write_log_lines(const std::filesystem::path& file, const std::vector<std::string>& lines,
                     bool replace);

}  // namespace solmir
