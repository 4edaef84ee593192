/*
 * Reads solmir.ini line by line through next_line, which moves a view of the text forward and
 * gives each line without its line end. read_ini_settings fills IniSettings in file order: the
 * four box values, then the "## N" line, then N note lines. Each step that finds the text ended
 * returns what was read so far. A bad "##" line or a bad note goes through refuse, which drops
 * everything read, while a short scale or lines left after it only add warnings.
 */
#include "app/ini_settings.h"

#include <cmath>

#include "base/numbers.h"

namespace solmir {

namespace {

// The next line of the text without its line end; false at the end of the text.
bool next_line(std::string_view& rest, std::string_view& line) {
  // If the text ends in a line end, no empty last line follows, because rest is empty after it. A
  // last line without a line end (find gives npos) takes all of rest.
  if (rest.empty()) return false;
  const std::size_t end = rest.find('\n');
  line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  // Only one trailing CR is removed, so "60\r\n" gives "60".
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

bool blank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

std::string line_text(int number) {
  return "ligne " + std::to_string(number) + " : ";
}

}  // namespace

IniRead read_ini_settings(std::string_view text) {
  IniRead r;
  IniSettings& s = r.settings;
  // Nothing of a refused file is taken.
  const auto refuse = [&r](std::string why) {
    r = IniRead{};
    r.refusal = std::move(why);
    return r;
  };
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
  std::string_view rest = text, line;
  for (std::optional<std::string>* value :
       {&s.vitesse, &s.pas_ech, &s.delai_init, &s.delai_init_demo}) {
    // A file of only two lines fills vitesse and pas_ech, then returns with no scale and no
    // warning.
    if (!next_line(rest, line)) return r;
    *value = std::string(line);
  }
  // A missing fifth line, or one that does not start with "##", means the organ has no scale of
  // its own: scale_notes stays empty.
  if (!next_line(rest, line) || line.size() < 2 || line.substr(0, 2) != "##") return r;
  // The third character is not read: "## 29" and "##_29" announce 29 notes.
  const double announced = val(line.size() > 3 ? line.substr(3) : std::string_view());
  // The test is written negated, so a NaN would also be refused. Example: "## 45.9" gives 45.9,
  // which is below 46, so it is kept and truncated to 45; "## 0" is refused.
  if (!(announced >= 1 && announced < kMaxScaleNotes + 1))
    return refuse(line_text(5) + "gamme de l'orgue de 1 à " + std::to_string(kMaxScaleNotes) +
                  " notes attendue, lu " + quoted(line));
  const int n = static_cast<int>(announced);
  s.scale_notes = n;
  int number = 5;
  for (int k = 0; k < n; ++k) {
    // A blank line ends the scale early, the same as the end of the text, and the notes read so
    // far are kept.
    if (!next_line(rest, line) || blank(line)) {
      r.warnings.push_back("la gamme de l'orgue annonce " + std::to_string(n) +
                           " notes, le fichier n'en donne que " + std::to_string(k));
      return r;
    }
    ++number;
    const auto v = parse_number(line);
    // Example: "60.5" rounds to 60 and "61.5" to 62. The value -1 marks an unreadable line, so the
    // one test below covers both cases.
    const std::int64_t note = v ? round_half_even(*v) : -1;
    if (!v || note < 0 || note > 127)
      return refuse(line_text(number) + "numéro de note MIDI de 0 à 127 attendu, lu " +
                    quoted(line));
    s.custom_scale.push_back(static_cast<int>(note));
  }
  int unread = 0;
  // Blank lines after the scale are not counted.
  while (next_line(rest, line))
    if (!blank(line)) ++unread;
  if (unread > 0)
    r.warnings.push_back("la gamme de l'orgue a " + std::to_string(n) + " notes (\"## " +
                         std::to_string(n) + "\") : " + std::to_string(unread) +
                         (unread > 1 ? " lignes qui la suivent ne sont pas lues"
                                     : " ligne qui la suit n'est pas lue"));
  return r;
}

}  // namespace solmir
