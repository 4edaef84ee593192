#include "cli/road_run.h"

#include <fstream>
#include <iostream>

#include "app/ini_settings.h"
#include "base/failure.h"
#include "base/file_read.h"
#include "base/numbers.h"
#include "base/utf8_path.h"
#include "score/passes.h"

namespace solmir::cli {

namespace {

// A service message on standard error, its CR LF line ends as LF.
void say(const std::string& m) {
  std::string out;
  out.reserve(m.size() + 1);
  for (char c : m)
    if (c != '\r') out += c;
  std::cerr << out << '\n';
}

[[noreturn]] void stop(const std::string& why) {
  say(score::kMsgStopped + why);
  throw CliError{why, 1};
}

double number_of(const std::string& text, const char* what) {
  try {
    return number_in(text, what);
  } catch (const RunFailure& e) {
    stop(e.what());
  }
}

// A value of solmir.ini that the options did not replace, out of its range: the file cannot be
// used as it is.
void check_ini_value(const std::string& text, bool replaced, const char* what, double lo, double hi,
                     const std::string& ini) {
  const auto v = parse_number(text);
  if (replaced || !v || (*v >= lo && *v <= hi)) return;
  throw CliError{ini + " : " + what + " de " + number_text(lo) + " à " + number_text(hi) +
                     " attendu, lu \"" + text + "\"",
                 1};
}

const char* scale_option(Scale s) {
  return s == Scale::notes42 ? "42" : s == Scale::notes32 ? "32" : "29";
}

}  // namespace

void RoadLog::probe() const {
  if (file_.empty()) return;
  std::ofstream probe(file_, std::ios::binary | std::ios::app);
  if (!probe) throw CliError{kMsgLogUnwritable + file_.string(), 1};
}

void RoadLog::write(const std::vector<std::string>& lines, bool replace) {
  if (file_.empty()) return;
  if (write_log_lines(file_, lines, replace)) return;
  failed_ = true;
  say(kMsgLogUnwritable + utf8_from_path(file_));
}

PreparedRoad prepare_road(const PrepareOptions& o) {
  PreparedRoad p;
  RoadSettings& s = p.settings;
  if (!o.log.empty()) p.log = RoadLog(o.log);
  p.log.probe();

  if (!o.ini.empty()) {
    try {
      const IniRead r =
          read_ini_settings(read_regular_file(o.ini, kIniFileLimit, kMsgIniUnreadable));
      if (r.refused()) throw CliError{o.ini + " : " + r.refusal, 1};
      for (const std::string& w : r.warnings) say(o.ini + " : " + w);
      const IniSettings& ini = r.settings;
      for (auto [value, box] :
           {std::pair{&ini.vitesse, &s.vitesse}, std::pair{&ini.pas_ech, &s.pas_ech},
            std::pair{&ini.delai_init, &s.delai_init},
            std::pair{&ini.delai_init_demo, &s.delai_init_demo}})
        if (*value) *box = **value;
      s.custom_scale = ini.custom_scale;
      s.custom_scale_given = ini.has_custom_scale();
    } catch (const FileReadFailure& e) {
      // Said, and the road goes on with the defaults, as the window's start-up does.
      if (e.problem != FileReadProblem::missing) say(e.what());
    }
    // What solmir.ini gave, against the options and the ranges of the command line.
    check_ini_value(s.vitesse, o.speed.has_value(), "vitesse en mm/s", kMinSpeed, kMaxSpeed, o.ini);
    check_ini_value(s.pas_ech, o.step.has_value(), "pas en mm", kMinStep, kMaxStep, o.ini);
    check_ini_value(s.delai_init, o.delay.has_value(), "délai initial en mm", 0, kMaxDelay, o.ini);
    check_ini_value(s.delai_init_demo, o.demo_delay.has_value(), "délai de la démo en mm", 0,
                    kMaxDelay, o.ini);
    const std::size_t n = s.custom_scale.size();
    if (s.custom_scale_given && o.scale_given && *o.scale != Scale::percussion && !o.demo) {
      // The organ's own scale decides 29 or 32 notes; only percussion may replace it, as in
      // the window, where the scale boxes are disabled.
      const Scale own = n > 29 ? Scale::notes32 : Scale::notes29;
      if (*o.scale != own)
        throw CliError{o.ini + " donne la gamme de l'orgue (" + std::to_string(n) +
                           " notes) : --scale " + scale_option(*o.scale) +
                           " ne peut pas la remplacer (seul --scale percussion le peut)",
                       2};
    }
    if (s.custom_scale_given && o.extra_notes && n > 29 && !o.demo && o.scale != Scale::percussion)
      throw CliError{o.ini + " donne la gamme de l'orgue (" + std::to_string(n) +
                         " notes), avec ses notes supplémentaires : --extra-notes ne "
                         "s'applique pas",
                     2};
  }
  if (o.speed) s.vitesse = number_text(*o.speed);
  if (o.step) s.pas_ech = number_text(*o.step);
  if (o.delay) s.delai_init = number_text(*o.delay);
  if (o.demo_delay) s.delai_init_demo = number_text(*o.demo_delay);
  if (o.separate) s.separe_note = std::to_string(*o.separate);
  if (o.align) s.aligne_note = std::to_string(*o.align);
  {
    // Speed and step together, wherever each came from.
    const auto speed = parse_number(s.vitesse);
    const auto step = parse_number(s.pas_ech);
    if (speed && step && *step > 0) {
      if (const auto refusal = score::ticks_per_second_refusal(*speed, *step, s.vitesse, s.pas_ech))
        throw CliError{*refusal, o.speed || o.step ? 2 : 1};
    }
  }
  // The extra notes: the options', else those the organ's own scale gives on outputs 29 to 31.
  for (std::size_t i = 0; i < 3; ++i) {
    if (o.extra_notes) {
      s.extra_notes[i] = std::to_string((*o.extra_notes)[i]);
    } else if (s.custom_scale.size() > 29 + i) {
      s.extra_notes[i] = std::to_string(s.custom_scale[29 + i]);
    }
  }
  s.extra_notes_confirmed = o.extra_notes.has_value();
  for (int ch : o.channels) s.channels[static_cast<std::size_t>(ch - 1)] = true;
  if (o.demo) {
    // The demo is 27/29 notes on the base scale, whatever else was chosen.
    s.demo = true;
    s.channels[9] = false;
  } else if (o.scale == Scale::percussion) {
    s.mode42 = true;
    s.channels[9] = true;
  } else if (o.scale == Scale::notes42) {
    s.mode42 = true;
  } else if (o.scale == Scale::notes32) {
    s.option32 = true;
  } else {
    // Past 29 notes the organ's own scale is laid out as 32 notes.
    s.option32 = s.custom_scale.size() > 29;
  }
  const score::ScaleTable t = scale_table_of(s);
  if (!t.ok()) throw CliError{t.failure, 1};
  s.table_notes = t.table;
  s.transposition = o.transpose.value_or(0);
  s.marks = o.marks;
  s.loop = o.loop;
  p.transpose_auto = o.transpose_auto;
  return p;
}

RoadRun run_road(PreparedRoad& p, const std::string& path, RoadEnd end, bool list_dropped,
                 bool link_open) {
  RoadRun r;
  const RoadSettings& s = p.settings;
  const std::string started = score::started_text();

  std::string bytes;
  try {
    bytes = read_regular_file(path, kMidiFileLimit, score::kMsgUnreadableMidi);
  } catch (const FileReadFailure& e) {
    stop(e.what());
  }
  score::ReadOptions o;
  o.ticked = s.channels;
  const auto speed = parse_number(s.vitesse);
  const auto step = parse_number(s.pas_ech);
  o.vitesse = speed.value_or(0);
  o.pas_ech = step && *step != 0 ? *step : 1;
  // The list is gone through once, to print it or build the image from it: it stays as keys
  // unless a pass or the list of dropped notes needs the events.
  o.in_order = true;

  r.layout = s.layout();
  r.table = s.record_table();
  o.shift = score::Transposition{s.transposition, s.percussion()};
  r.read = score::read_notes(bytes, path, o);
  const midi::ListingResult& first = r.read.listing;
  if (p.transpose_auto && !midi::not_midi(first) && first.end != midi::ListingEnd::abnormal &&
      !score::no_note(r.read.notes)) {
    // The shift that keeps the most notes, then the file again under it (a file read in part
    // too: what was read is kept, as in the window).
    const score::BestTransposition b =
        score::best_transposition(r.read.notes.keys, r.table, r.layout, o.shift.semitones);
    say(score::best_transposition_message(b));
    if (b.semitones != o.shift.semitones) {
      o.shift.semitones = b.semitones;
      r.read = score::read_notes(bytes, path, o);
    }
  }
  std::string().swap(bytes);
  const midi::ListingResult& l = r.read.listing;
  say(score::kMsgDisassembly);
  if (l.sequences_played_together) say(midi::kMsgSequencesTogether);
  if (l.end == midi::ListingEnd::abnormal) stop(l.abnormal_message);
  if (midi::not_midi(l)) stop(midi::kMsgNotMidi + path);
  number_of(s.vitesse, "La vitesse");
  if (number_of(s.pas_ech, "Le pas d'échantillonnage") == 0) stop(score::kMsgZeroStep);

  if (list_dropped) {
    score::NoteList l = std::move(r.read.notes.in_order).list();
    r.dropped = score::dropped_notes(l, r.table, r.layout, r.read.notes.outside);
    r.read.notes.in_order = score::SortedNotes(std::move(l));
  }
  const std::string dropped = score::counts_summary(
      score::count_dropped(r.read.notes.keys, r.table, r.layout, o.shift.semitones));
  if (!dropped.empty()) say(dropped);
  std::vector<std::string> log = score::extraction_log(path, started, r.read.notes);
  // A file read in part is said in the log as in the window's (on standard error at the end).
  if (l.incomplete()) log.push_back(midi::incomplete_file_message(l, r.read.notes.pairs));
  if (o.shift.semitones != 0)
    log.push_back("Transposition : " + score::semitones_text(o.shift.semitones));
  if (!dropped.empty()) log.push_back(dropped);
  p.log.write(log, true);
  if (score::no_note(r.read.notes)) {
    // Nothing to keep, even of a file read in part: what the reading gave is told, then the
    // road stops.
    if (l.incomplete()) say(midi::incomplete_file_message(l, 0));
    stop(score::no_note_message(path));
  }
  r.notes = std::move(r.read.notes.in_order);

  const double S = number_of(s.separe_note, "L'écartement entre notes");
  if (S > 0) {
    say(score::separation_message(s.separe_note));
    score::PassResult pass = score::separate_notes(std::move(r.notes).list(), S);
    r.notes = score::SortedNotes(std::move(pass.Liste1));
    p.log.write(score::separation_log(S, pass.count));
  }
  const double A = number_of(s.aligne_note, "Le réalignement des débuts de notes");
  if (A > 0) {
    say(score::alignment_message(s.aligne_note));
    score::PassResult pass = score::align_notes(std::move(r.notes).list(), A);
    r.notes = score::SortedNotes(std::move(pass.Liste1));
    p.log.write(score::alignment_log(A, pass.count));
  }
  r.log_failed = p.log.failed();
  if (end == RoadEnd::notes) return r;

  say(score::kMsgBuildingImage);
  const double millimetres = number_of(s.initial_delay(), "Le délai initial");
  const double pas = number_of(s.pas_ech, "Le pas d'échantillonnage");
  if (pas == 0) stop(score::kMsgZeroStep);
  const auto initial = score::initial_delay_ticks(millimetres, pas);
  if (!initial) stop(score::kMsgBadDelay + s.initial_delay() + " mm");
  r.image = score::pack_records(r.notes, r.table, r.layout, *initial, s.marks || s.loop);
  if (r.image->too_long) stop(score::kMsgImageTooLong);
  score::CardImageOptions io;
  io.layout = r.layout;
  io.demo = s.demo;
  io.marks = s.marks;
  io.loop = s.loop;
  io.link_open = link_open;
  io.duree_action_totale = r.read.notes.duree_action_totale;
  r.summary = score::summarize_card_image(r.image->count(), io);
  say(r.summary.message);
  p.log.write(r.summary.log);
  r.log_failed = p.log.failed();
  return r;
}

RoadRun run_road(const PrepareOptions& o, const std::string& path, RoadEnd end, bool list_dropped) {
  PreparedRoad p = prepare_road(o);
  return run_road(p, path, end, list_dropped);
}

int finish_road(const RoadRun& r) {
  if (!r.incomplete()) return r.log_failed ? 1 : 0;
  std::cerr << midi::incomplete_file_message(r.read.listing, r.read.notes.pairs) << std::endl;
  return 1;
}

void print_image_summary(const RoadRun& r) {
  std::cerr << "Image de la carte :" << str_num(std::int64_t{r.image->count()})
            << " enregistrements," << str_num(std::int64_t{r.summary.taille_requise})
            << " octets, programmation estimée à" << str_num(r.summary.duree_prog_estimee) << " s"
            << std::endl;
}

}  // namespace solmir::cli
