// render: the card image heard as the reader board plays it, written to a WAV file. The image
// is built from a MIDI file with the preparation options, or is a piece read back from a
// virtual card file.
#include <iomanip>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "audio/audio_failure.h"
#include "audio/sound_font.h"
#include "audio/wav_render.h"
#include "base/numbers.h"
#include "base/std_event_loop.h"
#include "board/link.h"
#include "board/piece_copy.h"
#include "board/virtual/board_args.h"
#include "board/virtual/virtual_serial_port.h"
#include "cli/cli.h"
#include "cli/road_run.h"
#include "score/card_sound.h"

namespace solmir::cli {
namespace {

struct RenderOptions {
  std::string file, output, sound_font, card;
  bool slot_a = true;
  int program = score::kOrganSounds[0].program;
  PrepareOptions prepare;
};

void declare_render(OptionSet& set, RenderOptions& o) {
  set.positional("FICHIER.mid", "le fichier MIDI lu (sans --card)", o.file,
                 OptionSet::FileRole::input, false);
  set.file("-o", "CARTE.wav", "le fichier son écrit (WAV 44,1 kHz, 16 bits, stéréo)", o.output,
           OptionSet::FileRole::output, true);
  set.value("--program", "N",
            "programme General MIDI, de 0 à 127 (20 : orgue à anches ; 82 : calliope, 21 : "
            "accordéon, 19 : orgue d'église, 16 : orgue à tirettes)",
            [&o](const std::string& option, const std::string& text) {
              std::optional<int> p;
              whole_number(p, 0, 127, "un programme General MIDI de 0 à 127")(option, text);
              o.program = *p;
            });
  set.file("--soundfont", "F.sf2",
           "la banque de sons (sans --soundfont : la variable SOLMIR_SOUNDFONT, sinon celle de "
           "/usr/share/sounds/sf2)",
           o.sound_font, OptionSet::FileRole::input);
  set.file("--card", "FICHIER",
           "rend un morceau relu d'un fichier de carte virtuelle au lieu d'un fichier MIDI", o.card,
           OptionSet::FileRole::input);
  set.value("--slot", "A|B", "le morceau de la carte rendu (avec --card)",
            [&o](const std::string& option, const std::string& text) {
              if (text != "A" && text != "a" && text != "B" && text != "b")
                usage_error(refused_value(option, "A ou B", text));
              o.slot_a = text == "A" || text == "a";
            });
  declare_prepare(set, o.prepare, PrepareSet::image);
  set.check([&set, &o] {
    // The sound is written as WAV only: another extension would name what the file is not.
    if (!has_extension(o.output, ".wav"))
      usage_error(refused_value("-o", "un fichier .wav", o.output));
    std::error_code ec;
    if (!o.sound_font.empty() && !std::filesystem::is_regular_file(o.sound_font, ec))
      usage_error("Option --soundfont : fichier introuvable : " + o.sound_font);
    if (o.card.empty()) {
      if (o.file.empty()) usage_error("FICHIER.mid manquant (ou --card FICHIER --slot A|B)");
      if (set.given("--slot")) usage_error("--slot va avec --card");
      return;
    }
    if (!o.file.empty())
      usage_error("FICHIER.mid et --card se contredisent : un seul morceau est rendu");
    if (!set.given("--slot")) usage_error("Option --slot obligatoire avec --card");
    if (!std::filesystem::is_regular_file(o.card, ec))
      usage_error("Option --card : fichier de carte introuvable : " + o.card);
    // The piece on the card is prepared already: only its speed, its step and the percussion
    // scale (which the card does not store) apply.
    for (const char* option :
         {"--channels", "--separate", "--align", "--extra-notes", "--transpose", "--delay",
          "--demo", "--demo-delay", "--marks", "--loop"})
      if (set.given(option))
        usage_error(std::string(option) +
                    " ne s'applique pas avec --card : le morceau de la carte est déjà préparé");
    if (o.prepare.scale && o.prepare.scale != Scale::percussion)
      usage_error(
          "--scale et --card se contredisent : le format du morceau vient de la carte (seul "
          "--scale percussion s'applique)");
  });
}

// A piece read back from a card in the process: no question is asked and no progress shown;
// what the board says goes to standard error.
class QuietReading : public board::WorkPrompts {
 public:
  bool ask_yes_no(const std::string& q) override { return dialogs_.ask_yes_no(q); }
  void tell(const std::string& m) override { dialogs_.message(m); }

 private:
  TerminalDialogs dialogs_;
};

// The piece of a slot of a virtual card file, read back as the copy reads it; nothing (the
// reason said) when there is none.
board::PieceRead read_card(board::virt::VirtualSerialPort& card, EventLoop& loop, bool slot_a) {
  board::Link link(card, loop);
  if (!card.open("0")) {
    std::cerr << board::kMsgNoLink << std::endl;
    throw CliError{{}, 1};
  }
  link.reset_board();
  QuietReading prompts;
  board::PieceRead p;
  try {
    p = board::read_piece(link, slot_a, prompts, board::no_piece_message(slot_a));
  } catch (const board::BoardFailure& e) {
    std::cerr << e.what() << std::endl;
    throw CliError{{}, 1};
  }
  card.close();
  if (p.outcome != board::ReadOutcome::read) throw CliError{{}, 1};
  return p;
}

int run_render(const RenderOptions& o) {
  const bool from_card = !o.card.empty();
  const int program = o.program;
  std::filesystem::path sound_font;
  try {
    sound_font = audio::find_sound_font(o.sound_font);
  } catch (const audio::AudioFailure& e) {
    throw CliError{e.what(), 1};
  }

  StdEventLoop loop;
  std::unique_ptr<board::virt::VirtualSerialPort> card;
  if (from_card) {
    std::vector<std::string> options = {"--card", o.card};
    board::virt::BoardOptions parsed;
    try {
      parsed = board::virt::take_board_options(options);
      card = std::make_unique<board::virt::VirtualSerialPort>(loop, parsed);
    } catch (const std::invalid_argument& e) {
      throw CliError{e.what(), 2};
    } catch (const std::exception& e) {
      throw CliError{e.what(), 1};
    }
  }
  PreparedRoad road = prepare_road(o.prepare);
  RoadSettings& s = road.settings;
  std::vector<std::string> records;
  std::optional<RoadRun> r;
  if (from_card) {
    const board::PieceRead p = read_card(*card, loop, o.slot_a);
    // The piece's own format decides the scale boxes; percussion stays only on 42 notes.
    s.mode42 = p.letter != 'C' && p.letter != 'D';
    s.option32 = p.letter == 'D';
    s.channels[9] = s.channels[9] && s.mode42;
    s.demo = false;
    if (o.prepare.scale == Scale::percussion && !s.channels[9])
      throw CliError{
          "--scale percussion et le morceau de la carte se contredisent : il n'est "
          "pas en 42 notes",
          2};
    const score::ScaleTable t = scale_table_of(s);
    if (!t.ok()) throw CliError{t.failure, 1};
    s.table_notes = t.table;
    records = p.records;
  } else {
    r = run_road(road, o.file, RoadEnd::image);
    records = r->image->texts();
  }
  if (records.empty()) throw CliError{"L'image de la carte est vide : rien à rendre", 1};
  const double tick = tick_seconds_of(s.vitesse, s.pas_ech);
  if (tick <= 0) throw CliError{"La vitesse et le pas doivent être des nombres positifs", 1};
  const score::CardSound sound =
      score::card_sound(records, s.layout(), s.record_table(), s.percussion() && !s.demo, tick);
  try {
    audio::render_wav(sound, program, sound_font, std::filesystem::u8path(o.output));
  } catch (const audio::AudioFailure& e) {
    throw CliError{e.what(), 1};
  }
  std::ostringstream seconds;
  seconds << std::fixed << std::setprecision(1) << sound.duration();
  std::cerr << "Son de la carte :" << str_num(static_cast<std::int64_t>(records.size()))
            << " enregistrements, " << seconds.str() << " s, programme"
            << str_num(std::int64_t{program}) << " -> " << o.output << std::endl;
  return r ? finish_road(*r) : 0;
}

Register render{make_command(
    "render",
    "Écrit le son de la carte, comme la carte de lecture la joue, dans un fichier WAV : l'image "
    "préparée d'un fichier MIDI, ou un morceau relu d'un fichier de carte virtuelle (--card "
    "FICHIER --slot A|B ; --scale percussion pour une carte de percussion).",
    declare_render, run_render)};

}  // namespace
}  // namespace solmir::cli
