/*
 * Implements the serial link to the board. The constructor hooks the port's arrival and loss
 * callbacks, and on_receive decodes arrived bytes into the public answer variables: a status flag
 * for 'A'..'F' or car_reponse for any other byte in one-character mode, or rep5/rep7 in text mode.
 * Each wait_* helper first clears the variable it watches, then calls wait_until, which decodes
 * bytes, runs the event loop and checks done() until the answer comes, a stop is requested, the
 * port closes or the deadline passes. wait_byte also captures the first byte of one-character
 * mode, whatever its value.
 */
#include "board/link.h"

#include <algorithm>

#include "base/inpout.h"
#include "board/commands.h"

namespace solmir::board {

std::string describe_answer(char c) {
  const auto u = static_cast<unsigned char>(c);
  // The blank is excluded, so it shows as "(code 32)".
  if (u > ' ' && u < 127) return std::string("\"") + c + "\"";
  return "(code " + std::to_string(u) + ")";
}

// fixed_text("abcdefg", 5) gives "abcde"; fixed_text("ab", 5) gives "ab" plus three blanks.
std::string fixed_text(std::string_view s, std::size_t n) {
  std::string out(s.substr(0, std::min(s.size(), n)));
  out.resize(n, ' ');
  return out;
}

Link::Link(SerialPort& port, EventLoop& loop) : port_(port), loop_(loop) {
  // The callbacks capture this, so the destructor must clear them.
  port_.on_bytes_arrived = [this] {
    last_receive_ms_ = loop_.uptime_ms();
    on_receive();
  };
  port_.on_port_lost = [this] {
    if (on_lost) on_lost();
  };
}

Link::~Link() {
  // The port may outlive the link (the window model goes first).
  port_.on_bytes_arrived = nullptr;
  port_.on_port_lost = nullptr;
}

// Any letter other than 'A'..'E' maps to etat_F.
bool& Link::flag(char letter) {
  switch (letter) {
    case 'A':
      return etat_A;
    case 'B':
      return etat_B;
    case 'C':
      return etat_C;
    case 'D':
      return etat_D;
    case 'E':
      return etat_E;
    default:
      return etat_F;
  }
}

void Link::on_receive() {
  while (port_.bytes_available() > 0) {
    if (!reception_texte) {
      // Every decoded byte clears all flags first, so only the latest byte's meaning remains.
      etat_A = etat_B = etat_C = etat_D = etat_E = etat_F = false;
      car_recu = false;
      const std::string c = port_.read(1);
      // An empty read ends the loop instead of spinning on a count that does not deliver.
      if (c.empty()) break;
      if (byte_awaited_) {
        byte_awaited_ = false;
        byte_came_ = true;
        byte_ = c[0];
        // False when further bytes were already waiting at the moment this one was read.
        byte_alone_ = port_.bytes_available() == 0;
      }
      if (c[0] >= 'A' && c[0] <= 'F') {
        flag(c[0]) = true;
      } else {
        car_reponse = c;
        car_recu = true;
      }
    } else if (!reponse_recue) {
      const std::size_t n = reponse_7 ? 7 : 5;
      // A partial answer stays in the port; a later arrival or wait_until retries once it is
      // complete.
      if (port_.bytes_available() < n) break;
      if (reponse_7) {
        rep7 = fixed_text(port_.read(7), 7);
      } else {
        rep5 = fixed_text(port_.read(5), 5);
      }
      reponse_recue = true;
    } else {
      // An unused answer blocks the next one until expect_text clears reponse_recue.
      break;
    }
  }
}

void Link::write(std::string_view bytes) {
  if (!port_.is_open()) throw BoardSilent{true};
  port_.write(bytes);
  // Checked again afterwards because the write itself can find the port gone.
  if (!port_.is_open()) throw BoardSilent{true};
}

void Link::send_word(std::string_view word) {
  std::string s(word);
  s += cmd::LF;
  write(s);
}

void Link::send_lf() {
  write(std::string_view("\n", 1));
}

void Link::send_line(std::string_view bytes) {
  std::string s(bytes);
  s += cmd::LF;
  write(s);
}

void Link::discard_buffers() {
  port_.discard_received();
}

void Link::wait_until(const std::function<bool()>& done, int silence_ms) {
  // Fixed once, so the time limit runs from the start of the wait.
  const std::int64_t deadline = loop_.uptime_ms() + silence_ms;
  for (;;) {
    on_receive();
    if (done()) return;
    loop_.process_events();
    // Checked again because processing events can run the arrival callback and set the answer.
    if (done()) return;
    if (stop_requested_) {
      stop_requested_ = false;
      throw BoardStopped{};
    }
    if (!port_.is_open()) {
      // The port's notice of the loss is on its way: it reaches the window first.
      loop_.process_events();
      throw BoardSilent{true};
    }
    // The limit runs from the start of the wait: bytes that are not the answer do not
    // extend it.
    const std::int64_t left = deadline - loop_.uptime_ms();
    if (left <= 0) throw BoardSilent{false};
    // Blocks until something arrives or the limit is reached; the window keeps running.
    loop_.wait_for_events(static_cast<int>(std::min<std::int64_t>(left, 1000)));
  }
}

void Link::reset_board() {
  port_.set_dtr(true);
  port_.set_rts(true);
  // Afterwards the link is left in one-character mode with nothing pending, as a newly opened link
  // expects.
  attente(loop_, 400);
  port_.set_dtr(false);
  port_.set_rts(false);
  end_text();
  discard_buffers();
}

void Link::pause(int ms) {
  const std::int64_t end = loop_.uptime_ms() + ms;
  for (;;) {
    loop_.process_events();
    if (stop_requested_) {
      stop_requested_ = false;
      throw BoardStopped{};
    }
    if (!port_.is_open()) throw BoardSilent{true};
    const std::int64_t left = end - loop_.uptime_ms();
    if (left <= 0) return;
    loop_.wait_for_events(static_cast<int>(left));
  }
}

void Link::rest(int ms) {
  attente(loop_, ms);
}

char Link::wait_letter(std::string_view letters, int silence_ms) {
  // A letter that arrived before the wait does not count as the answer.
  for (const char l : letters) flag(l) = false;
  char got = 0;
  wait_until(
      [&] {
        for (const char l : letters) {
          if (flag(l)) {
            // When several flags are set, the first in the given order is returned.
            got = l;
            return true;
          }
        }
        return false;
      },
      silence_ms);
  return got;
}

char Link::wait_char(int silence_ms) {
  car_reponse.assign(1, ' ');
  car_recu = false;
  wait_until([this] { return car_recu; }, silence_ms);
  return car_reponse[0];
}

char Link::wait_byte(int silence_ms) {
  // On success on_receive clears byte_awaited_; on failure it is cleared here, so a later byte is
  // not captured for a wait that has ended.
  byte_awaited_ = true;
  byte_came_ = false;
  byte_alone_ = true;
  try {
    wait_until([this] { return byte_came_; }, silence_ms);
  } catch (const BoardFailure&) {
    byte_awaited_ = false;
    throw;
  }
  return byte_;
}

void Link::begin_text(int n) {
  reception_texte = true;
  set_text_length(n);
  expect_text();
}

void Link::set_text_length(int n) {
  // Any length other than 7 means 5.
  reponse_7 = (n == 7);
}

void Link::expect_text() {
  reponse_recue = false;
  if (reponse_7) {
    rep7 = std::string(7, ' ');
  } else {
    rep5 = std::string(5, ' ');
  }
}

const std::string& Link::wait_text(int silence_ms) {
  wait_until([this] { return reponse_recue; }, silence_ms);
  // The reference is to a member; it stays valid but is overwritten by the next expect_text or
  // answer.
  return reponse_7 ? rep7 : rep5;
}

void Link::end_text() {
  // reponse_recue is left as it was.
  reception_texte = false;
  reponse_7 = false;
}

}  // namespace solmir::board
