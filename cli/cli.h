// solmir-cli: the main road without a window. Standard output carries only the data asked
// for; messages go to standard error; the exit status is 0 on success.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/form1.h"
#include "base/ports.h"
#include "base/std_event_loop.h"
#include "cli/cli_error.h"
#include "cli/option_set.h"
#include "cli/prepare_options.h"

namespace solmir::cli {

// Message boxes on the terminal; questions answered there, or Yes by --yes.
class TerminalDialogs : public Dialogs {
 public:
  void message(const std::string& text) override;
  bool ask_yes_no(const std::string& text) override;
  // OK unless the answer is "a" (annuler) or "n"; --yes, an empty answer and the end of the
  // input are OK.
  bool ask_ok_cancel(const std::string& text) override;
  std::string open_file(const std::string&, const std::string&, const std::string&) override;
  std::string save_file(const std::string&, const std::string&, const std::string&,
                        const std::string&) override;
  void set_busy(bool) override {}
  bool assume_yes = false;
  std::string file_answer;
};

// Settings kept in memory: the command line never touches the user's settings.
class MemorySettingsStore : public SettingsStore {
 public:
  std::string get(const std::string& app, const std::string& section, const std::string& key,
                  const std::string& def) override;
  void save(const std::string& app, const std::string& section, const std::string& key,
            const std::string& value) override;

 private:
  std::map<std::string, std::string> values_;
};

class CliProcessRunner : public ProcessRunner {
 public:
  int run_and_wait(const std::string& program, const std::vector<std::string>& args) override;
};

class CliEnvironment : public Environment {
 public:
  std::filesystem::path program_folder() override;
  std::filesystem::path documents_folder() override;
};

// A main window without a window, its service messages echoed on standard error.
class Session {
 public:
  // serial: the port behind the link (nullptr: none).
  Session(EventLoop& loop, SerialPort* serial);
  ~Session();
  Form1& form() { return *form_; }
  TerminalDialogs& dialogs() { return dialogs_; }
  // Applies the preparation options (scale, channels, speed, step, passes, ini, log, ...)
  // and starts the window model. Call once, before any command. Throws CliError when
  // solmir.ini contradicts the options (status 2) or holds a value out of range (status 1).
  void start(const PrepareOptions& o = {});
  // Opens the MIDI file as "Ouvrir fichier Midi..." does, without a dialog.
  void open_midi(const std::string& path);
  // The exit status of a command that did its work: 1 when the MIDI file could be read only in
  // part or a line of the log could not be written (both already said), else 0.
  int status() const;
  // Called before a service message is echoed (a progress bar ends its line there).
  std::function<void()> before_message;

 private:
  EventLoop& loop_;
  std::unique_ptr<SerialPort> no_serial_;
  TerminalDialogs dialogs_;
  MemorySettingsStore settings_;
  CliProcessRunner processes_;
  CliEnvironment environment_;
  std::unique_ptr<Ports> ports_;
  std::unique_ptr<Form1> form_;
  std::string echoed_;
  int subscription_ = 0;
  bool auto_transpose_ = false;  // --transpose auto
};

std::string read_binary_file(const std::string& path);

// The path the command line was started with (argv[0]).
extern std::filesystem::path program_path;

}  // namespace solmir::cli
