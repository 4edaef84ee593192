// The options of one command of solmir-cli, declared once: the parser (CLI11, in
// option_set.cpp only), the command's --help, the synopsis of the general help and the checks
// all come from the declaration. A command declares its options into a typed struct; values
// are read and checked here, so that the command's body only sees values it can use. A usage
// error (unknown option, missing or malformed value, value out of range, options that
// contradict each other, an output onto an input) is a CliError of status 2 with a French
// message.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_error.h"

namespace solmir::cli {

// Throws the usage error (status 2) with this message.
[[noreturn]] void usage_error(const std::string& message);

class OptionSet {
 public:
  // Reads an option's text into the command's struct; throws usage_error when it is not a
  // value the option takes.
  using Take = std::function<void(const std::string& option, const std::string& text)>;

  // What the command does with a file that an option names: an output must never be the same
  // file as an input or another output.
  enum class FileRole { none, input, output, input_output };

  OptionSet(std::string command, std::string summary);

  // The options declared after this call are shown under this title in the help, and as
  // "[synopsis]" in the general help ("" for the command's own options).
  void group(std::string title, std::string synopsis = {});

  // A positional argument (the MIDI file).
  void positional(const std::string& name, const std::string& help, std::string& into,
                  FileRole role = FileRole::input, bool required = true);
  void flag(const std::string& name, const std::string& help, bool& into);
  // An option with a value: value_name shows in the help ("MM/S"), take reads it.
  void value(const std::string& name, const std::string& value_name, const std::string& help,
             Take take, bool required = false);
  // An option naming a file, kept as given.
  void file(const std::string& name, const std::string& value_name, const std::string& help,
            std::string& into, FileRole role, bool required = false);
  // Runs after every value was read: the checks that need several options.
  void check(std::function<void()> f) { checks_.push_back(std::move(f)); }
  // Keeps the struct the declarations write into alive as long as this set (for the help).
  void keep(std::shared_ptr<void> p) { kept_.push_back(std::move(p)); }

  // Parses the arguments that follow the command's name. False when the help was asked (it is
  // printed then); throws CliError (status 2) for a usage error.
  bool parse(const std::vector<std::string>& args);
  // Whether the option (or the positional argument) was on the command line.
  bool given(const std::string& name) const;

  // The command's help, and its synopsis for the general help ("FICHIER.mid [--dropped] ...",
  // lines wrapped with an indent of 8).
  std::string help() const;
  std::string synopsis(std::size_t first_line_room) const;
  // The groups shown as "[synopsis]", with their options ("[--speed MM/S]", "[--demo]").
  std::vector<std::pair<std::string, std::vector<std::string>>> shared_groups() const;
  const std::string& command() const { return command_; }

  // Whether two paths name the same file (the file itself, not its name: "./a.mid" and a hard
  // link are the same file); for files that do not exist yet, whether they would be.
  static bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

 private:
  struct Entry {
    std::string name;        // "--speed", "-o", or the positional's name
    std::string value_name;  // "" for a flag
    std::string help;
    std::string group;
    Take take;
    bool* flag = nullptr;
    bool positional = false;
    bool required = false;
    FileRole role = FileRole::none;
    std::string* file = nullptr;
    // Filled by the parser.
    std::string raw;
    std::int64_t count = 0;
  };
  Entry& add(Entry s);
  void check_files() const;

  std::string command_, summary_;
  std::string group_;
  std::vector<std::pair<std::string, std::string>> groups_;  // title, synopsis
  std::deque<Entry> entries_;
  std::vector<std::function<void()>> checks_;
  std::vector<std::shared_ptr<void>> kept_;
};

// ------------------------------------------------------------------ readers of values
// Each gives a Take that stores the value and refuses, with "Option --x : il faut <what>,
// reçu "<text>"", what the option does not take.

// A whole number from lo to hi.
OptionSet::Take whole_number(std::optional<int>& into, int lo, int hi, std::string what);
// A decimal number from lo to hi (a point or a comma).
OptionSet::Take decimal_number(std::optional<double>& into, double lo, double hi, std::string what);
// Any text but an empty one.
OptionSet::Take nonempty_text(std::string& into);
// One of the words; the value stored is the word's index.
OptionSet::Take one_of(int& into, std::vector<std::string> words, std::string what);

// The message of a value refused: "Option --speed : il faut <what>, reçu "0"".
std::string refused_value(const std::string& option, const std::string& what,
                          const std::string& text);
// A number as a box holds it ("60", "0.25").
std::string number_text(double v);

// Whether a file name ends with this extension (".wav"), whatever the case of its letters.
bool has_extension(const std::string& name, const std::string& extension);

// ------------------------------------------------------------------ commands

// A command: its name, a line saying what it does, the declaration of its options (for the
// help), and what runs it.
struct Command {
  std::string name;
  std::string summary;
  std::function<void(OptionSet&)> describe;
  std::function<int(const std::vector<std::string>&)> run;
};

// The command whose options `declare` puts into an Options struct and whose body is `run`.
template <class Options>
Command make_command(std::string name, std::string summary, void (*declare)(OptionSet&, Options&),
                     int (*run)(const Options&)) {
  Command c;
  c.name = name;
  c.summary = summary;
  c.describe = [declare](OptionSet& set) {
    auto o = std::make_shared<Options>();
    set.keep(o);
    declare(set, *o);
  };
  c.run = [name, summary, declare, run](const std::vector<std::string>& args) {
    Options o;
    OptionSet set(name, summary);
    declare(set, o);
    if (!set.parse(args)) return 0;
    return run(o);
  };
  return c;
}

// Every command, registered by the files of the command line.
std::vector<Command>& commands();
struct Register {
  explicit Register(Command c) { commands().push_back(std::move(c)); }
};

}  // namespace solmir::cli
