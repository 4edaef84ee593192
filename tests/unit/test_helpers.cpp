// The shared conversions and number rules.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#ifdef _WIN32
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>
#endif

#include "base/failure.h"
#include "base/inpout.h"
#include "base/numbers.h"
#include "base/std_event_loop.h"
#include "base/text.h"

namespace solmir {
namespace {

// str_num leaves a blank where a minus sign would stand, so 20 and -3 start in the same column; a
// whole double such as 2.0 is written without a decimal part.
TEST(Numbers, MessagesWriteABlankInPlaceOfThePlusSign) {
  EXPECT_EQ(str_num(std::int64_t{20}), " 20");
  EXPECT_EQ(str_num(std::int64_t{0}), " 0");
  EXPECT_EQ(str_num(std::int64_t{-3}), "-3");
  EXPECT_EQ(str_num(2.5), " 2.5");
  EXPECT_EQ(str_num(2.0), " 2");
}

// round_half_even sends an exact half to the even neighbour (2.5 → 2, 3.5 → 4, 12.5 → 12), while
// round_half_up sends it upward (2.5 → 3); values that are not halves, such as 120.48 and 179.96,
// go to the nearest integer.
TEST(Numbers, HalvesGoToTheEvenNeighbourOrUpward) {
  EXPECT_EQ(round_half_even(2.5), 2);
  EXPECT_EQ(round_half_even(3.5), 4);
  EXPECT_EQ(round_half_even(12.5), 12);
  EXPECT_EQ(round_half_up(2.5), 3);
  EXPECT_EQ(round_half_up(120.48), 120);
  EXPECT_EQ(round_half_up(179.96), 180);
  // Beyond 64 bits, the nearest 64-bit value: the conversion itself was undefined (a box of
  // the odometer or the EEPROM holding "1e300").
  EXPECT_EQ(round_half_up(1e300), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(round_half_up(-1e300), std::numeric_limits<std::int64_t>::min());
  // A NaN has no nearest integer and gives 0.
  EXPECT_EQ(round_half_up(std::nan("")), 0);
}

// val reads only the number at the start of the text and gives 0 when there is none; parse_number
// must take the whole text, blanks around it allowed and a comma accepted as the decimal point,
// and gives a value that tests false otherwise, an empty text included.
TEST(Numbers, ValReadsTheLeadingNumberAndParseNumberTheWholeText) {
  EXPECT_EQ(val("12abc"), 12);
  EXPECT_EQ(val("abc"), 0);
  EXPECT_DOUBLE_EQ(val(" 7.6"), 7.6);
  EXPECT_EQ(val("-4"), -4);
  EXPECT_EQ(parse_number("0.25"), 0.25);
  EXPECT_EQ(parse_number("0,25"), 0.25);
  EXPECT_EQ(parse_number(" 60 "), 60);
  EXPECT_FALSE(parse_number("abc"));
  EXPECT_FALSE(parse_number(""));
  EXPECT_FALSE(parse_number("12abc"));
}

// Every expected string here fits one rule: v + 10^w is written with a blank or minus first, then
// w characters are taken from the third on; 60 at width 5 gives " 100060", hence "00060", and -1
// at width 7 gives " 9999999", which has only six characters from the third, hence "999999".
TEST(Numbers, FixedFieldsKeepTheirWidth) {
  EXPECT_EQ(fixed_field(60, 5), "00060");
  EXPECT_EQ(fixed_field(123456, 5), "23456");
  EXPECT_EQ(fixed_field(-1, 7), "999999");
  EXPECT_EQ(fixed_field(0, 6), "000000");
  // Below -10^w the sum is negative: its sign and its first digit are dropped.
  EXPECT_EQ(fixed_field(-1677738240, 7), "6677382");
  // Here -10000005 + 10^7 is -5, written "-5", which has no third character, so the field is
  // empty.
  EXPECT_EQ(fixed_field(-10000005, 7), "");
  EXPECT_EQ(format_000(24), "024");
  // A fraction is rounded before the padding: 7.6 becomes 8.
  EXPECT_EQ(format_000(7.6), "008");
  EXPECT_EQ(zero_pad(120, 7), "0000120");
}

// Up to 32 binary digits go into a 32-bit integer, so a 1 followed by 31 zeros sets the sign bit
// and reads as INT32_MIN; 33 digits, any character but 0 or 1, or an empty text throw.
TEST(Inpout, BinaryDigits) {
  EXPECT_EQ(bin_vers_entier("101"), 5);
  EXPECT_EQ(bin_vers_entier("1" + std::string(31, '0')), INT32_MIN);
  EXPECT_THROW(bin_vers_entier(std::string(33, '0')), BinaryDigitError);
  EXPECT_THROW(bin_vers_entier("10a1"), BinaryDigitError);
  EXPECT_THROW(bin_vers_entier(""), BinaryDigitError);
  // Only the low `width` bits are written: 9 is 1001, so three bits give "001"; a width of 0 gives
  // an empty text and a negative value all zeros.
  EXPECT_EQ(entier_vers_bin(5, 3), "101");
  EXPECT_EQ(entier_vers_bin(9, 3), "001");
  EXPECT_EQ(entier_vers_bin(5, 0), "");
  EXPECT_EQ(entier_vers_bin(-5, 4), "0000");
  EXPECT_EQ(entier_vers_bin(400, 11), "00110010000");
}

TEST(Inpout, HexadecimalAndText) {
  EXPECT_EQ(hex_vers_entier("ff"), 255);
  // An empty text reads as 0, while a character that is no hexadecimal digit gives a value that
  // tests false.
  EXPECT_EQ(hex_vers_entier(""), 0);
  EXPECT_FALSE(hex_vers_entier("1G"));
  EXPECT_EQ(texte_vers_bin("A"), "01000001");
  EXPECT_EQ(texte_vers_bin(""), "");
  EXPECT_EQ(texte_vers_bin("\xFF"), "11111111");
  EXPECT_EQ(hex_vers_octet("0A"), 10);
  EXPECT_EQ(hex_vers_octet("a0"), 0);
  EXPECT_EQ(hex_vers_octet("FF"), 255);
  EXPECT_EQ(hex_vers_octet("A"), 170);
}

// rang_note gives the 1-based position of the first entry equal to the note; a note that is not
// found also gives 1, the same as a match in entry 0, and entry 45 lies outside the search. Note 0
// gives 255, although most entries here are 0.
TEST(Inpout, RangNote) {
  NoteTable t{};
  t[0] = 48;
  t[3] = 60;
  t[7] = 60;
  t[45] = 99;
  EXPECT_EQ(rang_note(t, 0), 255);
  EXPECT_EQ(rang_note(t, 60), 4);  // first of the two, plus one
  EXPECT_EQ(rang_note(t, 48), 1);
  EXPECT_EQ(rang_note(t, 77), 1);  // not in the table
  EXPECT_EQ(rang_note(t, 99), 1);  // entry 45 is not searched
}

// A zero wait still runs a task already due; the 200 ms wait runs the task due at 150 on its way
// and returns only after more than 200 ms of loop uptime.
TEST(Inpout, AttenteRunsEventsAndLastsAtLeastTheTime) {
  StdEventLoop loop(true);
  int ran = 0;
  loop.post(0, [&] { ++ran; });
  attente(loop, 0);
  EXPECT_EQ(ran, 1);
  loop.post(150, [&] { ++ran; });
  const auto t0 = loop.uptime_ms();
  attente(loop, 200);
  EXPECT_GT(loop.uptime_ms() - t0, 200);
  EXPECT_EQ(ran, 2);
}

// ------------------------------------------------------------------ Windows command lines

TEST(WindowsCommandWord, QuotesWhatTheCRuntimeWouldSplitOrUnescape) {
  // Each pair is a text and the one command-line word it must become: a text with no blank, tab or
  // quote stays bare, even with a backslash inside, since backslashes count only before a quote;
  // any other text is quoted, each quote inside is escaped, and the backslashes just before a
  // quote or before the closing quote are doubled.
  const std::pair<std::string, std::string> cases[] = {
      {"plain.mid", "plain.mid"},
      {"", "\"\""},
      {"Été à l'église.mid", "\"Été à l'église.mid\""},
      {"C:\\Program Files\\", "\"C:\\Program Files\\\\\""},
      {"a\\b", "a\\b"},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"x\\\" & calc", "\"x\\\\\\\" & calc\""},
      {"tab\there", "\"tab\there\""},
  };
  for (const auto& [text, word] : cases) EXPECT_EQ(windows_command_word(text), word) << text;
#ifdef _WIN32
  // What Windows itself reads back from the words joined by blanks.
  std::string line = "prog";
  for (const auto& c : cases) line += " " + c.second;
  // One UTF-16 unit per UTF-8 byte is always enough, so this size is ample; the resize then keeps
  // only the units MultiByteToWideChar wrote.
  std::wstring wline(line.size() * 2 + 1, L'\0');
  wline.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), wline.data(),
                          static_cast<int>(wline.size()))));
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(wline.c_str(), &count);
  ASSERT_NE(argv, nullptr);
  // CommandLineToArgvW gives "prog" as the first word, so the cases must come back one word each
  // and in order.
  ASSERT_EQ(count, static_cast<int>(std::size(cases)) + 1);
  for (int i = 1; i < count; ++i) {
    char out[256];
    // A length of -1 converts the terminator too, so n counts it and n - 1 is the text length; a
    // failed conversion (n of 0) compares as an empty text.
    const int n = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, out, sizeof out, nullptr, nullptr);
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(n > 0 ? n - 1 : 0)), cases[i - 1].first);
  }
  // CommandLineToArgvW returns its words in a single block, released with LocalFree.
  LocalFree(argv);
#endif
}

}  // namespace
}  // namespace solmir
