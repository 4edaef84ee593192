// The board firmware's version: the letter the board answers to "VErSO", and the program's own
// version it is compared with.
//
// The exchange: "VErSO" -> one character, the version letter -> a lone LF, sent whether or not
// the letter came. The check has its own short limit (about a second): a board that does not
// answer it is an old or silent one, and the parameters are read all the same.
#pragma once

#include <optional>
#include <string>

#include "board/link.h"

namespace solmir::board {

inline constexpr const char* kProgramVersion = "7.0";
inline constexpr const char* kMsgVersionMismatch =
    "! Les versions Solmir et arduino sont différentes !";
// The limit of the version check, in milliseconds.
inline constexpr int kVersionSilenceMs = 1000;

// The version text of a letter "a" ... "n" ("n" is "7.0"); "inconnue" for any other.
std::string version_text(char letter);

struct Version {
  char letter = 0;
  std::string text() const { return version_text(letter); }
  // The board runs the firmware made for this program ("inconnue" does not).
  bool same_as_program() const { return text() == kProgramVersion; }
};

// Drops what was received, sends "VErSO", waits for the letter within kVersionSilenceMs and
// acknowledges it. Nothing when no character came in time (a status letter "A"-"F" is no
// version letter). Throws BoardSilent (link lost) and BoardStopped.
std::optional<Version> read_version(Link& link);

}  // namespace solmir::board
