#include "board/utilities.h"

#include <stdexcept>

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

// The byte the board answers, whatever its value: the first that comes after the command. A
// board answers that one byte and waits for its acknowledgement; a byte that came with others
// is a device that streams (a modem, a GPS, a loop-back), not an answer. Acknowledged either way.
int answer_byte(Link& link) {
  const char got = link.wait_byte();
  link.send_lf();
  if (!link.byte_came_alone())
    throw UnexpectedAnswer(describe_answer(got) + " suivi d'autres octets au lieu d'un octet seul");
  return static_cast<unsigned char>(got);
}

}  // namespace

int read_odometer(Link& link) {
  link.discard_buffers();
  link.send_word(cmd::INtOD);
  return answer_byte(link);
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
  return answer_byte(link);
}

void write_eeprom(Link& link, std::uint8_t value) {
  link.send_word(std::string(cmd::wr) + three_digits(value));
  link.wait_letter("A");
  link.rest(kUtilitySettleMs);
}

}  // namespace solmir::board
