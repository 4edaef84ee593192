// The parser of every command's options: CLI11 splits the command line (options and their
// values, "--option=value", "-o FICHIER", "--"); this file says everything in French, reads the
// values with the command's readers and runs its checks.
#include "cli/option_set.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <system_error>

#include "base/numbers.h"

namespace solmir::cli {

// Throws a CliError with status 2, the status that main reports as a wrong command line and that
// makes it add where the command's help is.
void usage_error(const std::string& message) {
  throw CliError{message, 2};
}

std::vector<Command>& commands() {
  // A function-local static, so commands registered from the static objects of other files find
  // the list built, whatever order those files are initialised in.
  static std::vector<Command> all;
  return all;
}

OptionSet::OptionSet(std::string command, std::string summary)
    : command_(std::move(command)), summary_(std::move(summary)) {
  // The untitled first group: options declared before any group() call land here, and help lists
  // them without a heading.
  groups_.push_back({"", ""});
}

void OptionSet::group(std::string title, std::string synopsis) {
  // Every later add() joins this group; a title seen before keeps its first synopsis and is not
  // added twice.
  group_ = title;
  for (const auto& g : groups_)
    if (g.first == title) return;
  groups_.push_back({std::move(title), std::move(synopsis)});
}

OptionSet::Entry& OptionSet::add(Entry s) {
  // The returned reference stays valid only until the next add, since entries_ may grow and move.
  s.group = group_;
  entries_.push_back(std::move(s));
  return entries_.back();
}

void OptionSet::positional(const std::string& name, const std::string& help, std::string& into,
                           FileRole role, bool required) {
  Entry s;
  s.name = name;
  s.help = help;
  s.positional = true;
  s.required = required;
  s.role = role;
  // The address of into is kept, so the string must outlive parse; it is written only when the
  // argument is given and not empty.
  s.file = &into;
  add(std::move(s));
}

void OptionSet::flag(const std::string& name, const std::string& help, bool& into) {
  Entry s;
  s.name = name;
  s.help = help;
  // The bool is only ever set to true when the flag is given; it is never reset to false.
  s.flag = &into;
  add(std::move(s));
}

void OptionSet::value(const std::string& name, const std::string& value_name,
                      const std::string& help, Take take, bool required) {
  Entry s;
  s.name = name;
  s.value_name = value_name;
  s.help = help;
  // take gets the option's name and raw text after parsing, and only when the option was given.
  s.take = std::move(take);
  s.required = required;
  add(std::move(s));
}

void OptionSet::file(const std::string& name, const std::string& value_name,
                     const std::string& help, std::string& into, FileRole role, bool required) {
  Entry s;
  s.name = name;
  s.value_name = value_name;
  s.help = help;
  s.file = &into;
  s.role = role;
  s.required = required;
  add(std::move(s));
}

bool OptionSet::given(const std::string& name) const {
  // The first entry with that name decides; counts are filled in by parse, so before parse, and
  // for an unknown name, the answer is false.
  for (const Entry& s : entries_)
    if (s.name == name) return s.count > 0;
  return false;
}

namespace {

// The option a CLI11 message is about: its first word that starts with "-", else its first
// word ("--speed: 1 required TEXT missing" gives "--speed").
std::string option_named(const std::string& english) {
  std::size_t start = std::string::npos;
  // A dash counts only at the start of the message or after a blank or "[", so a hyphen inside a
  // word is not taken; with no dash, "speed is required" gives "speed", then "--speed".
  for (std::size_t i = 0; i < english.size(); ++i) {
    if (english[i] == '-' && (i == 0 || english[i - 1] == ' ' || english[i - 1] == '[')) {
      start = i;
      break;
    }
  }
  if (start == std::string::npos) start = 0;
  std::size_t end = start;
  while (end < english.size() && english[end] != ' ' && english[end] != ':' &&
         english[end] != ',' && english[end] != ']')
    ++end;
  std::string name = english.substr(start, end - start);
  // A flag is named without its dashes in some messages.
  if (name.size() > 1 && name[0] != '-') name = "--" + name;
  return name;
}

// CLI11's errors, which are English, by their kind.
std::string in_french(const CLI::ParseError& e) {
  const std::string what = e.what();
  const std::string option = option_named(what);
  // ArgumentMismatch covers several cases that CLI11 tells apart only in its English text, so the
  // text is searched in this order.
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
    if (what.find("flag override") != std::string::npos)
      return "Option " + option + " : elle ne prend pas de valeur";
    if (what.find("At Most") != std::string::npos)
      return "Option " + option + " : donnée plus d'une fois";
    if (what.find("missing") != std::string::npos)
      return "Option " + option + " : valeur manquante";
    return "Option " + option + " : nombre de valeurs incorrect";
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&e)) return "Argument inattendu : " + option;
  if (dynamic_cast<const CLI::RequiredError*>(&e)) return "Option " + option + " obligatoire";
  if (dynamic_cast<const CLI::ConversionError*>(&e) ||
      dynamic_cast<const CLI::ValidationError*>(&e))
    return "Option " + option + " : valeur non valide";
  return "Ligne de commande non valide (" + option + ")";
}

// Edits between two words, for "vouliez-vous dire --speed ?".
std::size_t distance(const std::string& a, const std::string& b) {
  // Edit distance kept in one row: diag holds the previous row's value at j-1 before it is
  // overwritten; "--sped" against "--speed" gives 1.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diag = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

}  // namespace

bool OptionSet::parse(const std::vector<std::string>& args) {
  CLI::App app{summary_, "solmir-cli " + command_};
  // Unknown options are told here, in French, with the nearest known name.
  app.allow_extras();
  app.set_help_flag("-h,--help", "affiche cette aide");
  int index = 0;
  std::vector<const CLI::Option*> parsed;
  for (Entry& s : entries_) {
    if (s.positional) {
      // Positionals get made-up names in declaration order; parsed keeps one pointer per entry, in
      // entries_ order, which the count loop below relies on.
      parsed.push_back(app.add_option("positional" + std::to_string(index++), s.raw)->expected(1));
    } else if (s.flag) {
      parsed.push_back(app.add_flag(s.name, s.count)->disable_flag_override());
    } else {
      parsed.push_back(app.add_option(s.name, s.raw)->expected(1));
    }
  }
  // CLI11 takes the arguments in reverse order.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    std::cout << help() << std::flush;
    // false tells the caller that help was printed and the command must not run.
    return false;
  } catch (const CLI::ParseError& e) {
    usage_error(in_french(e));
  }
  for (std::size_t i = 0; i < entries_.size(); ++i)
    entries_[i].count = static_cast<std::int64_t>(parsed[i]->count());
  std::vector<std::string> extras;
  for (const std::string& r : app.remaining())
    if (r != "--") extras.push_back(r);
  for (const std::string& x : extras) {
    // Only words that start with a dash are checked as options; plain leftover words, and a lone
    // "-", are reported just after as arguments in excess.
    if (x.size() < 2 || x[0] != '-') continue;
    const std::string name = x.substr(0, x.find('='));
    std::string nearest;
    // A name is suggested only within 2 edits; on a tie, the first entry declared is kept.
    std::size_t best = 3;
    for (const Entry& s : entries_) {
      if (s.positional) continue;
      const std::size_t d = distance(name, s.name);
      if (d < best) {
        best = d;
        nearest = s.name;
      }
    }
    // The first unknown option stops parsing, so one message names one option.
    usage_error("Option inconnue de " + command_ + " : " + name +
                (nearest.empty() ? std::string() : " (vouliez-vous dire " + nearest + " ?)"));
  }
  if (!extras.empty()) usage_error("Argument en trop : " + extras.front());
  for (const Entry& s : entries_) {
    // Missing required entries are reported after unknown options and extra arguments, in
    // declaration order.
    if (!s.required || s.count > 0) continue;
    usage_error(s.positional ? s.name + " manquant" : "Option " + s.name + " obligatoire");
  }
  // Values are stored in entry order, so a take that throws leaves the entries after it untouched.
  for (Entry& s : entries_) {
    if (s.count == 0) continue;
    if (s.flag) {
      *s.flag = true;
    } else if (s.file) {
      // "-o=" gives an empty name, refused here instead of becoming a file name.
      if (s.raw.empty())
        usage_error(s.positional ? s.name + " manquant"
                                 : "Option " + s.name + " : nom de fichier vide");
      *s.file = s.raw;
    } else if (s.take) {
      s.take(s.name, s.raw);
    }
  }
  // An output onto an input is said first: it is the mistake that would destroy something.
  check_files();
  // The command's own checks run last, in the order they were declared, and each may throw
  // usage_error.
  for (const auto& f : checks_) f();
  return true;
}

bool OptionSet::same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  // When both files exist, equivalent() also matches links and other names for one file; otherwise
  // paths are compared in canonical form, which resolves only the parts that exist.
  if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec)) {
    const bool same = std::filesystem::equivalent(a, b, ec);
    return !ec && same;
  }
  const auto ca = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec), ec);
  const auto cb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec), ec);
  return ca == cb;
}

void OptionSet::check_files() const {
  auto writes = [](FileRole r) { return r == FileRole::output || r == FileRole::input_output; };
  // Every pair of given file entries is tried once (i < j); two inputs never clash, and the first
  // clashing pair in declaration order is the one reported.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& a = entries_[i];
    if (a.count == 0 || a.role == FileRole::none) continue;
    for (std::size_t j = i + 1; j < entries_.size(); ++j) {
      const Entry& b = entries_[j];
      if (b.count == 0 || b.role == FileRole::none) continue;
      if (!writes(a.role) && !writes(b.role)) continue;
      if (!same_file(a.raw, b.raw)) continue;
      const bool both_write = writes(a.role) && writes(b.role);
      usage_error(
          a.name + " et " + b.name + " désignent le même fichier (" + b.raw + ") : " +
          (both_write ? "une écriture détruirait l'autre" : "la sortie détruirait l'entrée"));
    }
  }
}

// ------------------------------------------------------------------ help

namespace {

// Text cut into lines of at most width characters (counted in characters), each after indent.
std::string wrap(const std::string& text, std::size_t width, const std::string& indent,
                 std::size_t first_room) {
  // The first line has first_room characters and the next ones width; a word longer than the room
  // still goes alone on its line.
  std::string out, line;
  std::size_t room = first_room, line_len = 0;
  auto length = [](const std::string& s) {
    std::size_t n = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so "é" counts as one.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(pos, end - pos);
    pos = end + 1;
    // Runs of blanks leave empty words, which are dropped, so the output has single blanks.
    if (word.empty()) continue;
    const std::size_t w = length(word);
    // With room 4, "ab" then "cd" needs 2 + 1 + 2 = 5 > 4, so "cd" starts a new line after the
    // indent.
    if (line_len > 0 && line_len + 1 + w > room) {
      out += line + "\n" + indent;
      line.clear();
      line_len = 0;
      room = width;
    }
    if (line_len > 0) {
      line += ' ';
      ++line_len;
    }
    line += word;
    line_len += w;
  }
  return out + line;
}

std::size_t chars(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

std::string OptionSet::synopsis(std::size_t first_line_room) const {
  std::vector<std::string> items;
  for (const Entry& s : entries_)
    if (s.positional) items.push_back(s.required ? s.name : "[" + s.name + "]");
  // Positionals come first; a group with a synopsis shows as "[synopsis]" once, if it has any
  // option, while the other groups list each option.
  for (const auto& [title, summary] : groups_) {
    if (!summary.empty()) {
      bool any = false;
      for (const Entry& s : entries_) any = any || (!s.positional && s.group == title);
      if (any) items.push_back("[" + summary + "]");
      continue;
    }
    for (const Entry& s : entries_) {
      if (s.positional || s.group != title) continue;
      const std::string item = s.name + (s.value_name.empty() ? "" : " " + s.value_name);
      items.push_back(s.required ? item : "[" + item + "]");
    }
  }
  // Whole items on each line, the next lines indented by 8.
  std::string out;
  std::size_t room = first_line_room, used = 0;
  for (const std::string& item : items) {
    const std::size_t n = chars(item);
    if (used > 0 && used + 1 + n > room) {
      out += "\n        ";
      // Following lines get 88 characters after their 8 blanks, 96 in all, the width the help text
      // uses.
      room = 88;
      used = 0;
    }
    if (used > 0) {
      out += ' ';
      ++used;
    }
    out += item;
    used += n;
  }
  return out;
}

// Only groups with a synopsis are returned, with every option they hold, for main to merge across
// commands.
std::vector<std::pair<std::string, std::vector<std::string>>> OptionSet::shared_groups() const {
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  for (const auto& [title, summary] : groups_) {
    if (summary.empty()) continue;
    std::vector<std::string> items;
    for (const Entry& s : entries_)
      if (!s.positional && s.group == title)
        items.push_back("[" + s.name + (s.value_name.empty() ? "" : " " + s.value_name) + "]");
    if (!items.empty()) out.push_back({title, std::move(items)});
  }
  return out;
}

std::string OptionSet::help() const {
  std::string out = "Usage : solmir-cli " + command_ + " " +
                    synopsis(88 - chars("Usage : solmir-cli " + command_ + " ")) + "\n\n" +
                    wrap(summary_, 96, "", 96) + "\n";
  // Names take a column of 26: "  --soundfont F.sf2" is 19 characters, 19 + 2 ≤ 26, so it is
  // padded to 26; a longer name puts its text on the next line, wrapped to 70.
  const std::size_t column = 26;
  auto entry = [&](const std::string& left, const std::string& help) {
    std::string line = "  " + left;
    if (chars(line) + 2 > column) {
      line += "\n" + std::string(column, ' ');
    } else {
      line += std::string(column - chars(line), ' ');
    }
    return line + wrap(help, 96 - column, std::string(column, ' '), 96 - column) + "\n";
  };
  for (const auto& [title, summary] : groups_) {
    std::string block;
    for (const Entry& s : entries_) {
      if (s.group != title) continue;
      block += entry(s.name + (s.value_name.empty() ? "" : " " + s.value_name), s.help);
    }
    // CLI11's help flag is never an entry, so it is added by hand to the untitled group.
    if (title.empty()) block += entry("-h, --help", "affiche cette aide");
    if (block.empty()) continue;
    out += "\n" + (title.empty() ? std::string() : title + " :\n") + block;
  }
  return out;
}

// ------------------------------------------------------------------ readers of values

std::string refused_value(const std::string& option, const std::string& what,
                          const std::string& text) {
  return "Option " + option + " : il faut " + what + ", reçu \"" + text + "\"";
}

bool has_extension(const std::string& name, const std::string& extension) {
  // Only the name is lowered, and only ASCII capitals, so "CARTE.WAV" matches ".wav"; the
  // extension must be given in lower case.
  if (name.size() < extension.size()) return false;
  for (std::size_t i = 0; i < extension.size(); ++i) {
    char c = name[name.size() - extension.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != extension[i]) return false;
  }
  return true;
}

std::string number_text(double v) {
  return shortest(v);
}

OptionSet::Take whole_number(std::optional<int>& into, int lo, int hi, std::string what) {
  // into is captured by reference and must outlive the parse; bounds are inclusive, and "--program
  // 20.5" is refused because 20.5 is not whole.
  return [&into, lo, hi, what](const std::string& option, const std::string& text) {
    const auto v = parse_number(text);
    if (!v || *v != std::floor(*v) || *v < lo || *v > hi)
      usage_error(refused_value(option, what, text));
    into = static_cast<int>(*v);
  };
}

OptionSet::Take decimal_number(std::optional<double>& into, double lo, double hi,
                               std::string what) {
  return [&into, lo, hi, what](const std::string& option, const std::string& text) {
    const auto v = parse_number(text);
    // Bounds are inclusive: with lo 0, a value of 0 is accepted.
    if (!v || *v < lo || *v > hi) usage_error(refused_value(option, what, text));
    into = *v;
  };
}

OptionSet::Take nonempty_text(std::string& into) {
  return [&into](const std::string& option, const std::string& text) {
    if (text.empty()) usage_error("Option " + option + " : valeur vide");
    into = text;
  };
}

OptionSet::Take one_of(int& into, std::vector<std::string> words, std::string what) {
  return [&into, words, what](const std::string& option, const std::string& text) {
    // Matching is exact and case-sensitive; into gets the index of the first equal word.
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (words[i] == text) {
        into = static_cast<int>(i);
        return;
      }
    }
    usage_error(refused_value(option, what, text));
  };
}

}  // namespace solmir::cli
