// The event listing of MIDI files: the text of every line, the tempo map in single precision,
// note pairing, the format errors with their messages and the files that cannot be converted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "midi/listing.h"
#include "tests/support/fakes.h"
#include "tests/support/midi_builder.h"

namespace solmir::midi {
namespace {

using test::smf;
using test::smf_header;
using test::TrackBuilder;
using test::vlq;

// The first event of the first track of a file with a 6-byte header starts at offset 22
// (14 header bytes, "MTrk" and its length); its status byte is at 23 = 0x17.
constexpr const char* kPath = "t.mid";

// Renders every stored line, the HEAD and ENDF of a completed conversion included.
std::vector<std::string> lines_of(const ListingResult& r) {
  std::vector<std::string> v;
  for (std::size_t i = 0; i < r.listing.size(); ++i) v.push_back(r.listing.render(i));
  return v;
}

// The lines before HEAD and ENDF (all of them when the conversion stopped early).
std::vector<std::string> events_of(const ListingResult& r) {
  std::vector<std::string> v = lines_of(r);
  // Only a completed conversion appends HEAD and ENDF, so only then are the last two lines
  // dropped; the size check keeps the resize from running below zero.
  if (r.end == ListingEnd::completed && v.size() >= 2) v.resize(v.size() - 2);
  return v;
}

// Each value is cast to char, so 128 to 255 become the raw byte of that value.
std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += static_cast<char>(c);
  return s;
}

// Big-endian, the byte order of the lengths in the header and track chunks.
std::string be32(std::uint32_t v) {
  return bytes({static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xFF),
                static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)});
}

// A track chunk holding exactly `data` (the end-of-track event included or not).
std::string chunk(const std::string& data) {
  return "MTrk" + be32(static_cast<std::uint32_t>(data.size())) + data;
}

// A one-track format-0 file at 480 ticks per quarter note holding `data` then end of track.
std::string one_track(const std::string& data, int division = 480) {
  // The end-of-track event at delta 0 follows `data`, so the events in `data` keep their own
  // times.
  return smf_header(0, 1, division) + chunk(data + bytes({0, 0xFF, 0x2F, 0}));
}

ListingResult convert(const std::string& file) {
  // Every conversion here uses the same path, which the HEAD lines then show as "t.mid".
  return desassemble_midi(file, kPath);
}

std::string located(const char* message, const char* hex) {
  // The location is written in upper-case hexadecimal with no prefix, after a CR LF and four
  // blanks.
  return std::string(message) + "\r\n    Events processed until loc hex: " + hex;
}

// ------------------------------------------------------------------ line formats

TEST(ListingLines, ExampleNoteAt480TicksPerQuarter) {
  TrackBuilder t;
  // At the default 500000 microseconds per quarter note and 480 ticks per quarter, a tick is
  // 500000 / 480 / 1000 ≈ 1.0417 ms, so tick 960 is 1000 ms and tick 1440 is 1500 ms.
  t.note_on(960, 1, 60, 100).note_off(480, 1, 60).end();
  const auto r = desassemble_midi(smf(0, 480, {t}), "/tmp/x.mid");
  ASSERT_EQ(r.end, ListingEnd::completed);
  EXPECT_EQ(r.code_erreur_midi, 0);
  EXPECT_EQ(r.message_erreur_midi, "");
  const auto l = lines_of(r);
  ASSERT_EQ(l.size(), 4u);
  // Fields: time in ms (seven digits), tick (six), channel counted from 1, key, duration in ms,
  // velocity, note name; the line carries the note's start time but the tick of its end.
  EXPECT_EQ(l[0], "NOTE 0001000 001440 00001 00060 00500 00100 C3");
  EXPECT_EQ(l[1], "NOOF 0001500 001440 00001 00060");
  // HEAD holds the path and the largest note end in ms, here 1500.
  EXPECT_EQ(l[2], "HEAD ##10000  /tmp/x.mid 01500");
  EXPECT_EQ(l[3], "ENDF 9999999");
}

struct LineCase {
  const char* what;
  std::string event;  // after its delta time of 960 ticks (1000 ms)
  std::string line;
};

// Each event follows a delta of 960 ticks, so every line shows 1000 ms and tick 960. Channel
// fields are the low nibble of the status plus one (0xA2 → 3, 0xDF → 16). Two-byte values join low
// byte first, seven bits each: pitch bend 0, 64 is 64 × 128 = 8192 and song position 1, 2 is 1 + 2
// × 128 = 257. Data bytes above 127 are listed as they are. For the sequence number, the high byte
// 0x81 with 5 gives 133, so only its top bit adds, as 128.
std::vector<LineCase> line_cases() {
  std::vector<LineCase> v = {
      {"key pressure", bytes({0xA2, 60, 64}), "KAFT 0001000 000960 00003 00060 00064"},
      {"key pressure above 127 is listed", bytes({0xA0, 200, 1}),
       "KAFT 0001000 000960 00001 00200 00001"},
      {"control change", bytes({0xB0, 7, 100}), "CONC 0001000 000960 00001 00007 00100"},
      {"program change", bytes({0xC5, 19}), "PRGC 0001000 000960 00006 00019"},
      {"data byte with its top bit set", bytes({0xC0, 0x99}), "PRGC 0001000 000960 00001 00153"},
      {"channel pressure", bytes({0xDF, 127}), "CAFT 0001000 000960 00016 00127"},
      {"pitch bend centre", bytes({0xE0, 0, 64}), "PBEN 0001000 000960 00001 08192"},
      {"pitch bend top", bytes({0xE1, 127, 127}), "PBEN 0001000 000960 00002 16383"},
      {"quarter frame", bytes({0xF1, 37}), "MQTR 0001000 000960 00037"},
      {"song position", bytes({0xF2, 1, 2}), "SNGP 0001000 000960 00257"},
      {"song select", bytes({0xF3, 5}), "SNGS 0001000 000960 00005"},
      {"sequence number", bytes({0xFF, 0, 2, 0, 7}), "SEQN 0001000 000960 00007"},
      {"sequence number, high byte with top bit", bytes({0xFF, 0, 2, 0x81, 5}),
       "SEQN 0001000 000960 00133"},
      {"sequence number, high byte below 128 ignored", bytes({0xFF, 0, 2, 5, 7}),
       "SEQN 0001000 000960 00007"},
      {"sequence number takes its two bytes from a longer meta", bytes({0xFF, 0, 3, 0, 9, 0x77}),
       "SEQN 0001000 000960 00009"},
      {"tempo", bytes({0xFF, 0x51, 3, 0x07, 0xA1, 0x20}), "TEMP 0001000 000960 0500000"},
      {"tempo of eight digits keeps seven", bytes({0xFF, 0x51, 3, 0xFF, 0xFF, 0xFF}),
       "TEMP 0001000 000960 6777215"},
      {"time signature", bytes({0xFF, 0x58, 4, 6, 3, 24, 8}),
       "TIME 0001000 000960 00006 00008 00024 00008"},
      {"time code offset", bytes({0xFF, 0x54, 5, 1, 2, 3, 4, 5}),
       "SMPT 0001000 000960 00001 00002 00003 00004 00005"},
      {"key signature, flats as an unsigned byte", bytes({0xFF, 0x59, 2, 0xFD, 1}),
       "KEYS 0001000 000960 00253 00001"},
      {"text of length 0", bytes({0xFF, 1, 0}), "TEXT 0001000 000960 "},
      {"text not UTF-8 is read as Windows-1252", bytes({0xFF, 1, 4, 'c', 0xE9, ' ', 'x'}),
       "TEXT 0001000 000960 c\xC3\xA9 x"},
  };
  // Meta types 1 to 7 map in this order onto the seven codes.
  const char* codes[] = {"TEXT", "AUTH", "TNAM", "INST", "LYRC", "MARK", "CUEP"};
  for (int type = 1; type <= 7; ++type)
    v.push_back({codes[type - 1], bytes({0xFF, type, 5}) + "hello",
                 std::string(codes[type - 1]) + " 0001000 000960 hello"});
  static const char kHex[] = "0123456789ABCDEF";
  // 0xF7 is the escape event, with a length (see the hand-made files below).
  for (int status = 0xF4; status <= 0xFE; ++status)
    if (status != 0xF7)
      v.push_back({"one-byte system message", bytes({status}),
                   std::string("F") + kHex[status & 0x0F] + "XX 0001000 000960"});
  return v;
}

TEST(ListingLines, EveryEventKindWritesItsFixedColumns) {
  for (const LineCase& c : line_cases()) {
    SCOPED_TRACE(c.what);
    // Each event stands alone in a one-track file, so it must give exactly one line before HEAD
    // and ENDF.
    const auto r = convert(one_track(vlq(960) + c.event));
    ASSERT_EQ(r.end, ListingEnd::completed) << r.message_erreur_midi;
    EXPECT_EQ(events_of(r), std::vector<std::string>{c.line});
    EXPECT_EQ(lines_of(r).back(), "ENDF 9999999");
  }
}

TEST(ListingLines, NoteNamesArePitchClassAndOctave) {
  const std::pair<int, const char*> names[] = {{0, "C-2"},  {11, "B-2"}, {12, "C-1"},
                                               {23, "B-1"}, {24, "C0"},  {60, "C3"},
                                               {61, "C#3"}, {70, "A#3"}, {127, "G8"}};
  // The octave is key / 12 - 2, so key 0 is C-2, 60 is C3 and 127 is G8; black keys are written as
  // sharps.
  for (const auto& [key, name] : names) EXPECT_EQ(note_name(key), name) << key;
  TrackBuilder t;
  // Channel 16 and key 0, the lowest values, fit the same columns as any other note.
  t.note_on(0, 16, 0, 1).note_off(480, 16, 0).end();
  EXPECT_EQ(events_of(convert(smf(0, 480, {t})))[0],
            "NOTE 0000000 000480 00016 00000 00500 00001 C-2");
}

TEST(ListingLines, TimeSignatureOutsidePowersZeroToFiveKeepsTheDenominator) {
  // Powers 6, 3, 6, 0, 5, 7: the first keeps the initial 4, later ones the previous value.
  std::string data;
  for (int power : {6, 3, 6, 0, 5, 7}) data += vlq(0) + bytes({0xFF, 0x58, 4, 3, power, 24, 8});
  const auto l = events_of(convert(one_track(data)));
  ASSERT_EQ(l.size(), 6u);
  // 2^3 = 8, 2^0 = 1 and 2^5 = 32, while powers 6 and 7 leave the denominator as it was.
  const char* denominators[] = {"00004", "00008", "00008", "00001", "00032", "00032"};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(l[i], std::string("TIME 0000000 000000 00003 ") + denominators[i] + " 00024 00008");
}

TEST(ListingLines, TheDenominatorCarriesOverToTheNextTrack) {
  TrackBuilder a, b;
  a.event(0, {0xFF, 0x58, 4, 3, 3, 24, 8}).end();
  b.event(0, {0xFF, 0x58, 4, 2, 6, 24, 8}).end();
  // The second track's power 6 is out of range, so its line shows the 8 the first track left: the
  // denominator is not reset between tracks.
  EXPECT_EQ(events_of(convert(smf(1, 480, {a, b})))[1],
            "TIME 0000000 000000 00002 00008 00024 00008");
}

// At 500 ticks per quarter note and 500000 microseconds per quarter note a tick is exactly
// one millisecond, so wrapped fields are easy to read.
TEST(ListingLines, LongTimesKeepTheirLowerDigits) {
  TrackBuilder t;
  // The note ends at tick 123456 and the 0xF8 message lands at tick 1234567.
  t.note_on(0, 1, 60).note_off(123456, 1, 60).event(1234567 - 123456, {0xF8}).end();
  const auto l = lines_of(desassemble_midi(smf(0, 500, {t}), "/p/long.mid"));
  ASSERT_EQ(l.size(), 5u);
  // The duration 123456 and the tick 123456 keep their lower digits.
  EXPECT_EQ(l[0], "NOTE 0000000 123456 00001 00060 23456 00100 C3");
  EXPECT_EQ(l[1], "NOOF 0123456 123456 00001 00060");
  // A tick from 1,000,000 to 8,999,999 shows its lower six digits.
  EXPECT_EQ(l[2], "F8XX 1234567 234567");
  // The largest note end 123456 shows its lower five digits.
  EXPECT_EQ(l[3], "HEAD ##10000  /p/long.mid 23456");
}

TEST(ListingLines, HeadCarriesTheLargestNoteEndOfAllTracks) {
  TrackBuilder a, b;
  // Track a's note end of 3000 ms wins although track b is read after it: HEAD takes the largest
  // end over all tracks.
  a.note_on(0, 1, 60).note_off(3000, 1, 60).end();
  b.note_on(0, 2, 62).note_off(1000, 2, 62).end();
  EXPECT_EQ(lines_of(convert(smf(1, 500, {a, b})))[4], "HEAD ##10000  t.mid 03000");
}

// ------------------------------------------------------------------ timing

TEST(ListingTiming, FormatZeroTempoAtTickZeroAppliesToEveryLaterEvent) {
  TrackBuilder t;
  // At 250000 microseconds per quarter note a tick is half as long, so 480 ticks are 250 ms.
  t.tempo(0, 250000).note_on(480, 1, 60).note_off(480, 1, 60).end();
  const auto l = events_of(convert(smf(0, 480, {t})));
  EXPECT_EQ(l, (std::vector<std::string>{"TEMP 0000000 000000 0250000",
                                         "NOTE 0000250 000960 00001 00060 00250 00100 C3",
                                         "NOOF 0000500 000960 00001 00060"}));
}

TEST(ListingTiming, TempoLineIsTimedWithTheTempoBeforeIt) {
  TrackBuilder t;
  // The second tempo change at tick 960 still runs at 250000: 960 × 0.5208 = 500 ms; the control
  // change 480 ticks later runs at 1000000 (2.083 ms a tick): 500 + 1000 = 1500 ms.
  t.tempo(0, 250000).tempo(960, 1000000).event(480, {0xB0, 1, 2}).end();
  EXPECT_EQ(events_of(convert(smf(0, 480, {t}))),
            (std::vector<std::string>{"TEMP 0000000 000000 0250000", "TEMP 0000500 000960 1000000",
                                      "CONC 0001500 001440 00001 00001 00002"}));
}

TEST(ListingTiming, ConductorTempoChangesApplyToLaterTracksAndTheirTempoEventsAreIgnored) {
  TrackBuilder conductor, melody;
  // The first track of a format-1 file gives the tempo table for every track after it.
  conductor.tempo(0, 500000).tempo(960, 1000000).end();
  // A tempo event in a later track of a format-1 file adds no line and changes nothing.
  melody.note_on(480, 1, 60).tempo(0, 250000).note_off(960, 1, 60).end();
  const auto l = events_of(convert(smf(1, 480, {conductor, melody})));
  EXPECT_EQ(l,
            (std::vector<std::string>{"TEMP 0000000 000000 0500000", "TEMP 0001000 000960 1000000",
                                      // 500 ms to the change, then 480 ticks at 2.083 ms
                                      "NOTE 0000500 001440 00001 00060 01500 00100 C3",
                                      "NOOF 0002000 001440 00001 00060"}));
}

// A division with its top bit set counts ticks per frame at a frame rate, so a tick lasts a fixed
// time: 25 × 40 = 1000 ticks a second, 30 × 80 = 2400, and 29.97 × 100 = 2997, which makes tick
// 2400 last 800.8 ms, written 801.
TEST(ListingTiming, FilesTimedInFramesKeepAFixedTickWhateverTheTempo) {
  struct Case {
    const char* what;
    int division;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"25 frames of 40 ticks: 1 ms",
       0xE728,
       {"TEMP 0003600 003600 0250000", "NOTE 0002400 004800 00001 00060 02400 00100 C3",
        "NOOF 0004800 004800 00001 00060"}},
      {"30 frames of 80 ticks",
       0xE250,
       {"TEMP 0001500 003600 0250000", "NOTE 0001000 004800 00001 00060 01000 00100 C3",
        "NOOF 0002000 004800 00001 00060"}},
      {"29.97 frames of 100 ticks",
       0xE364,
       {"TEMP 0001201 003600 0250000", "NOTE 0000801 004800 00001 00060 00801 00100 C3",
        "NOOF 0001602 004800 00001 00060"}},
  };
  // A note's line is written at its end, with the tick of its end.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrackBuilder t;
    // Note on at tick 2400, tempo change at 3600, note off at 4800; the tempo change moves none of
    // the times.
    t.note_on(2400, 1, 60).tempo(1200, 250000).note_off(1200, 1, 60).end();
    EXPECT_EQ(events_of(convert(smf(0, c.division, {t}))), c.lines);
  }
}

TEST(ListingFiles, ARiffMidiFileIsReadFromItsDataChunk) {
  TrackBuilder t;
  t.note_on(480, 1, 60).note_off(480, 1, 60).end();
  const std::string plain = smf(0, 480, {t});
  // RIFF sizes are little-endian, unlike the MIDI chunk lengths.
  const auto le32 = [](std::size_t v) {
    return bytes({static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 24) & 0xFF)});
  };
  // An odd-length chunk first: chunks are padded to an even length.
  const std::string info = "LIST" + le32(3) + "abc" + std::string(1, '\0');
  const std::string body = "RMID" + info + "data" + le32(plain.size()) + plain;
  const std::string rmid = "RIFF" + le32(body.size()) + body;
  const auto r = convert(rmid);
  EXPECT_EQ(r.end, ListingEnd::completed);
  // The lines match those of the plain file, line for line.
  EXPECT_EQ(lines_of(r), lines_of(convert(plain)));
  // Without its data chunk it is not a MIDI file.
  const std::string empty_body = "RMID" + info;
  // Code 5 is the one given for a file with no MThd header.
  EXPECT_EQ(convert("RIFF" + le32(empty_body.size()) + empty_body).code_erreur_midi, 5);
}

TEST(ListingTiming, NoteAcrossTempoChangesInTheSameTrack) {
  TrackBuilder t;
  // Note from tick 480 to 1920 across changes at 960 and 1440: 480 ticks at 500000 give 500 ms,
  // 960 more give 1000 ms, 1440 at 1000000 (2.083 ms a tick) gives 2000 ms, and 1920 at 250000
  // (0.5208 ms a tick) gives 2250 ms, so the note lasts 1750 ms.
  t.note_on(480, 1, 60)
      .tempo(480, 1000000)
      .event(0, {0xB0, 1, 0})  // at the tempo's tick: the tempo takes effect before it
      .tempo(480, 250000)
      .note_off(480, 1, 60)
      .end();
  const auto l = events_of(convert(smf(0, 480, {t})));
  EXPECT_EQ(l, (std::vector<std::string>{
                   "TEMP 0001000 000960 1000000", "CONC 0001000 000960 00001 00001 00000",
                   "TEMP 0002000 001440 0250000", "NOTE 0000500 001920 00001 00060 01750 00100 C3",
                   "NOOF 0002250 001920 00001 00060"}));
}

TEST(ListingTiming, FormatTwoTracksEachUseTheirOwnTempoEvents) {
  TrackBuilder a, b;
  a.tempo(0, 250000).event(480, {0xF8}).end();
  // The second track first follows the table left by the first, until its own tempo event.
  b.event(480, {0xF8}).tempo(0, 1000000).event(480, {0xF8}).end();
  // Unlike a later track of a format-1 file, a format-2 track lists its own tempo event and times
  // its later events by it: 480 ticks at 1000000 bring 250 up to 1250 ms.
  EXPECT_EQ(events_of(convert(smf(2, 480, {a, b}))),
            (std::vector<std::string>{"TEMP 0000000 000000 0250000", "F8XX 0000250 000480",
                                      "F8XX 0000250 000480", "TEMP 0000250 000480 1000000",
                                      "F8XX 0001250 000960"}));
}

TEST(ListingTiming, TimesAreSinglePrecisionRoundedHalvesToEven) {
  // 500000 / 480 / 1000 ms per tick in single precision times 228 is 237.49998, not 237.5.
  TrackBuilder t;
  t.event(228, {0xF8}).end();
  EXPECT_EQ(events_of(convert(smf(0, 480, {t})))[0], "F8XX 0000237 000228");
  // 1 tick at 2000 ticks per quarter note is 0.25 ms -> 0; 2 ticks 0.5 -> 0; 6 ticks 1.5 -> 2.
  TrackBuilder h;
  // At 2000 ticks per quarter note a tick is 0.25 ms; the halves at ticks 2 and 6 go to the even
  // neighbours 0 and 2.
  h.event(1, {0xF8}).event(1, {0xF8}).event(4, {0xF8}).end();
  EXPECT_EQ(events_of(convert(smf(0, 2000, {h}))),
            (std::vector<std::string>{"F8XX 0000000 000001", "F8XX 0000000 000002",
                                      "F8XX 0000002 000006"}));
}

TEST(ListingTiming, NineHundredNinetyEightConductorTempoChangesAllApply) {
  // 998 changes every 100 ticks, alternating 1 and 2 ms per tick (500 ticks per quarter):
  // 499 segments of 100 ms and 499 of 200 ms up to the note end at tick 99800.
  TrackBuilder conductor, melody;
  // The first change is at tick 0, each later one 100 ticks on.
  for (int i = 0; i < 998; ++i) conductor.tempo(i == 0 ? 0 : 100, i % 2 == 0 ? 500000 : 1000000);
  conductor.end();
  melody.note_on(50, 1, 60).note_off(99800 - 50, 1, 60).end();
  const auto r = convert(smf(1, 500, {conductor, melody}));
  ASSERT_EQ(r.end, ListingEnd::completed) << r.message_erreur_midi;
  const auto l = events_of(r);
  // 998 TEMP lines, then the NOTE and NOOF lines.
  ASSERT_EQ(l.size(), 1000u);
  // 99800 ticks come to 499 × 100 + 499 × 200 = 149700 ms; the duration 149700 - 50 = 149650 keeps
  // its lower five digits in the field.
  EXPECT_EQ(l[998], "NOTE 0000050 099800 00001 00060 49650 00100 C3");
  EXPECT_EQ(l[999], "NOOF 0149700 099800 00001 00060");
}

TEST(ListingTiming, TicksBeyondTheEndMarkerKeepTheTempoInForce) {
  // 9,999,999 marks the end of the tempo table; a piece may still run past that tick.
  TrackBuilder conductor, melody;
  conductor.tempo(0, 250000).end();  // half a millisecond per tick at 500 per quarter
  // Note on at tick 9999990, off at 10000010, then 0xF8 at 10000020, all at half a millisecond a
  // tick.
  melody.note_on(9999990, 1, 60).note_off(20, 1, 60).event(10, {0xF8}).end();
  const auto r = convert(smf(1, 500, {conductor, melody}));
  ASSERT_EQ(r.end, ListingEnd::completed);
  const auto l = events_of(r);
  ASSERT_EQ(l.size(), 4u);
  // The tick field keeps the fixed_field rule for eight-digit ticks: 10000010 + 10^6 is 11000010,
  // and the six characters after its blank and first digit are "100001"; the 20 ticks last 10 ms.
  EXPECT_EQ(l[1], "NOTE 4999995 100001 00001 00060 00010 00100 C3");
  EXPECT_EQ(l[3], "F8XX 5000010 100002");
}

// ------------------------------------------------------------------ notes

TEST(ListingNotes, OverlappingNoteOnsMakeOneNoteFromFirstOnToLastOff) {
  TrackBuilder t;
  // Note-ons at ticks 0 and 480, offs at 960 and 1440: the first off adds no line, and the note
  // keeps its first velocity of 100 and lasts 1500 ms.
  t.note_on(0, 1, 60, 100).note_on(480, 1, 60, 50).note_off(480, 1, 60).note_off(480, 1, 60).end();
  EXPECT_EQ(events_of(convert(smf(0, 480, {t}))),
            (std::vector<std::string>{"NOTE 0000000 001440 00001 00060 01500 00100 C3",
                                      "NOOF 0001500 001440 00001 00060"}));
}

TEST(ListingNotes, RunningStatusAndNoteOnWithVelocityZero) {
  TrackBuilder t;
  // Note on 60, note on 64 under running status, then both ended by velocity-0 note ons.
  t.raw(bytes({0, 0x93, 60, 90, 0, 64, 91, 0x83, 0x60, 60, 0, 0, 64, 0})).end();
  EXPECT_EQ(
      events_of(convert(smf(0, 480, {t}))),
      (std::vector<std::string>{
          "NOTE 0000000 000480 00004 00060 00500 00090 C3", "NOOF 0000500 000480 00004 00060",
          "NOTE 0000000 000480 00004 00064 00500 00091 E3", "NOOF 0000500 000480 00004 00064"}));
}

TEST(ListingNotes, ChannelsAndKeysArePairedSeparately) {
  TrackBuilder t;
  t.note_on(0, 1, 60).note_on(0, 2, 60).note_off(480, 2, 60).note_off(480, 1, 60).end();
  const auto l = events_of(convert(smf(0, 480, {t})));
  ASSERT_EQ(l.size(), 4u);
  // Channel 2 ends first at tick 480, so its note comes first: a note's lines are written when it
  // ends.
  EXPECT_EQ(l[0], "NOTE 0000000 000480 00002 00060 00500 00100 C3");
  EXPECT_EQ(l[2], "NOTE 0000000 000960 00001 00060 01000 00100 C3");
}

TEST(ListingNotes, NotesSoundingAtTheEndOfTheirTrackAreDroppedAndTheKeyFreed) {
  TrackBuilder a, b;
  // end(960) closes the track 960 ticks after two note-ons that were never ended; neither gives a
  // line.
  a.note_on(0, 1, 60).note_on(0, 1, 60).end(960);
  // In the next track the key is not sounding: its note off is an orphan, and the next note
  // starts afresh.
  b.note_off(240, 1, 60).note_on(240, 1, 60, 70).note_off(480, 1, 60).end();
  const auto r = convert(smf(1, 480, {a, b}));
  ASSERT_EQ(r.end, ListingEnd::completed);
  // An orphan's start is -1 ms, written "999999" as fixed_field writes -1 at width 7, so its
  // duration is its end plus one: 250 + 1 = 251. With no note-on before it, its velocity is 0.
  EXPECT_EQ(events_of(r), (std::vector<std::string>{
                              "NOTE 999999 000240 00001 00060 00251 00000 C3",
                              "NOOF 0000250 000240 00001 00060",
                              "NOTE 0000500 000960 00001 00060 00500 00070 C3",
                              "NOOF 0001000 000960 00001 00060",
                          }));
  // The dropped notes of the first track do not count in HEAD, which holds 1000 ms from the second
  // track.
  EXPECT_EQ(lines_of(r)[4], "HEAD ##10000  t.mid 01000");
}

TEST(ListingNotes, NoteOffWithoutNoteOnIsMarkedOrphanAndKeepsTheLastVelocity) {
  TrackBuilder t;
  // Offs at ticks 480, 960 and 1440 around a note-on of velocity 77 at 480: the first and third
  // are orphans, and the third keeps 77 and lasts 1500 + 1 ms.
  t.note_off(480, 1, 60).note_on(0, 1, 60, 77).note_off(480, 1, 60).note_off(480, 1, 60).end();
  const auto r = convert(smf(0, 480, {t}));
  const auto l = events_of(r);
  ASSERT_EQ(l.size(), 6u);
  EXPECT_EQ(l[0], "NOTE 999999 000480 00001 00060 00501 00000 C3");
  EXPECT_EQ(l[1], "NOOF 0000500 000480 00001 00060");
  EXPECT_EQ(l[2], "NOTE 0000500 000960 00001 00060 00500 00077 C3");
  EXPECT_EQ(l[4], "NOTE 999999 001440 00001 00060 01501 00077 C3");
  EXPECT_TRUE(r.listing.lines[0].orphan);
  EXPECT_FALSE(r.listing.lines[2].orphan);
  EXPECT_TRUE(r.listing.lines[4].orphan);
  // A second orphan after the first: the key stays cleared, the count does not go on down.
  TrackBuilder u;
  u.note_off(0, 1, 60).note_off(0, 1, 60).note_on(0, 1, 60).note_off(480, 1, 60).end();
  const auto m = events_of(convert(smf(0, 480, {u})));
  ASSERT_EQ(m.size(), 6u);
  EXPECT_EQ(m[4], "NOTE 0000000 000480 00001 00060 00500 00100 C3");
}

TEST(ListingNotes, OrphanFarBeforeTimeZeroKeepsTheFieldRule) {
  // At tick 100000 the tempo jumps from 0 to 16777215 us per quarter at 1 tick per quarter:
  // tick -1 lies 1677738240 ms before time 0, and the field drops its sign with its first
  // digit.
  TrackBuilder t;
  // Tempo 0 makes every tick before 100000 last nothing, so tick 100000 is time 0; the orphan note
  // off comes at that tick.
  t.tempo(0, 0).tempo(100000, 16777215).note_off(0, 1, 60).end();
  const auto l = events_of(convert(smf(0, 1, {t})));
  ASSERT_EQ(l.size(), 4u);
  // l[0] and l[1] are the two TEMP lines; the time field is the string the helpers test gives for
  // fixed_field(-1677738240, 7).
  EXPECT_EQ(l[2], "NOTE 6677382 100000 00001 00060 67783 00000 C3");
}

// ------------------------------------------------------------------ other events

TEST(ListingEvents, SkippedEventsAddNoLine) {
  struct Case {
    const char* what;
    std::string event;
  };
  // 0x81 0x05 is a length of 128 + 5 = 133; a system exclusive and an escape event are skipped by
  // their stated lengths, F7 bytes inside included, and a note that is never ended gives no line.
  const Case cases[] = {
      {"unknown meta event with a two-byte length",
       bytes({0xFF, 0x7F, 0x81, 0x05}) + std::string(133, '\x2F')},
      {"unknown meta event of length 0", bytes({0xFF, 0x21, 0})},
      {"system exclusive of its stated length, F7 bytes inside",
       bytes({0xF0, 0x04, 0x7E, 0xF7, 0x01, 0xF7})},
      {"system exclusive of length 0", bytes({0xF0, 0x00})},
      {"escape event of its stated length", bytes({0xF7, 0x03, 0x90, 60, 100})},
      {"note start", bytes({0x90, 60, 100})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each event sits at tick 0 before a 0xF8 at tick 960, so the only line must be the 0xF8 one.
    const auto r = convert(one_track(vlq(0) + c.event + vlq(960) + bytes({0xF8})));
    ASSERT_EQ(r.end, ListingEnd::completed) << r.message_erreur_midi;
    EXPECT_EQ(events_of(r), std::vector<std::string>{"F8XX 0001000 000960"});
  }
}

TEST(ListingEvents, HeaderBytesBeyondSixAreSkippedAndEveryTrackIsRead) {
  // A format-0 file that declares two tracks has both read, one after the other.
  TrackBuilder a, b;
  a.event(960, {0xF8}).end();
  b.event(0, {0xFA}).end();
  // A header length of 10 leaves four bytes after the usual six, here "XXXX", which are skipped.
  const std::string file = smf_header(0, 2, 480, 10) + "XXXX" + a.chunk() + b.chunk();
  EXPECT_EQ(events_of(convert(file)),
            (std::vector<std::string>{"F8XX 0001000 000960", "FAXX 0000000 000000"}));
}

TEST(ListingEvents, EachTrackIsReadWithinItsChunkLength) {
  // The first chunk says more than the file holds: what it gives is kept, then error 1.
  const std::string track1 = bytes({0, 0xF8, 0, 0xFF, 0x2F, 0});
  const std::string track2 = bytes({0, 0xFA, 0, 0xFF, 0x2F, 0});
  const std::string file =
      smf_header(1, 2, 480) + "MTrk" + be32(1000) + track1 + "MTrk" + be32(6) + track2;
  const auto r = convert(file);
  EXPECT_EQ(r.end, ListingEnd::format_error);
  EXPECT_EQ(r.code_erreur_midi, 1);
  EXPECT_EQ(lines_of(r), (std::vector<std::string>{"F8XX 0000000 000000"}));
}

TEST(ListingEvents, NoTrackGivesOnlyTheClosingLines) {
  // A header declaring zero tracks converts to HEAD and ENDF alone, with a largest note end of 0.
  EXPECT_EQ(lines_of(convert(smf_header(1, 0, 480))),
            (std::vector<std::string>{"HEAD ##10000  t.mid 00000", "ENDF 9999999"}));
}

// ------------------------------------------------------------------ format errors

struct ErrorCase {
  const char* what;
  std::string file;
  int code;
  std::string message;
  std::vector<std::string> lines;  // the lines kept
};

// Each change is a tempo of 500000 microseconds per quarter note at delta 0.
std::string tempo_file(int changes) {
  std::string data;
  for (int i = 0; i < changes; ++i) data += bytes({0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20});
  return one_track(data);
}

// With a 14-byte header and the 8 bytes of "MTrk" and its length, the first delta time is at byte
// 22 and its status at 23 = 0x17; after a three-byte event the next status is at 27 = 0x1B. Codes:
// 1 for an early end of file, 2 for a delta time of over four bytes, 3 for running status with no
// status to run on, 5 for a missing MThd. A meta event, a system exclusive, a one-byte system
// message or a new track all leave no status to reuse. An unknown chunk in place of the track is
// skipped, so no event is read and the location stays 0.
std::vector<ErrorCase> error_cases() {
  const std::string h = smf_header(0, 1, 480);
  const char* eof = "*** Midifile corrupt, unexpected EOF.";
  const char* delta = "Midifile corrupt, deltatime invalid format.";
  const char* running = "Midifile corrupt, running status error. ";
  const char* mthd = "Midifile corrupt: header MThd not in file.";
  const std::string conc = "CONC 0000000 000000 00001 00007 00100";
  return {
      {"header cut short", "MThd" + be32(6) + bytes({0, 0}), 1, located(eof, "0"), {}},
      {"track cut inside an event",
       h + chunk(bytes({0, 0xB0, 7, 100, 0, 0xB0, 7})),
       1,
       located(eof, "1B"),
       {conc}},
      {"text running past the end of the file",
       h + chunk(bytes({0, 0xB0, 7, 100, 0, 0xFF, 1, 0x10}) + "abc"),
       1,
       located(eof, "1B"),
       {conc}},
      {"unknown meta event with a huge length",
       h + chunk(bytes({0, 0xB0, 7, 100, 0, 0xFF, 0x7F, 0xFF, 0xFF, 1, 2})),
       1,
       located(eof, "1B"),
       {conc}},
      {"system exclusive without F7",
       h + chunk(bytes({0, 0xF0, 5, 1, 2, 3})),
       1,
       located(eof, "17"),
       {}},
      {"a declared track missing",
       smf_header(1, 2, 480) + chunk(bytes({0, 0xFF, 0x2F, 0})),
       1,
       located(eof, "17"),
       {}},
      {"delta time of more than four bytes",
       h + chunk(bytes({0, 0xB0, 7, 100, 0x81, 0x81, 0x81, 0x81, 0})),
       2,
       located(delta, "17"),
       {conc}},
      {"running status at the start", h + chunk(bytes({0, 60, 64})), 3, located(running, "17"), {}},
      {"running status after a meta event",
       h + chunk(bytes({0, 0xB0, 7, 100, 0, 0xFF, 1, 0, 0, 60, 64})),
       3,
       located(running, "1F"),
       {conc, "TEXT 0000000 000000 "}},
      {"running status after system exclusive",
       h + chunk(bytes({0, 0xF0, 1, 0xF7, 0, 60, 64})),
       3,
       located(running, "1B"),
       {}},
      {"running status after a one-byte system message",
       h + chunk(bytes({0, 0xF8, 0, 60, 64})),
       3,
       located(running, "19"),
       {"F8XX 0000000 000000"}},
      {"running status at the start of the next track",
       smf_header(1, 2, 480) + chunk(bytes({0, 0xB0, 7, 100, 0, 0xFF, 0x2F, 0})) +
           chunk(bytes({0, 60, 64})),
       3,
       located(running, "27"),
       {conc}},
      {"empty file", "", 5, mthd, {}},
      {"three bytes", "MTh", 5, mthd, {}},
      {"another chunk first", "RIFF" + be32(6) + bytes({0, 0, 0, 1, 1, 0xE0}), 5, mthd, {}},
      {"lower-case header", "mthd" + be32(6) + bytes({0, 0, 0, 1, 1, 0xE0}), 5, mthd, {}},
      {"only a chunk of another kind where the track should be",
       h + "MTrX" + be32(4) + bytes({0, 0xFF, 0x2F, 0}),
       1,
       located(eof, "0"),
       {}},
  };
}

TEST(ListingErrors, FormatErrorsStopWithTheirCodeMessageAndLocation) {
  for (const ErrorCase& c : error_cases()) {
    SCOPED_TRACE(c.what);
    const auto r = convert(c.file);
    EXPECT_EQ(r.end, ListingEnd::format_error);
    EXPECT_EQ(r.code_erreur_midi, c.code);
    EXPECT_EQ(r.message_erreur_midi, c.message);
    // No HEAD and no ENDF: the lines converted before the error stay.
    EXPECT_EQ(lines_of(r), c.lines);
  }
}

TEST(ListingErrors, TheNineHundredNinetyNinthTempoEventStops) {
  const auto ok = convert(tempo_file(998));
  ASSERT_EQ(ok.end, ListingEnd::completed);
  // 998 TEMP lines plus HEAD and ENDF.
  EXPECT_EQ(ok.listing.size(), 998u + 2);

  const auto r = convert(tempo_file(999));
  EXPECT_EQ(r.end, ListingEnd::format_error);
  EXPECT_EQ(r.code_erreur_midi, 7);
  EXPECT_EQ(r.message_erreur_midi, "More than 999 tempochanges. cannot continue processinf.");
  // The TEMP line of the 999th event is written before the table overflows.
  ASSERT_EQ(r.listing.size(), 999u);
  // The 999th tempo change is the last line kept, so the first 998 are all there too.
  EXPECT_EQ(r.listing.render(998), "TEMP 0000000 000000 0500000");
}

TEST(ListingErrors, TempoEventsOfLaterFormatOneTracksDoNotCount) {
  std::string data;
  for (int i = 0; i < 1200; ++i) data += bytes({0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20});
  // The second track's 1200 tempo changes give no line and do not count toward the 999 limit, so
  // the listing holds only HEAD and ENDF.
  const std::string file = smf_header(1, 2, 480) + chunk(bytes({0, 0xFF, 0x2F, 0})) +
                           chunk(data + bytes({0, 0xFF, 0x2F, 0}));
  const auto r = convert(file);
  EXPECT_EQ(r.end, ListingEnd::completed);
  EXPECT_EQ(r.listing.size(), 2u);
}

TEST(ListingErrors, LocationIsTheLastEventWhoseDeltaTimeWasRead) {
  // 300 events of 2 bytes; the file ends inside the delta time after the last one.
  std::string data;
  for (int i = 0; i < 300; ++i) data += bytes({0, 0xF8});
  // 0x81 has its continuation bit set, so the delta time is cut by the end of the file.
  data += bytes({0x81});
  const auto r = convert(smf_header(0, 1, 480) + chunk(data));
  EXPECT_EQ(r.code_erreur_midi, 1);
  // The last event's status byte: 22 + 299 * 2 + 1 = 621 = 0x26D.
  EXPECT_EQ(r.message_erreur_midi, located("*** Midifile corrupt, unexpected EOF.", "26D"));
  EXPECT_EQ(r.listing.size(), 300u);
}

TEST(ListingErrors, ANewConversionStartsAfresh) {
  // A failed conversion passes no error code, message or line on to the next call.
  EXPECT_EQ(convert("MTh").code_erreur_midi, 5);
  TrackBuilder t;
  t.note_on(960, 1, 60).note_off(480, 1, 60).end();
  const auto r = convert(smf(0, 480, {t}));
  EXPECT_EQ(r.code_erreur_midi, 0);
  EXPECT_EQ(r.message_erreur_midi, "");
  EXPECT_EQ(r.listing.size(), 4u);
}

// ------------------------------------------------------------------ hand-made files

// Files that are valid but unusual, or cut short: how each is read. The note is C3 from tick
// 960 to 1440 (1000 to 1500 ms) unless the case says otherwise.
TEST(ListingFiles, LengthsChunksEscapesEncodingsAndTruncations) {
  const std::string h = smf_header(0, 1, 480);
  const std::string h2 = smf_header(1, 2, 480);
  // A delta of 0x87 0x40 = 7 × 128 + 64 = 960 ticks, a note on of key 60, then a delta of 0x83
  // 0x60 = 480 and its note off.
  const std::string note = bytes({0x87, 0x40, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0});
  const std::string eot = bytes({0, 0xFF, 0x2F, 0});
  const std::string note_line = "NOTE 0001000 001440 00001 00060 00500 00100 C3";
  const std::string noof_line = "NOOF 0001500 001440 00001 00060";
  // 16384 = 2^14 needs three length bytes: 0x81 0x80 0x00.
  const std::string long_text(16384, 'a');
  const std::string eof = "*** Midifile corrupt, unexpected EOF.";
  struct Case {
    const char* what;
    std::string file;
    int code;  // 0: completed
    std::vector<std::string> lines;
  };
  // Variable lengths take up to four bytes (0x80 0x80 0x80 0x02 is 2), and a fifth gives code 2 as
  // a long delta time does. A tempo shorter than three bytes, and fixed-size metas shorter than
  // their size, give no line; longer ones use their first bytes and skip the rest, so 0x0F4240 =
  // 1000000 doubles the note times. Unknown chunks are skipped by their length. A track ends at
  // its end-of-track event or at its chunk end, and a chunk that runs past the file keeps its
  // lines, then gives code 1.
  const Case cases[] = {
      {"a text of 16384 bytes has a three-byte length",
       h + chunk(bytes({0, 0xFF, 1, 0x81, 0x80, 0x00}) + long_text + note + eot),
       0,
       {"TEXT 0000000 000000 " + long_text, note_line, noof_line}},
      {"a meta of an unknown type with a four-byte length",
       h + chunk(bytes({0, 0xFF, 0x7F, 0x80, 0x80, 0x80, 0x02, 1, 2}) + note + eot),
       0,
       {note_line, noof_line}},
      {"a length of five bytes",
       h + chunk(bytes({0, 0xFF, 1, 0x81, 0x81, 0x81, 0x81, 0x01})),
       2,
       {}},
      {"a system exclusive with a two-byte length",
       h + chunk(bytes({0, 0xF0, 0x81, 0x00}) + std::string(127, '\x01') + "\xF7" + note + eot),
       0,
       {note_line, noof_line}},
      {"an escape event before the first note keeps the note",
       h + chunk(bytes({0, 0xF7, 2, 0xF3, 0x01}) + note + eot),
       0,
       {note_line, noof_line}},
      {"a tempo of length 0 is skipped",
       h + chunk(bytes({0, 0xFF, 0x51, 0}) + note + eot),
       0,
       {note_line, noof_line}},
      {"a tempo of length 4 takes its first three bytes",
       h + chunk(bytes({0, 0xFF, 0x51, 4, 0x0F, 0x42, 0x40, 0x55}) + note + eot),
       0,
       {"TEMP 0000000 000000 1000000", "NOTE 0002000 001440 00001 00060 01000 00100 C3",
        "NOOF 0003000 001440 00001 00060"}},
      {"short fixed-size metas are skipped",
       h + chunk(bytes({0, 0xFF, 0,    1, 7, 0, 0xFF, 0x54, 4,    1,    2, 3, 4,
                        0, 0xFF, 0x58, 3, 4, 2, 24,   0,    0xFF, 0x59, 1, 0}) +
                 note + eot),
       0,
       {note_line, noof_line}},
      {"longer fixed-size metas skip their extra bytes",
       h + chunk(bytes({0, 0xFF, 0x58, 5, 3, 3, 24, 8, 9, 0, 0xFF, 0x59, 3, 2, 1, 0x44}) + note +
                 eot),
       0,
       {"TIME 0000000 000000 00003 00008 00024 00008", "KEYS 0000000 000000 00002 00001", note_line,
        noof_line}},
      {"a chunk of another kind before the track is skipped",
       h + "XFIH" + be32(3) + "abc" + chunk(note + eot),
       0,
       {note_line, noof_line}},
      {"a chunk of another kind between tracks is skipped",
       h2 + chunk(bytes({0, 0xF8}) + eot) + "Junk" + be32(2) + "MT" + chunk(note + eot),
       0,
       {"F8XX 0000000 000000", note_line, noof_line}},
      {"a track without end of track ends at its chunk's end",
       h2 + chunk(bytes({0, 0xF8})) + chunk(note + eot),
       0,
       {"F8XX 0000000 000000", note_line, noof_line}},
      {"bytes after the end of track are skipped",
       h2 + chunk(bytes({0, 0xF8}) + eot + bytes({0, 0x90, 61, 1})) + chunk(note + eot),
       0,
       {"F8XX 0000000 000000", note_line, noof_line}},
      {"an event cut by the end of the file",
       h + chunk(bytes({0, 0xF8, 0, 0xB0, 7})),
       1,
       {"F8XX 0000000 000000"}},
      {"an end of track one byte past a chunk length one short",
       h2 + "MTrk" + be32(5) + bytes({0, 0xF8}) + eot + chunk(note + eot),
       0,
       {"F8XX 0000000 000000", note_line, noof_line}},
      {"a chunk length past the end of the file keeps what the file holds",
       h + "MTrk" + be32(4000) + note + eot,
       1,
       {note_line, noof_line}},
      {"a system exclusive longer than the file",
       h + chunk(bytes({0, 0xF8, 0, 0xF0, 0x10, 1, 2})) + chunk(eot),
       1,
       {"F8XX 0000000 000000"}},
      {"a text longer than the file", h + chunk(bytes({0, 0xFF, 1, 5, 'a', 'b'})), 1, {}},
      {"UTF-8 text is kept",
       h + chunk(bytes({0, 0xFF, 2, 3, 0xC2, 0xA9, '1'}) + eot),
       0,
       {"AUTH 0000000 000000 \xC2\xA9"
        "1"}},
      {"a Latin-1 copyright sign becomes UTF-8",
       h + chunk(bytes({0, 0xFF, 2, 6, 0xA9, ' ', '1', '9', '9', '9'}) + eot),
       0,
       {"AUTH 0000000 000000 \xC2\xA9 1999"}},
      {"Windows-1252 quotes, euro and an unassigned byte",
       h + chunk(bytes({0, 0xFF, 3, 5, 0x93, 'a', 0x94, 0x80, 0x81}) + eot),
       0,
       {"TNAM 0000000 000000 \xE2\x80\x9C"
        "a\xE2\x80\x9D\xE2\x82\xAC\xC2\x81"}},
      // A text cannot break its line nor reach the terminal as an escape sequence.
      {"control characters in a text",
       h + chunk(bytes({0, 0xFF, 1, 12, 'a', '\r', '\n', 'N', 0, 0x1B, ']', '\t', 7, 0x7F, 'z',
                        0xC3}) +
                 eot),
       0,
       {"TEXT 0000000 000000 a  N??] ??z\xC3\x83"}},
      {"a lone UTF-8 lead byte makes the text Windows-1252",
       h + chunk(bytes({0, 0xFF, 5, 3, 0xC3, 0xA9, 0xC3}) + eot),
       0,
       {"LYRC 0000000 000000 \xC3\x83\xC2\xA9\xC3\x83"}},
  };
  // Texts that are valid UTF-8 are kept; any other text, a lone lead byte included, is read whole
  // as Windows-1252, so 0x93 becomes a curly quote, 0x80 the euro sign and the unassigned 0x81
  // U+0081. CR, LF and tab become blanks and other control characters "?".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = convert(c.file);
    EXPECT_EQ(r.code_erreur_midi, c.code) << r.message_erreur_midi;
    EXPECT_EQ(r.end, c.code == 0 ? ListingEnd::completed : ListingEnd::format_error);
    EXPECT_EQ(events_of(r), c.lines);
    // Only a format-2 file sets this flag, and every file here is format 0 or 1.
    EXPECT_FALSE(r.sequences_played_together);
  }
}

TEST(ListingFiles, FormatTwoIsReadAndSaysItsSequencesArePlayedTogether) {
  TrackBuilder a, b;
  a.note_on(960, 1, 60).note_off(480, 1, 60).end();
  b.note_on(0, 2, 62).note_off(480, 2, 62).end();
  const auto two = convert(smf(2, 480, {a, b}));
  ASSERT_EQ(two.end, ListingEnd::completed);
  // Both tracks' notes are listed (two NOTE and NOOF pairs plus HEAD and ENDF), and only format 2
  // sets the flag.
  EXPECT_TRUE(two.sequences_played_together);
  EXPECT_EQ(two.listing.size(), 6u);
  EXPECT_FALSE(convert(smf(1, 480, {a, b})).sequences_played_together);
}

// ------------------------------------------------------------------ files that cannot be read

TEST(ListingAbnormal, FilesThatCannotBeConvertedEndWithoutClosingLines) {
  const std::string track = chunk(bytes({0, 0xB0, 7, 100, 0, 0xFF, 0x2F, 0}));
  const std::string conc = "CONC 0000000 000000 00001 00007 00100";
  std::string far;  // nine delta times of 0x0FFFFFFF ticks before unknown meta events
  // 0xFF 0xFF 0xFF 0x7F is a delta of 0x0FFFFFFF ticks, and 0xFF 0x7F 0 an unknown meta of length
  // 0; nine such deltas come to 2415919095 ticks, past 2147483647.
  for (int i = 0; i < 9; ++i) far += bytes({0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x7F, 0});
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> lines;
  };
  // Unlike a format error, such a file leaves the error code at 0 and the error message empty,
  // fills abnormal_message, and has no HEAD or ENDF. Keys above 127 in a note on or note off end
  // the conversion, while key pressure of 200 is listed. The time case runs 0x8F 0xFF 0x7F =
  // 262143 ticks at about 16777 ms a tick; the orphan case runs 0x86 0x8D 0x20 = 100000 ticks at
  // tempo 0, then 100000 more at 16777215.
  const Case cases[] = {
      {"time code of 23 frames a second", smf_header(0, 1, 0xE928) + track, {}},
      {"time code of 0 ticks a frame", smf_header(0, 1, 0xE700) + track, {}},
      {"division 0", smf_header(0, 1, 0) + track, {}},
      {"format 32768", smf_header(0x8000, 1, 480) + track, {}},
      {"format 3", smf_header(3, 1, 480) + track, {}},
      {"format 0x7FFF", smf_header(0x7FFF, 1, 480) + track, {}},
      {"32768 tracks", smf_header(1, 0x8000, 480) + track, {}},
      {"header length 32760", smf_header(0, 1, 480, 32760) + std::string(32754, '\0') + track, {}},
      {"header length 2^31", smf_header(0, 1, 480, 0x80000000u) + track, {}},
      {"chunk length 2^31", smf_header(0, 1, 480) + "MTrk" + be32(0x80000000u), {}},
      {"key 128 in a note on",
       smf_header(0, 1, 480) + chunk(bytes({0, 0xB0, 7, 100, 0, 0x90, 128, 1})),
       {conc}},
      {"key 200 in a note on of velocity 0",
       smf_header(0, 1, 480) + chunk(bytes({0, 0xB0, 7, 100, 0, 0x90, 200, 0})),
       {conc}},
      {"key 255 in a note off",
       smf_header(0, 1, 480) + chunk(bytes({0, 0xB0, 7, 100, 0, 0x80, 255, 0})),
       {conc}},
      {"tick beyond 32 bits", smf_header(0, 1, 480) + chunk(far), {}},
      {"time beyond 32 bits",
       smf_header(0, 1, 1) + chunk(bytes({0, 0xFF, 0x51, 3, 0xFF, 0xFF, 0xFF, 0x8F, 0xFF, 0x7F,
                                          0xF8, 0, 0xFF, 0x2F, 0})),
       {"TEMP 0000000 000000 6777215"}},
      {"orphan note lasting beyond 32 bits",
       smf_header(0, 1, 1) +
           chunk(bytes({0,    0xFF, 0x51, 3,    0,    0,    0,    0x86, 0x8D, 0x20, 0xFF,
                        0x51, 3,    0xFF, 0xFF, 0xFF, 0x86, 0x8D, 0x20, 0x80, 60,   0})),
       {"TEMP 0000000 000000 0000000", "TEMP 0000000 100000 6777215"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = convert(c.file);
    EXPECT_EQ(r.end, ListingEnd::abnormal);
    EXPECT_EQ(r.code_erreur_midi, 0);
    EXPECT_EQ(r.message_erreur_midi, "");
    EXPECT_NE(r.abnormal_message, "");
    EXPECT_EQ(lines_of(r), c.lines);
  }
  // Just below the limits the file converts.
  EXPECT_EQ(convert(smf_header(0, 1, 480, 32759) + std::string(32753, '\0') + track).end,
            ListingEnd::completed);
  // A format of 2 and a division of 0x7FFF still convert, as a header length of 32759 does.
  EXPECT_EQ(convert(smf_header(2, 1, 0x7FFF) + track).end, ListingEnd::completed);
}

// ------------------------------------------------------------------ the packed lines

TEST(ListingLines, EveryLineReadsBackAsItWasAdded) {
  // Builds a line from its code, time, tick and as many fields as given, the rest left as
  // ListingLine starts them.
  auto line = [](Code code, std::int32_t time, std::int32_t tick,
                 std::initializer_list<std::int32_t> f) {
    ListingLine l;
    l.code = code;
    l.time_ms = time;
    l.tick = tick;
    int k = 0;
    for (std::int32_t v : f) l.f[k++] = v;
    return l;
  };
  // Extremes for the store to hold: a default line, the int32 limits, a fifth field, a key beyond
  // a byte, an unknown code 77, and orphan, status and text values on codes that do not usually
  // carry them.
  std::vector<ListingLine> lines = {
      ListingLine{},
      line(Code::NOTE, 1000, 1440, {16, 127, 150000, 100}),
      line(Code::NOTE, -1, 0, {1, 60, -2147483647, 0}),
      line(Code::NOTE, 5, 6, {1, 60, 500, 100, 7}),  // a fifth field
      line(Code::KAFT, 0, 0, {1, 300, 5}),           // a key beyond a byte
      line(Code::PBEN, 2147483647, 2147483647, {2, 16383}),
      line(Code::TEMP, 0, 0, {16777215}),
      line(Code::TIME, 1, 2, {6, 32, 24, -8}),
      line(Code::SMPT, 1, 2, {1, 2, 3, 255, 255}),
      line(Code::SMPT, 1, 2, {1, 2, 3, 256, 0}),
      line(Code::ENDF, 0, 0, {1}),
      line(static_cast<Code>(77), 3, 4, {5}),
  };
  ListingLine orphan = line(Code::NOTE, -1, 480, {1, 60, 501, 0});
  orphan.orphan = true;
  ListingLine odd_orphan = line(Code::NOOF, 1, 2, {1, 60});
  odd_orphan.orphan = true;
  ListingLine system = line(Code::SYSTEM, 1, 2, {});
  system.status = 0xFE;
  ListingLine odd_status = line(Code::CONC, 1, 2, {1, 2, 3});
  odd_status.status = 0xB0;
  ListingLine text = line(Code::TEXT, 1, 2, {});
  text.text = 3;
  ListingLine odd_text = line(Code::CONC, 1, 2, {1, 2, 3});
  odd_text.text = 1;
  for (const auto& l : {orphan, odd_orphan, system, odd_status, text, odd_text}) lines.push_back(l);

  ListingLines store;
  for (const auto& l : lines) store.push_back(l);
  ASSERT_EQ(store.size(), lines.size());
  // Indexing, iteration and back() must all return each line exactly as it was added.
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(store[i], lines[i]) << i;
  std::size_t i = 0;
  for (const ListingLine& l : store) EXPECT_EQ(l, lines[i++]);
  EXPECT_EQ(store.back(), lines.back());
}

// ------------------------------------------------------------------ real files and progress

TEST(ListingFiles, EveryRealFileConvertsCompletely) {
  const auto files = test::shared_midi_files();
  ASSERT_FALSE(files.empty());
  for (const auto& p : files) {
    SCOPED_TRACE(p.string());
    const auto r = desassemble_midi(test::read_file(p), p.string());
    ASSERT_EQ(r.end, ListingEnd::completed) << r.message_erreur_midi << r.abnormal_message;
    // rfind from position 0 finds the text only at the start, so this checks that the next-to-last
    // line begins with HEAD and the path.
    EXPECT_EQ(r.listing.render(r.listing.size() - 2).rfind("HEAD ##10000  " + p.string() + " ", 0),
              0u);
    std::size_t notes = 0;
    // Each non-orphan NOTE line adds one, a bool converting to 0 or 1.
    for (const auto& l : r.listing.lines) notes += l.code == Code::NOTE && !l.orphan;
    EXPECT_GT(notes, 10u);
  }
}

TEST(ListingFiles, ProgressFollowsTheBytesReadUpToTheWholeFile) {
  std::string data;
  for (int i = 0; i < 5000; ++i) data += bytes({0, 0xF8});
  // 5000 one-byte messages at delta 0 make a file of some ten thousand bytes, long enough for
  // several reports.
  const std::string file = one_track(data);
  std::vector<std::size_t> seen;
  desassemble_midi(file, kPath, [&](std::size_t done, std::size_t total) {
    EXPECT_EQ(total, file.size());
    seen.push_back(done);
  });
  ASSERT_GE(seen.size(), 5u);
  // Each report is at least the one before, and the last one reaches the whole file size.
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
  EXPECT_EQ(seen.back(), file.size());
}

}  // namespace
}  // namespace solmir::midi
