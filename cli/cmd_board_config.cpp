// The reader board's own settings from the command line: params (what the board holds),
// set-params (change them as the parameter dialog does, then read them back), eeprom (one byte)
// and odometer. They run the exchanges of board/params.h and board/utilities.h on a link of
// their own (cli/board_session.h); their messages go to standard error.
#include <algorithm>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "board/params.h"
#include "board/utilities.h"
#include "board/version.h"
#include "board/virtual/board_args.h"
#include "cli/board_session.h"
#include "cli/cli.h"
#include "score/scales.h"

namespace solmir::cli {
namespace {

const char* const kParamsUsage =
    "--port N|CHEMIN|virtual\n"
    "        (avec --port virtual, les options de la carte virtuelle "
    "de solmir-carte-virtuelle)";
const char* const kSetParamsUsage =
    "--port N|CHEMIN|virtual [--reset] [--sensor all|first|period:N]\n"
    "        [--order default|29-32:FICHIER.sor|42-45:FICHIER.sor]\n"
    "        [--instruments default|none|FICHIER.txt] [--relays on|off] [--midi on|off]\n"
    "        [--mute on|off] [--note-filler on|off] [--midi-out D9|TX]";
const char* const kEepromUsage = "--port N|CHEMIN|virtual --read ADRESSE [--write VALEUR]";
const char* const kOdometerUsage = "--port N|CHEMIN|virtual [--set N]";

// The board a command names, its link open.
class BoardSession {
 public:
  BoardSession(const Args& a, const std::vector<std::string>& own, const std::string& usage) {
    if (!a.has("--port") || !a.positional.empty()) throw CliError{"Usage : solmir-cli " + usage, 2};
    const std::string port = a.get("--port");
    const bool is_virtual = port == "virtual";
    std::vector<std::string> rest;
    for (const auto& [k, value] : a.options) {
      if (k == "--port" || std::find(own.begin(), own.end(), k) != own.end()) continue;
      rest.push_back(k);
      const auto& flags = board::virt::board_flags();
      if (std::find(flags.begin(), flags.end(), k) == flags.end()) rest.push_back(value);
    }
    board::virt::BoardOptions options;
    try {
      options = board::virt::take_board_options(rest);
    } catch (const std::invalid_argument& e) {
      throw CliError{e.what(), 2};
    }
    if (!rest.empty()) throw CliError{"Option inconnue : " + rest.front(), 2};
    if (!is_virtual && a.options.size() > 1 + count_own(a, own))
      throw CliError{"Les options de la carte virtuelle vont avec --port virtual", 2};

    board_ = std::make_unique<DirectBoard>(port, options);
  }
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
  static std::size_t count_own(const Args& a, const std::vector<std::string>& own) {
    std::size_t n = 0;
    for (const auto& o : own) n += a.has(o) ? 1 : 0;
    return n;
  }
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
  for (const std::string& line : board::render_params(p)) std::cout << line << '\n';
  std::cout.flush();
}

int run_params(const Args& a) {
  BoardSession s(a, {}, std::string("params ") + kParamsUsage);
  s.connect();
  s.run([&] {
    const std::string version = checked_version(s.link());
    print_params(version, board::read_params(s.link()));
  });
  return 0;
}

bool on_off(const Args& a, const std::string& option) {
  const std::string v = a.get(option);
  if (v == "on") return true;
  if (v == "off") return false;
  throw CliError{"Option " + option + " : on ou off attendu, reçu \"" + v + "\"", 2};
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

int run_set_params(const Args& a) {
  const std::vector<std::string> own = {"--reset",       "--sensor",      "--order",
                                        "--instruments", "--relays",      "--midi",
                                        "--mute",        "--note-filler", "--midi-out"};
  // The values are checked before the board is reached.
  Wanted w;
  if (a.has("--sensor")) {
    const std::string sensor = a.get("--sensor");
    if (sensor.rfind("period:", 0) == 0) {
      w.sensor = sensor.substr(7);
      if (w.sensor->empty()) throw CliError{"Option --sensor : period:N attendu", 2};
    } else if (sensor == "all" || sensor == "first") {
      w.sensor = sensor;
    } else {
      throw CliError{"Option --sensor : all, first ou period:N attendu, reçu \"" + sensor + "\"",
                     2};
    }
  }
  if (a.has("--order")) {
    const std::string o = a.get("--order");
    if (o == "default") {
      w.order = board::OrderTable::standard;
    } else if (o.rfind("29-32:", 0) == 0 || o.rfind("42-45:", 0) == 0) {
      w.order = o[0] == '2' ? board::OrderTable::table_29_32 : board::OrderTable::table_42_45;
      w.order_file = o.substr(6);
    } else {
      throw CliError{
          "Option --order : default, 29-32:FICHIER ou 42-45:FICHIER attendu, reçu \"" + o + "\"",
          2};
    }
  }
  if (a.has("--instruments")) {
    const std::string i = a.get("--instruments");
    if (i == "default") {
      w.instruments = board::Instruments::standard;
    } else if (i == "none") {
      w.instruments = board::Instruments::none;
    } else {
      w.instruments = board::Instruments::custom;
      w.instruments_file = i;
    }
  }
  if (a.has("--midi-out")) {
    const std::string midi_out = a.get("--midi-out");
    if (midi_out != "D9" && midi_out != "TX")
      throw CliError{"Option --midi-out : D9 ou TX attendu, reçu \"" + midi_out + "\"", 2};
    w.midi_output = midi_out == "D9" ? board::MidiOutput::d9 : board::MidiOutput::tx;
  }
  if (a.has("--relays")) w.relays = on_off(a, "--relays");
  if (a.has("--midi")) w.midi = on_off(a, "--midi");
  if (a.has("--mute")) w.mute = on_off(a, "--mute");
  if (a.has("--note-filler")) w.note_filler = on_off(a, "--note-filler");

  BoardSession s(a, own, std::string("set-params ") + kSetParamsUsage);
  s.connect();
  board::Link& link = s.link();
  std::string version;
  board::BoardParams after;
  s.run([&] {
    if (a.has("--reset")) {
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

int run_eeprom(const Args& a) {
  const std::string usage = std::string("eeprom ") + kEepromUsage;
  if (!a.has("--read"))
    throw CliError{"Usage : solmir-cli " + usage +
                       "\n(la valeur de --write est écrite à l'adresse lue par --read)",
                   2};
  BoardSession s(a, {"--read", "--write"}, usage);
  // The numbers are checked before the board is reached.
  const std::string address_text = a.get("--read");
  const auto address = board::field_number(address_text, 999);
  if (!address) {
    box(board::kBoxAdresse + address_text + "\r\n");
    throw CliError{{}, 1};
  }
  std::optional<int> wanted;
  if (a.has("--write")) {
    const std::string text = a.get("--write");
    wanted = board::field_number(text, 255);
    if (!wanted) {
      box(board::kBoxOctet + text + "\r\n");
      throw CliError{"La valeur n'a pas été écrite", 1};
    }
  }
  s.connect();
  int value = 0;
  s.run([&] {
    value = board::read_eeprom(s.link(), *address);
    if (!wanted) return;
    board::write_eeprom(s.link(), static_cast<std::uint8_t>(*wanted));
    value = board::read_eeprom(s.link(), *address);
  });
  std::cout << value << std::endl;
  if (wanted && value != *wanted) throw CliError{"La valeur n'a pas été écrite", 1};
  return 0;
}

int run_odometer(const Args& a) {
  BoardSession s(a, {"--set"}, std::string("odometer ") + kOdometerUsage);
  std::optional<int> wanted;
  if (a.has("--set")) {
    const std::string text = a.get("--set");
    wanted = board::field_number(text, 999);
    if (!wanted) {
      box(board::kBoxOdometre + text + "\r\n");
      throw CliError{"Le compteur n'a pas pris la valeur demandée", 1};
    }
  }
  s.connect();
  int value = 0;
  s.run([&] {
    if (wanted) board::write_odometer(s.link(), *wanted);
    value = board::read_odometer(s.link());
  });
  std::cout << value << std::endl;
  if (wanted && value != *wanted) throw CliError{"Le compteur n'a pas pris la valeur demandée", 1};
  return 0;
}

std::vector<std::string> with_board_flags(std::vector<std::string> own) {
  const auto& b = board::virt::board_flags();
  own.insert(own.end(), b.begin(), b.end());
  return own;
}

Register params{{"params", kParamsUsage, board::virt::board_flags(), run_params}};
Register set_params{{"set-params", kSetParamsUsage, with_board_flags({"--reset"}), run_set_params}};
Register eeprom{{"eeprom", kEepromUsage, board::virt::board_flags(), run_eeprom}};
Register odometer{{"odometer", kOdometerUsage, board::virt::board_flags(), run_odometer}};

}  // namespace
}  // namespace solmir::cli
