// The note table of each scale rule from the extra notes and the organ's own scale, and the
// failure of an extra note that is not a number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "score/scale_table.h"
#include "score/scales.h"

namespace solmir::score {
namespace {

// Consecutive notes from first upward, for example run(3, 50) gives {50, 51, 52}; used to build
// own scales of a chosen length.
std::vector<int> run(int count, int first) {
  std::vector<int> v;
  for (int k = 0; k < count; ++k) v.push_back(first + k);
  return v;
}

// The expected table: entries given as (first output, notes).
NoteTable table_of(std::initializer_list<std::pair<std::size_t, std::vector<int>>> parts,
                   int rest = 0) {
  // Every entry starts as rest, so entries no part reaches show as that value.
  NoteTable t{};
  t.fill(rest);
  // Parts are written in the order given, so a later part overwrites an earlier one at the same
  // entries: {{0, base}, {0, run(20, 50)}} keeps the base scale only from entry 20 on.
  for (const auto& [first, notes] : parts)
    for (std::size_t k = 0; k < notes.size(); ++k) t[first + k] = notes[k];
  return t;
}

// Copies a fixed-size scale constant into a vector so it can serve as a table_of part.
template <std::size_t N>
std::vector<int> vec(const std::array<int, N>& a) {
  return {a.begin(), a.end()};
}

TEST(ScaleTable, EachRuleGivesItsTable) {
  const std::vector<int> base = vec(kBaseScale);
  struct Case {
    const char* what;
    ScaleInputs in;
    NoteTable expected;
  };
  // In "32 notes" the extra note "66.5" is expected as 66, and the three extra notes land at
  // entries 29 to 31 just after the 29 base notes. With an own scale of 31 notes only the third
  // extra note fits, at entry 31.
  const std::vector<Case> cases = {
      {"base", {ScaleRule::base, {"0", "0", "0"}, {}}, table_of({{0, base}})},
      {"32 notes",
       {ScaleRule::base, {"61", "0", "66.5"}, {}},
       table_of({{0, base}, {29, {61, 0, 66}}})},
      {"own scale of 20 notes",
       {ScaleRule::base, {"61", "63", "66"}, run(20, 50)},
       table_of({{0, base}, {0, run(20, 50)}, {29, {61, 63, 66}}})},
      {"own scale of 31 notes: only the third extra note",
       {ScaleRule::base, {"99", "98", "97"}, run(31, 40)},
       table_of({{0, run(31, 40)}, {31, {97}}})},
      {"own scale of 45 notes",
       {ScaleRule::base, {"99", "98", "97"}, run(45, 40)},
       table_of({{0, run(45, 40)}})},
      {"42 notes: 0 is no note",
       {ScaleRule::notes42, {"0", "62", "0"}, run(31, 40)},
       table_of({{0, vec(k42Low)}, {13, {kNoNote, 62, kNoNote}}, {16, base}})},
      {"percussion",
       {ScaleRule::percussion, {"30", "31", "0"}, {}},
       table_of({{0, vec(kPercussionLow)}, {13, {30, 31, kNoNote}}, {16, vec(kPercussionHigh)}})},
  };
  for (const Case& c : cases) {
    const ScaleTable t = scale_table(c.in);
    EXPECT_TRUE(t.ok()) << c.what << ": " << t.failure;
    // Entries 0 to 44 are compared, the 45 entries a scale of at most 45 notes can fill.
    for (std::size_t k = 0; k <= 44; ++k)
      EXPECT_EQ(t.table[k], c.expected[k]) << c.what << " " << k;
  }
}

// The table is filled up to the note that is not a number; the rest stays as it was.
TEST(ScaleTable, AnExtraNoteThatIsNotANumberStopsTheTable) {
  // Filled with 7 so that entries scale_table never writes stay 7, showing exactly where filling
  // stopped.
  NoteTable before{};
  before.fill(7);
  struct Case {
    const char* what;
    ScaleInputs in;
    std::string failure;
    NoteTable expected;
  };
  const std::vector<Case> cases = {
      {"base",
       {ScaleRule::base, {"60", "douze", "0"}, {}},
       "Numéro de note supplémentaire non valide : douze",
       table_of({{0, vec(kBaseScale)}, {29, {60}}}, 7)},
      {"beyond an int",
       {ScaleRule::base, {"1e9", "0", "0"}, {}},
       "Numéro de note supplémentaire non valide : 1e9",
       table_of({{0, vec(kBaseScale)}}, 7)},
      {"42 notes",
       {ScaleRule::notes42, {"x", "0", "0"}, {}},
       "Numéro de note supplémentaire non valide : x",
       table_of({{0, vec(k42Low)}}, 7)},
      {"percussion",
       {ScaleRule::percussion, {"0", "0", ""}, {}},
       "Numéro de note supplémentaire non valide : ",
       table_of({{0, vec(kPercussionLow)}, {13, {kNoNote, kNoNote}}}, 7)},
  };
  for (const Case& c : cases) {
    // The starting table is passed in, and entries past the failing extra note keep its value.
    const ScaleTable t = scale_table(c.in, before);
    EXPECT_EQ(t.failure, c.failure) << c.what;
    EXPECT_EQ(t.table, c.expected) << c.what;
  }
}

}  // namespace
}  // namespace solmir::score
