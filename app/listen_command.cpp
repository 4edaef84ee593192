// "Écouter": the card image played as the reader board will play it, without blocking the
// window or the card operations; "Arrêter" stops it.
#include "app/card_player.h"
#include "app/form1.h"
#include "app/road_settings.h"
#include "base/failure.h"
#include "base/numbers.h"
#include "score/card_sound.h"

namespace solmir {

namespace {
constexpr const char* kListen = "Écouter";
constexpr const char* kStop = "Arrêter";
constexpr const char* kListenEntry = "Écouter la carte";
constexpr const char* kStopEntry = "Arrêter l'écoute";
constexpr const char* kNoImage = "Pas d'image de carte à écouter : ouvrir d'abord un fichier midi";
constexpr const char* kBusy = "Écoute impossible pendant une opération sur la carte";
constexpr const char* kNoPlayer = "Écoute impossible : aucune sortie son dans ce programme";
constexpr const char* kBadTiming = "Écoute impossible : la vitesse et le pas doivent être positifs";
constexpr const char* kPlaying = "Écoute de la carte (";
constexpr const char* kEnded = "Écoute terminée";
constexpr const char* kStopped = "Écoute arrêtée";
// The setting stores the chosen sound's program number, not its index in the list.
constexpr const char* kSettingsKey = "son";
}  // namespace

// The names follow the order of score::kOrganSounds, so an index in Son is also an index in that
// table.
std::vector<std::string> organ_sound_names() {
  std::vector<std::string> names;
  for (const auto& s : score::kOrganSounds) names.emplace_back(s.name);
  return names;
}

void Form1::wire_listening() {
  Ecouter.on_click = [this] { Ecouter_Click(); };
  Ecoute_carte.on_click = [this] { Ecouter_Click(); };
  // The user's choice is kept at once; the one read at start-up is not written back.
  Son.on_change = [this] {
    if (!reading_son_) save_son_setting();
  };
}

bool Form1::card_operation_running() const {
  return state.board_busy();
}

int Form1::son_program() const {
  // An index outside the table falls back to the first sound.
  const int i = Son.index();
  const auto& sounds = score::kOrganSounds;
  return sounds[i >= 0 && i < static_cast<int>(sounds.size()) ? static_cast<std::size_t>(i) : 0]
      .program;
}

void Form1::save_son_setting() {
  ports.settings.save(kAppName, kSection, kSettingsKey, std::to_string(son_program()));
}

void Form1::read_son_setting() {
  // The sound is matched by program number. A saved value that no sound has selects the first
  // sound; if two sounds share a program, the last one wins.
  const std::string saved =
      ports.settings.get(kAppName, kSection, kSettingsKey, std::to_string(son_program()));
  int chosen = 0;
  for (std::size_t i = 0; i < score::kOrganSounds.size(); ++i)
    if (std::to_string(score::kOrganSounds[i].program) == saved) chosen = static_cast<int>(i);
  // reading_son_ keeps the on_change handler from saving the choice made here.
  reading_son_ = true;
  Son.select(chosen);
  reading_son_ = false;
}

double Form1::listening_tick_seconds() const {
  return tick_seconds_of(vitesse.text(), Pas_ech.text());
}

void Form1::show_listening(bool on) {
  state.listening = on;
  Ecouter.set_caption(on ? kStop : kListen);
  Ecoute_carte.set_caption(on ? kStopEntry : kListenEntry);
  // Stopping clears the shown play position by passing nullopt.
  if (!on && on_play_position) on_play_position(std::nullopt);
  apply_state();
}

void Form1::stop_listening() {
  // Only a listening that is running is stopped, so the message is not repeated.
  if (!state.listening) return;
  if (card_player) card_player->stop();
  show_listening(false);
  append_message(kStopped);
}

void Form1::Ecouter_Click() {
  // The same click toggles. While listening it stops; otherwise the checks below run in order, and
  // each failed check leaves a message and plays nothing.
  if (state.listening) {
    stop_listening();
    return;
  }
  if (card_operation_running()) {
    append_message(kBusy);
    return;
  }
  if (Liste_tran.empty()) {
    append_message(kNoImage);
    return;
  }
  if (card_image_stale()) {
    // The boxes changed since the image was made: it is not the piece they describe.
    append_message(kMsgStaleImage);
    return;
  }
  if (!card_player) {
    append_message(kNoPlayer);
    return;
  }
  // Seconds per tick, derived from the speed and step boxes.
  const double tick = listening_tick_seconds();
  if (tick <= 0) {
    append_message(kBadTiming);
    return;
  }
  // The fourth argument is true only in 42-note mode with Midi_channel(9) ticked and outside demo
  // mode.
  const score::CardSound sound = score::card_sound(
      Liste_tran, score::record_layout(mode42.value(), Option32.value(), mode_demo),
      score::record_note_table(table_notes, mode42.value(), mode_demo),
      mode42.value() && Midi_channel(9).value() && !mode_demo, tick);
  try {
    card_player->play(
        sound, son_program(),
        [this](std::int64_t t) {
          // Position reports that arrive after a stop are ignored.
          if (state.listening && on_play_position) on_play_position(t);
        },
        [this](const std::string& failure) {
          // An end reported after the user stopped changes nothing, because stop_listening already
          // said so.
          if (!state.listening) return;
          show_listening(false);
          // An empty failure text means the card played to its end.
          append_message(failure.empty() ? kEnded : failure);
        });
  } catch (const RunFailure& e) {
    // Nothing plays: the window stays as it was, the reason told.
    append_message(e.what());
    return;
  }
  // This runs only after play returned, so a thrown failure leaves the captions as they were.
  show_listening(true);
  // The duration is rounded to whole seconds, so 12.5 s shows as 13. An empty Son text names the
  // first sound instead.
  append_message(kPlaying +
                 std::string(Son.text().empty() ? score::kOrganSounds[0].name : Son.text()) + ", " +
                 std::to_string(static_cast<std::int64_t>(sound.duration() + 0.5)) + " s)");
}

}  // namespace solmir
