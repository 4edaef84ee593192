// The serial link: the receive handler, the waits and their silence limits, opening and
// closing the link, the port scan and the device notifications.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "base/std_event_loop.h"
#include "board/link.h"
#include "tests/support/board_rig.h"
#include "tests/support/scripted_port.h"

namespace solmir {
namespace {

using board::Link;
using board::virt::BoardOptions;
using test::BoardRig;

using test::ScriptedPort;

struct LinkRig {
  StdEventLoop loop{true};
  ScriptedPort port{loop};
  Link link{port, loop};
};

TEST(ReceiveHandler, OneCharacterModeKeepsOnlyTheLastArrival) {
  LinkRig r;
  // A status letter followed at once by another character is lost.
  r.port.arrive("B7");
  r.loop.wait_for_events(0);
  EXPECT_FALSE(r.link.etat_B);
  EXPECT_TRUE(r.link.car_recu);
  EXPECT_EQ(r.link.car_reponse, "7");
  r.port.arrive("7C");
  r.loop.wait_for_events(0);
  EXPECT_TRUE(r.link.etat_C);
  EXPECT_FALSE(r.link.car_recu);
  EXPECT_EQ(r.link.car_reponse, "7");  // kept until cleared
}

TEST(ReceiveHandler, TextModeTakesWholeAnswersIncludingLetters) {
  LinkRig r;
  r.link.begin_text(5);
  r.port.arrive("0A");
  r.loop.wait_for_events(0);
  EXPECT_FALSE(r.link.reponse_recue);  // not all there yet
  r.port.arrive("B12xyz");
  r.loop.wait_for_events(0);
  EXPECT_TRUE(r.link.reponse_recue);
  EXPECT_EQ(r.link.rep5, "0AB12");
  EXPECT_EQ(r.link.rep7, "       ");
  EXPECT_FALSE(r.link.etat_A);
  // The next answer waits in the port until the first has been used.
  EXPECT_EQ(r.port.rx, "xyz");
  r.link.expect_text();
  r.port.arrive("ab");
  EXPECT_EQ(r.link.wait_text(), "xyzab");
}

TEST(LinkWait, AnAnswerThatCameEarlierIsNotLeftInThePort) {
  LinkRig r;
  r.link.begin_text(5);
  r.port.arrive(
      "11111"
      "22222");
  EXPECT_EQ(r.link.wait_text(), "11111");
  r.link.expect_text();
  // No new bytes arrive: the second answer is already there.
  EXPECT_EQ(r.link.wait_text(), "22222");
}

struct SilenceCase {
  const char* name;
  int answer_after_ms;
  int limit_ms;
  bool answered;
};

class LinkSilence : public ::testing::TestWithParam<SilenceCase> {};

TEST_P(LinkSilence, EndsOnlyAfterTheLimitWithoutAByte) {
  LinkRig r;
  r.port.arrive("5", GetParam().answer_after_ms);
  const auto t0 = r.loop.uptime_ms();
  if (GetParam().answered) {
    EXPECT_EQ(r.link.wait_char(GetParam().limit_ms), '5');
  } else {
    EXPECT_THROW(r.link.wait_char(GetParam().limit_ms), board::BoardSilent);
    EXPECT_EQ(r.loop.uptime_ms() - t0, GetParam().limit_ms);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, LinkSilence,
    ::testing::Values(SilenceCase{"AnswerWithin", 4900, board::kAnswerSilenceMs, true},
                      SilenceCase{"AnswerTooLate", 5100, board::kAnswerSilenceMs, false},
                      // An erase step of a card of size code 9 takes about 13 s.
                      SilenceCase{"LongStep", 13000, board::kLongWorkSilenceMs, true},
                      SilenceCase{"NeverAnswers", 1000000, board::kLongWorkSilenceMs, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A board that chatters: each answer has its own limit from the start of its wait, and bytes
// that are not the awaited answer do not extend it.
struct ChatterCase {
  const char* name;
  bool text_mode;                                     // else: waits for the letter "A"
  std::vector<std::pair<std::string, int>> arrivals;  // bytes, at ms
  std::optional<std::int64_t> answered_at;            // nothing: the wait gives up at the limit
};

class LinkChatter : public ::testing::TestWithParam<ChatterCase> {};

TEST_P(LinkChatter, StrayBytesDoNotExtendTheLimit) {
  const ChatterCase& c = GetParam();
  LinkRig r;
  for (const auto& [bytes, at] : c.arrivals) r.port.arrive(bytes, at);
  auto wait = [&] {
    if (c.text_mode) {
      r.link.begin_text(5);
      r.link.wait_text();
    } else {
      r.link.wait_letter("A");
    }
  };
  if (c.answered_at) {
    wait();
    EXPECT_EQ(r.loop.uptime_ms(), *c.answered_at);
  } else {
    EXPECT_THROW(wait(), board::BoardSilent);
    EXPECT_EQ(r.loop.uptime_ms(), board::kAnswerSilenceMs);
  }
}

std::vector<std::pair<std::string, int>> every_second(const std::string& b, int from, int to) {
  std::vector<std::pair<std::string, int>> v;
  for (int t = from; t <= to; t += 1000) v.emplace_back(b, t);
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkChatter,
    ::testing::Values(
        ChatterCase{"AStrayByteEverySecond", false, every_second("x", 1000, 60000), std::nullopt},
        ChatterCase{
            "TheAnswerAmongStrayBytes", false, {{"x", 1000}, {"7", 2000}, {"xA", 3000}}, 3000},
        ChatterCase{"TheAnswerAfterTheLimit", false,
                    [] {
                      auto v = every_second("x", 1000, 5500);
                      v.emplace_back("A", 6000);
                      return v;
                    }(),
                    std::nullopt},
        // Parts of a text 4 s apart: the whole answer is not there within the limit.
        ChatterCase{"ATextInPiecesTooSlow",
                    true,
                    {{"1", 4000}, {"1", 8000}, {"1", 12000}, {"1234", 16000}},
                    std::nullopt},
        ChatterCase{"ATextInPiecesInTime", true, {{"12", 1000}, {"345", 4000}}, 4000}),
    [](const auto& info) { return std::string(info.param.name); });

// The answer to a command is the first byte that arrives once the wait has started, whatever
// its value: neither what the handler took before, nor what comes after it in the same arrival
// (the last byte of a burst, as the one-character mode keeps it) or later.
TEST(LinkWait, AByteWaitTakesTheFirstByteThatComes) {
  const struct {
    const char* name;
    std::string before;                                 // taken by the handler before the wait
    std::vector<std::pair<std::string, int>> arrivals;  // bytes, at ms from the wait's start
    char answer;
    bool alone;
    std::int64_t at_ms;
  } cases[] = {
      {"one byte", "", {{"7", 30}}, '7', true, 30},
      {"a status letter is a byte", "", {{"B", 30}}, 'B', true, 30},
      {"a byte of no letter", "", {{"\xC8", 30}}, '\xC8', true, 30},
      {"the first byte of a burst", "", {{"$GPGGA,1*4\r\n", 30}}, '$', false, 30},
      {"an echo", "", {{"INtOD\n", 1}}, 'I', false, 1},
      {"a byte then another later", "", {{"5", 30}, {"x", 40}}, '5', true, 30},
      {"what came before the wait", "xy", {{"9", 30}}, '9', true, 30},
  };
  for (const auto& c : cases) {
    LinkRig r;
    if (!c.before.empty()) {
      r.port.arrive(c.before);
      r.loop.wait_for_events(0);
    }
    const auto t0 = r.loop.uptime_ms();
    for (const auto& [bytes, at] : c.arrivals) r.port.arrive(bytes, at);
    EXPECT_EQ(r.link.wait_byte(), c.answer) << c.name;
    EXPECT_EQ(r.link.byte_came_alone(), c.alone) << c.name;
    EXPECT_EQ(r.loop.uptime_ms() - t0, c.at_ms) << c.name;
  }
  // Within its limit, counted from its start.
  LinkRig r;
  r.port.arrive("5", board::kAnswerSilenceMs + 1);
  EXPECT_THROW(r.link.wait_byte(), board::BoardSilent);
  EXPECT_EQ(r.loop.uptime_ms(), board::kAnswerSilenceMs);
  // A byte that comes after a failed wait is not taken for the answer of a later one.
  r.loop.wait_for_events(10);
  r.port.arrive("6", 20);
  EXPECT_EQ(r.link.wait_byte(), '6');
}

// A stop request ends the running wait with a failure of its own.
TEST(LinkWait, AStopRequestEndsTheWait) {
  LinkRig r;
  r.loop.post(300, [&] { r.link.request_stop(); });
  EXPECT_THROW(r.link.wait_letter("A"), board::BoardStopped);
  EXPECT_EQ(r.loop.uptime_ms(), 300);
  EXPECT_FALSE(r.link.stop_requested());
}

// Writing to a port that went away is a failure, not a silent loss of the bytes.
TEST(LinkFraming, WritingToAPortGoneThrows) {
  LinkRig r;
  r.port.close();
  try {
    r.link.send_word("TitrA");
    FAIL();
  } catch (const board::BoardSilent& e) {
    EXPECT_TRUE(e.link_lost);
    EXPECT_STREQ(e.what(), board::kMsgBoardSilent);
  }
  EXPECT_TRUE(r.port.written.empty());
}

TEST(LinkWait, APortThatGoesAwayEndsTheWait) {
  LinkRig r;
  r.loop.post(100, [&] { r.port.close(); });
  try {
    r.link.wait_letter("A");
    FAIL();
  } catch (const board::BoardSilent& e) {
    EXPECT_TRUE(e.link_lost);
  }
  EXPECT_LT(r.loop.uptime_ms(), 1000);
}

TEST(LinkFraming, WordsAcknowledgementsAndDataLines) {
  LinkRig r;
  r.link.send_word("VErSO");
  r.link.send_lf();
  r.link.send_line(std::string("\x04\0\0\0\0", 5));
  r.link.send_word(std::string("rd") + "077");
  EXPECT_EQ(r.port.written, std::string("VErSO\n\n\x04\0\0\0\0\nrd077\n", 19));
}

// ---------------------------------------------------------------- opening and closing

void save_port(BoardRig& b, const std::string& p) {
  b.rig.settings.values["Solmir/Startup/Port"] = p;
}

int count(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<int>(std::count(v.begin(), v.end(), s));
}

TEST(Connection, StartUpOpensTheSavedPortAndResetsTheBoard) {
  BoardRig b({}, {"3"});
  save_port(b, "3");
  Form1& f = b.start();
  EXPECT_EQ(b.port().open_attempts, std::vector<std::string>{"3"});
  EXPECT_EQ(b.port().resets(), 1);
  EXPECT_EQ(f.Shape1.color(), kGreen);
  for (const Control* c : std::initializer_list<const Control*>{
           &f.Infos_carte, &f.Effacer_carte, &f.Tester_carte, &f.Copier_carte, &f.fenetre_params,
           &f.Prog_demo, &f.option32N})
    EXPECT_TRUE(c->enabled()) << c->name();
  // No card image yet: nothing to program, nothing to save.
  EXPECT_FALSE(f.programmer.enabled());
  EXPECT_FALSE(f.Sauve_midi.enabled());
  EXPECT_EQ(b.message_lines(), (std::vector<std::string>{kMsgSelect, kMsgSelect}));
}

TEST(Connection, ScanWhereOnlyPort3Exists) {
  BoardRig b({}, {"3"});
  save_port(b, "7");
  Form1& f = b.start();
  std::vector<std::string> tried{"7", "32"};
  for (int n = 32; n >= 3; --n) tried.push_back(std::to_string(n));
  EXPECT_EQ(b.port().open_attempts, tried);
  EXPECT_EQ(f.port.text(), "3");
  EXPECT_EQ(f.open_port_name, "3");
  EXPECT_EQ(f.Shape1.color(), kGreen);
  EXPECT_FALSE(f.link->scan_en_cours);
  EXPECT_FALSE(b.rig.dialogs.busy);
  EXPECT_EQ(count(b.message_lines(), board::kMsgNoLink), 1);
  EXPECT_EQ(b.message_lines().back(), kMsgSelect);
}

TEST(Connection, ScanThatFindsNothingEndsDisconnected) {
  BoardRig b({}, {"99"});
  Form1& f = b.start();
  EXPECT_EQ(b.port().open_attempts.size(), 35u);  // "0", "32" twice, 31 ... 0
  EXPECT_EQ(b.port().open_attempts.back(), "0");
  EXPECT_EQ(f.port.text(), "0");
  EXPECT_EQ(f.Shape1.color(), kRed);
  EXPECT_FALSE(f.Infos_carte.enabled());
  EXPECT_FALSE(f.fenetre_params.enabled());
  EXPECT_EQ(count(b.message_lines(), board::kMsgNoLink), 2);
  EXPECT_FALSE(b.rig.dialogs.busy);
}

TEST(Connection, ANumberNoPortCanHaveIsRefusedLikeAnyBadPort) {
  BoardRig b({}, {"3"});
  save_port(b, "3");
  Form1& f = b.start();
  for (const char* huge : {"1e300", "99999999999999999999999"}) {
    f.port.set_text(huge);
    EXPECT_FALSE(f.link->is_open()) << huge;
    EXPECT_EQ(b.port().open_attempts.back(), huge);
    EXPECT_EQ(b.message_lines().back(), board::kMsgNoLink);
  }
}

TEST(Connection, ScanDoesNothingWhileConnected) {
  BoardRig b;
  Form1& f = b.start();
  const auto tries = b.port().open_attempts.size();
  f.Label2.click();
  EXPECT_EQ(b.port().open_attempts.size(), tries);
}

TEST(Connection, PortBoxChanges) {
  BoardRig b({}, {"3", "4", "/dev/pts/9"});
  save_port(b, "3");
  Form1& f = b.start();
  // The same number again is no change: the link is not reopened.
  f.port.set_text("3");
  EXPECT_EQ(b.port().resets(), 1);
  f.port.set_text("4");
  EXPECT_EQ(f.open_port_name, "4");
  EXPECT_EQ(b.port().resets(), 2);
  // A device path is used as it is; a number is read as one.
  f.port.set_text("/dev/pts/9");
  EXPECT_EQ(f.open_port_name, "/dev/pts/9");
  f.port.set_text(" 03");
  EXPECT_EQ(f.open_port_name, "3");
  // A port that does not open leaves the window disconnected.
  f.port.set_text("5");
  EXPECT_FALSE(f.link->is_open());
  EXPECT_EQ(f.Shape1.color(), kRed);
  EXPECT_FALSE(f.Copier_carte.enabled());
  EXPECT_EQ(b.message_lines().back(), board::kMsgNoLink);
}

TEST(Connection, SavedPortIsNotOpenedWhileTheSettingsAreRead) {
  BoardRig b({}, {"3"});
  save_port(b, "3");
  b.start();
  // Start-up opens it once, at its port step.
  EXPECT_EQ(b.port().open_attempts.size(), 1u);
}

TEST(Connection, ArrivalWhileConnected) {
  BoardRig b({}, {"3", "5"});
  save_port(b, "3");
  Form1& f = b.start();
  f.device_arrival("5");
  EXPECT_EQ(b.message_lines()[b.message_lines().size() - 2], board::kMsgBoardDetected);
  EXPECT_EQ(f.port.text(), "5");
  EXPECT_EQ(f.open_port_name, "5");
  EXPECT_EQ(b.port().resets(), 2);
  // The same number again: the message, and nothing else.
  const auto lines = b.message_lines().size();
  f.device_arrival("5");
  EXPECT_EQ(b.message_lines().size(), lines + 1);
  EXPECT_EQ(b.message_lines().back(), board::kMsgBoardDetected);
  EXPECT_EQ(b.port().resets(), 2);
  EXPECT_FALSE(b.rig.dialogs.busy);
}

TEST(Connection, OnlyTheLinksOwnPortClosesTheLink) {
  BoardRig b({}, {"3"});
  save_port(b, "3");
  Form1& f = b.start();
  const auto lines = b.message_lines().size();
  f.device_removal("8");  // a USB stick, another board
  f.device_removal("");   // a device of unknown name, while the port still works
  EXPECT_TRUE(f.link->is_open());
  EXPECT_EQ(b.message_lines().size(), lines);
  f.device_removal("3");
  EXPECT_FALSE(f.link->is_open());
  EXPECT_EQ(f.Shape1.color(), kRed);
  EXPECT_EQ(b.message_lines().back(), board::kMsgNoLink);
}

TEST(Connection, UnpluggedBoardDropsTheLinkAndComesBackOnArrival) {
  BoardRig b({}, {"3"});
  save_port(b, "3");
  Form1& f = b.start();
  b.port().unplug();
  b.rig.loop.wait_for_events(0);
  EXPECT_FALSE(f.link->is_open());
  EXPECT_EQ(f.Shape1.color(), kRed);
  EXPECT_FALSE(f.Infos_carte.enabled());
  // The removal notice that follows changes nothing more.
  const auto lines = b.message_lines().size();
  f.device_removal("3");
  EXPECT_EQ(b.message_lines().size(), lines);
  // Plugged in again under the same number: the box does not change, the link reopens.
  b.port().plug_in();
  f.device_arrival("3");
  EXPECT_TRUE(f.link->is_open());
  EXPECT_EQ(f.Shape1.color(), kGreen);
  EXPECT_EQ(b.message_lines().back(), kMsgSelect);
}

TEST(Connection, QuitClosesThePort) {
  BoardRig b;
  Form1& f = b.start();
  f.quitter_Click();
  EXPECT_FALSE(b.port().is_open());
}

// Settings that cannot be written are said (a message box and the log), and the quit still
// closes the port.
TEST(Connection, QuitSaysSettingsItCouldNotKeepAndClosesThePort) {
  BoardRig b;
  Form1& f = b.start();
  b.rig.settings.refuse_saves = "support en lecture seule";
  f.quitter_Click();
  EXPECT_FALSE(b.port().is_open());
  const std::string m = std::string(kMsgSettingsNotSaved) + "support en lecture seule";
  EXPECT_EQ(b.rig.dialogs.messages, std::vector<std::string>{m});
  EXPECT_NE(test::read_file(f.log_file).find(m), std::string::npos);
}

// Alt+T writes the title and reads the titles back in one exchange: a silent board ends it
// with one message, and the state gives the buttons back.
TEST(BoardOperation, AnExchangeOfSeveralStepsReportsOnce) {
  BoardOptions o;
  o.silent_after_lines = 0;
  BoardRig b(o);
  Form1& f = b.start();
  f.Timer1.set_enabled(true);
  EXPECT_TRUE(f.Form_KeyDown('T', true, false, false));
  EXPECT_EQ(count(b.message_lines(), board::kMsgBoardSilent), 1);
  EXPECT_TRUE(f.Tester_carte.enabled());
  EXPECT_TRUE(f.Infos_carte.enabled());
  EXPECT_FALSE(f.Timer1.enabled());
  EXPECT_FALSE(f.state.board_busy());
}

}  // namespace
}  // namespace solmir
