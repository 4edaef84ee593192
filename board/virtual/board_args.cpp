/*
 * Takes the virtual board's options out of a command line and turns them into a BoardOptions,
 * leaving every other argument in its original order. Each argument is matched against the flag
 * list from board_flags and the valued list in take_board_options; number and piece check each
 * value and throw std::invalid_argument with a French message. Titles are applied only after all
 * arguments are read, and pieces are then ordered A, B, demo. A card file is refused separately by
 * read_only_card_refusal before the board starts.
 */
#include "board/virtual/board_args.h"

#include <algorithm>
#include <stdexcept>

#include "base/file_write.h"
#include "base/text.h"
#include "base/utf8_path.h"

namespace solmir::board::virt {

const char* const kBoardOptionsUsage =
    "[--card FICHIER] [--size-code 0..9] [--no-card] [--empty]\n"
    "        [--piece-a N[:29|32|42]] [--piece-b N[:29|32|42]] [--demo N]\n"
    "        [--title-a TITRE] [--title-b TITRE] [--version-letter L|none] [--odometer N]\n"
    "        [--slow] [--pace-link] [--card-timing] [--answer-delay MS]\n"
    "        [--silent-after-lines N] [--disconnect-after-lines N]\n"
    "        [--wrong-answer-at K] [--wrong-answer TEXTE] [--defective] [--defect-at-step S]";

// This list and the valued list in take_board_options decide which arguments are taken; a name in
// neither list is left in args even if a branch below handles it.
const std::vector<std::string>& board_flags() {
  static const std::vector<std::string> flags = {"--no-card",   "--empty",       "--slow",
                                                 "--pace-link", "--card-timing", "--defective"};
  return flags;
}

namespace {

int number(const std::string& option, const std::string& text, int lo, int hi) {
  std::size_t used = 0;
  int v = 0;
  try {
    // std::stoi skips leading spaces and stops at the first non-digit, so `used` is how many
    // characters it consumed.
    v = std::stoi(text, &used);
  } catch (const std::logic_error&) {
    // Not a number, or beyond an int: refused below.
    used = 0;
  }
  // The whole text must be consumed: "12x" stops after 2 of 3 characters and is refused, and "" or
  // "abc" leave used at 0; values outside lo..hi are refused the same way.
  if (used == 0 || used != text.size() || v < lo || v > hi)
    throw std::invalid_argument("Option " + option + " : nombre de " + std::to_string(lo) + " à " +
                                std::to_string(hi) + " attendu, reçu \"" + text + "\"");
  return v;
}

// "N" or "N:F": "120:42" gives 120 records in notes42. Without a colon, substr(0, npos) is the
// whole text and the format keeps the PieceSpec default.
PieceSpec piece(const std::string& option, const std::string& text, Slot slot) {
  PieceSpec p;
  p.slot = slot;
  const auto colon = text.find(':');
  p.count = number(option, text.substr(0, colon), 0, 99999);
  if (colon != std::string::npos) {
    const std::string f = text.substr(colon + 1);
    // "27" and "27/29" are the same layout as "29".
    if (f == "29" || f == "27" || f == "27/29") {
      p.format = Format::notes29;
    } else if (f == "32") {
      p.format = Format::notes32;
    } else if (f == "42") {
      p.format = Format::notes42;
    } else {
      throw std::invalid_argument("Option " + option + " : format 29, 32 ou 42 attendu, reçu \"" +
                                  f + "\"");
    }
  }
  return p;
}

}  // namespace

BoardOptions take_board_options(std::vector<std::string>& args) {
  // These options take a value, either after "=" or as the next argument.
  static const std::vector<std::string> valued = {"--card",
                                                  "--size-code",
                                                  "--piece-a",
                                                  "--piece-b",
                                                  "--demo",
                                                  "--title-a",
                                                  "--title-b",
                                                  "--version-letter",
                                                  "--odometer",
                                                  "--answer-delay",
                                                  "--silent-after-lines",
                                                  "--disconnect-after-lines",
                                                  "--wrong-answer-at",
                                                  "--wrong-answer",
                                                  "--defect-at-step"};
  BoardOptions o;
  // Titles are kept aside and put on the pieces after the loop, so --title-a works before or after
  // --piece-a.
  std::string title_a, title_b;
  bool has_title_a = false, has_title_b = false;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    bool inline_value = false;
    // Only "--name=value" is split; the name alone is then looked up. An argument left in `rest`
    // keeps its original text, "=value" included.
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inline_value = true;
    }
    const bool is_flag =
        std::find(board_flags().begin(), board_flags().end(), name) != board_flags().end();
    const bool is_valued = std::find(valued.begin(), valued.end(), name) != valued.end();
    if (!is_flag && !is_valued) {
      rest.push_back(args[i]);
      continue;
    }
    if (is_valued && !inline_value) {
      // A valued option at the end of the line has nothing to take, so it is refused instead of
      // reading past args.
      if (i + 1 >= args.size())
        throw std::invalid_argument("Option " + name + " : valeur manquante");
      value = args[++i];
    }
    if (name == "--card") {
      o.card_file = value;
    } else if (name == "--size-code") {
      o.size_code = number(name, value, 0, 9);
      o.size_code_given = true;
    } else if (name == "--no-card") {
      // Same effect as --size-code 0. Options are applied in order, so whichever of the two comes
      // last wins.
      o.size_code = 0;
      o.size_code_given = true;
    } else if (name == "--empty") {
      o.empty_card = true;
    } else if (name == "--piece-a") {
      o.pieces.push_back(piece(name, value, 'A'));
    } else if (name == "--piece-b") {
      o.pieces.push_back(piece(name, value, 'B'));
    } else if (name == "--demo") {
      // The demo always uses the 29-note layout and gets an empty title; titles are only applied
      // to A and B below.
      o.pieces.push_back(PieceSpec{'D', Format::notes29, number(name, value, 0, 99999), {}});
    } else if (name == "--title-a") {
      title_a = value;
      has_title_a = true;
    } else if (name == "--title-b") {
      title_b = value;
      has_title_b = true;
    } else if (name == "--version-letter") {
      if (value == "none") {
        o.version_letter = 0;
      } else if (value.size() == 1) {
        o.version_letter = value[0];
      } else {
        throw std::invalid_argument("Option --version-letter : une lettre ou none attendu");
      }
    } else if (name == "--odometer") {
      o.odometer = static_cast<std::uint8_t>(number(name, value, 0, 255));
    } else if (name == "--slow") {
      o.pace_link = o.card_timing = true;
    } else if (name == "--pace-link") {
      o.pace_link = true;
    } else if (name == "--card-timing") {
      o.card_timing = true;
    } else if (name == "--answer-delay") {
      o.answer_delay_ms = number(name, value, 0, 600000);
    } else if (name == "--silent-after-lines") {
      o.silent_after_lines = number(name, value, 0, 1 << 30);
    } else if (name == "--disconnect-after-lines") {
      o.disconnect_after_lines = number(name, value, 0, 1 << 30);
    } else if (name == "--wrong-answer-at") {
      o.wrong_answer_at = number(name, value, 1, 1 << 30);
    } else if (name == "--wrong-answer") {
      o.wrong_answer = value;
    } else if (name == "--defective") {
      o.defective = true;
    } else if (name == "--defect-at-step") {
      o.defect_at_step = number(name, value, 1, 51);
    }
  }
  // stable_sort keeps pieces of the same slot in the order given; any slot other than A or B ranks
  // last.
  std::stable_sort(o.pieces.begin(), o.pieces.end(), [](const PieceSpec& a, const PieceSpec& b) {
    auto rank = [](Slot s) { return s == 'A' ? 0 : s == 'B' ? 1 : 2; };
    return rank(a.slot) < rank(b.slot);
  });
  for (PieceSpec& p : o.pieces) {
    // Every A piece gets the title, whichever --piece-a it came from; the UTF-8 text is converted
    // to Latin-1, the card's character set.
    if (p.slot == 'A' && has_title_a) p.title = utf8_to_latin1(title_a);
    if (p.slot == 'B' && has_title_b) p.title = utf8_to_latin1(title_b);
  }
  // args is replaced only after every option is parsed, so an exception leaves the caller's args
  // unchanged.
  args = std::move(rest);
  return o;
}

std::optional<std::string> read_only_card_refusal(const std::string& option,
                                                  const std::filesystem::path& card) {
  // An empty path, or a file that is not read-only, gives no refusal.
  if (card.empty() || !is_read_only_file(card)) return std::nullopt;
  return "Option " + option +
         " : le fichier de la carte est en lecture seule, il ne sera pas remplacé : " +
         utf8_from_path(card);
}

}  // namespace solmir::board::virt
