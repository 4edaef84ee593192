// program, read, copy, erase and test-card: the card exchanges of board/ on a reader board
// behind a serial port or on the virtual board in the process. `program` prepares its card
// image as the window does (a window model without a window); the others use no window model.
// Questions are asked on the terminal (--yes answers them); progress goes to standard error,
// as a bar on a terminal, else as a line every 10 %.
#include <QCoreApplication>
#include <algorithm>
#include <iostream>
#include <optional>
#include <set>
#include <stdexcept>

#include "app/card_commands.h"
#include "base/inpout.h"
#include "base/numbers.h"
#include "base/text.h"
#include "board/card_work.h"
#include "board/piece_copy.h"
#include "board/programming.h"
#include "board/virtual/board_args.h"
#include "board/virtual/virtual_serial_port.h"
#include "cli/board_options.h"
#include "cli/board_session.h"
#include "cli/cli.h"
#include "cli/terminal.h"
#include "qtport/qt_event_loop.h"
#include "qtport/qt_serial_port.h"
#include "score/record_format.h"

namespace solmir::cli {
namespace {

// The port of the link, forwarding to one of the ports of the command: the copy reads from
// one board and writes through another.
class SwitchedPort : public SerialPort {
 public:
  void use(SerialPort& p) {
    if (current_) {
      current_->on_bytes_arrived = nullptr;
      current_->on_port_lost = nullptr;
    }
    current_ = &p;
    p.on_bytes_arrived = [this] {
      if (on_bytes_arrived) on_bytes_arrived();
    };
    p.on_port_lost = [this] {
      if (on_port_lost) on_port_lost();
    };
  }
  ~SwitchedPort() override {
    if (current_) {
      current_->on_bytes_arrived = nullptr;
      current_->on_port_lost = nullptr;
    }
  }
  bool open(const std::string& name) override { return current_->open(name); }
  void close() override { current_->close(); }
  bool is_open() const override { return current_->is_open(); }
  void write(std::string_view bytes) override { current_->write(bytes); }
  std::string read(std::size_t n) override { return current_->read(n); }
  std::size_t bytes_available() const override { return current_->bytes_available(); }
  void discard_buffers() override { current_->discard_buffers(); }
  void discard_received() override { current_->discard_received(); }
  void set_dtr(bool on) override { current_->set_dtr(on); }
  void set_rts(bool on) override { current_->set_rts(on); }

 private:
  SerialPort* current_ = nullptr;
};

// The preparation of `program`: the Qt loop, the port, a window model without a window.
class CardRun {
 public:
  CardRun() : app_(argc_, argv_) {}
  ~CardRun() {
    if (session) session->before_message = nullptr;
  }

  // The port object of a board.
  SerialPort& add(const BoardChoice& b) {
    if (b.is_virtual) {
      try {
        owned_.push_back(std::make_unique<board::virt::VirtualSerialPort>(loop, b.parsed));
      } catch (const std::exception& e) {
        throw CliError{e.what(), 1};
      }
    } else {
      owned_.push_back(std::make_unique<qt::QtSerialPort>());
    }
    return *owned_.back();
  }

  Form1& start(SerialPort& first, const PrepareOptions& prepare, bool assume_yes) {
    port.use(first);
    session = std::make_unique<Session>(loop, &port);
    session->start(prepare);
    session->dialogs().assume_yes = assume_yes;
    Form1& f = session->form();
    // The blinking status line of the window: progress is shown otherwise here.
    f.Timer1.on_tick = [] {};
    return f;
  }

  // Opens the link on the board's port; false (the reason told on standard error) when it
  // does not open.
  bool connect(const BoardChoice& b) {
    Form1& f = session->form();
    f.link_follows_port = false;
    f.port.set_text(b.is_virtual ? "0" : b.port);
    f.link_follows_port = true;
    f.port_Change();
    return f.link->is_open();
  }

  // Lets the last bytes written leave before the port closes.
  void settle() { attente(loop, 100); }

 private:
  static inline int argc_ = 1;
  static inline char name_[] = "solmir-cli";
  static inline char* argv_[] = {name_, nullptr};
  QCoreApplication app_;

 public:
  qt::QtEventLoop loop;

 private:
  std::vector<std::unique_ptr<SerialPort>> owned_;

 public:
  SwitchedPort port;
  std::unique_ptr<Session> session;
};

// The slot options: A or B (either case), and for program the demo area.
enum class Slot { A, B, demo };

OptionSet::Take slot_of(Slot& into, bool demo_too) {
  return [&into, demo_too](const std::string& option, const std::string& text) {
    if (text == "A" || text == "a") {
      into = Slot::A;
    } else if (text == "B" || text == "b") {
      into = Slot::B;
    } else if (demo_too && (text == "demo" || text == "démo")) {
      into = Slot::demo;
    } else {
      usage_error(refused_value(option, demo_too ? "A, B ou demo" : "A ou B", text));
    }
  };
}

void declare_yes(OptionSet& set, bool& yes) {
  set.flag("--yes", "répond Oui (ou OK) aux questions, qui reçoivent Non sans --yes", yes);
}

void choose_slot(Form1& f, bool a) {
  f.choixa.set_value(a);
  f.choixb.set_value(!a);
}

// ---------------------------------------------------------------- program

struct ProgramOptions {
  std::string file;
  Slot slot = Slot::A;
  std::optional<std::string> title;
  bool yes = false;
  PrepareOptions prepare;
  BoardChoice board;
};

void declare_program(OptionSet& set, ProgramOptions& o) {
  set.positional("FICHIER.mid", "le fichier MIDI lu", o.file);
  set.value(
      "--slot", "A|B|demo", "le morceau écrit : A, B, ou la démo intégrée",
      [&o](const std::string& option, const std::string& text) {
        slot_of(o.slot, true)(option, text);
        // The demo is prepared as the window's "Démo" does.
        o.prepare.demo = o.slot == Slot::demo;
      },
      true);
  set.value("--title", "TITRE",
            "titre écrit dans la carte, 10 caractères au plus (le nom du fichier sans --title)",
            [&o](const std::string& option, const std::string& text) {
              // The card keeps 10 characters, one byte each.
              if (!is_valid_utf8(text) || utf8_length(text) > 10 ||
                  latin1_to_utf8(utf8_to_latin1(text)) != text)
                usage_error(refused_value(
                    option, "un titre de 10 caractères au plus, lettres latines (Latin-1)", text));
              o.title = text;
            });
  declare_yes(set, o.yes);
  declare_prepare(set, o.prepare, PrepareSet::program);
  declare_board(set, o.board, CardUse::write);
  set.check([&o] {
    if (o.slot == Slot::demo && o.title)
      usage_error("--title et --slot demo se contredisent : la démo n'a pas de titre");
  });
}

// Writes the request through the link; the outcome told on standard error; the exit status.
int program_on(board::Link& link, const board::ProgramRequest& rq, TerminalDialogs& dialogs) {
  TerminalPrompts prompts(dialogs, "Programmation");
  board::ProgramResult r;
  try {
    r = board::program_piece(link, rq, prompts);
  } catch (const board::BoardFailure& e) {
    if (prompts.started())
      prompts.say(std::string(board::kMsgIncompletePiece) + (rq.demo     ? "démo"
                                                             : rq.slot_a ? "A"
                                                                         : "B"));
    prompts.say(e.what());
    return 1;
  }
  if (!r.message.empty()) prompts.say(r.message);
  if (r.outcome != board::ProgramOutcome::programmed) {
    if (rq.demo && r.outcome == board::ProgramOutcome::cancelled && r.message.empty())
      prompts.say(board::kMsgAbandoned);
    return 1;
  }
  prompts.say(board::kMsgProgrammed);
  return 0;
}

int run_program(const ProgramOptions& o) {
  const bool demo = o.slot == Slot::demo;
  const bool slot_a = o.slot != Slot::B;
  CardRun run;
  Form1& f = run.start(run.add(o.board), o.prepare, o.yes);
  if (!run.connect(o.board)) throw CliError{{}, 1};
  run.session->open_midi(o.file);
  if (o.title) f.Titre.set_text(*o.title);
  if (!demo) choose_slot(f, slot_a);
  // A demo piece too long for its area: the builder said so.
  if (!f.programmer.enabled()) throw CliError{{}, 1};
  // The window's question for a piece read from a file that could not be read whole.
  if (f.state.image.incomplete_file &&
      !run.session->dialogs().ask_yes_no(Form1::kMsgIncompleteQuestion)) {
    std::cerr << board::kMsgAbandoned << std::endl;
    return 1;
  }
  // The card image as the preparation left it; the board part is the exchange itself.
  board::ProgramRequest rq;
  rq.demo = f.mode_demo;
  rq.layout = score::record_layout(f.mode42.value(), f.Option32.value(), rq.demo);
  rq.records = f.Liste_tran;
  rq.slot_a = slot_a;
  rq.image_size = f.taille_requise;
  rq.title = board::fixed_text(utf8_to_latin1(utf8_fixed(f.Titre.text(), 10)), 10);
  if (f.options_validees) {
    std::string bad;
    rq.extra_notes =
        board::extra_note_bytes({f.note30.text(), f.note31.text(), f.note32.text()}, bad);
    if (!rq.extra_notes) throw CliError{board::kMsgBadExtraNote + bad, 1};
  }
  const int status = program_on(*f.link, rq, run.session->dialogs());
  run.settle();
  // Written, but from a file read in part (the question said so): not a full success.
  return status != 0 ? status : run.session->status();
}

// ---------------------------------------------------------------- read

struct ReadOptions {
  Slot slot = Slot::A;
  std::string output;
  bool yes = false;
  BoardChoice board;
};

void declare_read(OptionSet& set, ReadOptions& o) {
  set.value("--slot", "A|B", "le morceau relu", slot_of(o.slot, false), true);
  set.file("-o", "SORTIE.mid",
           "écrit le morceau en fichier MIDI au lieu de ses enregistrements (jamais le fichier "
           "de la carte)",
           o.output, OptionSet::FileRole::output);
  declare_yes(set, o.yes);
  declare_board(set, o.board, CardUse::read);
}

std::string format_name(char letter) {
  return letter == 'E' ? "42 notes" : letter == 'D' ? "32 notes" : "27/29 notes";
}

// Reads a piece on a board; nothing (the reason told) when it could not be read.
std::optional<board::PieceRead> read_on(DirectBoard& b, bool slot_a, TerminalPrompts& prompts) {
  board::PieceRead p;
  try {
    p = board::read_piece(b.link(), slot_a, prompts);
  } catch (const board::BoardFailure& e) {
    prompts.say(e.what());
    return std::nullopt;
  }
  b.settle();
  if (p.outcome != board::ReadOutcome::read) return std::nullopt;
  return p;
}

int run_read(const ReadOptions& o) {
  const bool slot_a = o.slot == Slot::A;
  DirectBoard b(o.board.port, o.board.parsed);
  if (!b.connect()) throw CliError{{}, 1};
  TerminalDialogs dialogs;
  dialogs.assume_yes = o.yes;
  TerminalPrompts prompts(dialogs, "Lecture");
  const auto p = read_on(b, slot_a, prompts);
  if (!p) return 1;
  prompts.say(std::string("Morceau ") + (slot_a ? "A" : "B") + " :" +
              str_num(static_cast<std::int64_t>(p->records.size())) + " enregistrements en " +
              format_name(p->letter) + ", titre \"" + latin1_to_utf8(p->title) + "\"");
  if (!o.output.empty()) {
    // The MIDI export of the window, on the piece read.
    Session s(b.loop(), nullptr);
    s.start();
    Form1& f = s.form();
    if (p->letter == 'C') {
      f.Option32.set_value(false);
      f.mode42.set_value(false);
    } else if (p->letter == 'D') {
      f.Option32.set_value(true);
    } else {
      f.mode42.set_value(true);
    }
    f.Liste_tran = p->records;
    f.nb_macro_evenements = static_cast<std::int32_t>(p->count);
    f.Titre.set_text(latin1_to_utf8(p->title));
    s.dialogs().file_answer = o.output;
    f.Sauve_midi_Click();
    return f.last_failure.empty() ? 0 : 1;
  }
  std::string out;
  for (const std::string& record : p->records) {
    out += record;
    out += '\n';
  }
  std::cout << out << std::flush;
  return 0;
}

// ---------------------------------------------------------------- copy

struct CopyOptions {
  Slot from = Slot::A, to = Slot::A;
  BoardChoice source;
  // The target: --to-port (the source's port when not given), and a virtual card of its own.
  BoardChoice target;
  std::string to_port, to_card;
  bool yes = false;
  // No other board or card named: the piece is written back through the source's link.
  bool same_board = true;
};

void declare_copy(OptionSet& set, CopyOptions& o) {
  set.value("--slot", "A|B", "le morceau lu", slot_of(o.from, false), true);
  set.value("--to-slot", "A|B", "le morceau écrit", slot_of(o.to, false), true);
  set.value("--to-port", "N|CHEMIN|virtual",
            "la carte de lecture où le morceau est écrit (celle de --port sans --to-port ; sur la "
            "même carte de lecture, la carte cible est demandée)",
            nonempty_text(o.to_port));
  set.file("--to-card", "FICHIER", "le fichier de la carte virtuelle cible (avec virtual)",
           o.to_card, OptionSet::FileRole::none);
  declare_yes(set, o.yes);
  declare_board(set, o.source, CardUse::read);
  set.check([&o] {
    o.target.port = o.to_port.empty() ? o.source.port : o.to_port;
    o.target.is_virtual = o.target.port == "virtual";
    o.same_board = o.target.port == o.source.port && o.to_card.empty();
    if (o.same_board) {
      o.target = o.source;
      // The piece goes back onto the card it was read from.
      if (!o.source.parsed.card_file.empty())
        refuse_read_only_card("--card", o.source.parsed.card_file);
      return;
    }
    if (!o.to_card.empty()) {
      if (!o.target.is_virtual)
        usage_error(
            "Option --to-card : va avec une cible virtuelle (--to-port virtual, ou "
            "--port virtual sans --to-port)");
      o.target.options = {"--card", o.to_card};
      std::vector<std::string> rest = o.target.options;
      o.target.parsed = board::virt::take_board_options(rest);
      refuse_read_only_card("--to-card", o.to_card);
    }
  });
}

int run_copy(const CopyOptions& o) {
  const bool from_a = o.from == Slot::A;
  const bool to_a = o.to == Slot::A;
  const BoardChoice& source = o.source;
  const BoardChoice& target = o.target;
  const bool same_board = o.same_board;

  DirectBoard from(source.port, source.parsed);
  if (!from.connect()) throw CliError{{}, 1};
  TerminalDialogs dialogs;
  dialogs.assume_yes = o.yes;
  board::ProgramRequest rq;
  {
    TerminalPrompts prompts(dialogs, "Lecture");
    const auto p = read_on(from, from_a, prompts);
    if (!p) return 1;
    // The target card goes into the same reader: the window's question. A target on another
    // board is already in its own reader.
    if (target.port == source.port && !dialogs.ask_ok_cancel(board::kMsgInsertTarget)) {
      prompts.say(board::kMsgAbandoned);
      return 1;
    }
    rq.records = p->records;
    rq.layout = p->letter == 'E'   ? score::RecordLayout::notes42
                : p->letter == 'D' ? score::RecordLayout::notes32
                                   : score::RecordLayout::notes29;
    rq.image_size = board::piece_size(p->count, p->notes42());
    rq.title = board::fixed_text(p->title, 10);
  }
  rq.slot_a = to_a;
  if (same_board) {
    const int status = program_on(from.link(), rq, dialogs);
    from.settle();
    return status;
  }
  from.close();
  DirectBoard to(target.port, target.parsed);
  if (!to.connect()) throw CliError{{}, 1};
  const int status = program_on(to.link(), rq, dialogs);
  to.settle();
  return status;
}

// ---------------------------------------------------------------- erase and test-card

struct WorkOptions {
  BoardChoice board;
  bool yes = false;
};

void declare_work(OptionSet& set, WorkOptions& o) {
  declare_yes(set, o.yes);
  declare_board(set, o.board, CardUse::write);
}

int run_work(const WorkOptions& o, const board::WorkSpec& w, const std::string& label) {
  DirectBoard b(o.board.port, o.board.parsed);
  if (!b.connect()) throw CliError{{}, 1};
  TerminalDialogs dialogs;
  dialogs.assume_yes = o.yes;
  TerminalPrompts prompts(dialogs, label);
  board::WorkResult r;
  try {
    r = board::card_work(b.link(), w, prompts);
  } catch (const board::BoardFailure& e) {
    prompts.say(e.what());
    return 1;
  }
  b.settle();
  switch (r.outcome) {
    case board::WorkOutcome::finished:
      prompts.say(w.test ? board::kMsgCardGood : board::kMsgErased);
      return 0;
    case board::WorkOutcome::defective:
      prompts.say(board::kMsgCardDefective);
      return 1;
    case board::WorkOutcome::unexpected:
      prompts.say(r.message);
      return 1;
    default:
      return 1;
  }
}

int run_erase(const WorkOptions& o) {
  return run_work(o, board::kErase, "Effacement");
}

int run_test_card(const WorkOptions& o) {
  return run_work(o, board::kTest, "Test");
}

Register program{make_command(
    "program",
    "Prépare l'image de la carte comme image et l'écrit dans le morceau A, le morceau B ou la "
    "démo, puis son titre. Les questions de la fenêtre (morceau déjà programmé, fichier MIDI "
    "incomplet) sont posées sur le terminal et reçoivent Non, sauf avec --yes ; la progression "
    "va sur la sortie d'erreur.",
    declare_program, run_program)};
Register read{make_command("read",
                           "Relit un morceau de la carte et écrit ses enregistrements, un par "
                           "ligne (sa taille et son titre sur la sortie d'erreur), ou un "
                           "fichier MIDI avec -o.",
                           declare_read, run_read)};
Register copy{make_command("copy",
                           "Copie un morceau d'une carte dans un morceau d'une autre carte (ou "
                           "de la même).",
                           declare_copy, run_copy)};
Register erase{
    make_command("erase", "Efface la carte, après confirmation.", declare_work, run_erase)};
Register test_card{make_command(
    "test-card", "Teste la carte, après confirmation ; statut 1 pour une carte défectueuse.",
    declare_work, run_test_card)};

}  // namespace
}  // namespace solmir::cli
