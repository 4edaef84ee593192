// solmir.ini read as typed settings: the four values, the organ's own scale, what is refused
// and what is only warned of (the hostile files: a byte order mark, notes out of 0-127, a
// scale longer than the 45 outputs or shorter than it announces).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/ini_settings.h"

namespace solmir {
namespace {

std::string scale_file(const std::string& header, int count, int first) {
  std::string s = "60\n0.25\n100\n10\n" + header + "\n";
  for (int k = 0; k < count; ++k) s += std::to_string(first + k) + "\n";
  return s;
}

// The notes scale_file writes, in the same order, for comparison with custom_scale.
std::vector<int> run(int count, int first) {
  std::vector<int> v;
  for (int k = 0; k < count; ++k) v.push_back(first + k);
  return v;
}

// Only the first, second and fourth lines are checked as values; the third line of each text is
// not looked at here.
TEST(IniSettings, TextBecomesSettingsRefusalOrWarnings) {
  struct Case {
    const char* what;
    std::string text;
    // An absent optional means the line was missing, while a present one holds the line's text as
    // read, with no number check: "abc" and "-3" are kept.
    std::optional<std::string> vitesse, pas_ech, delai_demo;
    // The count announced by the "## n" header, not the number of notes read: "fewer notes than
    // announced" keeps 29 with two notes.
    std::optional<int> notes;
    std::vector<int> scale;
    std::string refusal;  // a part of it
    // Compared whole and in order, unlike the refusal.
    std::vector<std::string> warnings;
  };
  // Recognised as a header only when the fifth line starts with "##": its third character is
  // skipped, "# 29" declares no scale, and the lines after it are then ignored with no warning.
  // Fractional notes round halves to even (60.5 → 60, 61.5 → 62). A count outside 1 to 45, or one
  // the notes can never reach within 45, refuses the file, as does the first note outside 0 to 127
  // or that is no number. A short scale, or one cut by a blank line, only warns, and so do
  // non-blank lines after a full scale, but not blank ones.
  const std::vector<Case> cases = {
      {"four values", "50\n0.5\n80\n12\n", "50", "0.5", "12", {}, {}, "", {}},
      {"CR LF", "50\r\n0.5\r\n80\r\n12\r\n", "50", "0.5", "12", {}, {}, "", {}},
      {"byte order mark",
       "\xEF\xBB\xBF"
       "60\n0.25\n100\n10\n",
       "60",
       "0.25",
       "10",
       {},
       {},
       "",
       {}},
      {"two lines", "70\n0.3", "70", "0.3", {}, {}, {}, "", {}},
      {"blank lines go in as they are", "\n\n\n\n", "", "", "", {}, {}, "", {}},
      {"texts are the road's to judge",
       "abc\n0,25\ninf\n-3\n",
       "abc",
       "0,25",
       "-3",
       {},
       {},
       "",
       {}},
      {"no header", "60\n0.25\n100\n10\n# 29\n48\n", "60", "0.25", "10", {}, {}, "", {}},
      {"29 notes", scale_file("## 29", 29, 48), "60", "0.25", "10", 29, run(29, 48), "", {}},
      {"45 notes", scale_file("## 45", 45, 40), "60", "0.25", "10", 45, run(45, 40), "", {}},
      {"one note", scale_file("## 1", 1, 44), "60", "0.25", "10", 1, {44}, "", {}},
      {"third character not read",
       scale_file("##x3", 3, 60),
       "60",
       "0.25",
       "10",
       3,
       run(3, 60),
       "",
       {}},
      {"fractions rounded",
       "60\n0.25\n100\n10\n## 3\n60.5\n61.5\n-0.4\n",
       "60",
       "0.25",
       "10",
       3,
       {60, 62, 0},
       "",
       {}},
      {"zero notes",
       scale_file("## 0", 0, 0),
       {},
       {},
       {},
       {},
       {},
       "ligne 5 : gamme de l'orgue de 1 à 45 notes attendue, lu \"## 0\"",
       {}},
      {"negative count", scale_file("## -5", 0, 0), {}, {}, {}, {}, {}, "lu \"## -5\"", {}},
      {"46 notes", scale_file("## 46", 46, 40), {}, {}, {}, {}, {}, "lu \"## 46\"", {}},
      {"50 announced, 2 given", scale_file("## 50", 2, 43), {}, {}, {}, {}, {}, "lu \"## 50\"", {}},
      {"huge count", scale_file("## 1e300", 1, 48), {}, {}, {}, {}, {}, "lu \"## 1e300\"", {}},
      {"note 300",
       scale_file("## 1", 1, 300),
       {},
       {},
       {},
       {},
       {},
       "ligne 6 : numéro de note MIDI de 0 à 127 attendu, lu \"300\"",
       {}},
      {"note 128", scale_file("## 2", 2, 127), {}, {}, {}, {}, {}, "ligne 7 : ", {}},
      {"notes 300, -1, xx",
       "60\n0.25\n100\n10\n## 3\n300\n-1\nxx\n",
       {},
       {},
       {},
       {},
       {},
       "ligne 6 : ",
       {}},
      {"negative note",
       "60\n0.25\n100\n10\n## 2\n60\n-1\n",
       {},
       {},
       {},
       {},
       {},
       "ligne 7 : numéro de note MIDI de 0 à 127 attendu, lu \"-1\"",
       {}},
      {"a note that is no number",
       "60\n0.25\n100\n10\n## 2\n60\ndo\n",
       {},
       {},
       {},
       {},
       {},
       "lu \"do\"",
       {}},
      {"fewer notes than announced",
       "60\n0.25\n100\n10\n## 29\n50\n51\n",
       "60",
       "0.25",
       "10",
       29,
       {50, 51},
       "",
       {"la gamme de l'orgue annonce 29 notes, le fichier n'en donne que 2"}},
      {"a blank line ends the scale",
       "60\n0.25\n100\n10\n## 3\n50\n\n52\n",
       "60",
       "0.25",
       "10",
       3,
       {50},
       "",
       {"la gamme de l'orgue annonce 3 notes, le fichier n'en donne que 1"}},
      {"lines after the scale",
       scale_file("## 45", 46, 40) + "\n",
       "60",
       "0.25",
       "10",
       45,
       run(45, 40),
       "",
       {"la gamme de l'orgue a 45 notes (\"## 45\") : 1 ligne qui la suit n'est pas lue"}},
      {"blank lines after the scale",
       scale_file("## 2", 2, 60) + "\n \r\n",
       "60",
       "0.25",
       "10",
       2,
       run(2, 60),
       "",
       {}},
  };
  for (const Case& c : cases) {
    const IniRead r = read_ini_settings(c.text);
    EXPECT_EQ(r.settings.vitesse, c.vitesse) << c.what;
    EXPECT_EQ(r.settings.pas_ech, c.pas_ech) << c.what;
    EXPECT_EQ(r.settings.delai_init_demo, c.delai_demo) << c.what;
    EXPECT_EQ(r.settings.scale_notes, c.notes) << c.what;
    EXPECT_EQ(r.settings.custom_scale, c.scale) << c.what;
    if (c.refusal.empty()) {
      EXPECT_FALSE(r.refused()) << c.what << ": " << r.refusal;
    } else {
      // The refusal is searched for the expected part, so a case need give only the words that
      // matter, such as the line number.
      EXPECT_NE(r.refusal.find(c.refusal), std::string::npos) << c.what << ": " << r.refusal;
      // Nothing of a refused file is taken.
      EXPECT_FALSE(r.settings.vitesse || r.settings.has_custom_scale()) << c.what;
    }
    // A refused file is expected to carry no warnings, since every refusing case lists none.
    EXPECT_EQ(r.warnings, c.warnings) << c.what;
  }
}

}  // namespace
}  // namespace solmir
