#include "board/version.h"

#include "board/commands.h"

namespace solmir::board {

std::string version_text(char letter) {
  static const char* const table[] = {"3.1", "3.2", "3.3", "4.0", "4.1", "5.0", "5.1",
                                      "5.2", "5.3", "5.4", "6.0", "6.1", "6.2", "7.0"};
  if (letter >= 'a' && letter <= 'n') return table[letter - 'a'];
  return "inconnue";
}

std::optional<Version> read_version(Link& link) {
  link.discard_buffers();
  link.send_word(cmd::VErSO);
  std::optional<Version> v;
  try {
    v = Version{link.wait_char(kVersionSilenceMs)};
  } catch (const BoardSilent& e) {
    // Silence is an answer here (no version); a port that went away is not.
    if (e.link_lost) throw;
  }
  link.send_lf();
  return v;
}

}  // namespace solmir::board
