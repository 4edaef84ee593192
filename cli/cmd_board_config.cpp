// The reader board's own settings from the command line: params (what the board holds),
// set-params (change them as the parameter dialog does, then read them back), eeprom (one byte)
// and odometer. They run the exchanges of board/params.h and board/utilities.h on a link of
// their own (cli/board_session.h); their messages go to standard error.
#include <iostream>
#include <optional>

#include "board/params.h"
#include "board/utilities.h"
#include "board/version.h"
#include "cli/board_config_options.h"
#include "cli/board_session.h"
#include "cli/cli.h"
#include "score/scales.h"

namespace solmir::cli {
namespace {

// The board a command names, its link open.
class BoardSession {
 public:
  explicit BoardSession(const BoardChoice& b)
      : board_(std::make_unique<DirectBoard>(b.port, b.parsed)) {}
  // Opens the link; the reason is told on standard error when it does not open.
  void connect() {
    if (!board_->connect()) throw CliError{{}, 1};
    connected_ = true;
  }
  ~BoardSession() {
    if (connected_) board_->settle();
  }
  board::Link& link() { return board_->link(); }

  // Runs the exchanges: a failure (silence, a lost link) is the command's, with its message.
  template <class Body>
  void run(Body body) {
    try {
      body();
    } catch (const board::BoardFailure& e) {
      throw CliError{e.what(), 1};
    }
  }

 private:
  std::unique_ptr<DirectBoard> board_;
  bool connected_ = false;
};

// A line of the service messages.
void say(const std::string& m) {
  std::cerr << m << std::endl;
}

// What the window shows in a message box.
void box(const std::string& m) {
  TerminalDialogs().message(m);
}

// The version check, said as the dialog's caption would carry it ("x.x": no answer).
std::string checked_version(board::Link& link) {
  const auto v = board::read_version(link);
  if (v && !v->same_as_program()) say(board::kMsgVersionMismatch);
  return v ? v->text() : "x.x";
}

void print_params(const std::string& version, const board::BoardParams& p) {
  std::cout << "version : " << version << '\n';
  // Outside period mode the dialog's period box is empty: said in words here.
  const bool period = p.sensor && p.sensor->mode == board::SensorMode::period;
  for (const std::string& line : board::render_params(p))
    std::cout << (!period && line.starts_with("periode : ") ? "periode : sans objet" : line)
              << '\n';
  std::cout.flush();
}

// The note table of a built-in scale with no extra note, as the window has it when an order
// table file is loaded for that scale (the file's notes become ranks in it).
NoteTable standard_note_table(bool notes42) {
  NoteTable t{};
  if (notes42) {
    for (std::size_t k = 0; k < 13; ++k) t[k] = score::k42Low[k];
    for (std::size_t k = 13; k < 16; ++k) t[k] = score::kNoNote;
    for (std::size_t k = 0; k < 29; ++k) t[16 + k] = score::kBaseScale[k];
  } else {
    for (std::size_t k = 0; k < 29; ++k) t[k] = score::kBaseScale[k];
  }
  return t;
}

// What set-params is asked to change; nothing: left as the board has it.
struct Wanted {
  std::optional<std::string> sensor;  // "all", "first" or the period's text
  std::optional<board::OrderTable> order;
  std::string order_file;
  std::optional<board::Instruments> instruments;
  std::string instruments_file;
  std::optional<bool> relays, midi, mute, note_filler;
  std::optional<board::MidiOutput> midi_output;
};

// The sensor a --sensor value asks for; nothing for a period the board cannot take.
std::optional<board::Sensor> sensor_of(const std::string& v) {
  if (v == "all") return board::Sensor{board::SensorMode::both_pins, 1};
  if (v == "first") return board::Sensor{board::SensorMode::first_pin, 1};
  const auto n = board::period_value(v);
  if (!n) return std::nullopt;
  return board::Sensor{board::SensorMode::period, *n};
}

// Sends what differs from what the board holds, as the parameter dialog's OK does, in its
// order: the sensor, the order table (always, when asked), the commands, the note filler, the
// MIDI output, the instruments (always, when asked). Says each change (and what cannot be
// sent) on standard error.
void send_changes(board::Link& link, const board::BoardParams& now, const Wanted& w) {
  bool anything_sent = false;
  const board::Commands was = now.commands.value_or(board::Commands{false, false, false});
  const board::Commands commands{w.relays.value_or(was.relays), w.midi.value_or(was.midi),
                                 w.mute.value_or(was.mute)};
  if (!commands.relays && !commands.midi && (w.relays || w.midi)) {
    // The option left neither relays nor MIDI with what the board holds: nothing is sent.
    throw CliError{std::string("Définir les commandes émises : avec ce que la carte a déjà, ") +
                       (w.relays ? "--relays off" : "--midi off") +
                       " ne laisserait ni relais ni sortie MIDI",
                   1};
  }
  if (!w.sensor && !now.sensor) box(board::kBoxCapteur);
  if (!commands.relays && !commands.midi) box(board::kBoxCommandes);

  if (w.sensor) {
    const auto s = sensor_of(*w.sensor);
    if (!s) {
      box(board::kBoxPeriode);
    } else if (s != now.sensor) {
      if (const auto word = board::sensor_word(*s)) {
        board::send_param(link, *word);
      } else {
        board::send_sensor_divider(link, static_cast<std::uint8_t>(s->period - 1));
      }
      say(board::kMsgCapteur);
    }
    anything_sent = anything_sent || !s || s != now.sensor;
  }
  if (w.order) {
    if (*w.order == board::OrderTable::standard) {
      board::send_param(link, board::ParamWord::clear_order_table);
      say(board::kMsgEffaceTable);
    } else {
      const bool is42 = *w.order == board::OrderTable::table_42_45;
      const NoteTable notes = standard_note_table(is42);
      const auto table = is42 ? board::read_order_table_42_45(w.order_file, notes)
                              : board::read_order_table_29_32(w.order_file, notes);
      if (!table) {
        box(is42 ? board::kBoxTable4245 : board::kBoxTable2932);
      } else {
        board::send_order_table(link, *w.order, *table);
        say(is42 ? board::kMsgTable4245 : board::kMsgTable2932);
      }
    }
    anything_sent = true;
  }
  if (commands != was) {
    if (const auto word = board::commands_word(commands)) {
      board::send_param(link, *word);
      say(board::message_of(*word));
    }
    anything_sent = true;
  }
  if (w.note_filler && *w.note_filler != now.note_filler) {
    const auto word =
        *w.note_filler ? board::ParamWord::note_filler_on : board::ParamWord::note_filler_off;
    board::send_param(link, word);
    say(board::message_of(word));
    anything_sent = true;
  }
  if (w.midi_output && w.midi_output != now.midi_output) {
    const auto word = *w.midi_output == board::MidiOutput::tx ? board::ParamWord::midi_out_tx
                                                              : board::ParamWord::midi_out_d9;
    board::send_param(link, word);
    say(board::message_of(word));
    anything_sent = true;
  }
  if (w.instruments) {
    if (*w.instruments == board::Instruments::standard) {
      board::send_param(link, board::ParamWord::standard_instruments);
      say(board::kMsgInstrusDefaut);
    } else if (*w.instruments == board::Instruments::none) {
      board::send_instruments(link, std::vector<std::uint8_t>(10, 0));
      say(board::kMsgAucunInstru);
    } else if (const auto table = board::read_instrument_table(w.instruments_file)) {
      board::send_instruments(link, *table);
      say(board::kMsgInstrusPerso);
    } else {
      box(board::kBoxInstrus);
    }
    anything_sent = true;
  }
  if (!anything_sent) say(board::kMsgAucuneModif);
}

// The options the board did not take, read back after the changes.
std::vector<std::string> not_taken(const board::BoardParams& p, const Wanted& w) {
  std::vector<std::string> refused;
  if (w.sensor) {
    const auto s = sensor_of(*w.sensor);
    if (!s || p.sensor != s) refused.push_back("--sensor");
  }
  if (w.order && p.order_table != w.order) refused.push_back("--order");
  if (w.instruments && p.instruments != w.instruments) refused.push_back("--instruments");
  if (w.midi_output && p.midi_output != w.midi_output) refused.push_back("--midi-out");
  if (w.note_filler && p.note_filler != *w.note_filler) refused.push_back("--note-filler");
  const board::Commands got = p.commands.value_or(board::Commands{false, false, false});
  if (w.relays && got.relays != *w.relays) refused.push_back("--relays");
  if (w.midi && got.midi != *w.midi) refused.push_back("--midi");
  if (w.mute && got.mute != *w.mute) refused.push_back("--mute");
  return refused;
}

int run_params(const ParamsOptions& o) {
  BoardSession s(o.board);
  s.connect();
  s.run([&] {
    const std::string version = checked_version(s.link());
    print_params(version, board::read_params(s.link()));
  });
  return 0;
}

// What the options ask for, in the board's terms (the values were checked by the parser).
Wanted wanted_of(const SetParamsOptions& o) {
  Wanted w;
  if (!o.sensor.empty()) {
    w.sensor = o.sensor;
  } else if (!o.period.empty()) {
    w.sensor = o.period;
  }
  if (o.order_entry == board::kDefaut) {
    w.order = board::OrderTable::standard;
  } else if (o.order_entry == board::kTable2932) {
    w.order = board::OrderTable::table_29_32;
  } else if (o.order_entry == board::kTable4245) {
    w.order = board::OrderTable::table_42_45;
  }
  w.order_file = o.order_file;
  if (o.instruments_entry == board::kDefaut) {
    w.instruments = board::Instruments::standard;
  } else if (o.instruments_entry == board::kAucun) {
    w.instruments = board::Instruments::none;
  } else if (o.instruments_entry == board::kListePerso) {
    w.instruments = board::Instruments::custom;
  }
  w.instruments_file = o.instruments_file;
  w.relays = o.relays;
  w.midi = o.midi;
  w.mute = o.mute;
  w.note_filler = o.note_filler;
  if (!o.midi_out.empty())
    w.midi_output = o.midi_out == "D9" ? board::MidiOutput::d9 : board::MidiOutput::tx;
  return w;
}

int run_set_params(const SetParamsOptions& o) {
  const Wanted w = wanted_of(o);
  BoardSession s(o.board);
  s.connect();
  board::Link& link = s.link();
  std::string version;
  board::BoardParams after;
  s.run([&] {
    if (o.reset) {
      // The dialog's Alt+Z, without its question.
      board::reset_params(link);
      say(board::kMsgReinit);
    }
    version = checked_version(link);
    send_changes(link, board::read_params(link), w);
    // What the board holds now, and whether it took what was asked.
    after = board::read_params(link);
  });
  print_params(version, after);
  const std::vector<std::string> refused = not_taken(after, w);
  if (!refused.empty()) {
    std::string list;
    for (const auto& r : refused) list += (list.empty() ? "" : ", ") + r;
    throw CliError{"La carte n'a pas pris : " + list, 1};
  }
  return 0;
}

int run_eeprom(const EepromOptions& o) {
  BoardSession s(o.board);
  s.connect();
  int value = 0;
  s.run([&] {
    value = board::read_eeprom(s.link(), o.read);
    if (!o.write) return;
    board::write_eeprom(s.link(), static_cast<std::uint8_t>(*o.write));
    value = board::read_eeprom(s.link(), o.read);
  });
  std::cout << value << std::endl;
  if (o.write && value != *o.write) throw CliError{"La valeur n'a pas été écrite", 1};
  return 0;
}

int run_odometer(const OdometerOptions& o) {
  BoardSession s(o.board);
  s.connect();
  int value = 0;
  s.run([&] {
    if (o.set) board::write_odometer(s.link(), *o.set);
    value = board::read_odometer(s.link());
  });
  std::cout << value << std::endl;
  if (o.set && value != *o.set) throw CliError{"Le compteur n'a pas pris la valeur demandée", 1};
  return 0;
}

Register params{make_command("params",
                             "Écrit les paramètres de la carte de lecture comme le dialogue "
                             "« Paramètres » les lit, une ligne « nom : valeur » chacun (la "
                             "version du micrologiciel d'abord).",
                             declare_params, run_params)};
Register set_params{make_command(
    "set-params",
    "Change les paramètres de la carte de lecture comme le OK du dialogue (seulement ceux qui "
    "diffèrent), les relit et les écrit ; statut 1 quand la carte n'en a pas pris un.",
    declare_set_params, run_set_params)};
Register eeprom{make_command("eeprom",
                             "Écrit l'octet de l'EEPROM à cette adresse ; avec --write, y écrit "
                             "l'octet d'abord et écrit ce qu'elle relit.",
                             declare_eeprom, run_eeprom)};
Register odometer{make_command("odometer",
                               "Écrit l'odomètre (impulsions pour 5 cm de carton), après "
                               "l'avoir réglé avec --set.",
                               declare_odometer, run_odometer)};

}  // namespace
}  // namespace solmir::cli
