// The options of params, set-params, eeprom and odometer (the reader board's own settings),
// read and checked before the board is reached; cmd_board_config.cpp runs them.
#pragma once

#include <optional>
#include <string>

#include "cli/board_options.h"
#include "cli/option_set.h"

namespace solmir::cli {

struct ParamsOptions {
  BoardChoice board;
};

struct SetParamsOptions {
  BoardChoice board;
  bool reset = false;
  // --sensor: "all", "first", or the period (1 to 256) as its digits; empty when not given.
  std::string sensor, period;
  // --order and --instruments: the entry of the dialog's list, and the table file it loads.
  std::string order_entry, order_file, instruments_entry, instruments_file;
  std::optional<bool> relays, midi, mute, note_filler;
  std::string midi_out;  // "D9", "TX", or empty
};

struct EepromOptions {
  BoardChoice board;
  int read = 0;              // the address, 0 to 999
  std::optional<int> write;  // the byte, 0 to 255
};

struct OdometerOptions {
  BoardChoice board;
  std::optional<int> set;  // pulses for 5 cm of cardboard, 0 to 255
};

void declare_params(OptionSet& set, ParamsOptions& o);
void declare_set_params(OptionSet& set, SetParamsOptions& o);
void declare_eeprom(OptionSet& set, EepromOptions& o);
void declare_odometer(OptionSet& set, OdometerOptions& o);

}  // namespace solmir::cli
