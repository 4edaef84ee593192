/*
 * Chooses the record layout from the scale boxes and turns a delay into the binary-digit text of a
 * record's delay field, or a field back into ticks. append_delay asks delay_field_bits for the
 * field's value and append_bits writes it digit by digit, highest bit first. put_binary_digits
 * instead copies whole bytes from a table of each byte's eight digits, built at compile time.
 * record_note_table picks the table that record outputs are mapped through.
 */
#include "score/record_format.h"

#include <cstring>

#include "base/numbers.h"
#include "score/scales.h"

namespace solmir::score {

RecordLayout record_layout(bool mode42, bool option32, bool demo) {
  // The demo is tested first, so it overrides both the 42-note and the 32-note boxes.
  if (demo) return RecordLayout::notes29;
  if (mode42) return RecordLayout::notes42;
  return option32 ? RecordLayout::notes32 : RecordLayout::notes29;
}

std::string_view start_pattern(RecordLayout l) {
  return l == RecordLayout::notes32 ? kStartPattern8 : kStartPattern11;
}

namespace {

void append_bits(std::string& out, std::int64_t v, int n) {
  char digits[64];
  // Bit n-1 comes first, so v = 5 with n = 4 gives "0101"; n may be at most 64, the size of the
  // buffer.
  for (int i = 0; i < n; ++i) digits[i] = ((v >> (n - 1 - i)) & 1) ? '1' : '0';
  out.append(digits, static_cast<std::size_t>(n));
}

// The eight digits of each byte.
struct ByteDigits {
  char d[256][8];
  constexpr ByteDigits() : d() {
    for (int b = 0; b < 256; ++b)
      for (int i = 0; i < 8; ++i) d[b][i] = (b >> (7 - i)) & 1 ? '1' : '0';
  }
};
constexpr ByteDigits kByteDigits;

}  // namespace

std::uint32_t delay_field_bits(std::int64_t delay, RecordLayout l) {
  if (l != RecordLayout::notes32) return static_cast<std::uint32_t>(delay & 0x7FF);
  if (delay < 128) return static_cast<std::uint32_t>(delay & 0x7F);
  // Example: 200 ticks gives 200 / 16 = 12.5, which rounds to the even 12, so the field is 0x80 |
  // 12, "10001100", and it decodes as 192 ticks.
  return 0x80 |
         static_cast<std::uint32_t>(round_half_even(static_cast<double>(delay) / 16.0) & 0x7F);
}

void append_delay(std::string& out, std::int64_t delay, RecordLayout l) {
  append_bits(out, delay_field_bits(delay, l), delay_digits(l));
}

void put_binary_digits(char* p, std::uint64_t v, int n) {
  // b counts down from the highest of the n / 8 bytes, so digits come highest first, eight per
  // byte taken from kByteDigits.
  for (int b = n / 8 - 1; b >= 0; --b, p += 8)
    std::memcpy(p, kByteDigits.d[(v >> (8 * b)) & 0xFF], 8);
}

void append_binary_digits(std::string& out, std::uint64_t v, int n) {
  char digits[64];
  put_binary_digits(digits, v, n);
  out.append(digits, static_cast<std::size_t>(n));
}

std::string encode_delay(std::int64_t delay, RecordLayout l) {
  std::string s;
  append_delay(s, delay, l);
  return s;
}

std::int32_t decode_delay(std::string_view field, RecordLayout l) {
  if (l != RecordLayout::notes32) return bin_vers_entier(field.substr(0, 11));
  const std::int32_t v = bin_vers_entier(field.substr(1, 7));
  // Digit 0 is the unit flag: "10011010" reads 26 from digits 1 to 7 and then gives 26 × 16 = 416
  // ticks.
  return field.substr(0, 1) == "1" ? v * 16 : v;
}

NoteTable record_note_table(const NoteTable& table_notes, bool mode42, bool demo) {
  // Only a demo with the 42-note box ticked gets a new table, which holds the base scale with
  // every later entry zero.
  if (!(demo && mode42)) return table_notes;
  NoteTable t{};
  for (std::size_t k = 0; k < kBaseScale.size(); ++k) t[k] = kBaseScale[k];
  return t;
}

}  // namespace solmir::score
