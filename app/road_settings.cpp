/*
 * Turns the window's and command line's settings into the shared rules: the scale rule and table,
 * the card tick and preview timing, numbers read from boxes, and appended log lines. Parsing goes
 * through parse_number throughout; only number_in throws, the others fall back to 0 or defaults.
 */
#include "app/road_settings.h"

#include <fstream>

#include "base/failure.h"
#include "base/numbers.h"
#include "score/card_sound.h"

namespace solmir {

score::ScaleRule scale_rule(bool mode42, bool percussion) {
  // The percussion box counts only with 42 notes; without mode42 it falls to the base rule.
  if (mode42 && percussion) return score::ScaleRule::percussion;
  return mode42 ? score::ScaleRule::notes42 : score::ScaleRule::base;
}

double number_in(const std::string& text, const char* what) {
  const auto v = parse_number(text);
  if (!v) throw RunFailure(std::string(what) + " ne contient pas un nombre : \"" + text + "\"");
  return *v;
}

score::ScaleTable scale_table_of(const RoadSettings& s) {
  score::ScaleInputs in;
  in.rule = scale_rule(s.mode42, s.percussion());
  in.extra = s.extra_notes;
  // Only the base rule takes the organ's own scale; the 42-note and percussion tables ignore it.
  if (in.rule == score::ScaleRule::base) in.custom = s.custom_scale;
  return score::scale_table(in);
}

double tick_seconds_of(const std::string& vitesse, const std::string& pas_ech) {
  const auto speed = parse_number(vitesse);
  const auto step = parse_number(pas_ech);
  // A text that is not a number, or speed and step giving no tick, yield 0 rather than a failure.
  if (!speed || !step) return 0;
  return score::tick_seconds(*speed, *step).value_or(0);
}

score::PreviewTiming preview_timing(const std::string& vitesse, const std::string& pas_ech) {
  score::PreviewTiming timing;
  const auto speed = parse_number(vitesse);
  const auto step = parse_number(pas_ech);
  // Step must be positive before it divides; e.g. speed 60, step 0.25 gives 240 ticks per second.
  // Otherwise the PreviewTiming defaults stay.
  if (step && *step > 0) {
    timing.mm_per_tick = *step;
    if (speed && *speed > 0) timing.ticks_per_second = *speed / *step;
  }
  return timing;
}

bool write_log_lines(const std::filesystem::path& file, const std::vector<std::string>& lines,
                     bool replace) {
  // Binary, so each "\r\n" is written as is and not translated again.
  std::ofstream out(file, std::ios::binary | (replace ? std::ios::trunc : std::ios::app));
  for (const std::string& l : lines) out << l << "\r\n";
  out.flush();
  // The stream state after flush reports a failed open or any failed write.
  return static_cast<bool>(out);
}

}  // namespace solmir
