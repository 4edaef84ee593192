// image and export: the card image of a MIDI file, as its records or as a MIDI file.
#include <cstdio>
#include <iostream>

#include "base/file_write.h"
#include "base/numbers.h"
#include "cli/cli.h"
#include "cli/road_run.h"
#include "midi/export.h"

namespace solmir::cli {
namespace {

// Holds the MIDI file named on the command line and the preparation options that declare_image
// fills in.
struct ImageOptions {
  std::string file;
  PrepareOptions prepare;
};

void declare_image(OptionSet& set, ImageOptions& o) {
  set.positional("FICHIER.mid", "le fichier MIDI lu", o.file);
  declare_prepare(set, o.prepare, PrepareSet::image);
}

struct ExportOptions {
  std::string file, output;
  PrepareOptions prepare;
};

void declare_export(OptionSet& set, ExportOptions& o) {
  set.positional("FICHIER.mid", "le fichier MIDI lu", o.file);
  set.file("-o", "SORTIE.mid", "le fichier MIDI écrit (jamais le fichier lu)", o.output,
           OptionSet::FileRole::output, true);
  declare_prepare(set, o.prepare, PrepareSet::image);
}

// Writes the records to standard output and then the summary to standard error. The status comes
// from finish_road, so a road that reported a problem can still end the command with a non-zero
// status after every record has been written.
int run_image(const ImageOptions& o) {
  const RoadRun r = run_road(o.prepare, o.file, RoadEnd::image);
  // Sends the raw bytes to standard output. append_record_lines receives this writer as well as
  // the buffer, and the remaining buffer is written afterwards.
  const auto write_out = [](std::string_view s) { std::fwrite(s.data(), 1, s.size(), stdout); };
  std::string out;
  score::append_record_lines(*r.image, out, write_out);
  write_out(out);
  // Flushes standard output so that every record is out before the summary appears on standard
  // error.
  std::fflush(stdout);
  print_image_summary(r);
  return finish_road(r);
}

// Prints the summary before the conversion, then converts the image's record texts with the layout
// and note table that the road produced.
int run_export(const ExportOptions& o) {
  const std::string& target = o.output;
  const RoadRun r = run_road(o.prepare, o.file, RoadEnd::image);
  print_image_summary(r);
  const midi::MidiExport x = midi::card_image_to_midi(r.image->texts(), r.layout, r.table);
  if (x.skipped_lines > 0)
    std::cerr << str_num(static_cast<std::int64_t>(x.skipped_lines)) << midi::kMsgExportSkipped
              << std::endl;
  // A failed write returns 1 at once, without finish_road.
  if (!write_whole_file(target, x.bytes)) {
    std::cerr << "Solmir : " << midi::kMsgExportFailed << target << std::endl;
    return 1;
  }
  // On success, the status is still the one finish_road gives.
  std::cerr << "Solmir : " << midi::kMsgExportDone << std::endl;
  return finish_road(r);
}

Register image{make_command(
    "image",
    "Écrit les enregistrements de l'image de la carte, un par ligne ; les messages et un "
    "résumé (enregistrements, taille, durée de programmation estimée) vont sur la sortie "
    "d'erreur.",
    declare_image, run_image)};
Register export_{make_command(
    "export",
    "Écrit l'image de la carte en fichier MIDI (une piste, 120 pas par noire à 500000 µs : un "
    "pas MIDI est un pas de la carte).",
    declare_export, run_export)};

}  // namespace
}  // namespace solmir::cli
