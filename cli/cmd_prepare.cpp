// listing and notes: the MIDI file as the event listing, and as the note event list.
#include <cstdio>
#include <iostream>

#include "cli/cli.h"
#include "cli/road_run.h"
#include "midi/listing.h"

namespace solmir::cli {
namespace {

struct ListingOptions {
  std::string file;
};

// The listing takes only the file, so it has no preparation options.
void declare_listing(OptionSet& set, ListingOptions& o) {
  set.positional("FICHIER.mid", "le fichier MIDI lu", o.file);
}

struct NotesOptions {
  std::string file;
  bool dropped = false;
  PrepareOptions prepare;
};

void declare_notes(OptionSet& set, NotesOptions& o) {
  set.positional("FICHIER.mid", "le fichier MIDI lu", o.file);
  // With --dropped, run_notes writes the out-of-scale notes instead of the note list.
  set.flag("--dropped",
           "écrit les notes hors gamme (temps en pas, note, nom) au lieu de la liste des notes",
           o.dropped);
  declare_prepare(set, o.prepare, PrepareSet::notes);
}

// Standard output in large blocks.
void write_out(std::string_view s) {
  std::fwrite(s.data(), 1, s.size(), stdout);
}

// Reads the whole file, disassembles it, then renders each entry into one reused line buffer.
int run_listing(const ListingOptions& o) {
  const std::string& path = o.file;
  const std::string bytes = read_binary_file(path);
  const midi::ListingResult r = midi::desassemble_midi(bytes, path);
  std::string out, line;
  for (std::size_t i = 0; i < r.listing.size(); ++i) {
    r.listing.render_into(i, line);
    out += line;
    out += '\n';
    // Writes the output in pieces whenever it reaches 1 MiB (1,048,576 bytes), so a long listing
    // is never held whole in memory.
    if (out.size() >= (1u << 20)) {
      write_out(out);
      out.clear();
    }
  }
  // The listing is written out even when disassembly stopped on an error, so everything read
  // before the error appears before the message is given.
  write_out(out);
  std::fflush(stdout);
  // This notice comes after standard output has been flushed.
  if (r.sequences_played_together) std::cerr << midi::kMsgSequencesTogether << std::endl;
  if (r.end == midi::ListingEnd::format_error) {
    std::string m = r.message_erreur_midi;
    // Removes every carriage return from the MIDI error message, one at a time, before it is
    // shown.
    for (std::size_t p; (p = m.find('\r')) != std::string::npos;) m.erase(p, 1);
    throw CliError{m, 1};
  }
  if (r.end == midi::ListingEnd::abnormal) throw CliError{r.abnormal_message, 1};
  return 0;
}

int run_notes(const NotesOptions& o) {
  // The dropped flag goes to run_road, which reports the dropped notes when --dropped is set.
  const RoadRun r = run_road(o.prepare, o.file, RoadEnd::notes, o.dropped);
  if (o.dropped) {
    // The notes no output plays: time in ticks, note, name.
    std::string out;
    char line[32];
    for (const auto& d : r.dropped) {
      // Pads the time to at least 7 digits and the note to at least 5. For example, time 480 and
      // note 60 give "0000480 00060 ", followed by the note's name.
      std::snprintf(line, sizeof line, "%07lld %05d ", static_cast<long long>(d.time), d.note);
      out += line;
      out += d.name;
      out += '\n';
    }
    write_out(out);
    std::fflush(stdout);
    return finish_road(r);
  }
  std::string out;
  // append_note_lines receives both the buffer and write_out. Whatever it leaves in the buffer is
  // written next.
  score::append_note_lines(r.notes, out, write_out);
  write_out(out);
  std::fflush(stdout);
  return finish_road(r);
}

Register listing{make_command("listing",
                              "Écrit la liste des événements MIDI du fichier, un par ligne.",
                              declare_listing, run_listing)};
Register notes{make_command(
    "notes",
    "Écrit la liste des notes en pas (temps, note, NOTE ou NOOF), après les passes de "
    "séparation et d'alignement ; le résumé des notes hors gamme va sur la sortie d'erreur.",
    declare_notes, run_notes)};

}  // namespace
}  // namespace solmir::cli
