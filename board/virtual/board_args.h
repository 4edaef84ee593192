// The virtual board's options on a command line, shared by solmir-carte-virtuelle,
// `solmir-cli ... --port virtual` and `solmir --carte-virtuelle`.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "board/virtual/virtual_board.h"

namespace solmir::board::virt {

// The options, for help texts.
extern const char* const kBoardOptionsUsage;
// The options that take no value.
const std::vector<std::string>& board_flags();

// Takes the board options out of args ("--option value" or "--option=value"), leaving the
// others in order. Pieces go on the card as A, then B, then the demo. Throws
// std::invalid_argument with a French message for a bad value.
BoardOptions take_board_options(std::vector<std::string>& args);

// A card file that exists and may not be written: the board could not keep what is written to
// its card, so the file is refused before the board starts. Gives the French message that
// refuses it (option: the option that named it), or nothing when it may be used.
std::optional<std::string> read_only_card_refusal(const std::string& option,
                                                  const std::filesystem::path& card);

}  // namespace solmir::board::virt
