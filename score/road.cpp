#include "score/road.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "base/numbers.h"

namespace solmir::score {

NotesRead read_notes(std::string_view bytes, const std::string& chemin_midi, const ReadOptions& o,
                     const std::function<void(std::size_t, std::size_t)>& progress) {
  // A file of notes takes 3 bytes or more per note event (delta, key, velocity under running
  // status): room for that spares the copies of a growing list, and pages never written cost
  // no memory.
  NoteExtractor x(o.ticked, o.vitesse, o.pas_ech, bytes.size() / 3, o.shift);
  NotesRead r;
  r.listing = midi::desassemble_midi(bytes, chemin_midi, x, progress);
  r.notes = o.in_order ? x.finish_in_order() : x.finish();
  return r;
}

std::optional<std::string> speed_step_refusal(double speed, double step) {
  if (!(speed >= kMinSpeed && speed <= kMaxSpeed))
    return "La vitesse doit être de " + shortest(kMinSpeed) + " à " + shortest(kMaxSpeed) +
           " mm/s, lu : " + shortest(speed);
  if (!(step >= kMinStep && step <= kMaxStep))
    return "Le pas d'échantillonnage doit être de " + shortest(kMinStep) + " à " +
           shortest(kMaxStep) + " mm, lu : " + shortest(step);
  return ticks_per_second_refusal(speed, step, shortest(speed), shortest(step));
}

std::optional<std::string> ticks_per_second_refusal(double speed, double step,
                                                    const std::string& speed_text,
                                                    const std::string& step_text) {
  const double per_second = speed / step;
  if (per_second < kMinTicksPerSecond || per_second > kMaxTicksPerSecond)
    return "Vitesse " + speed_text + " mm/s et pas " + step_text + " mm : " + shortest(per_second) +
           " pas par seconde, il en faut de " + shortest(kMinTicksPerSecond) + " à " +
           shortest(kMaxTicksPerSecond);
  return std::nullopt;
}

std::string started_text() {
  const std::time_t t = std::time(nullptr);
  char buf[32];
  std::strftime(buf, sizeof buf, "%d/%m/%Y %H:%M:%S", std::localtime(&t));
  return buf;
}

std::vector<std::string> extraction_log(const std::string& chemin_midi, const std::string& started,
                                        const ExtractionResult& r) {
  return {"Traitement de : " + chemin_midi,
          started,
          " ",
          kMsgDisassembly,
          str_num(r.note_on) + " événements note-ON identifiés",
          str_num(r.note_off) + " événements note-OFF identifiés",
          str_num(r.pairs) + " couples d'événements note-ON/note-OFF retenus"};
}

namespace {

// "00" to "99".
struct DigitPairs {
  char d[200];
  constexpr DigitPairs() : d() {
    for (int i = 0; i < 100; ++i) {
      d[2 * i] = static_cast<char>('0' + i / 10);
      d[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
constexpr DigitPairs kPairs;

// The line of an event whose time and note fit their fields (0 <= time < 10^7, 0 <= note <
// 10^5) written at p, with its '\n'; p has room for 24 bytes. Returns the end of the line.
char* put_line(char* p, const NoteEvent& e) {
  const auto pair = [](char* at, std::uint32_t v) { std::memcpy(at, kPairs.d + 2 * v, 2); };
  const auto t = static_cast<std::uint32_t>(e.time);
  const std::uint32_t high = t / 10000, low = t % 10000;
  p[0] = static_cast<char>('0' + high / 100);
  pair(p + 1, high % 100);
  pair(p + 3, low / 100);
  pair(p + 5, low % 100);
  p[7] = ' ';
  const auto n = static_cast<std::uint32_t>(e.note);
  const std::uint32_t thousands = n / 1000, units = n % 1000;
  pair(p + 8, thousands);
  p[10] = static_cast<char>('0' + units / 100);
  pair(p + 11, units % 100);
  // " NOTE \n" or " NOTE\n": eight bytes written, six or seven kept.
  static constexpr char kTails[4][8] = {" NOOF\n", " NOOF \n", " NOTE\n", " NOTE \n"};
  std::memcpy(p + 13, kTails[(e.on ? 2 : 0) + (e.trailing_blank ? 1 : 0)], 8);
  return p + 19 + (e.trailing_blank ? 1 : 0);
}

template <typename List>
void append_lines_of(const List& list, std::string& out, const LineFlush& flush) {
  // "0000120 00060 NOTE " : 7 digits, a blank, 5 digits, the kind and its trailing blank.
  TextBlock block(out, flush);
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    const NoteEvent e = list[i];
    if (e.time < 0 || e.time >= 10000000 || e.note < 0 || e.note >= 100000) {
      const std::string line = render(e) + '\n';
      std::memcpy(block.room(line.size()), line.data(), line.size());
      block.wrote(line.size());
    } else {
      char* p = block.room(24);
      block.wrote(static_cast<std::size_t>(put_line(p, e) - p));
    }
  }
}

}  // namespace

void append_note_lines(const NoteList& list, std::string& out, const LineFlush& flush) {
  append_lines_of(list, out, flush);
}

void append_note_lines(const SortedNotes& list, std::string& out, const LineFlush& flush) {
  append_lines_of(list, out, flush);
}

}  // namespace solmir::score
