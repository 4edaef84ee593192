// The parameter dialog: opening it from "Paramètres" (version check, read-back of the seven
// parameter bytes), the interplay of its controls, the validation that sends only what
// changed, its reset, odometer and EEPROM buttons and their keyboard shortcuts, and its
// closing.
#include <optional>

#include "app/board_config.h"
#include "app/form1.h"
#include "base/numbers.h"
#include "base/utf8_path.h"
#include "board/params.h"
#include "board/utilities.h"
#include "board/version.h"

namespace solmir {

namespace {

std::string trimmed(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// Two texts of the period compared as values: "5" equals "05", an empty text equals only an
// empty text.
bool same_value(const std::string& a, const std::string& b) {
  const std::string ta = trimmed(a), tb = trimmed(b);
  if (ta.empty() || tb.empty()) return ta.empty() && tb.empty();
  const auto na = parse_number(ta), nb = parse_number(tb);
  if (na && nb) return *na == *nb;
  return ta == tb;
}

// Runs at the end of the scope.
template <class F>
struct AtExit {
  F f;
  ~AtExit() { f(); }
};
template <class F>
AtExit(F) -> AtExit<F>;

}  // namespace

// ---------------------------------------------------------------- opening and read-back

namespace board {

std::vector<std::string> render_params(const ParamsLus& p) {
  return {
      "tous_fronts_1 : " + std::to_string(p.tous_fronts_1),
      "tous_fronts_2 : " + std::to_string(p.tous_fronts_2),
      "periode : " + p.periode,
      "ordre_sorties : " + p.ordre_sorties,
      "instruments : " + p.instruments,
      "note_filler : " + std::to_string(p.note_filler),
      "relais : " + std::to_string(p.relais),
      "midi : " + std::to_string(p.midi),
      "mute_rf : " + std::to_string(p.mute_rf),
      "sortie_midi : " + p.sortie_midi,
  };
}

}  // namespace board

namespace board_config {

void check_version(Form1& f) {
  const std::optional<board::Version> v = board::read_version(*f.link);
  if (v) {
    if (!v->same_as_program()) f.append_message(board::kMsgVersionMismatch);
    f.form9.window.set_caption(board::kCaptionForm9 + v->text() + ")");
  } else {
    f.form9.window.set_caption(std::string(board::kCaptionForm9) + "x.x)");
  }
  f.form9.show_version(v ? v->text() : "", v && v->same_as_program());
}

void read_back(Form1& f) {
  // Unknown values open the dialog with those settings empty, for the user to set them.
  const board::BoardParams p = board::read_params_keeping_unknown(*f.link);
  board::Form9& d = f.form9;
  board::ParamsLus& lus = f.params_lus;
  // The lists are set by the board's values, not chosen by the user: no file question.
  d.lecture_en_cours = true;
  AtExit done{[&d] { d.lecture_en_cours = false; }};

  // Speed sensor. The first box is ticked before the second, which can only join it.
  if (p.sensor) {
    const board::Sensor& s = *p.sensor;
    const bool both = s.mode == board::SensorMode::both_pins;
    const bool first = both || s.mode == board::SensorMode::first_pin;
    d.Check5.set_value(first);
    d.Check6.set_value(both);
    lus.tous_fronts_1 = first ? 1 : 0;
    lus.tous_fronts_2 = both ? 1 : 0;
    d.Text1.set_highlight(0);
    const std::string period = first ? "" : std::to_string(s.period);
    d.Text1.set_text(period);
    lus.periode = period;
  }
  // Output order table. The field is emptied before the list is set, so that the list's own
  // rule does not take the read-back for a choice of the user.
  lus.ordre_sorties.clear();
  if (p.order_table) {
    d.Combo1.select(static_cast<int>(*p.order_table));
    lus.ordre_sorties = board::name_of(*p.order_table);
  }
  // Instrument table.
  lus.instruments.clear();
  if (p.instruments) {
    d.Combo2.select(static_cast<int>(*p.instruments));
    lus.instruments = board::name_of(*p.instruments);
  }
  // Note filler.
  d.Check3.set_value(p.note_filler);
  lus.note_filler = p.note_filler ? 1 : 0;
  // Commands: relays, MIDI, manual mute.
  if (p.commands) {
    d.Check1.set_value(p.commands->relays);
    d.Check2.set_value(p.commands->midi);
    d.Check4.set_value(p.commands->mute);
    lus.relais = p.commands->relays;
    lus.midi = p.commands->midi;
    lus.mute_rf = p.commands->mute;
  }
  // MIDI output pin.
  if (p.midi_output) {
    d.Combo4.select(static_cast<int>(*p.midi_output));
    lus.sortie_midi = board::name_of(*p.midi_output);
  }
}

void open_dialog(Form1& f) {
  f.form9.window.move(f.window.left + 1800, f.window.top - 1000);
  check_version(f);
  read_back(f);
  f.form9.window.show();
}

}  // namespace board_config

void Form1::fenetre_params_Click() {
  ActivityScope busy(*this, Activity::board_settings);
  run_exchange([this] { board_config::open_dialog(*this); });
}

void Form1::lit_version() {
  ActivityScope busy(*this, Activity::board_settings);
  run_exchange([this] { board_config::check_version(*this); });
}

void Form1::lecture_params() {
  ActivityScope busy(*this, Activity::board_settings);
  run_exchange([this] { board_config::read_back(*this); });
}

// ---------------------------------------------------------------- the dialog's controls

std::string Form1::nom_fich_params(const std::string& extension) {
  const std::string filters = "Fichiers (*." + extension + ")|*." + extension + "|Tous (*.*)|*.*";
  return ports.dialogs.open_file(board::kTitleParamsFile, filters,
                                 utf8_from_path(data_folder() / "Params"));
}

void Form1::Form9_Check5_Click() {
  board::Form9& d = form9;
  if (d.Check5.value() || !d.saisie_periode) d.Text1.set_text("");
  if (d.Check6.value() && !d.Check5.value()) d.Check6.set_value(false);
  if (d.Check5.value()) d.saisie_periode = false;
}

void Form1::Form9_Check6_Click() {
  // The second pin can only be added to the first.
  if (!form9.Check5.value()) form9.Check6.set_value(false);
}

void Form1::Form9_Text1_Change() {
  board::Form9& d = form9;
  if (d.Text1.text().empty()) return;
  d.saisie_periode = true;
  d.Check5.set_value(false);
  d.Check6.set_value(false);
}

namespace {

// A list entry chosen: asks for the table file when the entry needs one (only for a choice of
// the user in the visible dialog). A cancelled question puts the list back as it was. Then,
// when the entry is the one the board has, the choice still counts, so that any entry the
// user picks is sent.
void table_chosen(Form1& f, ComboBox& list, int& before, bool& chosen, std::string& file,
                  bool needs_file, const char* extension, const std::string& on_board) {
  board::Form9& d = f.form9;
  if (d.retour_en_cours) return;
  if (needs_file && d.window.visible() && !d.lecture_en_cours) {
    std::string path = f.nom_fich_params(extension);
    if (path.empty()) {
      d.retour_en_cours = true;
      list.select(before);
      d.retour_en_cours = false;
      return;
    }
    file = std::move(path);
    chosen = true;
  }
  if (list.text() == on_board) chosen = true;
  before = list.index();
}

}  // namespace

void Form1::Form9_Combo1_Click() {
  board::Form9& d = form9;
  // Both tables need their file; the default needs none.
  const bool needs_file = d.Combo1.index() >= 0 && d.Combo1.text() != board::kDefaut;
  table_chosen(*this, d.Combo1, d.combo1_avant, d.table_ordre_choisie, d.fichier_ordre, needs_file,
               "sor", params_lus.ordre_sorties);
}

void Form1::Form9_Combo2_Click() {
  board::Form9& d = form9;
  table_chosen(*this, d.Combo2, d.combo2_avant, d.table_instrus_choisie, d.fichier_instrus,
               d.Combo2.text() == board::kListePerso, "txt", params_lus.instruments);
}

// ---------------------------------------------------------------- validation

void Form1::Form9_Valider_Click() {
  board::Form9& d = form9;
  board::ParamsLus& p = params_lus;
  // Every validation starts afresh, however the last one ended.
  AtExit clear{[&d] {
    d.capteur_envoye = d.ordre_envoye = d.commandes_envoyees = d.nf_envoye = d.sortie_envoyee =
        d.instruments_envoyes = false;
    d.table_ordre_choisie = d.table_instrus_choisie = false;
  }};
  // Whether every change reached the board without a message box on the way: only then does
  // the dialog close.
  bool complete = true;
  bool anything_sent = false;
  ActivityScope busy(*this, Activity::board_settings);
  // One exchange: a board that falls silent ends the whole validation.
  const bool ok = run_exchange([&] {
    const bool c5 = d.Check5.value(), c6 = d.Check6.value();
    if (!c5 && !c6 && d.Text1.text().empty()) {
      ports.dialogs.message(board::kBoxCapteur);
      complete = false;
    }
    if (!d.Check1.value() && !d.Check2.value()) {
      ports.dialogs.message(board::kBoxCommandes);
      complete = false;
    }

    // Speed sensor.
    if (c5 != (p.tous_fronts_1 != 0) || c6 != (p.tous_fronts_2 != 0) ||
        !same_value(d.Text1.text(), p.periode)) {
      bool sent = true;
      if (c5 && c6) {
        board_config::command(*this, board::ParamWord::sensor_both_pins);
      } else if (c5) {
        board_config::command(*this, board::ParamWord::sensor_first_pin);
      } else if (!trimmed(d.Text1.text()).empty()) {
        // One rising edge out of n, n a whole number from 1 to 256 (the board takes n - 1 in
        // one byte).
        const auto n = board::period_value(d.Text1.text());
        if (!n) {
          ports.dialogs.message(board::kBoxPeriode);
          sent = false;
        } else if (*n == 1) {
          board_config::command(*this, board::ParamWord::sensor_every_edge);
        } else {
          sent = board_config::divider(*this, std::to_string(*n - 1));
        }
      }
      // What the board did not take stays to be sent.
      if (!sent) complete = false;
      if (sent) {
        p.tous_fronts_1 = c5;
        p.tous_fronts_2 = c6;
        p.periode = d.Text1.text();
      }
      d.capteur_envoye = true;
    }

    // Output order table.
    const std::string ordre = d.Combo1.text();
    if (d.table_ordre_choisie || ordre != p.ordre_sorties) {
      bool sent = true;
      if (ordre == board::kDefaut) {
        board_config::command(*this, board::ParamWord::clear_order_table);
      } else if (ordre == board::kTable2932) {
        sent = board_config::order_table(*this, board::OrderTable::table_29_32, d.fichier_ordre);
      } else if (ordre == board::kTable4245) {
        sent = board_config::order_table(*this, board::OrderTable::table_42_45, d.fichier_ordre);
      }
      if (!sent) complete = false;
      if (sent) p.ordre_sorties = ordre;
      d.ordre_envoye = true;
    }

    // Commands sent by the board.
    const bool relais = d.Check1.value(), midi = d.Check2.value(), mute = d.Check4.value();
    if (relais != (p.relais != 0) || midi != (p.midi != 0) || mute != (p.mute_rf != 0)) {
      // Neither relays nor MIDI: no command says that, nothing is sent.
      if (const auto w = board::commands_word({relais, midi, mute}))
        board_config::command(*this, *w);
      p.relais = relais;
      p.midi = midi;
      p.mute_rf = mute;
      d.commandes_envoyees = true;
    }

    // Note filler.
    if (d.Check3.value() != (p.note_filler != 0)) {
      board_config::command(*this, d.Check3.value() ? board::ParamWord::note_filler_on
                                                    : board::ParamWord::note_filler_off);
      p.note_filler = d.Check3.value();
      d.nf_envoye = true;
    }

    // MIDI output pin.
    const std::string sortie = d.Combo4.text();
    if (sortie != p.sortie_midi) {
      if (sortie == board::kD9) {
        board_config::command(*this, board::ParamWord::midi_out_d9);
      } else if (sortie == board::kTX) {
        board_config::command(*this, board::ParamWord::midi_out_tx);
      }
      p.sortie_midi = sortie;
      d.sortie_envoyee = true;
    }

    // Instruments.
    const std::string instrus = d.Combo2.text();
    if (d.table_instrus_choisie || instrus != p.instruments) {
      bool sent = true;
      if (instrus == board::kDefaut) {
        board_config::command(*this, board::ParamWord::standard_instruments);
      } else if (instrus == board::kListePerso) {
        sent = board_config::instruments_table(*this, d.fichier_instrus);
      } else if (instrus == board::kAucun) {
        board_config::no_instruments(*this);
      }
      if (!sent) complete = false;
      if (sent) p.instruments = instrus;
      d.instruments_envoyes = true;
    }

    anything_sent = d.capteur_envoye || d.ordre_envoye || d.commandes_envoyees || d.nf_envoye ||
                    d.sortie_envoyee || d.instruments_envoyes;
    if (!anything_sent) {
      append_message(board::kMsgAucuneModif);
      attente(ports.loop, 500);
    }
  });
  // Sent, and taken: the dialog's work is done. Otherwise it stays open with its message.
  if (ok && complete && anything_sent) d.window.hide();
}

// ---------------------------------------------------------------- keys and closing

void Form1::Form9_KeyDown(int key, bool alt, bool, bool) {
  if (!alt) return;
  switch (key) {
    case 'Z':
      Form9_Reinit_Click();
      break;
    case 'O':
      Form9_Odometre_Click();
      break;
    case 'E':
      Form9_Eeprom_Click();
      break;
    default:
      break;
  }
}

void Form1::Form9_Reinit_Click() {
  if (state.board_busy()) return;
  if (ports.dialogs.ask_yes_no(board::kAskReinit)) init_params_click();
}

void Form1::Form9_Odometre_Click() {
  if (state.board_busy()) return;
  form5.window.move(window.left + 400, window.top - 400);
  form5.window.show();
  Lect_odometre_click();
}

void Form1::Form9_Eeprom_Click() {
  if (state.board_busy()) return;
  form6.window.move(window.left + 400, window.top - 400);
  read_EEPROM();
  form6.window.show();
}

void Form1::Form9_Unload() {
  append_message(kMsgSelect);
  form9.unload_state();
}

// ---------------------------------------------------------------- wiring

void Form1::wire_board_config() {
  auto when_idle = [this](void (Form1::*command)()) {
    return [this, command] {
      if (!state.board_busy()) (this->*command)();
    };
  };
  fenetre_params.on_click = when_idle(&Form1::fenetre_params_Click);
  Prog_Uno.on_click = [this] {
    if (!state.board_busy()) prog_atmega("115200");
  };
  Prog_Duemilanove.on_click = [this] {
    if (!state.board_busy()) prog_atmega("57600");
  };
  Prog_Nano.on_click = [this] {
    if (!state.board_busy()) prog_atmega("57600");
  };
  Prog_Nano_N.on_click = [this] {
    if (!state.board_busy()) prog_atmega("115200");
  };

  board::Form9& d = form9;
  d.Check5.on_change = [this] { Form9_Check5_Click(); };
  d.Check6.on_change = [this] { Form9_Check6_Click(); };
  d.Text1.on_change = [this] { Form9_Text1_Change(); };
  d.Combo1.on_change = [this] { Form9_Combo1_Click(); };
  d.Combo2.on_change = [this] { Form9_Combo2_Click(); };
  d.Valider.on_click = when_idle(&Form1::Form9_Valider_Click);
  d.Reinit.on_click = [this] { Form9_Reinit_Click(); };
  d.Odometre.on_click = [this] { Form9_Odometre_Click(); };
  d.Eeprom.on_click = [this] { Form9_Eeprom_Click(); };
  // Closing the dialog, by the user or by the reset, says so in the main window.
  d.window.subscribe([this] {
    board::Form9& w = form9;
    const bool now = w.window.visible();
    const bool was = w.ouverte;
    w.ouverte = now;
    if (was && !now) Form9_Unload();
  });

  form5.Command1.on_click = when_idle(&Form1::Modif_odometre_click);
  form6.Command1.on_click = when_idle(&Form1::read_EEPROM);
  form6.Command3.on_click = when_idle(&Form1::write_EEPROM);
}

}  // namespace solmir
