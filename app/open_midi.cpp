// "Ouvrir fichier Midi...": the MIDI file becomes the note event list, the log gets its
// summary, then the passes and the card image builder run.
#include <exception>
#include <filesystem>
#include <utility>

#include "app/form1.h"
#include "app/road_settings.h"
#include "base/failure.h"
#include "base/file_read.h"
#include "base/numbers.h"
#include "base/text.h"
#include "base/utf8_path.h"
#include "midi/listing.h"
#include "score/card_image.h"
#include "score/road.h"

namespace solmir {

namespace {

constexpr const char* kFilter = "Fichiers (*.mid)|*.mid|Tous (*.*)|*.*|";
constexpr const char* kDialogTitle = "Ouvrir fichier Midi";
constexpr const char* kSeparator =
    "-------------------------------------------------------------------------";

}  // namespace

// The number held by a box; a box that does not hold one stops the command with a message.
double box_number(const TextBox& box, const char* what) {
  return number_in(box.text(), what);
}

void Form1::Ouvre_midi_Click() {
  const std::string started = score::started_text();
  duree_action_totale = 0;
  last_failure.clear();
  // However the read ends (an unexpected error too), the pointer comes back and the next
  // "Ouvrir fichier Midi..." asks for a file again.
  struct ReadEnd {
    Form1& f;
    ~ReadEnd() {
      f.ports.dialogs.set_busy(false);
      f.recharger_fichier = false;
    }
  } read_end{*this};
  try {
    try {
      Sauve_params_reg();
    } catch (const std::exception& e) {
      // The settings are kept for the next start only: the file is read all the same.
      append_message(kMsgSettingsNotSaved + std::string(e.what()));
    }
    if (!recharger_fichier) {
      // Cancelled, the dialog leaves the file of the image in memory as it was.
      std::string chosen =
          ports.dialogs.open_file(kDialogTitle, kFilter, utf8_from_path(dossier_donnees));
      if (chosen.empty()) return;
      chemin_midi = std::move(chosen);
    }
    ActivityScope opening(*this, Activity::opening_midi);
    ports.dialogs.set_busy(true);
    Label4.set_caption(chemin_midi);
    Titre.set_text(utf8_from_path(path_from_utf8(chemin_midi).filename()));
    if (Midi_channel(9).value()) Titre.set_text("Pc" + utf8_left(Titre.text(), 7));

    std::string bytes =
        read_regular_file(path_from_utf8(chemin_midi), kMidiFileLimit, score::kMsgUnreadableMidi);
    // The road the command line takes: the notes are taken from the listing while it is made.
    // Boxes that hold no number let the file be read all the same (its messages come first),
    // then stop the road below.
    score::ReadOptions o;
    for (int i = 0; i < 16; ++i) o.ticked[static_cast<std::size_t>(i)] = Midi_channel(i).value();
    const auto speed = parse_number(vitesse.text());
    const auto step = parse_number(Pas_ech.text());
    o.vitesse = speed.value_or(0);
    o.pas_ech = step && *step != 0 ? *step : 1;
    const score::Transposition shift{transposition_value(), percussion_scale()};
    o.shift = shift;
    gauge1.set_max(static_cast<std::int64_t>(bytes.size()));
    const auto progress = [this](std::size_t done, std::size_t) {
      gauge1.set_value(static_cast<std::int64_t>(done));
      gauge1.repaint();
    };
    score::NotesRead read = score::read_notes(bytes, chemin_midi, o, progress);
    std::string().swap(bytes);
    const midi::ListingResult& listing = read.listing;
    code_erreur_midi = listing.code_erreur_midi;
    message_erreur_midi = listing.message_erreur_midi;
    append_message(score::kMsgDisassembly);
    if (listing.sequences_played_together) append_message(midi::kMsgSequencesTogether);
    ports.loop.process_events();
    if (midi::not_midi(listing)) throw RunFailure(midi::kMsgNotMidi + chemin_midi);
    if (listing.end == midi::ListingEnd::abnormal) throw RunFailure(listing.abnormal_message);

    Liste1.clear();
    const double speed_mm = box_number(vitesse, "La vitesse");
    const double step_mm = box_number(Pas_ech, "Le pas d'échantillonnage");
    if (step_mm == 0) throw RunFailure(score::kMsgZeroStep);
    if (const auto refusal = score::speed_step_refusal(speed_mm, step_mm))
      throw RunFailure(*refusal);
    score::ExtractionResult& r = read.notes;
    Liste1 = std::move(r.Liste1);
    duree_action_totale = r.duree_action_totale;
    // A file cut short (or damaged) still gives the notes read before the error: the road goes
    // on with them, and says so in French.
    const bool incomplete = listing.incomplete();
    const std::string incomplete_text =
        incomplete ? midi::incomplete_file_message(listing, r.pairs) : std::string();
    if (incomplete) append_message(incomplete_text);
    // The notes no output of the scale plays, told before the passes rework the times.
    notes_hors_gamme = score::dropped_notes(
        Liste1, score::record_note_table(table_notes, mode42.value(), mode_demo),
        score::record_layout(mode42.value(), Option32.value(), mode_demo), r.outside);
    cles_extraites = r.keys;
    const std::string dropped = score::dropped_summary(notes_hors_gamme);
    if (!dropped.empty()) append_message(dropped);

    std::vector<std::string> log;
    const bool first = !journal_commence;
    if (!first) log = {" ", kSeparator, " "};
    journal_commence = true;
    for (std::string& line : score::extraction_log(chemin_midi, started, r))
      log.push_back(std::move(line));
    if (incomplete) log.push_back(incomplete_text);
    if (shift.semitones != 0)
      log.push_back("Transposition : " + score::semitones_text(shift.semitones));
    if (!dropped.empty()) log.push_back(dropped);
    write_log(log, first);
    if (score::no_note(r)) throw RunFailure(score::no_note_message(chemin_midi));

    if (box_number(separe_note, "L'écartement entre notes") > 0) separation_pass();
    if (box_number(aligne_note, "Le réalignement des débuts de notes") > 0) alignment_pass();
    cree_fichier_carte();
    state.image.incomplete_file = incomplete && state.image.present;
  } catch (const RunFailure& e) {
    last_failure = e.what();
    // Nothing of a road that failed may be taken for its result.
    Liste1.clear();
    card_image_dropped();
    append_message(score::kMsgStopped + last_failure);
    notify_image();
  }
}

}  // namespace solmir
