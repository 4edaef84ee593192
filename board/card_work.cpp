// Card erase and card test over the link.
#include "board/card_work.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "board/card_info.h"
#include "board/commands.h"

namespace solmir::board {

const WorkRequest kErase{cmd::DElCP, 25, 0.0097, kMsgEraseQuestion, kMsgErasing, false};
// The test writes patterns over the whole card: the same question as the erase.
const WorkRequest kTest{cmd::TStCP, 50, 0.0244, kMsgEraseQuestion, kMsgTesting, true};

namespace {

constexpr const char* kMsgNotASize = " au lieu de la taille de la carte";
constexpr const char* kMsgCheckCard = " : vérifier la carte";
constexpr const char* kMsgNotAStep = " au lieu de l'avancement du travail";
// How many times the step count the board may announce before the run gives up on it.
constexpr int kStepsTolerance = 2;

double progress_total(int size_code) {
  return 128.0 * std::pow(2.0, size_code - 1);
}

}  // namespace

int work_estimate(const WorkRequest& w, int size_code) {
  return static_cast<int>(std::trunc(progress_total(size_code) * w.seconds_per_unit)) + 1;
}

WorkResult card_work(Link& link, const WorkRequest& w, WorkPrompts& prompts) {
  WorkResult r;
  if (!prompts.ask_yes_no(w.question)) return r;
  link.send_word(w.word);
  prompts.work_started();

  // The first byte that comes is the answer, whatever came with it.
  const char first = link.wait_byte();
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
  // After an odd first answer, what goes wrong next says more about that answer than about
  // the board.
  auto odd_first = [&] {
    return UnexpectedAnswer(describe_answer(first) + kMsgNotASize + kMsgCheckCard);
  };
  for (;;) {
    char c = 0;
    try {
      c = link.wait_byte(kLongWorkSilenceMs);
    } catch (const BoardSilent& e) {
      if (!digit && !e.link_lost) throw odd_first();
      throw;
    }
    link.send_lf();
    // The board sends nothing else while it works: any other byte is not a board at work.
    if (answers.find(c) == std::string_view::npos) {
      if (!digit) throw odd_first();
      throw UnexpectedAnswer(describe_answer(c) + kMsgNotAStep + kMsgCheckCard);
    }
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
