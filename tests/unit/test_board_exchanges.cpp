// The board's configuration exchanges as functions over the link, against the virtual board in
// the process (virtual time), without a window: the version check, the parameter read-back, the
// parameter commands and table uploads, the odometer and the EEPROM. Each table gives what the
// board answers and the typed result, silence, a lost port and garbage included.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "base/std_event_loop.h"
#include "board/link.h"
#include "board/params.h"
#include "board/utilities.h"
#include "board/version.h"
#include "board/virtual/virtual_serial_port.h"
#include "tests/support/scripted_port.h"

namespace solmir {
namespace {

using board::BoardParams;
using board::virt::BoardOptions;

// A link open on the virtual board, on virtual time.
struct Exchange {
  // Opens the port under the name "0" and resets the board before any case runs. The expected line
  // lists in the tests start with the case's own words, so the reset exchange never appears in
  // them.
  explicit Exchange(BoardOptions o = {}) : port(loop, std::move(o)), link(port, loop) {
    port.open("0");
    link.reset_board();
  }
  board::virt::VirtualBoard& board() { return port.board(); }
  std::int64_t now() { return loop.uptime_ms(); }
  // Declared before the port and the link, which both take it by reference: members are built in
  // declaration order, so the loop exists before they are. Every limit check in this file reads
  // elapsed time from this loop's uptime_ms.
  StdEventLoop loop{true};
  board::virt::VirtualSerialPort port;
  board::Link link;
};

// How an exchange ended: its result, or the failure it threw.
enum class Ending { result, silent, lost, unexpected };

// Runs f and sorts its outcome into an Ending. Only BoardSilent and UnexpectedAnswer are caught.
// Any other exception, such as std::out_of_range, reaches the test itself. message is written only
// for an unexpected answer and keeps its old contents otherwise.
template <class F>
Ending ending_of(F&& f, std::string* message = nullptr) {
  try {
    f();
    return Ending::result;
  } catch (const board::BoardSilent& e) {
    // The same exception type covers both cases: link_lost tells a port that went away from a
    // board that only stayed quiet.
    return e.link_lost ? Ending::lost : Ending::silent;
  } catch (const board::UnexpectedAnswer& e) {
    if (message) *message = e.what();
    return Ending::unexpected;
  }
}

// A link on a port whose arrivals a case schedules (virtual time), for devices the virtual
// board is not: a modem, a GPS, a loop-back.
struct Scripted {
  // Declared first for the same reason as in Exchange: the port and the link hold a reference to
  // it.
  StdEventLoop loop{true};
  test::ScriptedPort port{loop};
  board::Link link{port, loop};
};

// What such devices send, every 100 ms from the start: the command is written at once.
std::vector<std::pair<std::string, int>> every_100ms(const std::string& bytes) {
  std::vector<std::pair<std::string, int>> v;
  // 100 arrivals, at 100, 200, … 10000 ms, so the device is still sending long after a wait's
  // limit would have ended it.
  for (int t = 100; t <= 10000; t += 100) v.emplace_back(bytes, t);
  return v;
}
// A GPS sentence; its first byte, "$", is what the expected error messages later quote.
const std::string kNmea = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";

// The faults of the virtual board a case can ask for.
struct Fault {
  // -1 leaves the fault off, 0 starts it at once; apply copies these three numbers as they are.
  int silent_after_lines = -1;
  int disconnect_after_lines = -1;
  int wrong_answer_at = 0;
  std::string wrong_answer;
  void apply(BoardOptions& o) const {
    o.silent_after_lines = silent_after_lines;
    o.disconnect_after_lines = disconnect_after_lines;
    o.wrong_answer_at = wrong_answer_at;
    // An empty wrong_answer leaves the option's own default in place rather than clearing it.
    if (!wrong_answer.empty()) o.wrong_answer = wrong_answer;
  }
};

// Silent from the first line the board receives.
Fault silent() {
  Fault f;
  f.silent_after_lines = 0;
  return f;
}
// Disconnects as the first line arrives, so the exchange ends as a lost port, not as silence.
Fault lost() {
  Fault f;
  f.disconnect_after_lines = 0;
  return f;
}
// Replaces answer number at (1 by default) with these bytes; the other two faults stay off.
Fault garbage(std::string answer, int at = 1) {
  return Fault{-1, -1, at, std::move(answer)};
}

// ---------------------------------------------------------------- version

struct VersionCase {
  const char* name;
  char letter;  // what the board answers (0: nothing)
  Fault fault;
  Ending ending;
  std::optional<std::string> version;  // the version text, when a letter came
  bool same_as_program;
};

// Worked examples from the table below: 'n' gives "7.0", the program's own version; 'm' gives
// "6.2"; 'a' gives "3.1". A letter that names no version, a capital among them, gives "inconnue".
// A status letter, no answer, or a silent board gives no version at all.
TEST(ReadVersion, EachAnswerGivesItsVersion) {
  const VersionCase cases[] = {
      {"the program's own", 'n', {}, Ending::result, "7.0", true},
      {"an older firmware", 'm', {}, Ending::result, "6.2", false},
      {"the first letter", 'a', {}, Ending::result, "3.1", false},
      {"a letter of no version", 'z', {}, Ending::result, "inconnue", false},
      {"a capital is another letter", 'N', {}, Ending::result, "inconnue", false},
      // A status letter is no version letter: the check ends at its limit without one.
      {"a status letter", 'B', {}, Ending::result, std::nullopt, false},
      {"no answer", 0, {}, Ending::result, std::nullopt, false},
      {"a silent board", 'n', silent(), Ending::result, std::nullopt, false},
      {"garbage", 'n', garbage("\x01"), Ending::result, "inconnue", false},
      {"the port goes away", 'n', lost(), Ending::lost, std::nullopt, false},
  };
  for (const VersionCase& c : cases) {
    BoardOptions o;
    // A zero letter makes the board send nothing back to the version word.
    o.version_letter = c.letter;
    c.fault.apply(o);
    Exchange x(o);
    std::optional<board::Version> v;
    const auto start = x.now();
    EXPECT_EQ(ending_of([&] { v = board::read_version(x.link); }), c.ending) << c.name;
    // Failing cases stop here: they produce no version to compare.
    if (c.ending != Ending::result) continue;
    ASSERT_EQ(v.has_value(), c.version.has_value()) << c.name;
    if (v) {
      EXPECT_EQ(v->text(), *c.version) << c.name;
      EXPECT_EQ(v->same_as_program(), c.same_as_program) << c.name;
      // A letter that comes ends the wait at once, well under the silence limit.
      EXPECT_LT(x.now() - start, 100) << c.name;
    } else {
      // Its own limit, about a second, whatever else arrived.
      EXPECT_GE(x.now() - start, board::kVersionSilenceMs) << c.name;
      // With no letter, the wait lasts its whole limit, from kVersionSilenceMs to less than 100 ms
      // past it.
      EXPECT_LT(x.now() - start, board::kVersionSilenceMs + 100) << c.name;
    }
    // The acknowledgement goes out whether or not the letter came.
    if (c.fault.silent_after_lines < 0) {
      EXPECT_EQ(x.board().lines(), (std::vector<std::string>{"VErSO", ""})) << c.name;
    }
  }
}

// ---------------------------------------------------------------- read-back

using Bytes = std::array<std::uint8_t, 7>;

// Builds the expected BoardParams field by field, so each table row reads in the order the
// struct's fields are compared.
BoardParams params(std::optional<board::Sensor> sensor, std::optional<board::OrderTable> order,
                   std::optional<board::Instruments> instruments, bool note_filler,
                   std::optional<board::Commands> commands, std::optional<board::MidiOutput> out) {
  BoardParams p;
  p.sensor = sensor;
  p.order_table = order;
  p.instruments = instruments;
  p.note_filler = note_filler;
  p.commands = commands;
  p.midi_output = out;
  return p;
}

// Byte 2 holds the period minus one, as the rows show: 0x00 gives 1, 0x04 gives 5 and 0xFF gives
// 256. It counts only when byte 1 selects the period mode (0x99 or 0xAA here).
TEST(ReadParams, EachByteGivesItsSetting) {
  using board::Commands;
  using board::Instruments;
  using board::MidiOutput;
  using board::OrderTable;
  using board::Sensor;
  using board::SensorMode;
  const struct {
    const char* name;
    Bytes bytes;
    BoardParams expected;
  } cases[] = {
      {"every parameter at its default",
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       params(Sensor{SensorMode::both_pins, 1}, OrderTable::standard, Instruments::standard, false,
              Commands{true, true, false}, MidiOutput::d9)},
      {"a period of 5, tables loaded, MIDI muted, TX",
       {0x99, 0x04, 0x64, 0x4F, 0x00, 0x77, 0xAA},
       params(Sensor{SensorMode::period, 5}, OrderTable::table_29_32, Instruments::custom, true,
              Commands{false, true, true}, MidiOutput::tx)},
      {"period 1, 42-45 table, no instrument, relays muted",
       {0xAA, 0x00, 0x44, 0x63, 0xFF, 0x33, 0xFF},
       params(Sensor{SensorMode::period, 1}, OrderTable::table_42_45, Instruments::none, false,
              Commands{true, false, true}, MidiOutput::d9)},
      {"the largest period",
       {0x99, 0xFF, 0xFF, 0xFF, 0xFF, 0x55, 0xFF},
       params(Sensor{SensorMode::period, 256}, OrderTable::standard, Instruments::standard, false,
              Commands{true, false, false}, MidiOutput::d9)},
      {"the first pin, everything muted",
       {0x55, 0x00, 0xFF, 0xFF, 0xFF, 0x99, 0xFF},
       params(Sensor{SensorMode::first_pin, 1}, OrderTable::standard, Instruments::standard, false,
              Commands{true, true, true}, MidiOutput::d9)},
      // Any value but 0xFF turns the note filler on; byte 2 counts only for a period.
      {"MIDI only",
       {0xFF, 0x12, 0xFF, 0xFF, 0x01, 0xAA, 0xFF},
       params(Sensor{SensorMode::both_pins, 1}, OrderTable::standard, Instruments::standard, true,
              Commands{false, true, false}, MidiOutput::d9)},
  };
  for (const auto& c : cases) {
    Exchange x;
    // The seven bytes the virtual board will send back.
    x.board().params() = c.bytes;
    BoardParams got;
    EXPECT_EQ(ending_of([&] { got = board::read_params(x.link); }), Ending::result) << c.name;
    EXPECT_EQ(got, c.expected) << c.name;
    // Two words, then one empty line that acknowledges the seven bytes.
    EXPECT_EQ(x.board().lines(), (std::vector<std::string>{"NUuLL", "LEcPA", ""})) << c.name;
    // After the read-back the link must be back in one-character mode, or later single-letter
    // answers would be held as text.
    EXPECT_FALSE(x.link.reception_texte) << c.name;
  }
}

// A silent board, a lost port and a short answer must each end the same way in every run.
TEST(ReadParams, SilenceALostPortAndAShortAnswerAreFailures) {
  const struct {
    const char* name;
    Fault fault;
    Ending ending;
  } cases[] = {
      {"silent", silent(), Ending::silent},
      {"lost", lost(), Ending::lost},
      // Five bytes where seven are due: the answer never completes.
      {"short answer", garbage("\xFF\xFF\xFF\xFF\xFF"), Ending::silent},
  };
  for (const auto& c : cases) {
    BoardOptions o;
    c.fault.apply(o);
    Exchange x(o);
    // The result is discarded: only the way the exchange ended matters here.
    EXPECT_EQ(ending_of([&] { board::read_params(x.link); }), c.ending) << c.name;
    // Back in one-character mode for whatever comes next.
    EXPECT_FALSE(x.link.reception_texte) << c.name;
  }
}

// A byte of a value the board never gives is no parameter of a board: the read-back fails
// saying which, after the same exchange on the wire, rather than leave settings blank.
TEST(ReadParams, AByteOfNoKnownValueIsAnUnexpectedAnswer) {
  const struct {
    const char* name;
    Bytes bytes;
    std::string message;
  } cases[] = {
      {"sensor", {0x12, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "(code 18) pour l'octet 1"},
      {"order table", {0xFF, 0xFF, 0x24, 0xFF, 0xFF, 0xFF, 0xFF}, "\"$\" pour l'octet 3"},
      {"instruments", {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF}, "(code 0) pour l'octet 4"},
      {"commands", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0A, 0xFF}, "(code 10) pour l'octet 6"},
      {"MIDI output", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x78}, "\"x\" pour l'octet 7"},
      {"the first wins", {0x12, 0x00, 0x00, 0x00, 0x01, 0x12, 0x12}, "(code 18) pour l'octet 1"},
  };
  for (const auto& c : cases) {
    Exchange x;
    x.board().params() = c.bytes;
    std::string message;
    EXPECT_EQ(ending_of([&] { board::read_params(x.link); }, &message), Ending::unexpected)
        << c.name;
    // The full message is the shared prefix, the byte part, then " des paramètres".
    EXPECT_EQ(message, std::string(board::kMsgUnexpectedAnswer) + c.message + " des paramètres")
        << c.name;
    EXPECT_EQ(x.board().lines(), (std::vector<std::string>{"NUuLL", "LEcPA", ""})) << c.name;
    EXPECT_FALSE(x.link.reception_texte) << c.name;
  }
  // Devices that are not a board: a GPS's sentences, an echo of the words, a byte a second.
  const struct {
    const char* name;
    std::vector<std::pair<std::string, int>> arrivals;
    Ending ending;
  } devices[] = {
      {"a GPS", every_100ms(kNmea), Ending::unexpected},
      {"an echo", {{"NUuLL\nLEcPA\n", 1}}, Ending::unexpected},
      {"a byte a second",
       [] {
         // Twenty single bytes, one a second from 1 s to 20 s. The seven bytes are never all there
         // within the wait's limit, so it ends silent rather than unexpected.
         std::vector<std::pair<std::string, int>> v;
         for (int t = 1000; t <= 20000; t += 1000) v.emplace_back("x", t);
         return v;
       }(),
       Ending::silent},
  };
  for (const auto& d : devices) {
    Scripted x;
    // Arrivals are only scheduled here; they reach the port at their times while read_params runs
    // the loop.
    for (const auto& [bytes, at] : d.arrivals) x.port.arrive(bytes, at);
    EXPECT_EQ(ending_of([&] { board::read_params(x.link); }), d.ending) << d.name;
    EXPECT_FALSE(x.link.reception_texte) << d.name;
  }
}

TEST(RenderParams, TheLinesOfAFreshDialogsRecord) {
  // decode_params on seven 0xFF bytes. The period line has an empty value because byte 1 does not
  // select the period mode.
  EXPECT_EQ(board::render_params(board::decode_params(std::string(7, '\xFF'))),
            (std::vector<std::string>{"tous_fronts_1 : 1", "tous_fronts_2 : 1",
                                      "periode : ", "ordre_sorties : Défaut",
                                      "instruments : Défaut", "note_filler : 0", "relais : 1",
                                      "midi : 1", "mute_rf : 0", "sortie_midi : D9"}));
  EXPECT_EQ(
      board::render_params(board::decode_params(std::string("\x99\x07\x00\x4F\x00\x12\xAA", 7))),
      (std::vector<std::string>{"tous_fronts_1 : 0", "tous_fronts_2 : 0", "periode : 8",
                                "ordre_sorties : ", "instruments : Liste perso", "note_filler : 1",
                                "relais : 0", "midi : 0", "mute_rf : 0", "sortie_midi : TX"}));
}

// ---------------------------------------------------------------- commands

TEST(ParamCommands, EachWordIsAcknowledgedAndTheBoardTakesIt) {
  using board::ParamWord;
  const struct {
    ParamWord word;
    const char* sent;
    // 1-based, as in the error messages.
    int byte;  // 1-based
    std::uint8_t value;
  } cases[] = {
      {ParamWord::clear_order_table, "EFsOR", 3, 0xFF},
      {ParamWord::sensor_both_pins, "TAChD", 1, 0xFF},
      {ParamWord::sensor_first_pin, "TACh2", 1, 0x55},
      {ParamWord::sensor_every_edge, "TACh4", 1, 0xAA},
      {ParamWord::standard_instruments, "EFiNS", 4, 0xFF},
      {ParamWord::note_filler_on, "NFmON", 5, 0x00},
      {ParamWord::note_filler_off, "NFmOF", 5, 0xFF},
      {ParamWord::relays_and_midi, "CDeRM", 6, 0xFF},
      {ParamWord::relays_only, "CDeRE", 6, 0x55},
      {ParamWord::mute_relays, "MUtRE", 6, 0x33},
      {ParamWord::midi_only, "CDeMI", 6, 0xAA},
      {ParamWord::mute_midi, "MUtMI", 6, 0x77},
      {ParamWord::mute_relays_and_midi, "MUtRM", 6, 0x99},
      {ParamWord::midi_out_d9, "SMiD9", 7, 0xFF},
      {ParamWord::midi_out_tx, "SMiTX", 7, 0xAA},
  };
  for (const auto& c : cases) {
    Exchange x;
    // 0x01 is a value none of these words sets, so the byte under test shows the command's effect
    // and not a leftover.
    x.board().params().fill(0x01);
    const auto start = x.now();
    board::send_param(x.link, c.word);
    // A parameter word is a single line, with no acknowledgement line after it.
    EXPECT_EQ(x.board().lines(), std::vector<std::string>{c.sent});
    EXPECT_EQ(x.board().params()[static_cast<std::size_t>(c.byte - 1)], c.value) << c.sent;
    // The board is given its time to settle.
    EXPECT_GE(x.now() - start, board::kParamSettleMs) << c.sent;
    // What the read-back shows is what the command says (the other bytes as a board has them).
    for (std::size_t i = 0; i < 7; ++i)
      if (i != static_cast<std::size_t>(c.byte - 1)) x.board().params()[i] = 0xFF;
    // The other bytes were set to 0xFF just above, so the read-back decodes without an
    // unexpected-answer failure.
    const BoardParams back = board::read_params(x.link);
    // Only the byte-6 words can be mapped back through commands_word; the other bytes are checked
    // through params() only.
    if (c.byte == 6) {
      ASSERT_TRUE(back.commands) << c.sent;
      EXPECT_EQ(board::commands_word(*back.commands), c.word) << c.sent;
    }
  }
}

// A wrong letter or garbage does not end the wait: it runs on to its limit and ends silent.
TEST(ParamCommands, OnlyTheAwaitedAnswerEndsTheWait) {
  const struct {
    const char* name;
    Fault fault;
    Ending ending;
  } cases[] = {
      {"A", {}, Ending::result},
      {"silent", silent(), Ending::silent},
      {"lost", lost(), Ending::lost},
      {"another letter", garbage("B"), Ending::silent},
      {"garbage", garbage("?!"), Ending::silent},
  };
  for (const auto& c : cases) {
    BoardOptions o;
    c.fault.apply(o);
    Exchange x(o);
    const auto start = x.now();
    EXPECT_EQ(ending_of([&] { board::send_param(x.link, board::ParamWord::note_filler_on); }),
              c.ending)
        << c.name;
    // A wrong answer does not extend the limit.
    if (c.ending == Ending::silent) {
      // The limit counts from the start of the wait, not from the last stray byte, so the wait is
      // over before kAnswerSilenceMs + 100.
      EXPECT_LT(x.now() - start, board::kAnswerSilenceMs + 100) << c.name;
    }
  }
}

TEST(ParamCommands, DataLinesEachWaitForTheirOwnAnswer) {
  // The expected line counts fit five values to a data line, plus the word: 35 values give 7 + 1 =
  // 8 lines, 50 give 11, and 10 give 3.
  const std::vector<std::uint8_t> table29(35, 7), table42(50, 9),
      ten{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const struct {
    const char* name;
    std::function<void(board::Link&)> send;
    std::size_t lines;  // the word and its data lines
    int byte;
    std::uint8_t value;
  } cases[] = {
      {"divider", [](board::Link& l) { board::send_sensor_divider(l, 7); }, 2, 1, 0x99},
      {"29-32 table",
       [&](board::Link& l) { board::send_order_table(l, board::OrderTable::table_29_32, table29); },
       8, 3, 0x64},
      {"42-45 table",
       [&](board::Link& l) { board::send_order_table(l, board::OrderTable::table_42_45, table42); },
       11, 3, 0x44},
      {"instruments", [&](board::Link& l) { board::send_instruments(l, ten); }, 3, 4, 0x4F},
      {"no instrument",
       [](board::Link& l) { board::send_instruments(l, std::vector<std::uint8_t>(10, 0)); }, 3, 4,
       0x63},
  };
  for (const auto& c : cases) {
    Exchange x;
    c.send(x.link);
    // Each data line is answered before the next goes out, so all of them reach the board.
    EXPECT_EQ(x.board().lines().size(), c.lines) << c.name;
    EXPECT_EQ(x.board().params()[static_cast<std::size_t>(c.byte - 1)], c.value) << c.name;
    // Silent after the word's answer, after the first data line, and a port lost midway: each a
    // failure, nothing more sent after it.
    for (int after : {1, 2}) {
      // For each case, a silent board and a lost port, after the first and after the second line.
      for (const bool lose : {false, true}) {
        BoardOptions o;
        (lose ? o.disconnect_after_lines : o.silent_after_lines) = after;
        Exchange y(o);
        // Silence that begins only after every line has been sent is no fault of this exchange, so
        // those runs are skipped.
        if (after >= static_cast<int>(c.lines) && !lose) continue;
        const Ending e = ending_of([&] { c.send(y.link); });
        // A port lost after the last line may end the exchange as lost or let it finish, but never
        // as silence.
        if (after >= static_cast<int>(c.lines)) {
          EXPECT_NE(e, Ending::silent) << c.name;
          continue;
        }
        EXPECT_EQ(e, lose ? Ending::lost : Ending::silent) << c.name << " after " << after;
        // At most after + 1 lines reached the board: the failure stopped the sending.
        EXPECT_LE(y.board().lines().size(), static_cast<std::size_t>(after + 1)) << c.name;
      }
    }
  }
  Exchange x;
  board::send_sensor_divider(x.link, 4);
  // The divider 4 goes out as its own byte followed by four zero bytes, five in all.
  EXPECT_EQ(x.board().lines()[1], std::string("\x04\0\0\0\0", 5));
}

TEST(ParamCommands, TheResetPutsEveryParameterBack) {
  Exchange x;
  x.board().params() = {0x99, 0x04, 0x44, 0x4F, 0x00, 0x77, 0xAA};
  // Reset is the single word INiPA; afterwards the read-back equals the all-0xFF defaults.
  board::reset_params(x.link);
  EXPECT_EQ(x.board().lines(), std::vector<std::string>{"INiPA"});
  EXPECT_EQ(board::read_params(x.link), board::decode_params(std::string(7, '\xFF')));
  BoardOptions o;
  o.silent_after_lines = 0;
  Exchange y(o);
  EXPECT_EQ(ending_of([&] { board::reset_params(y.link); }), Ending::silent);
}

TEST(ParamWords, WhatTheDialogsChoicesSend) {
  using board::Commands;
  using board::ParamWord;
  // Commands are compared as three flags. A combination with no word of its own, such as {false,
  // false, true}, maps to nullopt.
  EXPECT_EQ(board::commands_word(Commands{true, true, false}), ParamWord::relays_and_midi);
  EXPECT_EQ(board::commands_word(Commands{true, false, true}), ParamWord::mute_relays);
  EXPECT_EQ(board::commands_word(Commands{false, true, true}), ParamWord::mute_midi);
  EXPECT_EQ(board::commands_word(Commands{false, false, true}), std::nullopt);
  // Only a period of 1 has a word of its own. Other periods give nullopt and need
  // send_sensor_divider instead.
  EXPECT_EQ(board::sensor_word({board::SensorMode::period, 1}), ParamWord::sensor_every_edge);
  EXPECT_EQ(board::sensor_word({board::SensorMode::period, 8}), std::nullopt);
  // period_value trims spaces and accepts an integral decimal such as "8.0". It allows 1 to 256
  // and rejects 0, 257, fractions, letters and the empty string.
  for (const auto& [text, value] :
       std::vector<std::pair<std::string, std::optional<int>>>{{"8", 8},
                                                               {" 05 ", 5},
                                                               {"256", 256},
                                                               {"1", 1},
                                                               {"8.0", 8},
                                                               {"0", std::nullopt},
                                                               {"257", std::nullopt},
                                                               {"2.5", std::nullopt},
                                                               {"abc", std::nullopt},
                                                               {"", std::nullopt}})
    EXPECT_EQ(board::period_value(text), value) << text;
}

// ---------------------------------------------------------------- odometer and EEPROM

TEST(Utilities, TheByteReadWhateverItsValue) {
  // 65 to 70 arrive as the letters "A" to "F": the answer all the same.
  for (const int v : {0, 24, 65, 70, 0xC8, 255}) {
    BoardOptions o;
    // The odometer is set through the board options; the EEPROM byte is set after construction.
    o.odometer = static_cast<std::uint8_t>(v);
    Exchange x(o);
    x.board().eeprom()[300] = static_cast<std::uint8_t>(v);
    EXPECT_EQ(board::read_odometer(x.link), v);
    EXPECT_EQ(board::read_eeprom(x.link, 300), v);
    // Each read is its word followed by an empty acknowledgement line.
    EXPECT_EQ(x.board().lines(), (std::vector<std::string>{"INtOD", "", "rd300", ""}));
  }
}

// The byte read is the first that comes after the command, and comes alone: a device that
// streams or echoes gives no value. Bytes that were there before the command are dropped.
TEST(Utilities, TheAnswerIsTheFirstByteAfterTheCommandAndComesAlone) {
  const struct {
    const char* name;
    std::string before;                                 // received before the command
    std::vector<std::pair<std::string, int>> arrivals;  // after it, at ms
    std::optional<int> value;                           // nothing: UnexpectedAnswer
    std::string message;
  } cases[] = {
      {"a board", "", {{"\x2A", 5}}, 42, ""},
      {"a board, after a stray byte before the command", "x", {{"\x07", 5}}, 7, ""},
      {"a board that repeats itself later", "", {{"\x07", 5}, {"\x07", 50}}, 7, ""},
      {"a GPS", "", every_100ms(kNmea), std::nullopt,
       "\"$\" suivi d'autres octets au lieu d'un octet seul"},
      {"an echo", "", {{"rd005\n", 1}}, std::nullopt, "\"r\" suivi d'autres octets"},
      {"line ends", "", {{"\r\n", 5}}, std::nullopt, "(code 13) suivi d'autres octets"},
  };
  for (const auto& c : cases) {
    for (const bool odometer : {true, false}) {
      Scripted x;
      // Bytes already in the port before the command; the read drops them.
      x.port.rx = c.before;
      for (const auto& [bytes, at] : c.arrivals) x.port.arrive(bytes, at);
      int v = -1;
      std::string message;
      const Ending e = ending_of(
          [&] { v = odometer ? board::read_odometer(x.link) : board::read_eeprom(x.link, 5); },
          &message);
      if (c.value) {
        EXPECT_EQ(e, Ending::result) << c.name;
        EXPECT_EQ(v, *c.value) << c.name;
      } else {
        EXPECT_EQ(e, Ending::unexpected) << c.name;
        // rfind(prefix, 0) == 0 means the message starts with the prefix; the text after it is not
        // checked.
        EXPECT_EQ(message.rfind(board::kMsgUnexpectedAnswer + c.message, 0), 0u)
            << c.name << ": " << message;
      }
      // The same exchange on the wire: the word, and the acknowledgement of what came.
      EXPECT_EQ(x.port.written, odometer ? "INtOD\n\n" : "rd005\n\n") << c.name;
    }
  }
}

TEST(Utilities, WritesGoAsThreeDigitsAndWaitForA) {
  Exchange x;
  // 24 goes out as "Od024", always three digits.
  board::write_odometer(x.link, 24);
  EXPECT_EQ(board::read_eeprom(x.link, 12), 255);
  // This writes 7 at address 12, the address the read just before used, as the eeprom()[12] check
  // below shows.
  board::write_eeprom(x.link, 7);
  EXPECT_EQ(x.board().lines(), (std::vector<std::string>{"Od024", "rd012", "", "wr007"}));
  EXPECT_EQ(x.board().odometer(), 24);
  EXPECT_EQ(x.board().eeprom()[12], 7);
  // 1000 needs four digits; a negative address is refused as well. Both throw before any exchange.
  EXPECT_THROW(board::write_odometer(x.link, 1000), std::out_of_range);
  EXPECT_THROW(board::read_eeprom(x.link, -1), std::out_of_range);
}

TEST(Utilities, SilenceALostPortAndGarbageAreFailures) {
  const struct {
    const char* name;
    Fault fault;
    Ending read, write;
  } cases[] = {
      {"silent", silent(), Ending::silent, Ending::silent},
      {"lost", lost(), Ending::lost, Ending::lost},
      // Any byte is a value for a read; a write waits for "A" only.
      {"garbage", garbage("Z"), Ending::result, Ending::silent},
  };
  for (const auto& c : cases) {
    // Exchanges 0 and 1 are reads, 2 and 3 are writes, as the check below selects.
    for (int exchange = 0; exchange < 4; ++exchange) {
      BoardOptions o;
      c.fault.apply(o);
      Exchange x(o);
      const Ending e = ending_of([&] {
        switch (exchange) {
          case 0:
            board::read_odometer(x.link);
            break;
          case 1:
            board::read_eeprom(x.link, 5);
            break;
          case 2:
            board::write_odometer(x.link, 5);
            break;
          default:
            board::write_eeprom(x.link, 5);
        }
      });
      // Garbage ends a read with a result, because any single byte counts as a value. A write
      // still ends silent, because it waits for "A" only.
      EXPECT_EQ(e, exchange < 2 ? c.read : c.write) << c.name << " " << exchange;
    }
  }
}

// field_number rounds ("7.6" gives 8, "255.4" gives 255) and takes leading digits ("12abc" gives
// 12). Text with no digits gives 0. Anything above max or below 0 gives nullopt.
TEST(Utilities, AFieldIsReadAsTheWindowReadsIt) {
  for (const auto& [text, max, value] :
       std::vector<std::tuple<std::string, int, std::optional<int>>>{{"24", 999, 24},
                                                                     {"7.6", 999, 8},
                                                                     {"abc", 999, 0},
                                                                     {"12abc", 999, 12},
                                                                     {"999", 999, 999},
                                                                     {"1000", 999, std::nullopt},
                                                                     {"-1", 999, std::nullopt},
                                                                     {"255", 255, 255},
                                                                     {"256", 255, std::nullopt},
                                                                     {"255.4", 255, 255}})
    EXPECT_EQ(board::field_number(text, max), value) << text;
}

}  // namespace
}  // namespace solmir
