#include "board/utilities.h"

#include <stdexcept>
#include <string_view>

#include "base/numbers.h"
#include "board/commands.h"

namespace solmir::board {

std::optional<int> field_number(const std::string& text, int max) {
  const std::int64_t v = round_half_up(val(text));
  if (v < 0 || v > max) return std::nullopt;
  return static_cast<int>(v);
}

namespace {

std::string three_digits(int v) {
  if (v < 0 || v > 999) throw std::out_of_range("three digits: " + std::to_string(v));
  return zero_pad(v, 3);
}

// The byte the board answers, whatever its value.
int wait_byte(Link& link) {
  for (const char l : std::string_view("ABCDEF")) link.flag(l) = false;
  link.car_reponse.assign(1, ' ');
  link.car_recu = false;
  char got = 0;
  link.wait_until([&] {
    if (link.car_recu) {
      got = link.car_reponse[0];
      return true;
    }
    for (const char l : std::string_view("ABCDEF")) {
      if (link.flag(l)) {
        got = l;
        return true;
      }
    }
    return false;
  });
  return static_cast<unsigned char>(got);
}

}  // namespace

int read_odometer(Link& link) {
  link.discard_buffers();
  link.send_word(cmd::INtOD);
  const int v = wait_byte(link);
  link.send_lf();
  return v;
}

void write_odometer(Link& link, int pulses) {
  link.send_word(std::string(cmd::Od) + three_digits(pulses));
  link.wait_letter("A");
  link.rest(kUtilitySettleMs);
}

int read_eeprom(Link& link, int address) {
  const std::string word = std::string(cmd::rd) + three_digits(address);
  link.discard_buffers();
  link.send_word(word);
  const int v = wait_byte(link);
  link.send_lf();
  return v;
}

void write_eeprom(Link& link, std::uint8_t value) {
  link.send_word(std::string(cmd::wr) + three_digits(value));
  link.wait_letter("A");
  link.rest(kUtilitySettleMs);
}

}  // namespace solmir::board
