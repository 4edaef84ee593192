// The reader board's own settings from the command line: params (what the board holds),
// set-params (change them as the parameter dialog does, then read them back), eeprom (one byte)
// and odometer.
#include <QCoreApplication>
#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "base/numbers.h"
#include "board/params.h"
#include "board/virtual/board_args.h"
#include "board/virtual/virtual_serial_port.h"
#include "cli/board_config_options.h"
#include "cli/cli.h"
#include "qtport/qt_event_loop.h"
#include "qtport/qt_serial_port.h"

namespace solmir::cli {
namespace {

// A main window without a window, its link open on the port the command names.
class BoardSession {
 public:
  explicit BoardSession(const BoardChoice& b) {
    const std::string& port = b.port;
    const bool is_virtual = b.is_virtual;
    board::virt::BoardOptions options = b.parsed;
    app_ = std::make_unique<QCoreApplication>(argc_, argv_);
    loop_ = std::make_unique<qt::QtEventLoop>();
    if (is_virtual) {
      try {
        serial_ = std::make_unique<board::virt::VirtualSerialPort>(*loop_, std::move(options));
      } catch (const std::exception& e) {
        throw CliError{e.what(), 1};
      }
    } else {
      serial_ = std::make_unique<qt::QtSerialPort>();
    }
    session_ = std::make_unique<Session>(*loop_, serial_.get());
    session_->start();
    Form1& f = form();
    f.port.set_text(is_virtual ? "0" : port);
    f.link_follows_port = true;
    f.port_Change();
    // The reasons are already in the service messages, on standard error.
    if (!f.link->is_open()) throw CliError{{}, 1};
  }
  ~BoardSession() {
    session_.reset();
    serial_.reset();
    loop_.reset();
    app_.reset();
  }
  Form1& form() { return session_->form(); }
  TerminalDialogs& dialogs() { return session_->dialogs(); }
  // The board fell silent or the link went away: said already.
  void check() {
    if (form().link->operation_failed) throw CliError{{}, 1};
  }

 private:
  int argc_ = 1;
  char name_[16] = "solmir-cli";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QCoreApplication> app_;
  std::unique_ptr<qt::QtEventLoop> loop_;
  std::unique_ptr<SerialPort> serial_;
  std::unique_ptr<Session> session_;
};

// The version text of the dialog's caption "... (v 7.0)".
std::string version_of(const std::string& caption) {
  const auto b = caption.rfind("(v ");
  const auto e = caption.rfind(')');
  if (b == std::string::npos || e == std::string::npos || e < b) return "x.x";
  return caption.substr(b + 3, e - b - 3);
}

void print_params(Form1& f) {
  std::cout << "version : " << version_of(f.form9.window.caption()) << '\n';
  for (const std::string& line : board::render_params(f.params_lus)) std::cout << line << '\n';
  std::cout.flush();
}

void open_params(BoardSession& s) {
  Form1& f = s.form();
  f.fenetre_params_Click();
  s.check();
  if (!f.form9.window.visible()) throw CliError{{}, 1};
}

int run_params(const ParamsOptions& o) {
  BoardSession s(o.board);
  open_params(s);
  print_params(s.form());
  return 0;
}

int run_set_params(const SetParamsOptions& o) {
  // The values were checked before the board is reached.
  const std::string& sensor = o.sensor;
  const std::string& period = o.period;
  const std::string& order_entry = o.order_entry;
  const std::string& order_file = o.order_file;
  const std::string& instruments_entry = o.instruments_entry;
  const std::string& instruments_file = o.instruments_file;
  const std::string& midi_out = o.midi_out;

  BoardSession s(o.board);
  Form1& f = s.form();
  if (o.reset) {
    // The dialog's Alt+Z, without its question.
    f.init_params_click();
    s.check();
  } else {
    open_params(s);
  }
  board::Form9& d = f.form9;
  if (sensor == "all") {
    d.Check5.set_value(true);
    d.Check6.set_value(true);
  } else if (sensor == "first") {
    d.Check5.set_value(true);
    d.Check6.set_value(false);
  } else if (!period.empty()) {
    d.Text1.set_text(period);
  }
  auto choose = [&](ComboBox& list, const std::string& entry, const std::string& file) {
    const auto& e = list.entries();
    s.dialogs().file_answer = file;
    list.select(static_cast<int>(std::find(e.begin(), e.end(), entry) - e.begin()));
  };
  if (!order_entry.empty()) choose(d.Combo1, order_entry, order_file);
  if (!instruments_entry.empty()) choose(d.Combo2, instruments_entry, instruments_file);
  if (o.relays) d.Check1.set_value(*o.relays);
  if (o.midi) d.Check2.set_value(*o.midi);
  if (o.mute) d.Check4.set_value(*o.mute);
  if (o.note_filler) d.Check3.set_value(*o.note_filler);
  if (!midi_out.empty()) d.Combo4.select(midi_out == "D9" ? 0 : 1);
  f.Form9_Valider_Click();
  s.check();

  // What the board holds now, and whether it took what was asked.
  f.lecture_params();
  s.check();
  print_params(f);
  const board::ParamsLus& p = f.params_lus;
  std::vector<std::string> refused;
  if (sensor == "all" && !(p.tous_fronts_1 && p.tous_fronts_2)) refused.push_back("--sensor");
  if (sensor == "first" && !(p.tous_fronts_1 && !p.tous_fronts_2)) refused.push_back("--sensor");
  if (!period.empty()) {
    const auto n = parse_number(period);
    if (!n || std::to_string(static_cast<long long>(*n)) != p.periode)
      refused.push_back("--sensor");
  }
  if (!order_entry.empty() && p.ordre_sorties != order_entry) refused.push_back("--order");
  if (!instruments_entry.empty() && p.instruments != instruments_entry)
    refused.push_back("--instruments");
  if (!midi_out.empty() && p.sortie_midi != midi_out) refused.push_back("--midi-out");
  if (o.note_filler && (p.note_filler != 0) != *o.note_filler) refused.push_back("--note-filler");
  if (o.relays && (p.relais != 0) != *o.relays) refused.push_back("--relays");
  if (o.midi && (p.midi != 0) != *o.midi) refused.push_back("--midi");
  if (o.mute && (p.mute_rf != 0) != *o.mute) refused.push_back("--mute");
  if (!refused.empty()) {
    std::string list;
    for (const auto& r : refused) list += (list.empty() ? "" : ", ") + r;
    throw CliError{"La carte n'a pas pris : " + list, 1};
  }
  return 0;
}

int run_eeprom(const EepromOptions& o) {
  BoardSession s(o.board);
  Form1& f = s.form();
  f.form6.adress.set_text(std::to_string(o.read));
  f.read_EEPROM();
  s.check();
  if (o.write) {
    f.form6.value.set_text(std::to_string(*o.write));
    f.write_EEPROM();
    s.check();
    f.read_EEPROM();
    s.check();
    if (f.form6.value.text() != std::to_string(*o.write)) {
      std::cout << f.form6.value.text() << std::endl;
      throw CliError{"La valeur n'a pas été écrite", 1};
    }
  } else if (f.form6.value.text().empty()) {
    throw CliError{{}, 1};
  }
  std::cout << f.form6.value.text() << std::endl;
  return 0;
}

int run_odometer(const OdometerOptions& o) {
  BoardSession s(o.board);
  Form1& f = s.form();
  if (o.set) {
    f.form5.Text1.set_text(std::to_string(*o.set));
    f.Modif_odometre_click();
    s.check();
  }
  f.form5.Text1.set_text("");
  f.Lect_odometre_click();
  s.check();
  std::cout << f.form5.Text1.text() << std::endl;
  if (o.set) {
    if (f.form5.Text1.text() != std::to_string(*o.set))
      throw CliError{"Le compteur n'a pas pris la valeur demandée", 1};
  }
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
