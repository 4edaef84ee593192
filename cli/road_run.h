// The MIDI road of the command line: the preparation options are taken from the command's
// arguments, then the pure road runs only as far as the command needs, its service messages
// on standard error.
#pragma once

#include <optional>
#include <string>

#include "cli/cli.h"
#include "score/card_image.h"
#include "score/dropped_notes.h"
#include "score/road.h"

namespace solmir::cli {

struct RoadRun {
  score::NotesRead read;
  score::SortedNotes notes;  // the note event list after the passes
  // With list_dropped: the notes of the kept channels that no output of the scale plays.
  std::vector<score::DroppedNote> dropped;
  // With the image: the records, their layout and note table, the summary.
  std::optional<score::PackedRecords> image;
  score::RecordLayout layout = score::RecordLayout::notes29;
  NoteTable table{};
  score::CardImageSummary summary;
  bool incomplete() const { return read.listing.incomplete(); }
  bool log_failed = false;  // a line of the log could not be written (said on standard error)
};

enum class RoadEnd { notes, image };

// Reads path and runs the road to `end`; list_dropped: the list of the notes no output plays
// is kept too (their summary is always told). A failure (file unreadable or not MIDI, a box that is
// not a number, no note) is told on standard error and thrown as a CliError; a file that
// cannot be read whole gives what was read (finish_road tells it).
RoadRun run_road(const PrepareOptions& o, const std::string& path, RoadEnd end,
                 bool list_dropped = false);

// Tells a file read only in part on standard error; the exit status of the command.
int finish_road(const RoadRun& r);

// "Image de la carte : N enregistrements, ..." on standard error.
void print_image_summary(const RoadRun& r);

}  // namespace solmir::cli
