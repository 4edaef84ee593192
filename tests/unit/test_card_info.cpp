// The card information window and the board version check, against the virtual board.
#include <gtest/gtest.h>

#include <functional>

#include "board/card_info.h"
#include "board/card_work.h"
#include "board/piece_copy.h"
#include "board/version.h"
#include "tests/support/board_rig.h"

namespace solmir {
namespace {

using board::virt::BoardOptions;
using board::virt::Card;
using board::virt::Format;
using test::BoardRig;

// One card layout for the information window: name becomes the test's suffix, put fills the
// virtual card, and shown holds the lines render_form4 must give, in order.
struct InfoCase {
  const char* name;
  std::function<void(Card&)> put;
  std::vector<std::string> shown;
};

// Parameterised fixture for InfoCase; it adds no state of its own, so each test builds its own
// BoardRig.
class CardInfo : public ::testing::TestWithParam<InfoCase> {};

// A click on Infos_carte reads the card's information block and must show form4 with the expected
// lines, give the button back and leave the link acknowledged.
TEST_P(CardInfo, ShowsWhatTheCardHolds) {
  BoardRig b;
  // The card is filled before start(), so its content is already in place when the application
  // starts talking to the board.
  GetParam().put(b.card());
  Form1& f = b.start();
  f.Infos_carte.click();
  EXPECT_TRUE(f.form4.window.visible());
  EXPECT_EQ(board::render_form4(f.form4), GetParam().shown);
  EXPECT_TRUE(f.Infos_carte.enabled());
  // form4 is placed 400 to the right of and 400 above the main window, whatever the card holds.
  EXPECT_EQ(f.form4.window.left, f.window.left + 400);
  EXPECT_EQ(f.form4.window.top, f.window.top - 400);
  // The board has finished the block: the last title chunk was acknowledged.
  EXPECT_EQ(b.board().lines().back(), "");
}

// Free space is the card size less both pieces' room less 20. For 100 notes29 records: 32768 - 528
// - 20 = 32220. For 2 notes42 records: 32768 - 32 - 20 = 32716.
INSTANTIATE_TEST_SUITE_P(
    Cards, CardInfo,
    ::testing::Values(
        InfoCase{"PieceAOf100Records",
                 [](Card& c) { c.put_piece('A', Format::notes29, 100, "Mozart"); },
                 {"Taille de la carte : 32768 octets", "A : 528 octets \"Mozart    \"",
                  "B : 0 octets", "Espace disponible : 32220 octets"}},
        // 24 bytes: (24 + 16) / 16 = 2.5 goes to the even 2 pages.
        InfoCase{"Piece42Of2RecordsHalfGoesToEven",
                 [](Card& c) { c.put_piece('A', Format::notes42, 2, "Deux"); },
                 {"Taille de la carte : 32768 octets", "A(42) : 32 octets \"Deux      \"",
                  "B : 0 octets", "Espace disponible : 32716 octets"}},
        InfoCase{"Piece42Of6Records",
                 [](Card& c) { c.put_piece('A', Format::notes42, 6, "Six"); },
                 {"Taille de la carte : 32768 octets", "A(42) : 64 octets \"Six       \"",
                  "B : 0 octets", "Espace disponible : 32684 octets"}},
        InfoCase{"OnlyA42NoteB",
                 [](Card& c) { c.put_piece('B', Format::notes42, 10, "Valse B"); },
                 {"Taille de la carte : 32768 octets", "A : 0 octets",
                  "B(42) : 80 octets \"Valse B   \"", "La carte est complète"}},
        InfoCase{"PiecesAAndB",
                 [](Card& c) {
                   // Whenever B holds a piece, the last line says the card is complete instead of
                   // giving free space.
                   c.put_piece('A', Format::notes32, 3, "Un");
                   c.put_piece('B', Format::notes32, 4, "Deux");
                 },
                 {"Taille de la carte : 32768 octets", "A : 48 octets \"Un        \"",
                  "B : 30 octets \"Deux      \"", "La carte est complète"}},
        InfoCase{"DemoOnly",
                 [](Card& c) { c.put_piece('D', Format::notes29, 20); },
                 {"Taille de la carte : 32768 octets", "A : 0 octets",
                  "B : 110 octets Sans titre (*)", "* Adresse fixe : 16384"}},
        InfoCase{"DemoAndPieceA",
                 [](Card& c) {
                   // With the demo on the card, A's title reads "Sans titre" and the demo is
                   // listed under B with its fixed address.
                   c.put_piece('A', Format::notes29, 100, "Mozart");
                   c.put_piece('D', Format::notes29, 20);
                 },
                 {"Taille de la carte : 32768 octets", "A : 528 octets Sans titre",
                  "B : 110 octets Sans titre (*)", "* Adresse fixe : 16384"}},
        InfoCase{"EmptyCard",
                 [](Card&) {},
                 {"Taille de la carte : 32768 octets", "A : 0 octets", "B : 0 octets"}},
        // A block whose piece A claims more than the card holds (a damaged card): no room.
        InfoCase{"PieceALargerThanTheCard",
                 [](Card& c) { c.put_piece('A', Format::notes29, 9000, "Trop"); },
                 {"Taille de la carte : 32768 octets", "A : 45024 octets \"Trop      \"",
                  "B : 0 octets", "Espace disponible : 0 octets"}},
        // Titles travel one byte per character.
        InfoCase{"Latin1Title",
                 [](Card& c) { c.put_piece('A', Format::notes29, 1, "\xC9t\xE9"); },
                 {"Taille de la carte : 32768 octets", "A : 32 octets \"Été       \"",
                  "B : 0 octets", "Espace disponible : 32716 octets"}}),
    [](const auto& info) { return std::string(info.param.name); });

// size_code 0 makes the virtual board report no card.
TEST(CardInfo, NoCardSaysSoAndShowsNothing) {
  BoardOptions o;
  o.size_code = 0;
  BoardRig b(o);
  Form1& f = b.start();
  f.Infos_carte.click();
  // Exactly one message is shown, and it keeps its CRLF ending.
  EXPECT_EQ(b.rig.dialogs.messages, std::vector<std::string>{"Carte muette ou absente\r\n"});
  // The status line goes back to the selection prompt.
  EXPECT_EQ(f.msg_variable.text(), kMsgSelect);
  // form4 stays hidden when there is no card.
  EXPECT_FALSE(f.form4.window.visible());
  EXPECT_TRUE(f.Infos_carte.enabled());
  const auto& l = b.board().lines();
  // The board's last four lines are the two command lines followed by two empty acknowledgements.
  EXPECT_EQ(std::vector<std::string>(l.end() - 4, l.end()),
            (std::vector<std::string>{"NUuLL", "INfCP", "", ""}));
}

// A second read after the card is erased must redraw form4 from scratch, with no title left over
// from the first read.
TEST(CardInfo, AnEarlierCardsTitlesDoNotStayOnShow) {
  BoardRig b;
  b.card().put_piece('A', Format::notes42, 6, "Ancien");
  Form1& f = b.start();
  f.Infos_carte.click();
  ASSERT_EQ(f.form4.titredeA.caption(), "\"Ancien    \"");
  b.card().erase();
  f.Infos_carte.click();
  EXPECT_EQ(board::render_form4(f.form4),
            (std::vector<std::string>{"Taille de la carte : 32768 octets", "A : 0 octets",
                                      "B : 0 octets"}));
}

// A 300 ms delay per answer keeps the read going long enough that the probe posted at 1000 ms on
// the virtual loop runs while the block is still being read.
TEST(CardInfo, NoOtherCardCommandStartsWhileTheBlockIsRead) {
  BoardOptions o;
  o.answer_delay_ms = 300;
  BoardRig b(o);
  Form1& f = b.start();
  bool others_disabled = false;
  b.rig.loop.post(1000, [&] {
    others_disabled = !f.Effacer_carte.enabled() && !f.Tester_carte.enabled() &&
                      !f.Copier_carte.enabled() && !f.fenetre_params.enabled();
  });
  f.Infos_carte.click();
  EXPECT_TRUE(others_disabled);
  // Each gets back the state it had.
  EXPECT_TRUE(f.Effacer_carte.enabled());
  EXPECT_TRUE(f.fenetre_params.enabled());
  // programmer was disabled before the click, and the restore must not turn it on.
  EXPECT_FALSE(f.programmer.enabled());
}

// lit_titres fills both title fields without showing form4. titres[3] keeps only the first five
// characters of B's title.
TEST(CardInfo, ReadTitlesKeepsBothTitles) {
  BoardRig b;
  b.card().put_piece('A', Format::notes29, 5, "Premier");
  b.card().put_piece('B', Format::notes29, 5, "Second");
  Form1& f = b.start();
  f.lit_titres();
  EXPECT_EQ(f.titre_lu_A, "Premier   ");
  EXPECT_EQ(f.titre_lu_B, "Second    ");
  EXPECT_EQ(f.titres[3], "Secon");
  EXPECT_FALSE(f.form4.window.visible());
}

// A record count comes as five characters read as a number. A garbled one ("12E44") was a
// number of records no integer holds, and its conversion was undefined (found by fuzzing the
// link): the count is held within what five digits hold.
TEST(CardInfo, RecordCountsAreHeldWithinFiveDigits) {
  // Each row pairs a raw five-character count with what record_count returns. Exponent forms are
  // held at 99999, a negative value gives 0, " 7.9 " is cut to 7, and letters or blanks give 0.
  struct C {
    const char* text;
    std::int64_t count;
  };
  for (const C& c : {C{"00012", 12}, C{"99999", 99999}, C{"12E44", 99999}, C{"9E999", 99999},
                     C{"-0012", 0}, C{" 7.9 ", 7}, C{"abcde", 0}, C{"     ", 0}})
    EXPECT_EQ(board::record_count(c.text), c.count) << c.text;

  // The information block and the read-back take the garbled count so.
  BoardOptions o;
  // The third answer of the exchange is replaced, which is the count field.
  o.wrong_answer_at = 3;  // size digit, letter, count
  o.wrong_answer = "12E44";
  BoardRig b(o);
  b.card().put_piece('A', Format::notes29, 4, "Mozart");
  Form1& f = b.start();
  // The information block reports the held count, 99999, and not the garbled text.
  EXPECT_EQ(board::read_card_info(*f.link).block.count_a(), 99999);
  // Quiet declines every question, drops every message and records the total passed to
  // progress_start.
  struct Quiet : board::WorkPrompts {
    bool ask_yes_no(const std::string&) override { return false; }
    void tell(const std::string&) override {}
    void progress_start(std::int64_t total) override { started = total; }
    std::int64_t started = 0;
  } prompts;
  // A second rig with the same options, so the read-back starts on a fresh link.
  BoardRig c(o);
  c.card().put_piece('A', Format::notes29, 4, "Mozart");
  Form1& g = c.start();
  // 99999 records are awaited; the board sends its four, then falls silent.
  EXPECT_THROW(board::read_piece(*g.link, true, prompts), board::BoardSilent);
  // The progress total is the held count plus 2.
  EXPECT_EQ(prompts.started, 99999 + 2);
}

// Size digits double the card each step: 1 gives 2048 and 9 gives 524288. Digit 0 and any
// non-digit character give 0.
TEST(CardInfo, SizesOnTheCard) {
  EXPECT_EQ(board::card_size_for_digit(1), 2048);
  EXPECT_EQ(board::card_size_for_digit(9), 524288);
  EXPECT_EQ(board::card_size_for_digit(0), 0);
  // room_a in the 42-note mode rounds half pages to even. 2 records take 24 bytes: (24 + 16) / 16
  // = 2.5 rounds to 2 pages, which gives 32 bytes.
  EXPECT_EQ(board::room_a(100, false), 528);
  EXPECT_EQ(board::room_a(2, true), 32);
  EXPECT_EQ(board::room_a(6, true), 64);
  EXPECT_EQ(board::size_digit_value('x'), 0);
}

// ---------------------------------------------------------------- faults during the block

struct FaultCase {
  // name is the test suffix, set applies the fault to BoardOptions before the rig is built, and
  // link_lost says whether the fault closes the port.
  const char* name;
  std::function<void(BoardOptions&)> set;
  bool link_lost;
};

class CardInfoFault : public ::testing::TestWithParam<FaultCase> {};

// Whatever the fault, the run must end with the silent-board message, form4 hidden, text reception
// off, Timer1 stopped and no dialog left busy.
TEST_P(CardInfoFault, EndsWithAClearMessageAndTheButtonsBack) {
  BoardOptions o;
  GetParam().set(o);
  BoardRig b(o);
  b.card().put_piece('A', Format::notes29, 100, "Mozart");
  Form1& f = b.start();
  // The start time is taken on the virtual clock, so the wait before giving up can be measured.
  const auto start = b.rig.loop.uptime_ms();
  f.Infos_carte.click();
  const auto lines = b.message_lines();
  EXPECT_EQ(lines.back(), board::kMsgBoardSilent);
  EXPECT_FALSE(f.form4.window.visible());
  EXPECT_FALSE(f.link->reception_texte);
  EXPECT_FALSE(f.Timer1.enabled());
  EXPECT_FALSE(b.rig.dialogs.busy);
  if (GetParam().link_lost) {
    // The port went away: the window shows the link down.
    EXPECT_EQ(lines[lines.size() - 2], board::kMsgNoLink);
    // With the port gone, Infos_carte stays disabled and Shape1 turns red.
    EXPECT_FALSE(f.Infos_carte.enabled());
    EXPECT_EQ(f.Shape1.color(), kRed);
  } else {
    EXPECT_TRUE(f.Infos_carte.enabled());
    EXPECT_TRUE(f.Effacer_carte.enabled());
    EXPECT_EQ(f.Shape1.color(), kGreen);
    // The rig waits the full silence limit before giving up, but less than one second longer.
    EXPECT_GE(b.rig.loop.uptime_ms() - start, board::kAnswerSilenceMs);
    EXPECT_LT(b.rig.loop.uptime_ms() - start, board::kAnswerSilenceMs + 1000);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CardInfoFault,
    ::testing::Values(
        // NUuLL, INfCP, the LF after the size digit, the LF that asks for N_A: then nothing.
        FaultCase{"SilentInTheMiddle", [](BoardOptions& o) { o.silent_after_lines = 4; }, false},
        // The slot A letter comes as "Z".
        FaultCase{"WrongLetter",
                  [](BoardOptions& o) {
                    // The second answer is the slot A letter.
                    o.wrong_answer_at = 2;
                    o.wrong_answer = "Z";
                  },
                  false},
        // The record count comes short: the text never completes.
        FaultCase{"ShortCount",
                  [](BoardOptions& o) {
                    // Only two of the five count characters come, so the read waits until the
                    // silence limit.
                    o.wrong_answer_at = 3;
                    o.wrong_answer = "01";
                  },
                  false},
        FaultCase{"Disconnected", [](BoardOptions& o) { o.disconnect_after_lines = 4; }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CardInfo, ASlowBoardWithinTheLimitIsWaitedFor) {
  BoardOptions o;
  // The delay is 500 ms under the silence limit, so the answer must still be accepted.
  o.answer_delay_ms = board::kAnswerSilenceMs - 500;
  BoardRig b(o);
  b.card().put_piece('A', Format::notes29, 100, "Mozart");
  Form1& f = b.start();
  f.Infos_carte.click();
  EXPECT_TRUE(f.form4.window.visible());
  // mA shows A's room: 100 notes29 records take 528 bytes.
  EXPECT_EQ(f.form4.mA.caption(), "528");
}

// ---------------------------------------------------------------- version check

struct VersionCase {
  // letter is what the virtual board answers to the version request.
  char letter;  // 0: the board does not answer
  const char* caption;
  // warned says whether exactly one mismatch line is added to the messages.
  bool warned;
};

class Version : public ::testing::TestWithParam<VersionCase> {};

TEST_P(Version, CaptionAndWarning) {
  BoardOptions o;
  o.version_letter = GetParam().letter;
  BoardRig b(o);
  Form1& f = b.start();
  // Messages are counted from here on, so lines logged during start() don't count.
  const auto before = b.message_lines().size();
  f.lit_version();
  EXPECT_EQ(f.form9.window.caption(), GetParam().caption);
  const auto lines = b.message_lines();
  EXPECT_EQ(lines.size() - before, GetParam().warned ? 1u : 0u);
  if (GetParam().warned) {
    EXPECT_EQ(lines.back(), board::kMsgVersionMismatch);
  }
  // The acknowledgement goes out whether or not an answer came.
  const auto& l = b.board().lines();
  // The last two lines sent are the version command and its empty acknowledgement.
  EXPECT_EQ(std::vector<std::string>(l.end() - 2, l.end()),
            (std::vector<std::string>{"VErSO", ""}));
}

// 'n' is the only letter accepted without a warning. Other letters give their version, or
// "inconnue" with a warning. No answer gives "x.x" with no warning.
INSTANTIATE_TEST_SUITE_P(
    Letters, Version,
    ::testing::Values(VersionCase{'n', "Paramétrage de la carte arduino (v 7.0)", false},
                      VersionCase{'m', "Paramétrage de la carte arduino (v 6.2)", true},
                      VersionCase{'z', "Paramétrage de la carte arduino (v inconnue)", true},
                      VersionCase{'a', "Paramétrage de la carte arduino (v 3.1)", true},
                      VersionCase{0, "Paramétrage de la carte arduino (v x.x)", false}));

// With no answer, lit_version waits at least 1000 ms and less than 1200 ms of virtual time.
TEST(Version, NoAnswerGivesUpAfterAboutASecond) {
  BoardOptions o;
  o.version_letter = 0;
  BoardRig b(o);
  Form1& f = b.start();
  const auto t0 = b.rig.loop.uptime_ms();
  f.lit_version();
  const auto spent = b.rig.loop.uptime_ms() - t0;
  EXPECT_GE(spent, 1000);
  EXPECT_LT(spent, 1200);
}

// An uppercase 'A' is not read as a version, so the caption falls back to "x.x".
TEST(Version, AStatusLetterIsNoVersion) {
  BoardOptions o;
  o.version_letter = 'A';
  BoardRig b(o);
  Form1& f = b.start();
  f.lit_version();
  EXPECT_EQ(f.form9.window.caption(), "Paramétrage de la carte arduino (v x.x)");
}

// Until lit_version runs, form9 keeps its design-time caption.
TEST(Version, Form9StartsWithItsDesignCaption) {
  BoardRig b;
  EXPECT_EQ(b.start().form9.window.caption(), "Paramétrage carte arduino");
}

}  // namespace
}  // namespace solmir
