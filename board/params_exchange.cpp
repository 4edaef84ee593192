// The exchanges over the reader board's parameters: the read-back of the seven bytes, the
// one-word commands, the commands with data lines and the reset.
#include <utility>

#include "base/numbers.h"
#include "board/commands.h"
#include "board/params.h"

namespace solmir::board {

const char* name_of(OrderTable t) {
  switch (t) {
    case OrderTable::table_29_32:
      return kTable2932;
    case OrderTable::table_42_45:
      return kTable4245;
    default:
      return kDefaut;
  }
}

const char* name_of(Instruments i) {
  switch (i) {
    case Instruments::custom:
      return kListePerso;
    case Instruments::none:
      return kAucun;
    default:
      return kDefaut;
  }
}

const char* name_of(MidiOutput o) {
  return o == MidiOutput::tx ? kTX : kD9;
}

// Positions are 1-based, and a position past the end of the answer reads as 0xFF. A short answer
// therefore decodes as defaults: an empty one gives both_pins with period 1, the standard order
// table, standard instruments, the note filler off, commands {true, true, false} and output d9.
BoardParams decode_params(std::string_view bytes) {
  auto byte = [bytes](std::size_t i) -> unsigned {
    return i <= bytes.size() ? static_cast<unsigned char>(bytes[i - 1]) : 0xFFu;
  };
  BoardParams p;
  switch (byte(1)) {
    case 0xFF:
      p.sensor = Sensor{SensorMode::both_pins, 1};
      break;
    case 0x55:
      p.sensor = Sensor{SensorMode::first_pin, 1};
      break;
    case 0xAA:
      p.sensor = Sensor{SensorMode::period, 1};
      break;
    // Example: byte 2 = 3 gives period 4. The largest byte, 0xFF, gives 256, the top of what
    // period_value accepts.
    case 0x99:
      // One rising edge out of n: the board keeps n - 1.
      p.sensor = Sensor{SensorMode::period, static_cast<int>(byte(2)) + 1};
      break;
    default:
      break;
  }
  // Any value that no case lists leaves the field empty. read_params treats that as an unknown
  // answer.
  switch (byte(3)) {
    case 0xFF:
      p.order_table = OrderTable::standard;
      break;
    case 0x64:
      p.order_table = OrderTable::table_29_32;
      break;
    case 0x44:
      p.order_table = OrderTable::table_42_45;
      break;
    default:
      break;
  }
  switch (byte(4)) {
    case 0xFF:
      p.instruments = Instruments::standard;
      break;
    case 0x4F:
      p.instruments = Instruments::custom;
      break;
    case 0x63:
      p.instruments = Instruments::none;
      break;
    default:
      break;
  }
  // Every byte other than 0xFF, including 0, turns the filler on. A missing byte5 reads as 0xFF,
  // so the filler stays off.
  p.note_filler = byte(5) != 0xFF;
  struct Known {
    unsigned value;
    Commands commands;
  };
  // Each known byte 6 value sets all three command flags at once. Every entry has relays or midi
  // set, so commands_word finds a word for each decoded value.
  static constexpr Known kCommands[] = {{0xFF, {true, true, false}}, {0x55, {true, false, false}},
                                        {0x33, {true, false, true}}, {0xAA, {false, true, false}},
                                        {0x77, {false, true, true}}, {0x99, {true, true, true}}};
  // The values are distinct, so at most one entry matches. An unlisted value leaves commands
  // empty.
  for (const Known& k : kCommands)
    if (byte(6) == k.value) p.commands = k.commands;
  if (byte(7) == 0xFF) p.midi_output = MidiOutput::d9;
  if (byte(7) == 0xAA) p.midi_output = MidiOutput::tx;
  return p;
}

// Builds ten "key : value" lines, and an empty optional gives an empty value. The two edge flags
// read 1,1 for both_pins, 1,0 for first_pin, and 0,0 for period or no sensor. periode is filled
// only in period mode.
std::vector<std::string> render_params(const BoardParams& p) {
  const bool first = p.sensor && p.sensor->mode != SensorMode::period;
  const bool both = p.sensor && p.sensor->mode == SensorMode::both_pins;
  const std::string period =
      p.sensor && p.sensor->mode == SensorMode::period ? std::to_string(p.sensor->period) : "";
  // Missing commands are shown as three zeros, the same as all flags off.
  const Commands c = p.commands.value_or(Commands{false, false, false});
  auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
  return {
      "tous_fronts_1 : " + flag(first),
      "tous_fronts_2 : " + flag(both),
      "periode : " + period,
      std::string("ordre_sorties : ") + (p.order_table ? name_of(*p.order_table) : ""),
      std::string("instruments : ") + (p.instruments ? name_of(*p.instruments) : ""),
      "note_filler : " + flag(p.note_filler),
      "relais : " + flag(c.relays),
      "midi : " + flag(c.midi),
      "mute_rf : " + flag(c.mute),
      std::string("sortie_midi : ") + (p.midi_output ? name_of(*p.midi_output) : ""),
  };
}

namespace {

// The exchange of the read-back: its 7 bytes, acknowledged, back in one-character mode.
std::string read_param_bytes(Link& link) {
  // The answer is taken as one 7-character text after NUuLL and LEcPA.
  link.discard_buffers();
  link.send_word(cmd::NUuLL);
  link.send_word(cmd::LEcPA);
  link.begin_text(7);
  std::string answer;
  try {
    answer = link.wait_text();
  } catch (const BoardFailure&) {
    // The link leaves text mode before the failure goes on, so a failed read also ends back in
    // one-character mode.
    link.end_text();
    throw;
  }
  // The answer is acknowledged with an LF before the link leaves text mode.
  link.send_lf();
  link.end_text();
  return answer;
}

}  // namespace

// Bytes 2 and 5 are accepted with any value. Only bytes 1, 3, 4, 6 and 7 are checked, in that
// order, and the first unknown one is reported.
BoardParams read_params(Link& link) {
  const std::string answer = read_param_bytes(link);
  const BoardParams p = decode_params(answer);
  // A byte of a value the board never gives: these are not its parameters.
  const std::pair<bool, std::size_t> known[] = {{p.sensor.has_value(), 1},
                                                {p.order_table.has_value(), 3},
                                                {p.instruments.has_value(), 4},
                                                {p.commands.has_value(), 6},
                                                {p.midi_output.has_value(), 7}};
  // A position missing from a short answer decodes as 0xFF, which is a known value for each
  // checked byte. So answer[i - 1] is only read for a byte the answer actually holds.
  for (const auto& [ok, i] : known)
    if (!ok)
      throw UnexpectedAnswer(describe_answer(answer[i - 1]) + " pour l'octet " + std::to_string(i) +
                             " des paramètres");
  return p;
}

// This is the same exchange without the check. Unknown bytes stay as empty fields, which
// render_params shows as empty values.
BoardParams read_params_keeping_unknown(Link& link) {
  return decode_params(read_param_bytes(link));
}

std::string_view word_of(ParamWord w) {
  switch (w) {
    case ParamWord::clear_order_table:
      return cmd::EFsOR;
    case ParamWord::sensor_both_pins:
      return cmd::TAChD;
    case ParamWord::sensor_first_pin:
      return cmd::TACh2;
    case ParamWord::sensor_every_edge:
      return cmd::TACh4;
    case ParamWord::standard_instruments:
      return cmd::EFiNS;
    case ParamWord::note_filler_on:
      return cmd::NFmON;
    case ParamWord::note_filler_off:
      return cmd::NFmOF;
    case ParamWord::relays_and_midi:
      return cmd::CDeRM;
    case ParamWord::relays_only:
      return cmd::CDeRE;
    case ParamWord::mute_relays:
      return cmd::MUtRE;
    case ParamWord::midi_only:
      return cmd::CDeMI;
    case ParamWord::mute_midi:
      return cmd::MUtMI;
    case ParamWord::mute_relays_and_midi:
      return cmd::MUtRM;
    case ParamWord::midi_out_d9:
      return cmd::SMiD9;
    case ParamWord::midi_out_tx:
      return cmd::SMiTX;
  }
  // Reached only for a value outside the listed enumerators.
  return cmd::NUuLL;
}

const char* message_of(ParamWord w) {
  switch (w) {
    case ParamWord::clear_order_table:
      return kMsgEffaceTable;
    case ParamWord::sensor_both_pins:
    case ParamWord::sensor_first_pin:
    case ParamWord::sensor_every_edge:
      // The three sensor words share one message.
      return kMsgCapteur;
    case ParamWord::standard_instruments:
      return kMsgInstrusDefaut;
    case ParamWord::note_filler_on:
      return kMsgNfOn;
    case ParamWord::note_filler_off:
      return kMsgNfOff;
    case ParamWord::relays_and_midi:
      return kMsgRelaisMidi;
    case ParamWord::relays_only:
      return kMsgRelaisSeuls;
    case ParamWord::mute_relays:
      return kMsgMuteRelais;
    case ParamWord::midi_only:
      return kMsgMidiSeul;
    case ParamWord::mute_midi:
      return kMsgMuteMidi;
    case ParamWord::mute_relays_and_midi:
      return kMsgMuteRelaisMidi;
    case ParamWord::midi_out_d9:
      return kMsgSortieD9;
    case ParamWord::midi_out_tx:
      return kMsgSortieTX;
  }
  return "";
}

// Mute alone, with neither relays nor midi, has no word. Example: {relays true, midi false, mute
// true} gives mute_relays.
std::optional<ParamWord> commands_word(const Commands& c) {
  if (c.relays && c.midi)
    return c.mute ? ParamWord::mute_relays_and_midi : ParamWord::relays_and_midi;
  if (c.relays) return c.mute ? ParamWord::mute_relays : ParamWord::relays_only;
  if (c.midi) return c.mute ? ParamWord::mute_midi : ParamWord::midi_only;
  return std::nullopt;
}

std::optional<ParamWord> sensor_word(const Sensor& s) {
  switch (s.mode) {
    case SensorMode::both_pins:
      return ParamWord::sensor_both_pins;
    case SensorMode::first_pin:
      return ParamWord::sensor_first_pin;
    default:
      // A period longer than 1 has no single word here. The sensor command that carries a byte is
      // send_sensor_divider.
      if (s.period == 1) return ParamWord::sensor_every_edge;
      return std::nullopt;
  }
}

namespace {

// The word, its "A", then each line of 5 bytes (the last padded with zeros) and its own "A".
void with_data(Link& link, std::string_view word, const std::vector<std::uint8_t>& bytes) {
  link.send_word(word);
  link.wait_letter("A");
  // Example: 7 bytes go out as two lines, bytes 0 to 4, then bytes 5 and 6 followed by three
  // zeros. The 35-byte 29/32 table makes 7 lines. An empty vector sends only the word and waits
  // for its one "A".
  for (std::size_t i = 0; i < bytes.size(); i += 5) {
    std::string line;
    for (std::size_t k = i; k < i + 5; ++k)
      line += static_cast<char>(k < bytes.size() ? bytes[k] : 0);
    link.send_line(line);
    link.wait_letter("A");
  }
  // The rest comes only after the last "A", as in send_param and reset_params.
  link.rest(kParamSettleMs);
}

}  // namespace

void send_param(Link& link, ParamWord w) {
  link.send_word(word_of(w));
  link.wait_letter("A");
  link.rest(kParamSettleMs);
}

void send_sensor_divider(Link& link, std::uint8_t divider) {
  // The single divider byte is padded to one full line of five.
  with_data(link, cmd::TAChX, {divider, 0, 0, 0, 0});
}

void send_order_table(Link& link, OrderTable which, const std::vector<std::uint8_t>& table) {
  // Only table_42_45 uses PRSOR. Every other value, standard included, sends PRsOR.
  with_data(link, which == OrderTable::table_42_45 ? cmd::PRSOR : cmd::PRsOR, table);
}

void send_instruments(Link& link, const std::vector<std::uint8_t>& ten) {
  with_data(link, cmd::INsTR, ten);
}

// Same shape as send_param, using the parameter reset word.
void reset_params(Link& link) {
  link.send_word(cmd::INiPA);
  link.wait_letter("A");
  link.rest(kParamSettleMs);
}

std::optional<int> period_value(const std::string& text) {
  const auto n = parse_number(text);
  // The range is checked before the int cast, so the cast never overflows. Example: "4" gives 4,
  // while "4.5", "0" and "257" give nothing.
  if (!n || *n < 1 || *n > 256 || *n != static_cast<double>(static_cast<int>(*n)))
    return std::nullopt;
  return static_cast<int>(*n);
}

}  // namespace solmir::board
