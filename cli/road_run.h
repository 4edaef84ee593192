// The MIDI road of the command line: the preparation options over the defaults and
// solmir.ini make the road's settings (app/road_settings.h), then the pure road runs only as
// far as the command needs, its service messages on standard error.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/road_settings.h"
#include "cli/cli.h"
#include "score/card_image.h"
#include "score/dropped_notes.h"
#include "score/road.h"

namespace solmir::cli {

// The log of --log: the road's blocks, CR LF, the first one starting the file anew. A line that
// cannot be written is said on standard error and makes the command's status 1.
class RoadLog {
 public:
  RoadLog() = default;
  explicit RoadLog(std::filesystem::path file) : file_(std::move(file)) {}
  // A log that cannot be written is found before any work: CliError, status 1.
  void probe() const;
  void write(const std::vector<std::string>& lines, bool replace = false);
  bool failed() const { return failed_; }

 private:
  std::filesystem::path file_;  // empty: no log
  bool failed_ = false;
};

// What the road of a command runs with.
struct PreparedRoad {
  RoadSettings settings;
  RoadLog log;
  bool transpose_auto = false;  // --transpose auto
};

// The settings from the defaults, solmir.ini (--ini) and the options, with their checks: a
// log that cannot be written, a refused solmir.ini or one of its values out of range
// (status 1), its scale against --scale and --extra-notes (status 2), speed and step together
// (status 2 when given as options, else 1). CliError with the French message.
PreparedRoad prepare_road(const PrepareOptions& o);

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
// is kept too (their summary is always told); link_open: the image summary asks for a card,
// as the window's does with the link open. A failure (file unreadable or not MIDI, a value
// that is not a number, no note) is told on standard error and thrown as a CliError; a file
// that cannot be read whole gives what was read (finish_road tells it).
RoadRun run_road(PreparedRoad& p, const std::string& path, RoadEnd end, bool list_dropped = false,
                 bool link_open = false);

// The options made into settings, then the road.
RoadRun run_road(const PrepareOptions& o, const std::string& path, RoadEnd end,
                 bool list_dropped = false);

// Tells a file read only in part on standard error; the exit status of the command.
int finish_road(const RoadRun& r);

// "Image de la carte : N enregistrements, ..." on standard error.
void print_image_summary(const RoadRun& r);

}  // namespace solmir::cli
