#include "cli/cli.h"

#include <cctype>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "base/absent_serial_port.h"
#include "base/file_read.h"
#include "base/numbers.h"

namespace solmir::cli {

void TerminalDialogs::message(const std::string& text) {
  std::string t = text;
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  std::cerr << "Solmir : " << t << std::endl;
}

bool TerminalDialogs::ask_ok_cancel(const std::string& text) {
  std::string t = text;
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  std::cerr << "Solmir : " << t << " (OK/a pour annuler) " << std::flush;
  if (assume_yes) {
    std::cerr << "OK" << std::endl;
    return true;
  }
  std::string answer;
  if (!std::getline(std::cin, answer)) {
    std::cerr << std::endl;
    return true;
  }
  const char c =
      answer.empty() ? 'o' : static_cast<char>(std::tolower(static_cast<unsigned char>(answer[0])));
  return c != 'a' && c != 'n';
}

bool TerminalDialogs::ask_yes_no(const std::string& text) {
  std::string t = text;
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  std::cerr << "Solmir : " << t << " (o/N) " << std::flush;
  if (assume_yes) {
    std::cerr << "o" << std::endl;
    return true;
  }
  std::string answer;
  if (!std::getline(std::cin, answer)) {
    std::cerr << std::endl;
    return false;
  }
  return !answer.empty() &&
         (answer[0] == 'o' || answer[0] == 'O' || answer[0] == 'y' || answer[0] == 'Y');
}

std::string TerminalDialogs::open_file(const std::string&, const std::string&, const std::string&) {
  return file_answer;
}

std::string TerminalDialogs::save_file(const std::string&, const std::string&, const std::string&,
                                       const std::string&) {
  return file_answer;
}

std::string MemorySettingsStore::get(const std::string& app, const std::string& section,
                                     const std::string& key, const std::string& def) {
  auto it = values_.find(app + "/" + section + "/" + key);
  return it == values_.end() ? def : it->second;
}

void MemorySettingsStore::save(const std::string& app, const std::string& section,
                               const std::string& key, const std::string& value) {
  values_[app + "/" + section + "/" + key] = value;
}

int CliProcessRunner::run_and_wait(const std::string&, const std::vector<std::string>&) {
  return -1;
}

std::filesystem::path program_path;

std::filesystem::path CliEnvironment::program_folder() {
  std::error_code ec;
  auto p = std::filesystem::absolute(program_path, ec);
  return ec || p.empty() ? std::filesystem::current_path() : p.parent_path();
}

std::filesystem::path CliEnvironment::documents_folder() {
  // The command line keeps its working folders out of the user's documents.
  return std::filesystem::temp_directory_path() / "solmir-cli";
}

Session::Session(EventLoop& loop, SerialPort* serial) : loop_(loop) {
  if (!serial) {
    no_serial_ = std::make_unique<AbsentSerialPort>();
    serial = no_serial_.get();
  }
  ports_ =
      std::make_unique<Ports>(Ports{loop_, dialogs_, *serial, settings_, processes_, environment_});
  form_ = std::make_unique<Form1>(*ports_);
  echoed_ = form_->Label_defautP.text();
  subscription_ = form_->Label_defautP.subscribe([this] {
    const std::string& t = form_->Label_defautP.text();
    std::string fresh = t.compare(0, echoed_.size(), echoed_) == 0 ? t.substr(echoed_.size()) : t;
    echoed_ = t;
    std::string out;
    for (char c : fresh)
      if (c != '\r') out += c;
    if (out.empty()) return;
    if (before_message) before_message();
    std::cerr << out << std::flush;
  });
}

Session::~Session() {
  form_->Label_defautP.unsubscribe(subscription_);
}

namespace {

// The number of a box as the road reads it; nothing when it is not one (the road says so).
std::optional<double> box_value(const TextBox& box) {
  return parse_number(box.text());
}

// A value of solmir.ini that the command line did not replace, out of its range: the file
// cannot be used as it is.
void check_ini_value(const TextBox& box, bool replaced, const char* what, double lo, double hi,
                     const std::string& ini) {
  const auto v = box_value(box);
  if (replaced || !v || (*v >= lo && *v <= hi)) return;
  throw CliError{ini + " : " + what + " de " + number_text(lo) + " à " + number_text(hi) +
                     " attendu, lu \"" + box.text() + "\"",
                 1};
}

}  // namespace

int Session::status() const {
  return form_->log_failed || form_->state.image.incomplete_file ? 1 : 0;
}

void Session::start(const PrepareOptions& o) {
  Form1& f = *form_;
  f.connect_at_start = false;
  f.log_enabled = !o.log.empty();
  if (f.log_enabled) f.log_file = o.log;
  if (f.log_enabled) {
    // A log that cannot be written is found before any work, not after it.
    std::ofstream probe(f.log_file, std::ios::binary | std::ios::app);
    if (!probe) throw CliError{Form1::kMsgLogUnwritable + o.log, 1};
  }
  f.use_ini = !o.ini.empty();
  if (f.use_ini) f.ini_file = o.ini;
  f.Form_Load();

  if (f.use_ini) {
    // What solmir.ini gave, against the options and the ranges of the command line.
    check_ini_value(f.vitesse, o.speed.has_value(), "vitesse en mm/s", kMinSpeed, kMaxSpeed, o.ini);
    check_ini_value(f.Pas_ech, o.step.has_value(), "pas en mm", kMinStep, kMaxStep, o.ini);
    check_ini_value(f.Delai_init, o.delay.has_value(), "délai initial en mm", 0, kMaxDelay, o.ini);
    check_ini_value(f.Delai_init_demo, o.demo_delay.has_value(), "délai de la démo en mm", 0,
                    kMaxDelay, o.ini);
    if (f.state.custom_scale && o.scale_given && *o.scale != Scale::percussion && !o.demo) {
      // The organ's own scale decides 29 or 32 notes; only percussion may replace it, as in
      // the window, where the scale boxes are disabled.
      const std::size_t n = f.custom_scale.size();
      const Scale own = f.Option32.value() ? Scale::notes32 : Scale::notes29;
      if (*o.scale != own)
        throw CliError{o.ini + " donne la gamme de l'orgue (" + std::to_string(n) +
                           " notes) : --scale " +
                           (*o.scale == Scale::notes42   ? "42"
                            : *o.scale == Scale::notes32 ? "32"
                                                         : "29") +
                           " ne peut pas la remplacer (seul --scale percussion le peut)",
                       2};
    }
    if (f.state.custom_scale && o.extra_notes && f.custom_scale.size() > 29 && !o.demo &&
        o.scale != Scale::percussion)
      throw CliError{o.ini + " donne la gamme de l'orgue (" +
                         std::to_string(f.custom_scale.size()) +
                         " notes), avec ses notes supplémentaires : --extra-notes ne "
                         "s'applique pas",
                     2};
  }
  if (o.speed) f.vitesse.set_text(number_text(*o.speed));
  if (o.step) f.Pas_ech.set_text(number_text(*o.step));
  if (o.delay) f.Delai_init.set_text(number_text(*o.delay));
  if (o.demo_delay) f.Delai_init_demo.set_text(number_text(*o.demo_delay));
  if (o.separate) f.separe_note.set_text(std::to_string(*o.separate));
  if (o.align) f.aligne_note.set_text(std::to_string(*o.align));
  {
    // Speed and step together, wherever each came from.
    const auto speed = box_value(f.vitesse);
    const auto step = box_value(f.Pas_ech);
    if (speed && step && *step > 0) {
      const double per_second = *speed / *step;
      if (per_second < kMinTicksPerSecond || per_second > kMaxTicksPerSecond)
        throw CliError{"Vitesse " + f.vitesse.text() + " mm/s et pas " + f.Pas_ech.text() +
                           " mm : " + number_text(per_second) + " pas par seconde, il en faut de " +
                           number_text(kMinTicksPerSecond) + " à " +
                           number_text(kMaxTicksPerSecond),
                       o.speed || o.step ? 2 : 1};
    }
  }
  if (o.extra_notes) {
    f.note30.set_text(std::to_string((*o.extra_notes)[0]));
    f.note31.set_text(std::to_string((*o.extra_notes)[1]));
    f.note32.set_text(std::to_string((*o.extra_notes)[2]));
    f.options_validees = true;
  }
  if (o.scale == Scale::notes32) {
    f.Option32.set_value(true);
  } else if (o.scale == Scale::notes42) {
    f.mode42.set_value(true);
  } else if (o.scale == Scale::percussion) {
    f.Midi_channel(9).set_value(true);
  }
  // The scale rules run again with the extra notes now in place.
  if (o.extra_notes) {
    if (f.mode42.value() && f.Midi_channel(9).value()) {
      f.fill_percussion();
    } else if (f.mode42.value()) {
      f.fill_42_notes();
    } else {
      f.Def_notes_base();
    }
  }
  for (int ch : o.channels) f.Midi_channel(ch - 1).set_value(true);
  auto_transpose_ = o.transpose_auto;
  if (o.transpose) f.Transposition.set_text(std::to_string(*o.transpose));
  if (o.marks) f.Check_marque.set_value(true);
  if (o.loop) f.Check_boucle.set_value(true);
  if (o.demo) {
    f.Prog_demo.set_enabled(true);
    f.Prog_demo_Click();
  }
}

void Session::open_midi(const std::string& path) {
  Form1& f = *form_;
  f.chemin_midi = path;
  f.recharger_fichier = true;
  f.Ouvre_midi_Click();
  if (!f.last_failure.empty()) throw CliError{f.last_failure, 1};
  if (auto_transpose_) {
    // The shift that keeps the most notes, then the file again under it.
    const std::string before = f.Transposition.text();
    f.Meilleure_transposition_Click();
    if (f.Transposition.text() != before) {
      f.recharger_fichier = true;
      f.Ouvre_midi_Click();
      if (!f.last_failure.empty()) throw CliError{f.last_failure, 1};
    }
  }
}

std::string read_binary_file(const std::string& path) {
  try {
    return read_regular_file(path, kMidiFileLimit, "Impossible de lire le fichier : ");
  } catch (const FileReadFailure& e) {
    throw CliError{e.what(), 1};
  }
}

}  // namespace solmir::cli
