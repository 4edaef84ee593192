// Card erase and card test over the link.
#include "board/card_work.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "board/card_info.h"
#include "board/commands.h"

namespace solmir::board {

const WorkSpec kErase{cmd::DElCP, 25, 0.0097, kMsgEraseQuestion, kMsgErasing, false};
// The test writes patterns over the whole card: the same question as the erase.
const WorkSpec kTest{cmd::TStCP, 50, 0.0244, kMsgEraseQuestion, kMsgTesting, true};

namespace {

constexpr const char* kMsgNotASize = " au lieu de la taille de la carte";
constexpr const char* kMsgCheckCard = " : vérifier la carte";
// How many times the step count the board may announce before the run gives up on it.
constexpr int kStepsTolerance = 2;

double progress_total(int size_code) {
  return 128.0 * std::pow(2.0, size_code - 1);
}

}  // namespace

int work_estimate(const WorkSpec& w, int size_code) {
  return static_cast<int>(std::trunc(progress_total(size_code) * w.seconds_per_unit)) + 1;
}

std::string describe_answer(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u > ' ' && u < 127) return std::string("\"") + c + "\"";
  return "(code " + std::to_string(u) + ")";
}

WorkResult card_work(Link& link, const WorkSpec& w, WorkPrompts& prompts) {
  WorkResult r;
  if (!prompts.ask_yes_no(w.question)) return r;
  link.send_word(w.word);
  prompts.work_started();

  const char first = link.wait_char();
  link.send_lf();
  const bool digit = first >= '0' && first <= '9';
  const int code = digit ? first - '0' : 0;
  if (digit && code == 0) {
    prompts.tell(kMsgNoCard);
    link.send_lf();
    r.outcome = WorkOutcome::no_card;
    return r;
  }
  r.size_code = code;
  // Without a size code, the bar counts the board's steps and no time is shown.
  const double total = digit ? progress_total(code) : w.steps;
  prompts.progress_start(static_cast<std::int64_t>(total));
  const double total_time = digit ? work_estimate(w, code) : 0;
  if (digit) prompts.seconds_left(static_cast<std::int64_t>(total_time));
  const double step = total / w.steps;
  const double time_per_step = total_time / w.steps;
  prompts.status(w.status);

  double progress = 0;
  int counter = 1;
  int steps_seen = 0;
  const std::string_view answers = w.test ? "578" : "57";
  for (;;) {
    char c = 0;
    try {
      // Each answer has its limit: bytes that are none of the answers do not extend it.
      c = link.wait_char_in(answers, kLongWorkSilenceMs);
    } catch (const BoardSilent& e) {
      // After an odd first answer, a silence says more about that answer than about the board.
      if (!digit && !e.link_lost)
        throw UnexpectedAnswer(describe_answer(first) + kMsgNotASize + kMsgCheckCard);
      throw;
    }
    link.send_lf();
    if (c == '5') {
      // The board announces the steps it does; many more than that is not a board at work.
      if (++steps_seen > kStepsTolerance * w.steps)
        throw UnexpectedAnswer(describe_answer(c) + " plus de" +
                               str_num(std::int64_t{steps_seen - 1}) + " fois pour un travail de" +
                               str_num(std::int64_t{w.steps}) + " étapes");
      ++counter;
      progress = std::min(total, progress + step);
      prompts.progress(static_cast<std::int64_t>(progress));
      if (digit) {
        const double left = std::floor(total_time - counter * time_per_step);
        prompts.seconds_left(static_cast<std::int64_t>(std::max(0.0, left)));
      }
    } else if (c == '7') {
      r.outcome = WorkOutcome::finished;
      break;
    } else {
      r.outcome = WorkOutcome::defective;
      break;
    }
  }
  if (!digit) {
    r.message =
        std::string(kMsgUnexpectedAnswer) + describe_answer(first) + kMsgNotASize +
        " ; la carte a ensuite signalé " +
        (r.outcome == WorkOutcome::defective ? "une carte défectueuse" : "la fin du travail") +
        kMsgCheckCard;
    r.outcome = WorkOutcome::unexpected;
  }
  return r;
}

}  // namespace solmir::board
