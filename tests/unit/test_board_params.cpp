// The reader board's parameters against the virtual board: the read-back, the parameter
// commands and table uploads, the parameter dialog's rules and validation, its shortcuts, and
// the odometer and EEPROM utilities.
#include <gtest/gtest.h>

#include <functional>

#include "board/params.h"
#include "tests/support/board_rig.h"

namespace solmir {
namespace {

using board::virt::BoardOptions;
using test::BoardRig;
using Bytes = std::array<std::uint8_t, 7>;

// Builds a string whose characters are the given byte values, to compare against the raw data
// lines the board receives. A 0 becomes an embedded NUL, so bytes({4, 0, 0, 0, 0}) is a
// five-character line.
std::string bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s += static_cast<char>(b);
  return s;
}

// A main window connected to the virtual board, with the lines the board receives counted
// from a mark.
struct ParamsRig {
  // The seven parameter bytes are written into the virtual board before start(), so any read-back
  // sees them. The default of seven 0xFF bytes is what the read-back shows as every setting at its
  // default. The closing mark() keeps start-up traffic out of every later count.
  explicit ParamsRig(Bytes params = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, BoardOptions o = {})
      : b(o) {
    b.board().params() = params;
    f = &b.start();
    mark();
  }
  Form1& form() { return *f; }
  board::Form9& d() { return f->form9; }
  // Records the current length of three logs: the board's received lines, the status messages and
  // the message boxes. lines(), messages() and boxes() return only what was added after this
  // point, so a test calls it just before the action it checks.
  void mark() {
    lines_mark = b.board().lines().size();
    messages_mark = b.message_lines().size();
    boxes_mark = b.rig.dialogs.messages.size();
  }
  // Copies the board's received lines from the mark to the end; the log is expected only to grow
  // after mark().
  std::vector<std::string> lines() {
    const auto& l = b.board().lines();
    return {l.begin() + static_cast<std::ptrdiff_t>(lines_mark), l.end()};
  }
  // The message log is copied here, and the part after the mark is copied out of that copy.
  std::vector<std::string> messages() const {
    const auto l = b.message_lines();
    return {l.begin() + static_cast<std::ptrdiff_t>(messages_mark), l.end()};
  }
  std::vector<std::string> boxes() const {
    const auto& m = b.rig.dialogs.messages;
    return {m.begin() + static_cast<std::ptrdiff_t>(boxes_mark), m.end()};
  }
  // Opens the parameter dialog, then counts from there.
  void open() {
    // ASSERT_TRUE in a void helper returns only from open(), not from the test. A dialog that
    // fails to show therefore records a failure and lets the test go on. Marking after the click
    // keeps the read-back lines out of the test's counts.
    f->fenetre_params.click();
    ASSERT_TRUE(d().window.visible());
    mark();
  }
  std::filesystem::path file(const std::string& name, const std::string& text) {
    // Writes the text into the rig's temporary directory and returns the full path, ready to hand
    // to the file dialogs or the upload methods.
    const auto p = b.rig.dir.path() / name;
    test::write_file(p, text);
    return p;
  }

  BoardRig b;
  // Set by the constructor from start(); it points into the rig b, so it is valid as long as the
  // rig lives.
  Form1* f = nullptr;
  std::size_t lines_mark = 0, messages_mark = 0, boxes_mark = 0;
};

// Text lines, each ended by a line end.
std::string text_lines(const std::vector<std::string>& lines, const char* end = "\n") {
  // Every line, the last too, is followed by end, so a file of n lines holds n line ends.
  std::string s;
  for (const auto& l : lines) s += l + end;
  return s;
}

// A 29-32 (37 lines) or 42-45 (58 lines) order table file in which output o is driven by
// note(o); the skipped lines hold words.
std::string order_file(bool is42, const std::function<int(int)>& note) {
  std::vector<std::string> l(is42 ? 58 : 37, "");
  for (std::size_t i : {0, 1, 2, 19, 20}) l[i] = "ligne sautée";
  auto block = [&](int first, int high, int low) {
    for (int k = 0; k < 8; ++k) {
      l[static_cast<std::size_t>(first - 1 + 2 * k)] = std::to_string(note(high - k));
      l[static_cast<std::size_t>(first + 2 * k)] = std::to_string(note(low + k));
    }
  };
  if (is42) {
    block(4, 47, 16);
    block(22, 39, 24);
    l[37] = "ligne sautée";
    block(39, 7, 8);
    for (std::size_t i = 54; i < 58; ++i) l[i] = "n'importe quoi";
  } else {
    block(4, 31, 0);
    block(22, 23, 8);
  }
  return text_lines(l);
}

// An instrument file of n lines, the instruments 1..10 on lines 4-13.
std::string instrument_file(std::size_t n, const std::string& fourth = "1") {
  std::vector<std::string> l;
  for (std::size_t i = 1; i <= n; ++i) {
    if (i == 4) {
      l.push_back(fourth);
    } else if (i >= 5 && i <= 13) {
      l.push_back(std::to_string(i - 3));
    } else {
      l.push_back("commentaire");
    }
  }
  // Every instrument case therefore reads a file with "\r\n" line ends.
  return text_lines(l, "\r\n");
}

// ---------------------------------------------------------------- the table files

// A note table in which note 100 + i has the rank i + 1.
NoteTable ranked_table() {
  // t{} zeroes the whole table before entries 0-44 get notes 100-144, so note 100 + i sits at
  // index i.
  NoteTable t{};
  for (int i = 0; i < 45; ++i) t[static_cast<std::size_t>(i)] = 100 + i;
  return t;
}

TEST(OrderTableFile, EachLineGoesToItsOutput) {
  test::TempDir dir;
  const auto p29 = dir.path() / "t.sor";
  // Output 0 has no note (255); the others the note of rank o + 1.
  test::write_file(p29, order_file(false, [](int o) { return o == 0 ? 0 : 100 + o; }));
  const auto t29 = board::read_order_table_29_32(p29, ranked_table());
  ASSERT_TRUE(t29);
  // Output 0, driven by note 0, comes out as 255. Outputs 1-31 get ranks 2-32, and three 255
  // fillers follow: 35 bytes, matching the seven data lines the 29-32 upload test counts.
  std::vector<std::uint8_t> want29{255};
  for (int o = 1; o < 32; ++o) want29.push_back(static_cast<std::uint8_t>(o + 1));
  want29.insert(want29.end(), {255, 255, 255});
  EXPECT_EQ(*t29, want29);

  // Outputs 45-47 hold notes that are not in the table: rank 1.
  const auto p42 = dir.path() / "t42.sor";
  test::write_file(p42, order_file(true, [](int o) { return 100 + o; }));
  const auto t42 = board::read_order_table_42_45(p42, ranked_table());
  ASSERT_TRUE(t42);
  std::vector<std::uint8_t> want42;
  // Outputs 0-44 get ranks 1-45. Outputs 45-47 carry notes 145-147, which ranked_table() does not
  // hold, and still come out as rank 1. Two zero bytes close the 50-byte table, which matches the
  // ten data lines of a 42-45 upload.
  for (int o = 0; o < 48; ++o) want42.push_back(static_cast<std::uint8_t>(o < 45 ? o + 1 : 1));
  want42.insert(want42.end(), {0, 0});
  EXPECT_EQ(*t42, want42);
}

// text is a function, so each file is built only when its case runs; accepted says whether the
// reader must return a table.
struct FileCase {
  const char* name;
  std::function<std::string()> text;
  bool accepted;
};

class OrderTable4245File : public ::testing::TestWithParam<FileCase> {};

TEST_P(OrderTable4245File, IsReadOrRefused) {
  test::TempDir dir;
  const auto p = dir.path() / "t.sor";
  test::write_file(p, GetParam().text());
  // Only whether a table came back is checked; its contents are checked in
  // EachLineGoesToItsOutput.
  EXPECT_EQ(board::read_order_table_42_45(p, ranked_table()).has_value(), GetParam().accepted);
}

std::string lines42(std::size_t n) {
  // Splits the valid 58-line file at each '\n', then cuts it to n lines or pads it with "60"
  // lines. Since every line is ended, all 58 are caught. With n = 57 the last word line is
  // dropped; with n = 70 twelve note lines are added.
  std::string s = order_file(true, [](int o) { return 100 + o; });
  std::vector<std::string> l;
  // e is left unset in the initializer and first assigned by the condition, which also ends the
  // loop once no '\n' follows b.
  for (std::size_t b = 0, e; (e = s.find('\n', b)) != std::string::npos; b = e + 1)
    l.push_back(s.substr(b, e - b));
  l.resize(n, "60");
  return text_lines(l);
}

INSTANTIATE_TEST_SUITE_P(Files, OrderTable4245File,
                         ::testing::Values(FileCase{"FiftySevenLines", [] { return lines42(57); },
                                                    false},
                                           FileCase{"FiftyEightLinesWhateverTheLastHold",
                                                    [] { return lines42(58); }, true},
                                           FileCase{"MoreLines", [] { return lines42(70); }, true},
                                           FileCase{"NoteNotANumber",
                                                    [] {
                                                      std::string s = lines42(58);
                                                      return s.replace(s.find("\n1") + 1, 1, "x");
                                                    },
                                                    false},
                                           FileCase{"WindowsLineEnds",
                                                    [] {
                                                      // Every '\n' becomes "\r\n", so a file with Windows
                                                      // line ends must read the same as one with bare
                                                      // '\n'.
                                                      std::string s = lines42(58), out;
                                                      for (char c : s)
                                                        out += c == '\n' ? std::string("\r\n")
                                                                         : std::string(1, c);
                                                      return out;
                                                    },
                                                    true},
                                           FileCase{"Empty", [] { return std::string(); }, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OrderTable2932File, NeedsThirtySevenLinesOfWholeNumbers) {
  test::TempDir dir;
  const auto p = dir.path() / "t.sor";
  const std::string good = order_file(false, [](int o) { return 100 + o; });
  test::write_file(p, good);
  EXPECT_TRUE(board::read_order_table_29_32(p, ranked_table()));
  test::write_file(p, good.substr(0, good.rfind('\n', good.size() - 2) + 1));  // 36 lines
  EXPECT_FALSE(board::read_order_table_29_32(p, ranked_table()));
  std::string decimal = good;
  decimal.replace(decimal.find("\n1"), 4, "\n60.5");
  test::write_file(p, decimal);
  EXPECT_FALSE(board::read_order_table_29_32(p, ranked_table()));
  // An absent file is refused the same way as a malformed one.
  EXPECT_FALSE(board::read_order_table_29_32(dir.path() / "absent.sor", ranked_table()));
}

class InstrumentFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(InstrumentFile, IsReadOrRefused) {
  test::TempDir dir;
  const auto p = dir.path() / "i.txt";
  test::write_file(p, GetParam().text());
  const auto t = board::read_instrument_table(p);
  // ASSERT_EQ stops a case whose acceptance differs, so the size check runs only on accepted
  // tables, which here always hold ten instruments.
  ASSERT_EQ(t.has_value(), GetParam().accepted);
  if (t) {
    EXPECT_EQ(t->size(), 10u);
  }
}

// Files of 13 to 20 lines are taken. The fourth-line cases show that 256, -1 and a word are
// refused, while 255 with blanks around it is read.
INSTANTIATE_TEST_SUITE_P(
    Files, InstrumentFile,
    ::testing::Values(FileCase{"ThirteenLines", [] { return instrument_file(13); }, true},
                      FileCase{"TwentyLines", [] { return instrument_file(20); }, true},
                      FileCase{"TwentyOneLines", [] { return instrument_file(21); }, false},
                      FileCase{"TwelveLines", [] { return instrument_file(12); }, false},
                      FileCase{"ValueAboveAByte", [] { return instrument_file(13, "256"); }, false},
                      FileCase{"NegativeValue", [] { return instrument_file(13, "-1"); }, false},
                      FileCase{"NotANumber", [] { return instrument_file(13, "piano"); }, false},
                      FileCase{"Blanks", [] { return instrument_file(13, " 255 "); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- read-back

struct ReadCase {
  const char* name;
  // board is the seven bytes loaded before start; check holds the case's assertions on the filled
  // dialog and on params_lus.
  Bytes board;
  std::function<void(ParamsRig&)> check;
};

class ReadBack : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadBack, FillsTheDialogAndKeepsWhatWasRead) {
  ParamsRig r(GetParam().board);
  r.form().fenetre_params.click();
  // The read-back is these five lines, with the empty ones sent between the commands; afterwards
  // reception_texte is cleared again.
  EXPECT_EQ(r.lines(), (std::vector<std::string>{"VErSO", "", "NUuLL", "LEcPA", ""}));
  EXPECT_FALSE(r.form().link->reception_texte);
  EXPECT_TRUE(r.d().window.visible());
  // Nothing the read-back did counts as a choice of the user.
  EXPECT_FALSE(r.d().table_ordre_choisie);
  EXPECT_FALSE(r.d().table_instrus_choisie);
  EXPECT_TRUE(r.b.rig.dialogs.last_title.empty());
  GetParam().check(r);
}

// As the command and read-back cases map them: byte 1 is the speed sensor (0xFF both pins, 0x55
// first pin only, 0xAA period 1, 0x99 a divider in byte 2). Byte 3 is the order table (0xFF
// default, 0x64 29-32, 0x44 42-45), byte 4 the instruments (0xFF default, 0x4F custom, 0x63 none),
// byte 5 the note filler, byte 6 relays and MIDI, and byte 7 the MIDI output (0xFF D9, 0xAA TX).
INSTANTIATE_TEST_SUITE_P(
    Answers, ReadBack,
    ::testing::Values(ReadCase{"AllDefaults",
                               {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                               [](ParamsRig& r) {
                                 board::Form9& d = r.d();
                                 EXPECT_TRUE(d.Check5.value());
                                 EXPECT_TRUE(d.Check6.value());
                                 EXPECT_EQ(d.Text1.text(), "");
                                 EXPECT_EQ(d.Combo1.text(), "Défaut");
                                 EXPECT_EQ(d.Combo2.text(), "Défaut");
                                 EXPECT_FALSE(d.Check3.value());
                                 EXPECT_TRUE(d.Check1.value());
                                 EXPECT_TRUE(d.Check2.value());
                                 EXPECT_FALSE(d.Check4.value());
                                 EXPECT_EQ(d.Combo4.text(), "D9");
                                 EXPECT_EQ(
                                     board::render_params(r.form().params_lus),
                                     (std::vector<std::string>{
                                         "tous_fronts_1 : 1", "tous_fronts_2 : 1",
                                         "periode : ", "ordre_sorties : Défaut",
                                         "instruments : Défaut", "note_filler : 0", "relais : 1",
                                         "midi : 1", "mute_rf : 0", "sortie_midi : D9"}));
                               }},
                      ReadCase{"PeriodFive",
                               {0x99, 0x04, 0x64, 0x4F, 0x00, 0x77, 0xAA},
                               [](ParamsRig& r) {
                                 // 0x99 with byte 2 at 4 shows period "5", because the read-back
                                 // adds one to the stored divider; validation does the reverse,
                                 // sending period 8 as divider 7. Byte 6 at 0x77 is MIDI muted in
                                 // RF: Check1 off, Check2 and Check4 on.
                                 board::Form9& d = r.d();
                                 EXPECT_FALSE(d.Check5.value());
                                 EXPECT_FALSE(d.Check6.value());
                                 EXPECT_EQ(d.Text1.text(), "5");
                                 EXPECT_EQ(r.form().params_lus.periode, "5");
                                 EXPECT_EQ(d.Combo1.text(), "Table 29-32");
                                 EXPECT_EQ(d.Combo2.text(), "Liste perso");
                                 // Any value but 0xFF turns the note filler on.
                                 EXPECT_TRUE(d.Check3.value());
                                 EXPECT_FALSE(d.Check1.value());
                                 EXPECT_TRUE(d.Check2.value());
                                 EXPECT_TRUE(d.Check4.value());
                                 EXPECT_EQ(d.Combo4.text(), "TX");
                               }},
                      ReadCase{"PeriodOneAndFirstPin",
                               {0xAA, 0x00, 0x44, 0x63, 0xFF, 0x33, 0xFF},
                               [](ParamsRig& r) {
                                 // 0xAA in byte 1 reads as period 1, the value TACh4 writes. Byte
                                 // 6 at 0x33 is relays muted in RF, so Check2, the MIDI box, is
                                 // off.
                                 EXPECT_EQ(r.d().Text1.text(), "1");
                                 EXPECT_EQ(r.form().params_lus.periode, "1");
                                 EXPECT_EQ(r.d().Combo1.text(), "Table 42-45");
                                 EXPECT_EQ(r.d().Combo2.text(), "Aucun");
                                 EXPECT_TRUE(r.d().Check1.value());
                                 EXPECT_FALSE(r.d().Check2.value());
                                 EXPECT_TRUE(r.d().Check4.value());
                               }},
                      ReadCase{"AllEdgesOfTheFirstPin",
                               {0x55, 0x00, 0xFF, 0xFF, 0xFF, 0x99, 0xFF},
                               [](ParamsRig& r) {
                                 // 0x55 ticks only the first pin, Check5, and records
                                 // tous_fronts_2 as 0. Byte 6 at 0x99 ticks Check1, Check2 and
                                 // Check4: relays and MIDI both muted in RF.
                                 EXPECT_TRUE(r.d().Check5.value());
                                 EXPECT_FALSE(r.d().Check6.value());
                                 EXPECT_EQ(r.form().params_lus.tous_fronts_2, 0);
                                 EXPECT_TRUE(r.d().Check1.value() && r.d().Check2.value() &&
                                             r.d().Check4.value());
                               }},
                      // Unknown values leave the controls as they were; the two tables' fields
                      // become empty, so that validation sends whatever entry is shown.
                      ReadCase{"UnknownValues",
                               {0x12, 0x00, 0x00, 0x00, 0xFF, 0x12, 0x12},
                               [](ParamsRig& r) {
                                 // 0x12 and 0x00 match none of the codes above, so Combo1 ends
                                 // with no selection at index -1.
                                 EXPECT_EQ(r.d().Combo1.index(), -1);
                                 EXPECT_EQ(r.form().params_lus.ordre_sorties, "");
                                 EXPECT_EQ(r.form().params_lus.instruments, "");
                                 EXPECT_EQ(r.form().params_lus.sortie_midi, "");
                                 EXPECT_FALSE(r.d().Check1.value());
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParamsDialog, OpensBesideTheMainWindowWithTheVersionInItsCaption) {
  // The dialog opens 1800 to the right of and 1000 above the main window's corner: 3000, 2000
  // gives 4800, 1000. The board's version letter 'm' does not match the program's, which yields
  // the one warning; both menu items are enabled again afterwards.
  BoardOptions o;
  o.version_letter = 'm';
  ParamsRig r({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, o);
  Form1& f = r.form();
  f.window.move(3000, 2000);
  f.fenetre_params.click();
  EXPECT_EQ(f.form9.window.left, 4800);
  EXPECT_EQ(f.form9.window.top, 1000);
  EXPECT_EQ(f.form9.window.caption(), "Paramétrage de la carte arduino (v 6.2)");
  EXPECT_EQ(r.messages(),
            std::vector<std::string>{"! Les versions Solmir et arduino sont différentes !"});
  EXPECT_TRUE(f.fenetre_params.enabled());
  EXPECT_TRUE(f.Infos_carte.enabled());
}

TEST(ParamsDialog, ReadingAgainWhileOpenAsksForNoFile) {
  // A second read-back while the dialog is open sets Combo1 to the board's 42-45 table without a
  // file dialog and without marking the table as chosen, unlike a user's selection of the same
  // entry.
  ParamsRig r({0xFF, 0xFF, 0x44, 0x4F, 0xFF, 0xFF, 0xFF});
  r.open();
  r.form().fenetre_params.click();
  EXPECT_TRUE(r.b.rig.dialogs.last_title.empty());
  EXPECT_FALSE(r.d().table_ordre_choisie);
  EXPECT_EQ(r.d().Combo1.text(), "Table 42-45");
}

TEST(ParamsDialog, ASilentBoardLeavesTheDialogHiddenAndTheMenuUsable) {
  BoardOptions o;
  // With the board answering no further lines, the dialog is not shown, the failure is reported
  // once, the menu items are enabled and reception_texte is cleared.
  o.silent_after_lines = 3;  // answers the version check only
  ParamsRig r({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, o);
  r.form().fenetre_params.click();
  EXPECT_FALSE(r.d().window.visible());
  EXPECT_EQ(r.messages(), std::vector<std::string>{"La carte arduino ne répond pas"});
  EXPECT_TRUE(r.form().fenetre_params.enabled());
  EXPECT_TRUE(r.form().Infos_carte.enabled());
  EXPECT_FALSE(r.form().link->reception_texte);
}

// ---------------------------------------------------------------- the commands

struct AckCase {
  // command is a pointer to a no-argument Form1 member, called through .*; byte is 1-based, and
  // value is what that parameter byte must hold afterwards.
  const char* name;
  void (Form1::*command)();
  const char* word;
  const char* message;
  int byte;  // 1-based
  std::uint8_t value;
};

class AcknowledgedCommand : public ::testing::TestWithParam<AckCase> {};

TEST_P(AcknowledgedCommand, SendsItsWordAndSaysWhatItDid) {
  const AckCase& c = GetParam();
  // Every byte starts at 0x01, a value none of these commands writes, so each expected byte can
  // only have come from the command itself.
  ParamsRig r({0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01});
  (r.form().*c.command)();
  EXPECT_EQ(r.lines(), std::vector<std::string>{c.word});
  EXPECT_EQ(r.messages(), std::vector<std::string>{c.message});
  EXPECT_EQ(r.b.board().params()[static_cast<std::size_t>(c.byte - 1)], c.value);
}

// Each command goes as one word line with no data; the board's answer brings the message and
// changes one byte. For example, CDeRE sets byte 6 to 0x55 and SMiTX sets byte 7 to 0xAA.
INSTANTIATE_TEST_SUITE_P(
    Words, AcknowledgedCommand,
    ::testing::Values(
        AckCase{"EfsOR", &Form1::efface_table_F9, "EFsOR",
                "Effacement de la table d'ordre des sorties", 3, 0xFF},
        AckCase{"TAChD", &Form1::tachydef_F9, "TAChD", "Programmation du capteur de vitesse", 1,
                0xFF},
        AckCase{"TACh2", &Form1::tachy2_F9, "TACh2", "Programmation du capteur de vitesse", 1,
                0x55},
        AckCase{"TACh4", &Form1::tachy4_F9, "TACh4", "Programmation du capteur de vitesse", 1,
                0xAA},
        AckCase{"EFiNS", &Form1::efface_table_instrus_F9, "EFiNS",
                "Table d'instruments midi par défaut", 4, 0xFF},
        AckCase{"NFmON", &Form1::active_nf_F9, "NFmON", "Activation note filler midi 42 notes", 5,
                0x00},
        AckCase{"NFmOF", &Form1::desactive_nf_F9, "NFmOF", "Désactivation note filler 42 notes", 5,
                0xFF},
        AckCase{"CDeRM", &Form1::cde_relais_midi_F9, "CDeRM", "Commande relais et midi", 6, 0xFF},
        AckCase{"CDeRE", &Form1::cde_relais_seuls_F9, "CDeRE", "Commande des relais seuls", 6,
                0x55},
        AckCase{"MUtRE", &Form1::cde_mute_relais_RF_F9, "MUtRE", "Mute relais en RF", 6, 0x33},
        AckCase{"CDeMI", &Form1::cde_midi_seul_F9, "CDeMI", "Commandes midi seulement", 6, 0xAA},
        AckCase{"MUtMI", &Form1::cde_mute_midi_RF_F9, "MUtMI", "Mute midi en RF", 6, 0x77},
        AckCase{"MUtRM", &Form1::cde_mute_relais_midi_RF_F9, "MUtRM", "Mute relais et midi en RF",
                6, 0x99},
        AckCase{"SMiD9", &Form1::sortie_midi_D9_F9, "SMiD9", "Sortie midi en D9", 7, 0xFF},
        AckCase{"SMiTX", &Form1::sortie_midi_TX_F9, "SMiTX", "Sortie midi sur TX", 7, 0xAA}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgDiv, SendsTheDividerInOneDataLine) {
  ParamsRig r;
  // prog_div sends the divider as given, in the first of five data bytes with the rest zero. The
  // board then marks byte 1 with 0x99 and keeps the divider in byte 2.
  EXPECT_TRUE(r.form().prog_div("4"));
  EXPECT_EQ(r.lines(), (std::vector<std::string>{"TAChX", bytes({4, 0, 0, 0, 0})}));
  EXPECT_EQ(r.messages(), std::vector<std::string>{"Programmation du capteur de vitesse"});
  EXPECT_EQ(r.b.board().params()[0], 0x99);
  EXPECT_EQ(r.b.board().params()[1], 4);
}

TEST(ProgDiv, ADividerThatIsNotOneByteIsRefusedAndNothingSent) {
  // Zero, values above 255, decimals, words, empty text and negatives are all refused: nothing
  // reaches the board, and one box shows kBoxDiviseur, the bad text and "\r\n". A fresh rig for
  // each value keeps one refusal's logs apart from the next.
  for (const char* bad : {"0", "256", "2.5", "abc", "", "-3"}) {
    ParamsRig r;
    EXPECT_FALSE(r.form().prog_div(bad)) << bad;
    EXPECT_TRUE(r.lines().empty()) << bad;
    EXPECT_EQ(r.boxes(), std::vector<std::string>{std::string(board::kBoxDiviseur) + bad + "\r\n"});
  }
}

TEST(OrderTableUpload, A2932FileSetsThe29NoteScaleAndIsSentInSevenLines) {
  ParamsRig r;
  Form1& f = r.form();
  // mode42 is set first, so the test shows a 29-32 upload clearing it along with Option32.
  f.mode42.set_value(true);
  const auto p = r.file("ordre.sor", order_file(false, [](int o) { return 40 + o; }));
  r.mark();
  ASSERT_TRUE(f.ordre_sorties_29_32_F9(p.string()));
  EXPECT_FALSE(f.mode42.value());
  EXPECT_FALSE(f.Option32.value());
  // The expected table is read with the form's own table_notes, so the check holds whatever notes
  // the form has.
  const auto table = board::read_order_table_29_32(p, f.table_notes);
  ASSERT_TRUE(table);
  EXPECT_EQ(r.b.board().order_table(), *table);
  EXPECT_EQ(r.b.board().params()[2], 0x64);
  const auto l = r.lines();
  // One command word and seven data lines carry the 35-byte table.
  ASSERT_EQ(l.size(), 8u);
  EXPECT_EQ(l[0], "PRsOR");
  EXPECT_EQ(r.messages().back(), "Chargement table d'ordre des sorties 29-32");
}

TEST(OrderTableUpload, A4245FileSetsThe42NoteScale) {
  ParamsRig r;
  Form1& f = r.form();
  // Option32 is ticked first, so the test shows a 42-45 upload clearing it while it sets mode42.
  f.Option32.set_value(true);
  const auto p = r.file("ordre42.sor", order_file(true, [](int o) { return 36 + o; }));
  r.mark();
  ASSERT_TRUE(f.ordre_sorties_42_F9(p.string()));
  EXPECT_TRUE(f.mode42.value());
  EXPECT_FALSE(f.Option32.value());
  EXPECT_EQ(r.b.board().order_table(), *board::read_order_table_42_45(p, f.table_notes));
  // One word and ten data lines carry the 50-byte table.
  EXPECT_EQ(r.lines().size(), 11u);
  EXPECT_EQ(r.b.board().params()[2], 0x44);
  EXPECT_EQ(r.messages().back(), "Chargement table d'ordre des sorties 42-45");
}

TEST(TableUpload, AFileThatCannotBeReadSendsNothing) {
  ParamsRig r;
  Form1& f = r.form();
  // An absent file, an empty path and a 21-line instrument file (one line over the limit) each
  // give their own box, in call order, and no line is sent for any of them.
  EXPECT_FALSE(f.ordre_sorties_42_F9((r.b.rig.dir.path() / "absent.sor").string()));
  EXPECT_FALSE(f.ordre_sorties_29_32_F9(""));
  EXPECT_FALSE(f.table_instruments_F9(r.file("i.txt", instrument_file(21)).string()));
  EXPECT_TRUE(r.lines().empty());
  EXPECT_EQ(r.boxes(), (std::vector<std::string>{"Fichier de table 42-45 notes non compatible",
                                                 "Fichier de table 29-32 notes non compatible",
                                                 "Fichier d'instruments midi non compatible"}));
}

TEST(InstrumentUpload, ACustomListAndNone) {
  ParamsRig r;
  Form1& f = r.form();
  // The ten instruments go as two five-byte lines after INsTR, and byte 4 becomes 0x4F. Choosing
  // no instrument then sends the same word with two lines of zeros and sets byte 4 to 0x63.
  ASSERT_TRUE(f.table_instruments_F9(r.file("i.txt", instrument_file(13)).string()));
  EXPECT_EQ(r.lines(),
            (std::vector<std::string>{"INsTR", bytes({1, 2, 3, 4, 5}), bytes({6, 7, 8, 9, 10})}));
  EXPECT_EQ(r.b.board().params()[3], 0x4F);
  r.mark();
  f.Aucun_instrument_F9();
  EXPECT_EQ(r.lines(),
            (std::vector<std::string>{"INsTR", std::string(5, '\0'), std::string(5, '\0')}));
  EXPECT_EQ(r.b.board().params()[3], 0x63);
  EXPECT_EQ(r.messages(), std::vector<std::string>{"Aucun instrument midi prédéfini"});
}

// ---------------------------------------------------------------- the dialog's rules

TEST(ParamsDialogRules, TickingTheFirstPinClearsThePeriodTypingAPeriodUnticksBoth) {
  // 0x99 with divider 4 starts the dialog with "5" in Text1 and both pin boxes clear.
  ParamsRig r({0x99, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  r.open();
  board::Form9& d = r.d();
  // The second pin only joins the first.
  d.Check6.set_value(true);
  // Check6 set while Check5 is clear is undone at once.
  EXPECT_FALSE(d.Check6.value());
  // Ticking the first pin empties the period, so the two ways of setting the sensor are never
  // shown together.
  d.Check5.set_value(true);
  EXPECT_EQ(d.Text1.text(), "");
  d.Check6.set_value(true);
  EXPECT_TRUE(d.Check6.value());
  // Typing even one character unticks both pins, and the text stays as entered.
  d.Text1.set_text("1");
  d.Text1.set_text("12");
  EXPECT_FALSE(d.Check5.value());
  EXPECT_FALSE(d.Check6.value());
  EXPECT_EQ(d.Text1.text(), "12");
  // Unticking the first pin keeps a period being typed.
  d.Check5.set_value(true);
  EXPECT_EQ(d.Text1.text(), "");
  // The period was already emptied by the ticking just before, so unticking leaves it empty rather
  // than bringing back "12".
  d.Check5.set_value(false);
  EXPECT_EQ(d.Text1.text(), "");
}

// ---------------------------------------------------------------- validation

struct ValidationCase {
  // change runs after open() and before the mark, so sent holds only what Valider sends. boxes
  // lists the expected message boxes, and nothing_changed expects the "no change" message.
  const char* name;
  Bytes board;
  std::function<void(ParamsRig&)> change;
  std::vector<std::string> sent;
  std::vector<std::string> boxes;
  bool nothing_changed = false;
};

class Validation : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(Validation, SendsOnlyWhatChanged) {
  const ValidationCase& c = GetParam();
  ParamsRig r(c.board);
  r.open();
  c.change(r);
  r.mark();
  r.d().Valider.click();
  EXPECT_EQ(r.lines(), c.sent);
  EXPECT_EQ(r.boxes(), c.boxes);
  const auto m = r.messages();
  const bool said = std::find(m.begin(), m.end(), "Aucune modification apportée") != m.end();
  EXPECT_EQ(said, c.nothing_changed);
  // A successful send closes the dialog; a refused value or a warning keeps it open.
  EXPECT_EQ(r.d().window.visible(), c.nothing_changed || !c.boxes.empty());
  // Valider is enabled again after every outcome, and the flags for a chosen order table, a chosen
  // instrument list and a sent sensor setting are cleared each time.
  EXPECT_TRUE(r.d().Valider.enabled());
  EXPECT_FALSE(r.d().table_ordre_choisie || r.d().table_instrus_choisie || r.d().capteur_envoye);
}

// Every setting at its default, as the AllDefaults read-back shows.
constexpr Bytes kDefaults{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// A typed period p goes as TAChX with divider p - 1 (8 gives 7, 256 gives 255), while period 1 has
// its own word, TACh4. The period is compared as a number, so "05" against a read-back 5 counts as
// no change. Combo2 index 2 sends the all-zero instrument list and index 0 sends EFiNS; Combo1
// index 0 sends EFsOR.
INSTANTIATE_TEST_SUITE_P(
    Changes, Validation,
    ::testing::Values(
        ValidationCase{"NoChange", kDefaults, [](ParamsRig&) {}, {}, {}, true},
        ValidationCase{"NoSensorConfiguration",
                       kDefaults,
                       [](ParamsRig& r) { r.d().Check5.set_value(false); },
                       {},
                       {"Définir une configuration du capteur de vitesse\r\n"}},
        ValidationCase{
            "PeriodOne", kDefaults, [](ParamsRig& r) { r.d().Text1.set_text("1"); }, {"TACh4"}, {}},
        ValidationCase{"PeriodEight",
                       kDefaults,
                       [](ParamsRig& r) { r.d().Text1.set_text("8"); },
                       {"TAChX", bytes({7, 0, 0, 0, 0})},
                       {}},
        ValidationCase{"Period256",
                       kDefaults,
                       [](ParamsRig& r) { r.d().Text1.set_text("256"); },
                       {"TAChX", bytes({255, 0, 0, 0, 0})},
                       {}},
        // A period the board cannot take is said and nothing is sent for it.
        ValidationCase{"PeriodAboveTheByte",
                       kDefaults,
                       [](ParamsRig& r) { r.d().Text1.set_text("300"); },
                       {},
                       {board::kBoxPeriode}},
        ValidationCase{"PeriodNotWhole",
                       kDefaults,
                       [](ParamsRig& r) { r.d().Text1.set_text("2.5"); },
                       {},
                       {board::kBoxPeriode}},
        ValidationCase{"FirstPinOnly",
                       kDefaults,
                       [](ParamsRig& r) { r.d().Check6.set_value(false); },
                       {"TACh2"},
                       {}},
        ValidationCase{"SamePeriodWrittenOtherwise",
                       {0x99, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                       [](ParamsRig& r) { r.d().Text1.set_text("05"); },
                       {},
                       {},
                       true},
        ValidationCase{"RelaysOnly",
                       kDefaults,
                       [](ParamsRig& r) { r.d().Check2.set_value(false); },
                       {"CDeRE"},
                       {}},
        ValidationCase{"MuteRelays",
                       kDefaults,
                       [](ParamsRig& r) {
                         // MIDI unticked with mute ticked leaves relays muted in RF: MUtRE.
                         r.d().Check2.set_value(false);
                         r.d().Check4.set_value(true);
                       },
                       {"MUtRE"},
                       {}},
        ValidationCase{"MidiOnly",
                       kDefaults,
                       [](ParamsRig& r) { r.d().Check1.set_value(false); },
                       {"CDeMI"},
                       {}},
        ValidationCase{"MuteMidi",
                       kDefaults,
                       [](ParamsRig& r) {
                         // Relays unticked with mute ticked leaves MIDI muted in RF: MUtMI.
                         r.d().Check1.set_value(false);
                         r.d().Check4.set_value(true);
                       },
                       {"MUtMI"},
                       {}},
        ValidationCase{"MuteBoth",
                       kDefaults,
                       [](ParamsRig& r) { r.d().Check4.set_value(true); },
                       {"MUtRM"},
                       {}},
        ValidationCase{"RelaysAndMidiBack",
                       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x55, 0xFF},
                       [](ParamsRig& r) { r.d().Check2.set_value(true); },
                       {"CDeRM"},
                       {}},
        ValidationCase{"NoCommands",
                       kDefaults,
                       [](ParamsRig& r) {
                         // Neither relays nor MIDI ticked is refused before anything is sent.
                         r.d().Check1.set_value(false);
                         r.d().Check2.set_value(false);
                       },
                       {},
                       {"Définir les commandes émises\r\n"}},
        ValidationCase{"NoteFillerAndTx",
                       kDefaults,
                       [](ParamsRig& r) {
                         // Two changes go as two words, the note filler first and then the MIDI
                         // output.
                         r.d().Check3.set_value(true);
                         r.d().Combo4.select(1);
                       },
                       {"NFmON", "SMiTX"},
                       {}},
        ValidationCase{"NoInstruments",
                       kDefaults,
                       [](ParamsRig& r) { r.d().Combo2.select(2); },
                       {"INsTR", std::string(5, '\0'), std::string(5, '\0')},
                       {}},
        // Any entry the user chooses is sent, even the one the board has.
        ValidationCase{"DefaultInstrumentsChosenAgain",
                       kDefaults,
                       [](ParamsRig& r) { r.d().Combo2.select(0); },
                       {"EFiNS"},
                       {}},
        ValidationCase{"DefaultOrderChosenAgain",
                       kDefaults,
                       [](ParamsRig& r) { r.d().Combo1.select(0); },
                       {"EFsOR"},
                       {}},
        ValidationCase{"ATableOfAnUnknownState",
                       {0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF},
                       [](ParamsRig& r) { r.d().Combo1.select(0); },
                       {"EFsOR"},
                       {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Validation2, ChoosingTheActiveTableAgainAsksForItsFileAndSendsIt) {
  // Byte 3 at 0x44 means Combo1 already shows the 42-45 table. Selecting index 2 again still opens
  // the .sor file dialog, and validation sends PRSOR with ten data lines and records the table in
  // params_lus.
  ParamsRig r({0xFF, 0xFF, 0x44, 0xFF, 0xFF, 0xFF, 0xFF});
  r.open();
  const auto p = r.file("Mon orgue.sor", order_file(true, [](int o) { return 36 + o; }));
  // dialogs.paths supplies the file dialog's answers in turn; it must be filled before the select,
  // because the select is what asks.
  r.b.rig.dialogs.paths.push_back(p.string());
  r.d().Combo1.select(2);
  EXPECT_EQ(r.b.rig.dialogs.last_filters, "Fichiers (*.sor)|*.sor|Tous (*.*)|*.*");
  r.mark();
  r.d().Valider.click();
  const auto l = r.lines();
  ASSERT_EQ(l.size(), 11u);
  EXPECT_EQ(l[0], "PRSOR");
  EXPECT_EQ(r.form().params_lus.ordre_sorties, "Table 42-45");
}

TEST(Validation2, ACancelledFileQuestionPutsTheListBack) {
  ParamsRig r;
  r.open();
  // With no path queued the file dialog counts as cancelled and Combo1 goes back to the entry it
  // showed. Combo2's question does the same, and last_filters shows that it asked for .txt files.
  r.d().Combo1.select(1);  // no file given: cancelled
  EXPECT_EQ(r.d().Combo1.text(), "Défaut");
  r.d().Combo2.select(1);
  EXPECT_EQ(r.d().Combo2.text(), "Défaut");
  EXPECT_EQ(r.b.rig.dialogs.last_filters, "Fichiers (*.txt)|*.txt|Tous (*.*)|*.*");
  r.d().Valider.click();
  EXPECT_TRUE(r.lines().empty());
  EXPECT_TRUE(r.boxes().empty());
  EXPECT_EQ(r.messages().back(), "Aucune modification apportée");
}

TEST(Validation2, ATableFileThatCannotBeReadIsTriedAgainNextTime) {
  ParamsRig r;
  r.open();
  // A two-line file is chosen for the 42-45 table; it is read only at validation, where it is
  // refused.
  r.b.rig.dialogs.paths.push_back(r.file("court.sor", "60\n62\n").string());
  r.d().Combo1.select(2);
  r.d().Valider.click();
  EXPECT_EQ(r.boxes(), std::vector<std::string>{"Fichier de table 42-45 notes non compatible"});
  // The board still has its default table, and the dialog knows it.
  EXPECT_EQ(r.form().params_lus.ordre_sorties, "Défaut");
  r.mark();
  // The choice survives the refusal, so the second validation reads the same file and refuses it
  // again.
  r.d().Valider.click();
  EXPECT_EQ(r.boxes(), std::vector<std::string>{"Fichier de table 42-45 notes non compatible"});
}

TEST(Validation2, ACustomInstrumentListIsSentFromItsFile) {
  ParamsRig r;
  r.open();
  r.b.rig.dialogs.paths.push_back(r.file("instrus.txt", instrument_file(13)).string());
  r.d().Combo2.select(1);
  r.d().Valider.click();
  EXPECT_EQ(r.lines(),
            (std::vector<std::string>{"INsTR", bytes({1, 2, 3, 4, 5}), bytes({6, 7, 8, 9, 10})}));
  // params_lus takes the name of the list just sent, and that record is what the next validation
  // compares against.
  EXPECT_EQ(r.form().params_lus.instruments, "Liste perso");
  // Sent once: the next validation has nothing to do.
  r.mark();
  r.d().Valider.click();
  EXPECT_EQ(r.messages().back(), "Aucune modification apportée");
}

TEST(Validation2, ASilentBoardEndsTheValidationAndGivesTheDialogBack) {
  ParamsRig r;
  r.open();
  // silent_after_lines is set to the number of lines received so far, so the board answers nothing
  // from here on.
  r.b.board().options().silent_after_lines = static_cast<int>(r.b.board().lines().size());
  r.d().Check3.set_value(true);
  r.d().Combo4.select(1);
  r.d().Valider.click();
  // Only the first of the two commands goes out; the missing answer stops the validation before
  // SMiTX.
  EXPECT_EQ(r.lines(), std::vector<std::string>{"NFmON"});
  EXPECT_EQ(r.messages(), std::vector<std::string>{"La carte arduino ne répond pas"});
  // The change was not taken: the dialog stays open with the message.
  EXPECT_TRUE(r.d().window.visible());
  EXPECT_TRUE(r.d().Valider.enabled());
  EXPECT_TRUE(r.form().fenetre_params.enabled());
  EXPECT_FALSE(r.d().nf_envoye);
  // What did not reach the board is still to be sent.
  EXPECT_EQ(r.form().params_lus.note_filler, 0);
}

// ---------------------------------------------------------------- shortcuts and closing

TEST(ParamsShortcuts, AltZResetsTheBoardAndOpensTheDialogAgain) {
  // Every setting starts off its default, so the defaults seen afterwards come from the reset and
  // the read-back that follows it.
  ParamsRig r({0x99, 0x04, 0x44, 0x4F, 0x00, 0x77, 0xAA});
  r.open();
  // answers supplies the reply to the confirmation question; true accepts it.
  r.b.rig.dialogs.answers.push_back(true);
  // In these calls the second argument is the one set for the Alt shortcuts. 'Z' with it asks
  // kAskReinit and, on yes, sends INiPA followed by a full read-back, leaving the dialog open.
  r.form().Form9_KeyDown('Z', true, false, false);
  EXPECT_EQ(r.b.rig.dialogs.questions, std::vector<std::string>{board::kAskReinit});
  EXPECT_EQ(r.lines(), (std::vector<std::string>{"INiPA", "VErSO", "", "NUuLL", "LEcPA", ""}));
  EXPECT_EQ(r.messages(),
            (std::vector<std::string>{kMsgSelect, "Paramètres de l'Atmega réinitialisés"}));
  EXPECT_TRUE(r.d().window.visible());
  EXPECT_EQ(r.d().Combo4.text(), "D9");
  EXPECT_TRUE(r.d().Check5.value());
}

TEST(ParamsShortcuts, AltZAnsweredNoAndKeysWithoutAltDoNothing) {
  ParamsRig r;
  r.open();
  // With no queued answer the question counts as declined. Keys pressed with the second argument
  // false do nothing, whatever the other two arguments hold.
  r.form().Form9_KeyDown('Z', true, false, false);
  r.form().Form9_KeyDown('O', false, false, false);
  r.form().Form9_KeyDown('E', false, true, true);
  EXPECT_TRUE(r.lines().empty());
  EXPECT_FALSE(r.form().form5.window.visible());
}

TEST(ParamsShortcuts, AltOOpensTheOdometerAndAltETheEepromBesideTheMainWindow) {
  ParamsRig r;
  // The odometer window opens 400 to the right of and 400 above the main window (2000, 3000 gives
  // 2400, 2600), after asking the board with INtOD.
  r.form().window.move(2000, 3000);
  r.b.board().eeprom()[77] = 0x2A;
  r.open();
  r.form().Form9_KeyDown('O', true, false, false);
  EXPECT_TRUE(r.form().form5.window.visible());
  EXPECT_EQ(r.form().form5.window.left, 2400);
  EXPECT_EQ(r.form().form5.window.top, 2600);
  EXPECT_EQ(r.form().form5.Text1.text(), "24");
  // Alt+E opens the EEPROM window at the same left, reads address 77 with rd077 and shows 0x2A as
  // "42".
  r.form().Form9_KeyDown('E', true, true, false);
  EXPECT_TRUE(r.form().form6.window.visible());
  EXPECT_EQ(r.form().form6.window.left, 2400);
  EXPECT_EQ(r.form().form6.value.text(), "42");
  EXPECT_EQ(r.lines(), (std::vector<std::string>{"INtOD", "", "rd077", ""}));
  // Neither window adds a status message.
  EXPECT_TRUE(r.messages().empty());
}

TEST(ParamsDialog, ClosingSaysSoAndForgetsTheChosenFiles) {
  ParamsRig r;
  r.open();
  // An empty file is enough here: choosing only stores the path in fichier_ordre, and nothing
  // reads it before validation.
  r.b.rig.dialogs.paths.push_back(r.file("o.sor", "").string());
  r.d().Combo1.select(1);
  ASSERT_FALSE(r.d().fichier_ordre.empty());
  // Hiding the dialog reports kMsgSelect and forgets the chosen file and its flag, so a later
  // validation has no table to send.
  r.d().window.hide();
  EXPECT_EQ(r.messages(), std::vector<std::string>{kMsgSelect});
  EXPECT_TRUE(r.d().fichier_ordre.empty());
  EXPECT_FALSE(r.d().table_ordre_choisie);
}

// ---------------------------------------------------------------- odometer and EEPROM

struct WriteCase {
  const char* text;
  // A null sent means the text must be refused with one box and no line.
  const char* sent;  // nullptr: refused
};

TEST(Odometer, TheCountGoesAsThreeDigits) {
  // The count goes as "Od" and three zero-padded digits: "7.6" rounds to 8 and a word counts as 0.
  // 1000, -1 and both 1e300 values are refused; no case adds a status message.
  for (const WriteCase& c :
       {WriteCase{"24", "Od024"}, WriteCase{"7.6", "Od008"}, WriteCase{"abc", "Od000"},
        WriteCase{"999", "Od999"}, WriteCase{"1000", nullptr}, WriteCase{"-1", nullptr},
        WriteCase{"1e300", nullptr}, WriteCase{"-1e300", nullptr}}) {
    ParamsRig r;
    r.form().form5.Text1.set_text(c.text);
    r.form().form5.Command1.click();
    if (c.sent) {
      EXPECT_EQ(r.lines(), std::vector<std::string>{c.sent}) << c.text;
      EXPECT_TRUE(r.boxes().empty());
    } else {
      EXPECT_TRUE(r.lines().empty()) << c.text;
      EXPECT_EQ(r.boxes().size(), 1u) << c.text;
    }
    EXPECT_TRUE(r.messages().empty());
  }
}

TEST(Odometer, ReadsTheCountWhateverItsValue) {
  // 65 to 70 come as the letters "A" to "F".
  for (int v : {0xC8, 0, 65, 70, 255}) {
    BoardOptions o;
    o.odometer = static_cast<std::uint8_t>(v);
    ParamsRig r(kDefaults, o);
    // The board's reply is written into form5.Text1 with no status message.
    r.form().Lect_odometre_click();
    EXPECT_EQ(r.form().form5.Text1.text(), std::to_string(v));
    EXPECT_TRUE(r.messages().empty()) << v;
  }
}

TEST(Eeprom, ReadsAtTheAddressAndWritesThere) {
  ParamsRig r;
  Form1& f = r.form();
  // 66 is placed at address 300 for the read, which sends "rd300" and an empty line and then shows
  // the byte.
  r.b.board().eeprom()[300] = 66;
  f.form6.adress.set_text("300");
  f.form6.Command1.click();
  EXPECT_EQ(f.form6.value.text(), "66");
  f.form6.value.set_text("255");
  // The write line carries only the value, as "wr255", yet eeprom[300] becomes 255.
  f.form6.Command3.click();
  EXPECT_EQ(r.lines(), (std::vector<std::string>{"rd300", "", "wr255"}));
  EXPECT_EQ(r.b.board().eeprom()[300], 255);
  r.mark();
  // A value of 256 and an address of 1024 are each refused with a box and send nothing; the
  // refused read leaves "256" in the value field.
  f.form6.value.set_text("256");
  f.form6.Command3.click();
  f.form6.adress.set_text("1024");
  f.form6.Command1.click();
  EXPECT_TRUE(r.lines().empty());
  EXPECT_EQ(r.boxes().size(), 2u);
  EXPECT_EQ(f.form6.value.text(), "256");
}

}  // namespace
}  // namespace solmir
