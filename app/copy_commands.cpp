// The "Copier" button: its first half reads a piece back from the card (board::read_piece)
// and makes it the card image; its second half is the "Programmer" button, in copy mode.
#include <string>

#include "app/card_commands.h"
#include "app/form1.h"
#include "app/window_prompts.h"
#include "base/text.h"
#include "board/card_info.h"
#include "board/piece_copy.h"
#include "board/programming.h"

namespace solmir {

namespace {

// The window's side of a read-back: the gauge, the countdown and the status line.
class ReadWindow : public WindowAnswers<board::WorkPrompts> {
 public:
  using WindowAnswers::WindowAnswers;
  void progress_start(std::int64_t total) override {
    f_.state.progress_shown = true;
    f_.gauge1.set_value(0);
    f_.gauge1.set_max(total);
    f_.gauge1.repaint();
  }
  void progress(std::int64_t done) override { f_.gauge1.set_value(done); }
  void seconds_left(std::int64_t s) override { f_.Text1.set_text(std::to_string(s)); }
  void work_started() override {
    f_.morceauAB.set_text(f_.choixa.value() ? "A" : "B");
    f_.Label4.set_caption("");
    f_.Titre.set_text(std::string(10, ' '));
  }
};

}  // namespace

board::ReadOutcome read_piece_back(Form1& f) {
  using board::ReadOutcome;
  ActivityScope copying(f, Activity::copying);
  // What a run that reads nothing gives back.
  const std::string titre = f.Titre.text();
  const std::string label4 = f.Label4.caption();

  ReadWindow window(f);
  board::PieceRead p;
  const bool ok = f.run_exchange([&] { p = board::read_piece(*f.link, f.choixa.value(), window); });
  if (!ok || p.outcome != ReadOutcome::read) {
    f.Titre.set_text(titre);
    f.Label4.set_caption(label4);
    f.msg_variable.set_text(kMsgSelect);
    return ok ? p.outcome : ReadOutcome::failed;
  }
  // The whole piece is read: the gauge and the countdown show it. The status line stops now,
  // before the copy's question.
  f.Text1.set_text("0");
  f.state.progress_shown = false;
  f.Timer1.set_enabled(false);
  f.msg_variable.set_text("");

  // The whole piece is there: it becomes the card image, described by its own numbers.
  if (p.letter == 'C') {
    f.Option32.set_value(false);
    f.mode42.set_value(false);
  } else if (p.letter == 'D') {
    f.Option32.set_value(true);
  } else {
    f.mode42.set_value(true);
  }
  f.mode_demo = false;
  f.Liste_tran = p.records;
  f.nb_macro_evenements = static_cast<std::int32_t>(p.count);
  f.taille_requise = static_cast<std::int32_t>(board::piece_size(p.count, p.notes42()));
  f.duree_prog_estimee = p.duree;
  f.evenements_par_seconde = p.per_second;
  f.Titre.set_text(latin1_to_utf8(p.title));
  f.card_image_made(ImageSource::card_copy, true);
  f.notify_image();
  return ReadOutcome::read;
}

board::ReadOutcome copy_piece(Form1& f) {
  using board::ReadOutcome;
  ActivityScope copying(f, Activity::copying);
  ReadOutcome outcome = read_piece_back(f);
  // A board that fell silent has been reported.
  if (outcome == ReadOutcome::failed) return outcome;
  if (outcome == ReadOutcome::read) {
    if (f.ports.dialogs.ask_ok_cancel(board::kMsgInsertTarget)) {
      // The piece read waits for its target card and slot.
      f.state.copy_mode = true;
      f.msg_variable.set_text(board::kMsgChooseTarget);
    } else {
      // The copy ends; the piece read stays the card image.
      f.msg_variable.set_text(board::kMsgAbandoned);
      outcome = ReadOutcome::cancelled;
    }
  }
  f.append_message(f.msg_variable.text());
  return outcome;
}

void Form1::Copier_carte_Click() {
  copy_piece(*this);
}

}  // namespace solmir
