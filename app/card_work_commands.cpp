// The "Effacer" and "Tester" buttons over the board's erase and test exchange. The window
// state disables the card commands from the question to the end.
#include <algorithm>

#include "app/card_commands.h"
#include "app/form1.h"
#include "app/window_prompts.h"
#include "board/card_info.h"
#include "board/card_work.h"

namespace solmir {

namespace {

class WorkWindow : public WindowAnswers<board::WorkPrompts> {
 public:
  using WindowAnswers::WindowAnswers;
  void progress_start(std::int64_t total) override {
    f_.state.progress_shown = true;
    f_.gauge1.set_max(total);
    f_.gauge1.set_value(0);
  }
  void progress(std::int64_t done) override {
    f_.gauge1.set_value(done);
    f_.gauge1.repaint();
  }
  void seconds_left(std::int64_t s) override { f_.Text1.set_text(std::to_string(s)); }
};

}  // namespace

board::WorkOutcome run_card_work(Form1& f, const board::WorkRequest& w) {
  using board::WorkOutcome;
  // From the question to the end, no other board command may start; the image in memory stays
  // good whatever the board does to the card, and `programmer` follows it.
  ActivityScope work(f, Activity::erasing_testing);
  board::WorkResult r;
  WorkWindow window(f);
  const bool ok = f.run_exchange([&] {
    r = board::card_work(*f.link, w, window);
    if (r.outcome == WorkOutcome::no_card) f.msg_variable.set_text(kMsgSelect);
  });
  if (!ok) r.outcome = WorkOutcome::failed;
  // A card erased, a test that ran to its end or to the step where the card failed: the gauge
  // and the countdown show that result. Any other end gives them back (the activity's end).
  if (r.outcome == WorkOutcome::finished || r.outcome == WorkOutcome::defective)
    f.state.progress_shown = false;
  if (r.outcome == WorkOutcome::finished) {
    f.append_message(w.test ? board::kMsgCardGood : board::kMsgErased);
  } else if (r.outcome == WorkOutcome::defective) {
    f.append_message(board::kMsgCardDefective);
  } else if (r.outcome == WorkOutcome::unexpected) {
    f.msg_variable.set_text(kMsgSelect);
    f.append_message(r.message);
  }
  return r.outcome;
}

void Form1::Effacer_carte_Click() {
  run_card_work(*this, board::kErase);
}

void Form1::Tester_carte_Click() {
  run_card_work(*this, board::kTest);
}

}  // namespace solmir
