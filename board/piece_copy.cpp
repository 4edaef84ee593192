// The read-back of a piece from the card, the first half of a copy.
#include "board/piece_copy.h"

#include <algorithm>
#include <cmath>

#include "base/inpout.h"
#include "base/numbers.h"
#include "board/card_info.h"
#include "board/commands.h"

namespace solmir::board {

PieceRead read_piece(Link& link, bool slot_a, WorkPrompts& prompts, const std::string& absent) {
  PieceRead p;
  link.discard_buffers();
  link.reponse_7 = false;
  link.send_word(slot_a ? cmd::CPyCP : cmd::CPYCP);
  prompts.work_started();

  link.etat_A = link.etat_B = link.etat_C = link.etat_D = false;
  const char digit = link.wait_char();
  link.send_lf();
  if (size_digit_value(digit) == 0) {
    prompts.tell(kMsgNoCard);
    link.send_lf();
    p.outcome = ReadOutcome::no_card;
    return p;
  }
  const char letter = link.wait_letter("ABCDE");
  link.send_lf();
  if (letter != 'C' && letter != 'D' && letter != 'E') {
    prompts.tell(absent);
    link.send_lf();
    link.reponse_7 = false;
    p.outcome = ReadOutcome::no_piece;
    return p;
  }
  p.letter = letter;
  const bool notes42 = letter == 'E';

  // The count: the acknowledgement of the letter asked for it.
  link.begin_text(5);
  const std::int64_t count = record_count(link.wait_text());
  p.count = count;
  p.duree = std::trunc(16.0 * static_cast<double>(count) / 1000.0) + 1;
  p.per_second = static_cast<std::int32_t>(round_half_even(static_cast<double>(count) / p.duree));
  auto seconds = static_cast<std::int64_t>(p.duree);
  prompts.seconds_left(seconds);
  link.send_lf();
  if (notes42) link.set_text_length(7);

  p.records.reserve(static_cast<std::size_t>(count));
  prompts.status(std::string(kMsgReading) + (slot_a ? "A" : "B") + " en cours");
  prompts.progress_start(count + 2);
  std::int32_t countdown = 0;
  auto count_down = [&] {
    seconds = std::max<std::int64_t>(0, seconds - 1);
    prompts.seconds_left(seconds);
  };
  count_down();
  // N + 3 passes: the first uses the count still held, the next two the texts the program
  // does not use, then one record each.
  for (std::int64_t j = 0; j <= count + 2; ++j) {
    const std::string& text = link.wait_text();
    if (j > 2) p.records.push_back(texte_vers_bin(text));
    prompts.progress(j);
    if (countdown == p.per_second) {
      countdown = 0;
      count_down();
    } else {
      ++countdown;
    }
    link.expect_text();
    link.send_lf();
  }
  if (notes42) {
    link.set_text_length(5);
    link.expect_text();
  }
  std::string t[5];
  for (int i = 1; i <= 4; ++i) {
    t[i] = link.wait_text();
    link.expect_text();
    link.send_lf();
  }
  p.title = notes42 ? t[2].substr(2) + t[3] + t[4] : t[2] + t[3];
  link.pause(0);
  link.end_text();
  p.outcome = ReadOutcome::read;
  return p;
}

}  // namespace solmir::board
