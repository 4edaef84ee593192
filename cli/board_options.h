// The reader board a command talks to: --port N|CHEMIN|virtual, and with --port virtual the
// options of the virtual board (those of solmir-carte-virtuelle), declared once for every
// board command.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "board/virtual/virtual_board.h"
#include "cli/option_set.h"

namespace solmir::cli {

struct BoardChoice {
  std::string port;
  bool is_virtual = false;
  // The virtual board's options as given, and read.
  std::vector<std::string> options;
  board::virt::BoardOptions parsed;
  // Filled by the parser.
  std::map<std::string, std::string> values;
  std::map<std::string, bool> flags;
};

// What the command does with the virtual card file.
enum class CardUse {
  read,   // reads it only (a read-only file is fine)
  write,  // writes pieces, titles or an erase into it (a read-only file is refused)
};

// Declares --port (required) and the virtual board's options under their own help title;
// their checks read the options into b.parsed and refuse a virtual board's option without
// --port virtual, and a read-only card file that the command would write.
void declare_board(OptionSet& set, BoardChoice& b, CardUse use);

// The help text of --port.
inline constexpr const char* kPortHelp =
    "port de la carte de lecture : un numéro (/dev/ttyACM<n>, sinon /dev/ttyUSB<n> ; COM<n> "
    "sous Windows), le chemin d'un périphérique, ou virtual pour la carte virtuelle dans le "
    "programme";

// Refuses (usage error) a card file that exists and may not be written: it is never replaced.
void refuse_read_only_card(const std::string& option, const std::filesystem::path& card);

}  // namespace solmir::cli
