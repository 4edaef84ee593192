// program, read, copy, erase and test-card: the card exchanges of board/ on a reader board
// behind a serial port or on the virtual board in the process, without a window model.
// `program` prepares its card image on the command line's road (cli/road_run.h) first.
// Questions are asked on the terminal (--yes answers them); progress goes to standard error,
// as a bar on a terminal, else as a line every 10 %.
#include <algorithm>
#include <iostream>
#include <optional>
#include <set>
#include <stdexcept>

#include "base/file_write.h"
#include "base/inpout.h"
#include "base/numbers.h"
#include "base/text.h"
#include "base/utf8_path.h"
#include "board/card_work.h"
#include "board/piece_copy.h"
#include "board/programming.h"
#include "board/virtual/board_args.h"
#include "cli/board_options.h"
#include "cli/board_session.h"
#include "cli/cli.h"
#include "cli/road_run.h"
#include "midi/export.h"
#include "score/record_format.h"
#include "score/scale_table.h"

namespace solmir::cli {
namespace {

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
              if (!is_valid_utf8(text) || utf8_length(text) > 10 || !fits_latin1(text))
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
  DirectBoard b(o.board.port, o.board.parsed);
  PreparedRoad road = prepare_road(o.prepare);
  const RoadSettings& s = road.settings;
  if (!b.connect()) throw CliError{{}, 1};
  // The image is made with the link open, as in the window: its summary asks for a card.
  const RoadRun r = run_road(road, o.file, RoadEnd::image, false, true);
  // A file read in part is said now, before its question; a log line not written makes the
  // status 1 at the end.
  const int road_status = finish_road(r);
  // A demo piece too long for its area: the builder said so.
  if (r.summary.programmer == score::ProgrammerRule::disable) throw CliError{{}, 1};
  TerminalDialogs dialogs;
  dialogs.assume_yes = o.yes;
  // The window's question for a piece read from a file that could not be read whole.
  if (r.incomplete() && !dialogs.ask_yes_no(kMsgIncompleteQuestion)) {
    std::cerr << board::kMsgAbandoned << std::endl;
    return 1;
  }
  // The title: the file's name (the percussion scale marks it "Pc"), unless --title.
  std::string title = utf8_from_path(path_from_utf8(o.file).filename());
  if (s.channels[9]) title = "Pc" + utf8_left(title, 7);
  if (o.title) title = *o.title;
  board::ProgramRequest rq;
  rq.demo = demo;
  rq.layout = s.layout();
  rq.records = r.image->texts();
  rq.slot_a = slot_a;
  rq.image_size = r.summary.taille_requise;
  rq.title = board::fixed_text(utf8_to_latin1(utf8_fixed(title, 10)), 10);
  if (s.extra_notes_confirmed) {
    std::string bad;
    rq.extra_notes =
        board::extra_note_bytes({s.extra_notes[0], s.extra_notes[1], s.extra_notes[2]}, bad);
    if (!rq.extra_notes) throw CliError{board::kMsgBadExtraNote + bad, 1};
  }
  const int status = program_on(b.link(), rq, dialogs);
  b.settle();
  // Written, but from a file read in part (the question said so): not a full success.
  return status != 0 ? status : road_status;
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
std::optional<board::PieceRead> read_on(DirectBoard& b, bool slot_a, TerminalPrompts& prompts,
                                        const std::string& absent = board::kMsgNoPieceToCopy) {
  board::PieceRead p;
  try {
    p = board::read_piece(b.link(), slot_a, prompts, absent);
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
  if (!o.output.empty()) {
    // A MIDI file that could not be written is found before the piece is read from the card.
    std::error_code ec;
    const std::filesystem::path out = path_from_utf8(o.output);
    if (std::filesystem::is_directory(out, ec) ||
        !std::filesystem::is_directory(std::filesystem::absolute(out, ec).parent_path(), ec))
      throw CliError{midi::kMsgExportFailed + o.output, 1};
  }
  DirectBoard b(o.board.port, o.board.parsed);
  if (!b.connect()) throw CliError{{}, 1};
  TerminalDialogs dialogs;
  dialogs.assume_yes = o.yes;
  TerminalPrompts prompts(dialogs, "Lecture");
  const auto p = read_on(b, slot_a, prompts, board::no_piece_message(slot_a));
  if (!p) return 1;
  prompts.say(std::string("Morceau ") + (slot_a ? "A" : "B") + " :" +
              str_num(static_cast<std::int64_t>(p->records.size())) + " enregistrements en " +
              format_name(p->letter) + ", titre \"" + latin1_to_utf8(p->title) + "\"");
  if (!o.output.empty()) {
    // The MIDI export of the window, on the piece read: its layout and its scale's table.
    const bool mode42 = p->letter != 'C' && p->letter != 'D';
    score::ScaleInputs scale;
    scale.rule = mode42 ? score::ScaleRule::notes42 : score::ScaleRule::base;
    const NoteTable table = score::scale_table(scale).table;
    if (p->records.empty()) {
      dialogs.message(midi::kMsgExportNothing);
      return 1;
    }
    const midi::MidiExport x =
        midi::card_image_to_midi(p->records, score::record_layout(mode42, p->letter == 'D', false),
                                 score::record_note_table(table, mode42, false));
    if (x.skipped_lines > 0)
      std::cerr << str_num(static_cast<std::int64_t>(x.skipped_lines)) << midi::kMsgExportSkipped
                << std::endl;
    if (!write_whole_file(path_from_utf8(o.output), x.bytes)) {
      dialogs.message(midi::kMsgExportFailed + o.output);
      return 1;
    }
    dialogs.message(midi::kMsgExportDone);
    return 0;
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

int run_work(const WorkOptions& o, const board::WorkRequest& w, const std::string& label) {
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
