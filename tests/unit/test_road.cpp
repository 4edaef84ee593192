// The road as pure functions: the note list read straight from the bytes is the one the
// stored listing gives, its sort is the order of the lines' text, and its text is the lines'.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "score/card_image.h"
#include "score/dropped_notes.h"
#include "score/note_list.h"
#include "score/road.h"
#include "score/scales.h"
#include "tests/support/fakes.h"

namespace solmir::score {
namespace {

std::string file_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(Road, NotesReadFromTheBytesAreThoseOfTheListingOnRealFiles) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(SOLMIR_SHARED_MIDI)) {
    if (entry.path().extension() != ".mid") continue;
    ++files;
    SCOPED_TRACE(entry.path().string());
    const std::string bytes = file_bytes(entry.path());
    for (const std::array<bool, 16>& ticked :
         {std::array<bool, 16>{}, std::array<bool, 16>{true, false, true}}) {
      ReadOptions o;
      o.ticked = ticked;
      const NotesRead r = read_notes(bytes, entry.path().string(), o);
      const ExtractionResult e = extract_notes(
          midi::desassemble_midi(bytes, entry.path().string()).listing, ticked, 60, 0.25);
      EXPECT_EQ(r.notes.Liste1, e.Liste1);
      EXPECT_EQ(r.notes.pairs, e.pairs);
      EXPECT_EQ(r.notes.note_off, e.note_off);
      EXPECT_EQ(r.notes.duree_action_totale, e.duree_action_totale);
      EXPECT_FALSE(r.listing.incomplete());
    }
  }
  EXPECT_GT(files, 0);
}

TEST(Road, TheSortIsTheTextOrderAndTheLinesAreTheTextOfEachEvent) {
  // Many ties (same time and note, both kinds, with and without the trailing blank), times
  // over several digit groups, and lists too odd for the fast sort (negative or huge times).
  std::mt19937 random(12345);
  struct Case {
    const char* what;
    std::int64_t max_time;
    bool odd;
  };
  for (const Case c : {Case{"ties", 40, false}, Case{"wide", 9999999, false},
                       Case{"negative and huge", 3, true}}) {
    SCOPED_TRACE(c.what);
    NoteList list;
    for (int i = 0; i < 5000; ++i) {
      list.push_back({static_cast<std::int64_t>(random() % (c.max_time + 1)),
                      static_cast<int>(random() % 128), random() % 2 == 0, random() % 3 != 0});
    }
    if (c.odd) {
      list.push_back({-5, 60, true, true});
      list.push_back({123456789012, 61, false, true});
    }
    NoteList sorted = list;
    sort_notes(sorted);
    std::vector<std::string> texts;
    for (const NoteEvent& e : list) texts.push_back(render(e));
    std::sort(texts.begin(), texts.end());
    std::string expected;
    if (!c.odd) {
      // Without negative times the text order is the list's order.
      for (const std::string& t : texts) expected += t + '\n';
      std::string out;
      append_note_lines(sorted, out);
      EXPECT_EQ(out, expected);
    }
    NoteList by_operator = list;
    std::stable_sort(by_operator.begin(), by_operator.end());
    EXPECT_EQ(sorted, by_operator);
    // In blocks, the same text.
    std::string whole, blocks, rest;
    append_note_lines(sorted, whole);
    append_note_lines(sorted, rest, [&blocks](std::string_view b) { blocks += b; });
    EXPECT_EQ(blocks + rest, whole);
  }
}

TEST(Road, KeysSortAsTheirNumbersFromEitherBuffer) {
  std::mt19937_64 random(7);
  struct Case {
    const char* what;
    std::size_t n;
    std::uint64_t mask;  // the bits the keys may use
  };
  for (const Case c : {Case{"none", 0, ~0ull}, Case{"one", 1, ~0ull}, Case{"all equal", 300, 0},
                       Case{"one bit", 1000, 1}, Case{"ten bits", 1000, 0x3FF},
                       Case{"a read file", 5000, (1ull << 28) - 1},
                       Case{"32 bits", 5000, 0xFFFFFFFF}, Case{"every bit", 5000, ~0ull},
                       // Long enough to be split into groups first: even, and with most keys
                       // in one group (split again).
                       Case{"a large file", 300000, (1ull << 31) - 1},
                       Case{"a large file, bunched", 300000, (1ull << 40) - 1}}) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint64_t> keys(c.n), scratch(c.n);
    for (auto& k : keys) k = (random() & c.mask) | (c.mask == 0 ? 42 : 0);
    if (std::string(c.what).find("bunched") != std::string::npos)
      for (std::size_t i = 0; i < keys.size(); ++i)
        if (i % 1000 != 0) keys[i] &= 0xFFFFFFF;
    std::vector<std::uint64_t> expected = keys;
    std::sort(expected.begin(), expected.end());
    auto* a = reinterpret_cast<unsigned char*>(keys.data());
    auto* b = reinterpret_cast<unsigned char*>(scratch.data());
    if (c.mask >> 32 == 0) {
      // The same keys as 4 bytes.
      std::vector<std::uint32_t> keys4(keys.begin(), keys.end()), scratch4(c.n);
      auto* a4 = reinterpret_cast<unsigned char*>(keys4.data());
      auto* b4 = reinterpret_cast<unsigned char*>(scratch4.data());
      const unsigned char* sorted4 = sort_keys(a4, b4, c.n, 4);
      ASSERT_TRUE(sorted4 == a4 || sorted4 == b4);
      const std::vector<std::uint32_t>& out = sorted4 == a4 ? keys4 : scratch4;
      EXPECT_EQ(std::vector<std::uint64_t>(out.begin(), out.end()), expected);
    }
    const unsigned char* sorted = sort_keys(a, b, c.n);
    ASSERT_TRUE(sorted == a || sorted == b);
    EXPECT_EQ(sorted == a ? keys : scratch, expected);
  }
}

// A NOTE line of the listing as the reader hands it over: tick is where the note ends.
midi::ListingLine note_line(std::int32_t tick, std::int32_t start_ms, std::int32_t length_ms,
                            int channel, int key) {
  midi::ListingLine l;
  l.code = midi::Code::NOTE;
  l.tick = tick;
  l.time_ms = start_ms;
  l.f[0] = channel;
  l.f[1] = key;
  l.f[2] = length_ms;
  l.f[3] = 64;
  return l;
}

TEST(Road, TheExtractedListIsInOrderWhateverOrderTheNotesComeIn) {
  // Tracks whose notes come when they end (each track's ticks start again from 0), ties of
  // time and note, and times too large for a key from some note on: the list is the same,
  // in order, whatever order the notes come in.
  struct Case {
    const char* what;
    double vitesse, pas;
    bool ticked;
    int huge_every;  // every n-th note starts past any key's time (0: none)
  };
  for (const Case c :
       {Case{"keys", 60, 0.25, false, 0}, Case{"ticked channels", 60, 0.25, true, 0},
        Case{"ties", 1, 0.05, false, 0}, Case{"keys above 32 bits", 60000, 0.25, false, 0},
        Case{"keys of 45 bits", 3e8, 0.25, false, 0}, Case{"some too large", 1e9, 0.01, false, 97},
        Case{"all too large", 1e9, 0.01, true, 1}}) {
    SCOPED_TRACE(c.what);
    std::mt19937 random(99);
    std::vector<midi::ListingLine> lines;
    for (int track = 0; track < 6; ++track) {
      std::int32_t tick = 0;
      for (int i = 0; i < 400; ++i) {
        tick += static_cast<std::int32_t>(random() % 50);
        const auto length = static_cast<std::int32_t>(random() % 900);
        const std::int32_t start = c.huge_every && i % c.huge_every == 0
                                       ? 2000000000 - static_cast<std::int32_t>(random() % 1000)
                                       : std::max(0, tick * 2 - length);
        lines.push_back(
            note_line(tick, start, length, 1 + track % 3, 40 + static_cast<int>(random() % 20)));
      }
    }
    std::array<bool, 16> ticked{};
    if (c.ticked) ticked = {true, true, true};
    const auto extract = [&](const std::vector<midi::ListingLine>& in, bool in_order = false) {
      NoteExtractor x(ticked, c.vitesse, c.pas, in.size());
      for (const midi::ListingLine& l : in) x.line(l);
      return in_order ? x.finish_in_order() : x.finish();
    };
    const ExtractionResult first = extract(lines);
    EXPECT_TRUE(std::is_sorted(first.Liste1.begin(), first.Liste1.end()));
    EXPECT_EQ(first.Liste1.size(), static_cast<std::size_t>(2 * first.pairs + (c.ticked ? 2 : 0)));
    EXPECT_GT(first.pairs, 1000);
    std::vector<midi::ListingLine> reversed(lines.rbegin(), lines.rend());
    EXPECT_EQ(extract(reversed).Liste1, first.Liste1);
    std::vector<midi::ListingLine> shuffled = lines;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    EXPECT_EQ(extract(shuffled).Liste1, first.Liste1);

    // Left in order as keys, the list reads the same event by event, prints the same, and
    // makes the same list, copied or not.
    ExtractionResult kept = extract(shuffled, true);
    EXPECT_TRUE(kept.Liste1.empty());
    ASSERT_EQ(kept.in_order.size(), first.Liste1.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < first.Liste1.size(); ++i)
      differ += kept.in_order[i] == first.Liste1[i] ? 0 : 1;
    EXPECT_EQ(differ, 0u);
    std::string printed, expected;
    append_note_lines(kept.in_order, printed);
    append_note_lines(first.Liste1, expected);
    EXPECT_EQ(printed, expected);
    SortedNotes copy = kept.in_order;
    EXPECT_EQ(std::move(kept.in_order).list(), first.Liste1);
    EXPECT_TRUE(kept.in_order.empty());
    EXPECT_EQ(std::move(copy).list(), first.Liste1);
  }
}

TEST(Road, TheCountedSummaryOfDroppedNotesIsTheListedOne) {
  // Real files under two scales, shifted or not (notes shifted out of 0..127 too), all
  // channels or some (the time-origin note): the summary from the extraction's counts by key
  // says what the summary of the list says.
  NoteTable base{}, percussion{};
  for (std::size_t k = 0; k < kBaseScale.size(); ++k) base[k] = kBaseScale[k];
  for (std::size_t k = 0; k < percussion.size(); ++k) percussion[k] = static_cast<int>(35 + k);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(SOLMIR_SHARED_MIDI)) {
    if (entry.path().extension() != ".mid") continue;
    ++files;
    const std::string bytes = file_bytes(entry.path());
    for (const int shift : {0, 7, -30}) {
      for (const bool some : {false, true}) {
        ReadOptions o;
        if (some) o.ticked = {true, false, true};
        o.shift = {shift, !some};  // with every channel, channel 10 keeps its keys
        const NotesRead r = read_notes(bytes, entry.path().string(), o);
        for (const auto& [table, layout] : {std::pair{base, RecordLayout::notes29},
                                            std::pair{percussion, RecordLayout::notes42}}) {
          SCOPED_TRACE(entry.path().string() + " " + std::to_string(shift));
          EXPECT_EQ(counts_summary(count_dropped(r.notes.keys, table, layout, shift)),
                    dropped_summary(dropped_notes(r.notes.Liste1, table, layout, r.notes.outside)));
        }
      }
    }
  }
  EXPECT_GT(files, 0);
  // Drums on channel 10 keep their keys under the percussion scale while the rest is shifted.
  for (const int shift : {0, 5, -40}) {
    SCOPED_TRACE(shift);
    NoteExtractor x({}, 60, 0.25, 0, {shift, true});
    for (int i = 0; i < 60; ++i)
      x.line(note_line(10 * i, 40 * i, 500, i % 2 ? 10 : 1, 30 + i % 50));
    const ExtractionResult r = x.finish();
    EXPECT_EQ(
        counts_summary(count_dropped(r.keys, percussion, RecordLayout::notes42, shift)),
        dropped_summary(dropped_notes(r.Liste1, percussion, RecordLayout::notes42, r.outside)));
  }
}

TEST(Road, PackedRecordsReadAsTheBuiltImageLineByLineAndInBlocks) {
  // A long tune (many blocks), every layout, with and without the start pattern.
  NoteList list;
  std::mt19937 random(3);
  for (std::int64_t t = 0; t < 400000; t += 1 + static_cast<std::int64_t>(random() % 40)) {
    const int note = 48 + static_cast<int>(random() % 40);
    list.push_back({t, note, true, true});
    list.push_back({t + 1 + static_cast<std::int64_t>(random() % 3000), note, false, true});
  }
  sort_notes(list);
  NoteTable table{};
  for (std::size_t k = 0; k < table.size(); ++k) table[k] = static_cast<int>(40 + k);
  for (const RecordLayout layout :
       {RecordLayout::notes29, RecordLayout::notes32, RecordLayout::notes42}) {
    for (const bool pattern : {false, true}) {
      SCOPED_TRACE(static_cast<int>(layout) * 2 + pattern);
      const Records built = build_records(list, table, layout, 3000, pattern);
      const PackedRecords packed = pack_records(list, table, layout, 3000, pattern);
      ASSERT_FALSE(built.too_long);
      EXPECT_EQ(packed.count(), built.nb_macro_evenements);
      std::string expected;
      for (const std::string& r : built.Liste_tran) expected += r + '\n';
      std::string whole, blocks, rest;
      append_record_lines(packed, whole);
      append_record_lines(packed, rest, [&blocks](std::string_view b) { blocks += b; });
      EXPECT_EQ(whole, expected);
      EXPECT_EQ(blocks + rest, expected);
      EXPECT_GT(blocks.size(), 1u << 16);
    }
  }
}

}  // namespace
}  // namespace solmir::score
