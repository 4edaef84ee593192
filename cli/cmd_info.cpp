// info: what the card in the reader board holds, as the card information window shows it.
#include <iostream>

#include "app/card_commands.h"
#include "app/form4.h"
#include "board/card_info.h"
#include "cli/board_options.h"
#include "cli/board_session.h"
#include "cli/cli.h"

namespace solmir::cli {
namespace {

struct InfoOptions {
  BoardChoice board;
};

void declare_info(OptionSet& set, InfoOptions& o) {
  declare_board(set, o.board, CardUse::read);
}

// Connects, reads the card information, then settles the link. settle is reached only after a read
// that did not throw.
int run_info(const InfoOptions& o) {
  DirectBoard b(o.board.port, o.board.parsed);
  // A failed connection ends the command with status 1 and an empty message.
  if (!b.connect()) throw CliError{{}, 1};
  board::CardInfo info;
  try {
    info = board::read_card_info(b.link());
  } catch (const board::BoardFailure& e) {
    // A board failure becomes the command's error, carrying its text, with status 1.
    throw CliError{e.what(), 1};
  }
  b.settle();
  // When no card is present, the message goes through the terminal dialogs, and the empty error
  // then gives status 1.
  if (!info.card_present) {
    TerminalDialogs().message(board::kMsgNoCard);
    throw CliError{{}, 1};
  }
  // Fills the card form from the information, then writes its rendered lines to standard output,
  // one per line.
  board::Form4 shown;
  fill_form4(shown, info);
  for (const std::string& line : board::render_form4(shown)) std::cout << line << '\n';
  std::cout.flush();
  return 0;
}

Register info{make_command("info",
                           "Écrit ce que contient la carte dans la carte de lecture, comme la "
                           "fenêtre « Infos sur la carte » : sa taille, les morceaux A et B "
                           "avec leurs tailles et titres, la démo, la place libre.",
                           declare_info, run_info)};

}  // namespace
}  // namespace solmir::cli
