// The steps of the board configuration's window commands: each reads what it needs from the
// window, runs one exchange of board/params.h or board/utilities.h and applies its result
// (the dialog's controls, the record of what the board holds, the service messages). The
// handlers of Form1 run one step inside Form1::run_exchange; the parameter dialog's validation
// and its reset run several in one. Each throws BoardFailure.
#pragma once

#include <optional>
#include <string>

#include "board/params.h"
#include "board/version.h"

namespace solmir {

class Form1;

namespace board_config {

// The word, "A", then its message in the service messages.
void command(Form1& f, board::ParamWord w);
// The commands with data. Each returns false when nothing was sent: a value or a file refused
// (said in a message box).
bool divider(Form1& f, const std::string& diviseur);
// The output order table of a file, for 29/32 notes or for 42/45 (the scale boxes follow it).
bool order_table(Form1& f, board::OrderTable kind, const std::string& path);
bool instruments_table(Form1& f, const std::string& path);
void no_instruments(Form1& f);

// The version check: the dialog's caption, the version it shows, the mismatch warning.
void check_version(Form1& f);
// The read-back: the dialog's controls and the record of what the board holds.
void read_back(Form1& f);
// "Paramètres": places the dialog, checks the version, reads the parameters, shows it.
void open_dialog(Form1& f);

}  // namespace board_config
}  // namespace solmir
