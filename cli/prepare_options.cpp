/*
 * Turns the preparation options' text into a PrepareOptions and settles the options that
 * contradict each other. declare_prepare declares each option into the OptionSet with a reader
 * that writes straight into the struct (captured by reference, so the struct must outlive the
 * parse), then registers one check. That check runs once every value is read, so it sees the whole
 * command line: it first refuses a --ini that is not an ordinary file, then check_prepare refuses
 * contradictions with usage_error or fills in a scale and says the choice on standard error.
 */
#include "cli/prepare_options.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "base/numbers.h"

namespace solmir::cli {

// An empty list, meaning every channel, gives false: only an explicit 10 keeps channel 10.
bool PrepareOptions::keeps_channel10() const {
  return std::find(channels.begin(), channels.end(), 10) != channels.end();
}

namespace {

// getline drops a trailing empty field, so the last line puts it back: "1,2," gives {"1","2",""},
// and the empty item is then refused by number_list. An empty string gives no item at all.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> v;
  std::stringstream ss(s);
  for (std::string item; std::getline(ss, item, sep);) v.push_back(item);
  if (!s.empty() && s.back() == sep) v.push_back("");
  return v;
}

// A list of whole numbers from lo to hi separated by commas, exactly `count` of them when
// count is not 0.
std::vector<int> number_list(const std::string& option, const std::string& text, int lo, int hi,
                             std::size_t count, const std::string& what) {
  std::vector<int> out;
  const std::vector<std::string> items = split(text, ',');
  // Empty text gives no item and is refused; with count 3, "60,62" has two items and is refused
  // too.
  if (items.empty() || (count != 0 && items.size() != count))
    usage_error(refused_value(option, what, text));
  for (const std::string& item : items) {
    const auto v = parse_number(item);
    // The round trip through long long refuses a fraction: 2.5 becomes 2, which differs from 2.5.
    if (!v || *v != static_cast<double>(static_cast<long long>(*v)) || *v < lo || *v > hi)
      usage_error(refused_value(option, what, text));
    out.push_back(static_cast<int>(*v));
  }
  return out;
}

// The scale as --scale spells it, for the messages; notes29 is always shown as "29", even when
// "27" was typed.
const char* scale_name(Scale s) {
  switch (s) {
    case Scale::notes29:
      return "29";
    case Scale::notes32:
      return "32";
    case Scale::notes42:
      return "42";
    case Scale::percussion:
      return "percussion";
  }
  // Reached only for a value outside the four enumerators.
  return "";
}

std::string channel_list(const std::vector<int>& channels) {
  std::string s;
  for (int c : channels) s += (s.empty() ? "" : ",") + std::to_string(c);
  return s;
}

// Said on standard error: a choice the options left to the command.
void say_choice(const std::string& m) {
  std::cerr << m << std::endl;
}

// The checks of the options that contradict each other; `set` tells which were given.
void check_prepare(const OptionSet& set, PrepareOptions& o, PrepareSet which) {
  // o.scale may be set by the checks below while scale_given stays false, so later tests can tell
  // the user's choice from one made here.
  const bool scale_given = o.scale_given;
  // Read only when given, since o.scale may still be empty.
  const std::string scale_text = scale_given ? scale_name(*o.scale) : "";
  if (o.keeps_channel10()) {
    // The channel 10 box of the window is the percussion scale.
    if (o.demo)
      usage_error("--channels " + channel_list(o.channels) +
                  " et la démo se contredisent : la démo est en 27/29 notes, et garder le canal "
                  "10 choisit la gamme percussion");
    if (scale_given && *o.scale != Scale::percussion)
      usage_error("--scale " + scale_text + " et --channels " + channel_list(o.channels) +
                  " se contredisent : garder le canal 10 choisit la gamme percussion, comme "
                  "dans la fenêtre ; prendre --scale percussion, ou ôter 10 de --channels");
    if (!scale_given) {
      o.scale = Scale::percussion;
      say_choice("Canal 10 gardé : gamme percussion, comme dans la fenêtre (--scale percussion)");
    }
  } else if (scale_given && *o.scale == Scale::percussion && !o.channels.empty() && !o.demo) {
    say_choice("--scale percussion garde aussi le canal 10, avec les canaux " +
               channel_list(o.channels));
  }
  // The demo ignores the extra notes, so these checks apply only outside it.
  if (o.extra_notes && !o.demo) {
    if (scale_given && *o.scale == Scale::notes29)
      usage_error(
          "--extra-notes et --scale 29 se contredisent : les notes supplémentaires sont celles "
          "des gammes 32 et 42 notes (et percussion)");
    // Tests o.scale rather than scale_given, so a scale already chosen above is kept: --channels
    // 10 --extra-notes 60,62,64 stays percussion instead of becoming 32 notes.
    if (!o.scale) {
      o.scale = Scale::notes32;
      say_choice(
          "--extra-notes : gamme 32 notes, comme quand la fenêtre valide les notes "
          "optionnelles");
    }
  }
  // Under the demo, --delay is refused, while --scale and --extra-notes are only reported as
  // unused; --scale 29 is not reported, being the demo's own scale.
  if (o.demo) {
    if (set.given("--delay"))
      usage_error("--delay ne s'applique pas à la démo, qui prend --demo-delay");
    std::vector<std::string> unused;
    if (scale_given && *o.scale != Scale::notes29) unused.push_back("--scale " + scale_text);
    if (o.extra_notes) unused.push_back("--extra-notes");
    if (!unused.empty()) {
      std::string list;
      for (const auto& u : unused) list += (list.empty() ? "" : " et ") + u;
      say_choice("La démo est toujours en 27/29 notes, sur la gamme de base : " + list +
                 (unused.size() > 1 ? " ne s'appliquent pas" : " ne s'applique pas"));
    }
  } else if (set.given("--demo-delay")) {
    usage_error(std::string("--demo-delay ne s'applique qu'à la démo (") +
                (which == PrepareSet::program ? "--slot demo" : "--demo") + ")");
  }
  // Speed and step together are checked once solmir.ini is read (prepare_road).
}

}  // namespace

void declare_prepare(OptionSet& set, PrepareOptions& o, PrepareSet which) {
  // The notes set declares no group, so its options are listed one by one with the command's own
  // options.
  if (which != PrepareSet::notes) set.group(kPrepareTitle, "options de préparation");
  set.value("--channels", "LISTE",
            "canaux MIDI gardés, de 1 à 16, séparés par des virgules (tous sans --channels) ; le "
            "canal 10 choisit la gamme percussion, comme dans la fenêtre",
            [&o](const std::string& option, const std::string& text) {
              o.channels = number_list(option, text, 1, 16, 0,
                                       "des canaux de 1 à 16 séparés par des virgules (1,2,10)");
            });
  set.value("--speed", "MM/S",
            "vitesse du carton, de 1 à 1000 mm/s (60 ; vitesse / pas : de 1 à 1000 pas par "
            "seconde)",
            decimal_number(o.speed, kMinSpeed, kMaxSpeed, "une vitesse de 1 à 1000 mm/s"));
  set.value("--step", "MM", "longueur d'un pas, de 0.01 à 100 mm (0.25)",
            decimal_number(o.step, kMinStep, kMaxStep, "un pas de 0.01 à 100 mm"));
  set.value("--scale", "29|32|42|percussion",
            "gamme de l'orgue (29 : 27/29 notes) ; percussion garde le canal 10",
            [&o](const std::string& option, const std::string& text) {
              // one_of stores the word's index, and indexes 0 to 2 are the three spellings of the
              // 29-note scale; a refused word throws before scale_given is set.
              int i = 0;
              one_of(i, {"29", "27", "27/29", "32", "42", "percussion"},
                     "29, 32, 42 ou percussion")(option, text);
              // Marks the scale as chosen by the user, which check_prepare and prepare_road both
              // test.
              o.scale_given = true;
              o.scale = i <= 2   ? Scale::notes29
                        : i == 3 ? Scale::notes32
                        : i == 4 ? Scale::notes42
                                 : Scale::percussion;
            });
  set.value("--separate", "S",
            "passe de séparation : écart entre notes successives, en pas, de 0 (aucune) à 2047",
            whole_number(o.separate, 0, kMaxPassTicks, "un nombre entier de pas de 0 à 2047"));
  set.value("--align", "A",
            "passe de réalignement des débuts de notes, en pas, de 0 (aucune) à 2047",
            whole_number(o.align, 0, kMaxPassTicks, "un nombre entier de pas de 0 à 2047"));
  set.value("--extra-notes", "N30,N31,N32",
            "numéros MIDI des trois notes supplémentaires, de 0 (aucune) à 127 ; sans --scale, "
            "choisit la gamme 32 notes",
            [&o](const std::string& option, const std::string& text) {
              const auto v = number_list(option, text, 0, 127, 3,
                                         "trois numéros de note MIDI de 0 à 127 (60,62,64)");
              // number_list with a count of 3 has already made sure v holds exactly three values.
              o.extra_notes = std::array<int, 3>{v[0], v[1], v[2]};
            });
  set.value("--transpose", "N|auto",
            "transposition des notes gardées, de -24 à +24 demi-tons, ou auto : celle qui garde "
            "le plus de notes",
            [&o](const std::string& option, const std::string& text) {
              // Tested before whole_number, which would refuse the word; transpose then stays
              // empty, and prepare_road takes 0 as the starting shift.
              if (text == "auto") {
                o.transpose_auto = true;
                return;
              }
              whole_number(o.transpose, -24, 24, "un nombre entier de -24 à +24, ou auto")(option,
                                                                                           text);
            });
  // Delay, demo, marks and loop are left out of the notes set; --demo exists only in the image
  // set, since the program set chooses the demo with --slot demo.
  if (which != PrepareSet::notes) {
    set.value("--delay", "MM", "délai initial du morceau, en mm de carton, de 0 à 10000 (100)",
              decimal_number(o.delay, 0, kMaxDelay, "un délai de 0 à 10000 mm"));
    if (which == PrepareSet::image)
      set.flag("--demo", "prépare la démo intégrée (27/29 notes)", o.demo);
    set.value("--demo-delay", "MM", "délai initial de la démo, en mm de carton, de 0 à 10000 (10)",
              decimal_number(o.demo_delay, 0, kMaxDelay, "un délai de 0 à 10000 mm"));
    set.flag("--marks", "ajoute les marques de début", o.marks);
    set.flag("--loop", "fait boucler le morceau", o.loop);
  }
  set.file("--ini", "solmir.ini",
           "lit ce fichier de réglages (vitesse, pas, délais, gamme de l'orgue) ; aucun sans "
           "--ini",
           o.ini, OptionSet::FileRole::input);
  set.file("--log", "FICHIER", "journalise dans ce fichier (rien sans --log)", o.log,
           OptionSet::FileRole::output);
  // Captures set and o by reference, so both must still be alive when parse runs the checks.
  set.check([&set, &o, which] {
    if (!o.ini.empty()) {
      std::error_code ec;
      // With an error_code, is_regular_file does not throw: a path that cannot be examined yields
      // false and gets the same message as a missing file.
      if (!std::filesystem::is_regular_file(o.ini, ec))
        usage_error("Option --ini : fichier introuvable ou qui n'est pas un fichier ordinaire : " +
                    o.ini);
    }
    check_prepare(set, o, which);
  });
}

}  // namespace solmir::cli
