// The parameter commands of the reader board as window commands: the acknowledged command
// words, the speed sensor divider, the output order and instrument tables, and the reset of
// every parameter. Each says what it did in the service messages.
#include "app/board_config.h"
#include "app/form1.h"
#include "base/utf8_path.h"
#include "board/params.h"

namespace solmir {

namespace board_config {

void command(Form1& f, board::ParamWord w) {
  board::send_param(*f.link, w);
  f.append_message(board::message_of(w));
}

bool divider(Form1& f, const std::string& diviseur) {
  // The divider travels as one byte: a whole number from 1 to 255, or nothing is sent.
  const auto v = board::parse_whole_number(diviseur);
  if (!v || *v < 1 || *v > 255) {
    f.ports.dialogs.message(board::kBoxDiviseur + diviseur + "\r\n");
    return false;
  }
  board::send_sensor_divider(*f.link, static_cast<std::uint8_t>(*v));
  f.append_message(board::kMsgCapteur);
  return true;
}

bool order_table(Form1& f, board::OrderTable kind, const std::string& path) {
  // The table's notes are ranks in the scale it is for: 29 notes, or 42.
  const bool notes42 = kind == board::OrderTable::table_42_45;
  if (!notes42 && f.mode42.value()) f.mode42.set_value(false);
  if (f.Option32.value()) f.Option32.set_value(false);
  if (notes42 && !f.mode42.value()) f.mode42.set_value(true);
  const auto table = notes42 ? board::read_order_table_42_45(path_from_utf8(path), f.table_notes)
                             : board::read_order_table_29_32(path_from_utf8(path), f.table_notes);
  if (!table) {
    f.ports.dialogs.message(notes42 ? board::kBoxTable4245 : board::kBoxTable2932);
    return false;
  }
  board::send_order_table(*f.link, kind, *table);
  f.append_message(notes42 ? board::kMsgTable4245 : board::kMsgTable2932);
  return true;
}

bool instruments_table(Form1& f, const std::string& path) {
  const auto table = board::read_instrument_table(path_from_utf8(path));
  if (!table) {
    f.ports.dialogs.message(board::kBoxInstrus);
    return false;
  }
  board::send_instruments(*f.link, *table);
  f.append_message(board::kMsgInstrusPerso);
  return true;
}

void no_instruments(Form1& f) {
  board::send_instruments(*f.link, std::vector<std::uint8_t>(10, 0));
  f.append_message(board::kMsgAucunInstru);
}

}  // namespace board_config

namespace {

// One step as a window command of its own: the board settings run meanwhile, and a failure
// is said in the service messages.
template <class Step>
auto as_command(Form1& f, Step step) {
  ActivityScope busy(f, Activity::board_settings);
  if constexpr (std::is_void_v<decltype(step())>) {
    f.run_exchange(step);
  } else {
    bool sent = false;
    f.run_exchange([&] { sent = step(); });
    return sent;
  }
}

}  // namespace

void Form1::param_command(board::ParamWord w) {
  as_command(*this, [&] { board_config::command(*this, w); });
}

void Form1::efface_table_F9() {
  param_command(board::ParamWord::clear_order_table);
}
void Form1::tachydef_F9() {
  param_command(board::ParamWord::sensor_both_pins);
}
void Form1::tachy2_F9() {
  param_command(board::ParamWord::sensor_first_pin);
}
void Form1::tachy4_F9() {
  param_command(board::ParamWord::sensor_every_edge);
}
void Form1::efface_table_instrus_F9() {
  param_command(board::ParamWord::standard_instruments);
}
void Form1::active_nf_F9() {
  param_command(board::ParamWord::note_filler_on);
}
void Form1::desactive_nf_F9() {
  param_command(board::ParamWord::note_filler_off);
}
void Form1::cde_relais_midi_F9() {
  param_command(board::ParamWord::relays_and_midi);
}
void Form1::cde_relais_seuls_F9() {
  param_command(board::ParamWord::relays_only);
}
void Form1::cde_mute_relais_RF_F9() {
  param_command(board::ParamWord::mute_relays);
}
void Form1::cde_midi_seul_F9() {
  param_command(board::ParamWord::midi_only);
}
void Form1::cde_mute_midi_RF_F9() {
  param_command(board::ParamWord::mute_midi);
}
void Form1::cde_mute_relais_midi_RF_F9() {
  param_command(board::ParamWord::mute_relays_and_midi);
}
void Form1::sortie_midi_D9_F9() {
  param_command(board::ParamWord::midi_out_d9);
}
void Form1::sortie_midi_TX_F9() {
  param_command(board::ParamWord::midi_out_tx);
}

bool Form1::prog_div(const std::string& diviseur) {
  return as_command(*this, [&] { return board_config::divider(*this, diviseur); });
}

bool Form1::ordre_sorties_29_32_F9(const std::string& path) {
  return as_command(*this, [&] {
    return board_config::order_table(*this, board::OrderTable::table_29_32, path);
  });
}

bool Form1::ordre_sorties_42_F9(const std::string& path) {
  return as_command(*this, [&] {
    return board_config::order_table(*this, board::OrderTable::table_42_45, path);
  });
}

bool Form1::table_instruments_F9(const std::string& path) {
  return as_command(*this, [&] { return board_config::instruments_table(*this, path); });
}

void Form1::Aucun_instrument_F9() {
  as_command(*this, [&] { board_config::no_instruments(*this); });
}

void Form1::init_params_click() {
  ActivityScope busy(*this, Activity::board_settings);
  run_exchange([this] {
    // Closing the dialog says so in the service messages.
    form9.window.hide();
    board::reset_params(*link);
    append_message(board::kMsgReinit);
    board_config::open_dialog(*this);
  });
}

}  // namespace solmir
