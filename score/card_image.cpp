/*
 * Turns a time-ordered list of note-on and note-off events into card records, each holding a delay
 * field shifted above one bit per output. A note table gives the note of each output, and counters
 * per output track overlapping notes. RecordWriter receives one emit per distinct instant: it
 * splits long delays into filler records, can begin with a start pattern, and stops at the card's
 * capacity. Other functions render the records as binary text, build the French summary and log
 * lines for a card image, and convert an initial distance into ticks.
 */
#include "score/card_image.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/numbers.h"

namespace solmir::score {

namespace {

// Progress is reported every 1024 events and on the last one.
constexpr std::size_t kProgressStep = 1024;

// Builds the records one instant at a time.
class RecordWriter {
 public:
  // The pattern field, the delay it stands for and the filler field depend only on the layout, so
  // they are computed once here.
  RecordWriter(RecordLayout layout, bool start_pattern, std::vector<std::uint64_t>& out,
               std::int32_t max_records)
      : max_records_(max_records),
        layout_(layout),
        width_(output_count(layout)),
        start_pattern_(start_pattern),
        out_(out),
        pattern_field_(bin_vers_entier(score::start_pattern(layout))),
        pattern_delay_(decode_delay(score::start_pattern(layout), layout)),
        filler_field_(delay_field_bits(filler_delay(layout), layout)) {}

  // outputs: one bit per output, output 0 the lowest.
  void emit(std::int64_t delay, std::uint64_t outputs) {
    // Once the capacity has been passed, every later emit is ignored.
    if (too_long_) return;
    // When the first delay fits in one field, the first record carries the pattern field in place
    // of its delay field.
    if (count_ == 0 && start_pattern_) {
      if (delay <= max_field_delay(layout_)) {
        push(pattern_field_, outputs);
        return;
      }
      // The pattern marks an extra first record, silent; the rest of the delay follows.
      push(pattern_field_, previous_);
      // The extra silent record repeats previous_, which is still all off, so it turns nothing on.
      delay -= pattern_delay_;
    }
    // Each filler repeats the last outputs, so nothing changes. With a field maximum of 100 and a
    // filler delay of 100, a delay of 250 gives two fillers and then a record of 50.
    while (delay > max_field_delay(layout_) && !too_long_) {
      push(filler_field_, previous_);
      delay -= filler_delay(layout_);
    }
    push(delay_field_bits(delay, layout_), outputs);
  }

  std::int32_t count() const { return count_; }
  bool too_long() const { return too_long_; }

 private:
  void push(std::uint32_t field, std::uint64_t outputs) {
    // Going over the limit sets too_long_ instead of writing.
    if (count_ >= max_records_) {
      too_long_ = true;
      return;
    }
    // The outputs must fit in width_ bits, because the field sits directly above them; callers
    // mask them with shown.
    out_.push_back((std::uint64_t{field} << width_) | outputs);
    ++count_;
    previous_ = outputs;
  }

  std::int32_t max_records_;
  bool too_long_ = false;
  RecordLayout layout_;
  int width_;
  bool start_pattern_;
  std::vector<std::uint64_t>& out_;
  std::uint32_t pattern_field_;
  std::int64_t pattern_delay_;
  std::uint32_t filler_field_;
  std::uint64_t previous_ = 0;  // all off before the first record
  std::int32_t count_ = 0;
};

}  // namespace

// Writes bits[i] as record_digits(layout) binary digits.
void PackedRecords::append_text(std::size_t i, std::string& out) const {
  append_binary_digits(out, bits[i], record_digits(layout));
}

std::vector<std::string> PackedRecords::texts() const {
  std::vector<std::string> t;
  t.reserve(bits.size());
  for (std::size_t i = 0; i < bits.size(); ++i) {
    std::string s;
    append_text(i, s);
    t.push_back(std::move(s));
  }
  return t;
}

void append_record_lines(const PackedRecords& records, std::string& out, const LineFlush& flush) {
  const int digits = record_digits(records.layout);
  // Each line holds the digits followed by a newline.
  const auto line = static_cast<std::size_t>(digits) + 1;
  TextBlock block(out, flush);
  for (const std::uint64_t r : records.bits) {
    char* p = block.room(line);
    put_binary_digits(p, r, digits);
    p[line - 1] = '\n';
    block.wrote(line);
  }
}

namespace {

// Both note containers work here; each needs size() and indexing that yields a NoteEvent.
template <typename List>
PackedRecords pack_records_of(const List& Liste1, const NoteTable& table, RecordLayout layout,
                              std::int64_t initial_delay, bool start_pattern,
                              const std::function<void(std::size_t)>& progress) {
  // The outputs each MIDI note drives (entries 0 to 44; 0 and values above 127 drive none).
  std::array<std::uint64_t, 128> outputs_of{};
  // Output k sounds note table[k], so several outputs can share a note. If table[3] and table[7]
  // are both 60, outputs_of[60] has bits 3 and 7 set, and note 60 becomes kSeveral.
  for (int k = 0; k <= 44; ++k) {
    const int note = table[static_cast<std::size_t>(k)];
    if (note >= 1 && note <= 127) outputs_of[static_cast<std::size_t>(note)] |= 1ULL << k;
  }
  // Most notes drive one output or none: their output, or kNoOutput (a counter of its own,
  // never shown), so that they take no branch; kSeveral for the others.
  constexpr int kNoOutput = 45, kSeveral = -1;
  std::array<int, 128> output_of{};
  for (std::size_t n = 0; n < 128; ++n) {
    const int bits = std::popcount(outputs_of[n]);
    output_of[n] = bits == 0 ? kNoOutput : bits == 1 ? std::countr_zero(outputs_of[n]) : kSeveral;
  }
  const int width = output_count(layout);
  const std::uint64_t shown = (1ULL << width) - 1;  // the outputs a record holds
  // There are 46 counters: outputs 0 to 44, plus slot 45 for kNoOutput.
  std::array<std::int32_t, 46> sounding{};          // compteur_sorties
  std::uint64_t on = 0;                             // etat_sorties, one bit per output

  PackedRecords r;
  r.layout = layout;
  // At most one record an event, fillers aside, and never more than the largest card holds.
  const std::int32_t max_records = max_card_records(layout);
  r.bits.reserve(std::min<std::size_t>(Liste1.size() + 1, std::size_t(max_records) + 1));
  RecordWriter writer(layout, start_pattern, r.bits, max_records);

  bool first = true;
  std::int64_t last_time = -1, delay = 0;
  const std::size_t n = Liste1.size();
  for (std::size_t i = 0; i < n && !writer.too_long(); ++i) {
    const NoteEvent e = Liste1[i];
    // Events at the same time merge into one record, which is emitted when a later time arrives
    // and carries the state after all of them. With an initial delay of 5 and events at 10, 10 and
    // 25, the records have delays 5 and 15.
    if (first || e.time != last_time) {
      if (!first) writer.emit(delay, on & shown);
      delay = first ? initial_delay : e.time - last_time;
      last_time = e.time;
      first = false;
    }
    const bool in_range = e.note >= 0 && e.note <= 127;
    // Notes outside 0 to 127 fall on the kNoOutput counter.
    const int k = in_range ? output_of[static_cast<std::size_t>(e.note)] : kNoOutput;
    if (k != kSeveral) {
      // An output is on while its counter is above 0; a note end never takes it below 0.
      std::int32_t& c = sounding[static_cast<std::size_t>(k)];
      // A note-on adds 1, and a note-off subtracts 1 only when c > 0, so a stray note end on 0
      // leaves it at 0.
      c += static_cast<std::int32_t>(e.on) - static_cast<std::int32_t>(!e.on & (c > 0));
      const std::uint64_t bit = 1ULL << k;
      on = (on & ~bit) | (static_cast<std::uint64_t>(c > 0) << k);
    } else {
      // Each step handles the lowest set bit of the mask, then clears it.
      for (std::uint64_t mask = outputs_of[static_cast<std::size_t>(e.note)]; mask;
           mask &= mask - 1) {
        const int o = std::countr_zero(mask);
        std::int32_t& c = sounding[static_cast<std::size_t>(o)];
        c = e.on ? c + 1 : c - (c > 0);
        on = (on & ~(1ULL << o)) | (c > 0 ? 1ULL << o : 0);
      }
    }
    if (progress && (i % kProgressStep == 0 || i + 1 == n)) progress(i + 1);
  }
  // The last instant is written here. An empty list gives no records at all.
  if (!first) writer.emit(delay, on & shown);
  if (writer.too_long()) {
    // Nothing of a piece that no card holds is kept.
    r.too_long = true;
    // Swapping with an empty vector frees the memory, which clear would keep.
    std::vector<std::uint64_t>().swap(r.bits);
  }
  return r;
}

}  // namespace

PackedRecords pack_records(const NoteList& Liste1, const NoteTable& table, RecordLayout layout,
                           std::int64_t initial_delay, bool start_pattern,
                           const std::function<void(std::size_t)>& progress) {
  return pack_records_of(Liste1, table, layout, initial_delay, start_pattern, progress);
}

PackedRecords pack_records(const SortedNotes& Liste1, const NoteTable& table, RecordLayout layout,
                           std::int64_t initial_delay, bool start_pattern,
                           const std::function<void(std::size_t)>& progress) {
  return pack_records_of(Liste1, table, layout, initial_delay, start_pattern, progress);
}

Records build_records(const NoteList& Liste1, const NoteTable& table, RecordLayout layout,
                      std::int64_t initial_delay, bool start_pattern,
                      const std::function<void(std::size_t)>& progress) {
  const PackedRecords p =
      pack_records(Liste1, table, layout, initial_delay, start_pattern, progress);
  Records r;
  r.too_long = p.too_long;
  // Records are kept as text lines, with a count taken from the packed records.
  r.Liste_tran = p.texts();
  r.nb_macro_evenements = p.count();
  return r;
}

CardImageSummary summarize_card_image(std::int32_t n, const CardImageOptions& o) {
  CardImageSummary s;
  // The required size grows with the record size of the layout, times n.
  s.taille_requise = record_bytes(o.layout) * n + 10;
  const std::int32_t demo_bytes = 5 * n;
  // The estimated duration is the truncated quotient, forced up to 1 when it is 0. For a size of
  // 3610 outside demo mode, d = trunc(3610 / 1800) = 2, and the rate is n / 2 rounded with
  // round_half_even.
  double d = std::trunc(static_cast<double>(s.taille_requise) / (o.demo ? 200.0 : 1800.0));
  if (d == 0) {
    d = 1;
    s.evenements_par_seconde = 1;
  } else {
    s.evenements_par_seconde =
        static_cast<std::int32_t>(round_half_even(static_cast<double>(n) / d));
  }
  s.duree_prog_estimee = d;

  // Only a demo piece can be refused as too long; otherwise the message states the size only.
  const bool too_long = o.demo && n > kDemoMaxRecords;
  if (!o.demo) {
    s.message = "Taille requise : " + str_num(std::int64_t{s.taille_requise}) + " octets";
    // When the link is closed, programmer keeps its default value.
    if (o.link_open) {
      s.message += ". Insérer une carte";
      s.programmer = ProgrammerRule::enable;
    }
  } else if (too_long) {
    s.message = "Morceau trop long (" + str_num(std::int64_t{demo_bytes}) +
                " octets). Taille max :  890 octets";
    s.programmer = ProgrammerRule::disable;
  } else {
    s.message = "Taille : " + str_num(std::int64_t{demo_bytes}) + " octets. Cliquer Programmer";
    if (o.link_open) s.programmer = ProgrammerRule::enable;
  }

  s.log = {" ", "Construction du fichier carte"};
  if (!o.demo) {
    // Any layout other than notes42 and notes32 is logged as 27/29 notes.
    s.log.push_back(o.layout == RecordLayout::notes42   ? " Mode 42 notes"
                    : o.layout == RecordLayout::notes32 ? " Mode 32 notes"
                                                        : " Mode 27/29 notes");
    s.log.push_back(o.marks ? " -> avec marques" : " -> sans marques");
    s.log.push_back(o.loop ? " -> avec bouclage" : " -> sans bouclage");
  } else {
    s.log.push_back(too_long ? " Morceau de démonstration... mais trop long !"
                             : " Morceau de démonstration");
  }
  s.log.push_back(str_num(std::int64_t{n}) + " macro-événements ont été créés");
  s.log.push_back(" Durée d'action totale normalisée sur 1 relais = " +
                  str_num(round_half_even(static_cast<double>(o.duree_action_totale) / 240.0)) +
                  " secondes");
  return s;
}

std::optional<std::int64_t> initial_delay_ticks(double millimetres, double pas_ech) {
  // A zero step is refused. A NaN or infinite quotient, a negative one, or one above the int32
  // maximum is also refused; 12.5 mm with a step of 0.5 gives 25 ticks.
  if (pas_ech == 0) return std::nullopt;
  const double t = std::trunc(millimetres / pas_ech);
  if (!std::isfinite(t) || t < 0 || t > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int64_t>(t);
}

}  // namespace solmir::score
