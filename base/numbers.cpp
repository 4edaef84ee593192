/*
 * Holds the number rules shared by the program: message numbers with a blank in place of a plus
 * sign, rounding of halves, a lenient leading-number reader, a strict parser for box text, zero
 * padding and fixed-width fields. Both rounding functions go through held_in_64_bits, so a result
 * that is out of range or not a number never reaches an undefined conversion.
 */
#include "base/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace solmir {

std::string str_num(std::int64_t v) {
  std::string s = std::to_string(v);
  return v >= 0 ? " " + s : s;
}

std::string str_num(double v) {
  // Whole values below 10^15 take the integer form, so 20.0 gives " 20". Other values keep 15
  // significant digits: 2.5 gives " 2.5" and 1e20 gives " 1e+20".
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) {
    return str_num(static_cast<std::int64_t>(v));
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  std::string s = buf;
  return v >= 0 ? " " + s : s;
}

namespace {

// A whole number as 64 bits: beyond their range the nearest value is kept (the conversion
// itself would be undefined); not a number gives 0.
std::int64_t held_in_64_bits(double r) {
  if (!(r == r)) return 0;
  if (r >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

}  // namespace

std::int64_t round_half_even(double v) {
  // nearbyint follows the current rounding mode, which is to nearest with ties to even unless
  // something has changed it.
  return held_in_64_bits(std::nearbyint(v));
}

std::int64_t round_half_up(double v) {
  // Example: -2.5 + 0.5 is -2, whose floor is -2; 2.5 + 0.5 is 3.
  return held_in_64_bits(std::floor(v + 0.5));
}

double val(std::string_view text) {
  std::string digits;
  std::size_t i = 0;
  auto skip_blanks = [&] {
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
      ++i;
  };
  skip_blanks();
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) digits += text[i++];
  bool point = false, any = false;
  // Spaces and tabs between digits are skipped, so "1 2.5" gives 12.5. A second point ends the
  // number, so "1.2.3" gives 1.2.
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t') continue;
    if (c >= '0' && c <= '9') {
      digits += c;
      any = true;
    } else if (c == '.' && !point) {
      digits += c;
      point = true;
    } else {
      break;
    }
  }
  // A sign or a point alone is no number: "-" and "." both give 0.
  if (!any) return 0.0;
  // An exponent is taken only when digits follow it.
  if (i + 1 < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    std::string exp = "e";
    if (text[j] == '-' || text[j] == '+') exp += text[j++];
    bool exp_digits = false;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
      exp += text[j++];
      exp_digits = true;
    }
    if (exp_digits) digits += exp;
  }
  return std::strtod(digits.c_str(), nullptr);
}

std::optional<double> parse_number(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b &&
         (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r' || text[e - 1] == '\n'))
    --e;
  if (b == e) return std::nullopt;
  std::string s(text.substr(b, e - b));
  // from_chars accepts no plus sign, so it is dropped here. Commas become points, so "1,5" is 1.5
  // and "1,000" is 1.
  if (s[0] == '+') s.erase(0, 1);
  for (char& c : s)
    if (c == ',') c = '.';
  // A lone "+" is empty once its sign is dropped.
  if (s.empty()) return std::nullopt;
  // Only plain decimal numbers: digits, one point, an optional leading minus, an exponent.
  double value = 0;
  const char* first = s.data();
  const char* last = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  // Text such as "inf" or "nan", which from_chars accepts, is refused by the finiteness test.
  if (ec != std::errc() || ptr != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string zero_pad(std::int64_t v, int digits) {
  std::string s = std::to_string(v < 0 ? -v : v);
  if (static_cast<int>(s.size()) < digits) s.insert(0, digits - s.size(), '0');
  // Example: zero_pad(-7, 3) pads the digits "7" to "007" and then gives "-007".
  return v < 0 ? "-" + s : s;
}

std::string format_000(double v) {
  return zero_pad(round_half_up(v), 3);
}

void append_fixed_field(std::string& out, std::int64_t v, int w) {
  std::int64_t p = 1;
  for (int k = 0; k < w; ++k) p *= 10;
  const std::int64_t sum = v + p;
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, sum);
  (void)ec;
  // The sign (none, or '-' below -10^w) and the first digit are dropped.
  const std::size_t len = static_cast<std::size_t>(end - buf);
  // A negative sum carries a minus sign before its first digit. Example: v = -150 in width 2 gives
  // a sum of -50, and skipping two characters leaves "0".
  const std::size_t skip = sum < 0 ? 2 : 1;
  // When v is -10^w the sum is 0, whose text "0" has nothing after its first digit, so the field
  // stays empty.
  const std::size_t take =
      len > skip ? std::min<std::size_t>(len - skip, static_cast<std::size_t>(w)) : 0;
  out.append(buf + skip, take);
}

std::string fixed_field(std::int64_t v, int w) {
  std::string s;
  append_fixed_field(s, v, w);
  return s;
}

std::string shortest(double v) {
  char buf[64];
  // to_chars with no format gives the shortest text that reads back exactly, in fixed or exponent
  // form, whichever is shorter.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace solmir
