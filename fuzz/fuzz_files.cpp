// libFuzzer target: the files the program reads besides MIDI files. The first byte chooses
// which, the rest is the file's content, handed over in memory (the file reading itself, with
// its size limit, is the same for every kind and has its own tests):
//   0  solmir.ini, read as settings, then by the window model as at start-up, then the scale
//      rules that follow it;
//   1  an output-order table file (29-32 and 42-45 notes) and an instrument table file;
//   2  a card file given with --card: as a whole (refused unless its length is a card size),
//      then as the bytes where the board reads a card of 32 KiB (the first half at address 0,
//      pieces A and B; the second half in the demo area; the last 36 bytes at the card's end,
//      extra notes and titles; the rest erased), read by the virtual board and, through the
//      link, by the program's card information and piece read-back, which must agree with
//      the card;
//   3  the settings values read at start-up, split at each 0 byte into the values of the
//      settings store, then what start-up does with them.
// One window model serves every input: start-up is what costs, not the rules fuzzed here.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/form1.h"
#include "app/ini_settings.h"
#include "base/inpout.h"
#include "base/std_event_loop.h"
#include "board/card_info.h"
#include "board/params.h"
#include "board/piece_copy.h"
#include "board/virtual/card.h"
#include "board/virtual/virtual_serial_port.h"
#include "tests/support/fakes.h"

namespace {

using namespace solmir;

[[noreturn]] void broken(const std::string& what) {
  std::fprintf(stderr, "fuzz_files: %s\n", what.c_str());
  std::abort();
}

struct Window {
  test::Rig rig;
  Form1* form = nullptr;
  Window() {
    form = &rig.start();
    // As after start-up's port step: a change of the port box opens the link on it.
    form->link_follows_port = true;
  }
};

Window& window() {
  static Window w;
  return w;
}

// What the window model's doubles kept of the last input goes: nothing may pile up over
// millions of inputs.
void forget(Window& w) {
  w.form->replace_messages("");
  w.rig.dialogs.messages.clear();
  w.rig.dialogs.questions.clear();
  w.rig.settings.saved_keys.clear();
}

void ini_file(std::string_view bytes) {
  // The parser's promises: a refused file gives nothing; a scale has 1 to 45 notes, each a
  // MIDI note, never more than it announces.
  const IniRead r = read_ini_settings(bytes);
  if (r.refused() && (r.settings.vitesse || r.settings.has_custom_scale())) broken("refused ini");
  if (r.settings.has_custom_scale()) {
    const int n = *r.settings.scale_notes;
    if (n < 1 || n > kMaxScaleNotes) broken("ini scale size");
    if (r.settings.custom_scale.size() > static_cast<std::size_t>(n)) broken("ini scale lines");
    for (int note : r.settings.custom_scale)
      if (note < 0 || note > 127) broken("ini scale note");
  }
  forget(window());
  Form1& f = *window().form;
  f.custom_scale.clear();
  f.applique_fichier_ini(std::string(bytes));
  f.Def_notes_base();
  f.fill_42_notes();
  f.fill_percussion();
}

void table_files(std::string_view bytes) {
  const std::vector<std::string> lines = board::split_text_lines(bytes);
  const NoteTable& table = window().form->table_notes;
  const auto t29 = board::parse_order_table_29_32(lines, table);
  if (t29 && t29->size() != 35) broken("29-32 table size");
  const auto t42 = board::parse_order_table_42_45(lines, table);
  if (t42 && t42->size() != 50) broken("42-45 table size");
  const auto instruments = board::parse_instrument_table(lines);
  if (instruments && instruments->size() != 10) broken("instrument table size");
}

// Questions are answered No; nothing is shown.
class QuietPrompts : public board::WorkPrompts {
 public:
  bool ask_yes_no(const std::string&) override { return false; }
  void tell(const std::string&) override {}
};

struct Reader {
  StdEventLoop loop{true};
  board::virt::VirtualSerialPort port{loop};
};

void card_file(std::string_view bytes) {
  using board::virt::Card;
  try {
    (void)Card::from_image(bytes, "carte");
  } catch (const std::runtime_error&) {
    // A length that is no card size is refused with its message: the expected end.
  }
  std::string image(32768, '\xFF');
  const std::size_t tail = std::min<std::size_t>(bytes.size(), 36);
  const std::string_view body = bytes.substr(0, bytes.size() - tail);
  image.replace(0, body.size() / 2, body.substr(0, body.size() / 2));
  image.replace(Card::kDemoAddress, body.size() - body.size() / 2, body.substr(body.size() / 2));
  image.replace(image.size() - tail, tail, bytes.substr(bytes.size() - tail));
  const Card card = Card::from_image(image, "carte");
  for (const board::virt::Slot s : {'A', 'B', 'D'}) {
    const auto p = card.piece(s);
    if (!p) continue;
    // The first records and the last (past the card's end for a large count, read as
    // erased bytes).
    for (int i = 0; i < std::min(p->count, 8); ++i)
      if (card.record(*p, i).size() != board::virt::record_bytes(p->format)) broken("record size");
    if (p->count > 0 &&
        card.record(*p, p->count - 1).size() != board::virt::record_bytes(p->format))
      broken("record size");
  }
  (void)card.room_a();

  // The board reads the card; the program reads what the board says of it.
  // A board of its own per input (a board keeps every line it received).
  Reader r;
  r.port.open("0");
  r.port.board().card() = card;
  board::Link link(r.port, r.loop);
  QuietPrompts prompts;
  try {
    const board::CardInfo info = board::read_card_info(link);
    const auto a = card.piece('A'), b = card.piece('B');
    const board::CardInfoBlock& k = info.block;
    if (!info.card_present || k.card_size != 32768) broken("card size");
    if (k.has_a() != a.has_value() || k.has_b() != b.has_value() ||
        k.demo != card.piece('D').has_value())
      broken("pieces of the information block");
    if ((a && k.count_a() != a->count) || (b && k.count_b() != b->count))
      broken("counts of the information block");
    if (info.title_a() != card.title('A') || info.title_b() != card.title('B'))
      broken("titles of the information block");
    // Pieces are read back when short (a count of 99999 reads well past the card's end).
    for (const bool slot_a : {true, false}) {
      const auto p = slot_a ? a : b;
      if (!p || p->count > 64) continue;
      const board::PieceRead got = board::read_piece(link, slot_a, prompts);
      if (got.outcome != board::ReadOutcome::read || got.count != p->count ||
          got.records.size() != static_cast<std::size_t>(p->count))
        broken("piece read back");
      for (int i = 0; i < p->count; ++i)
        if (got.records[static_cast<std::size_t>(i)] != texte_vers_bin(card.record(*p, i)))
          broken("record read back");
    }
  } catch (const board::BoardFailure& e) {
    broken(std::string("the virtual board and the program disagree: ") + e.what());
  }
}

void settings_values(std::string_view bytes) {
  static const char* const kKeys[] = {
      "Port",        "note30",      "note31",        "note32",          "Option32", "mode42",
      "separe_note", "aligne_note", "transposition", "largeur_fenetre", "son"};
  Window& w = window();
  forget(w);
  Form1& f = *w.form;
  std::size_t at = 0;
  for (const char* key : kKeys) {
    const std::size_t end = std::min(bytes.find('\0', at), bytes.size());
    const std::size_t from = std::min(at, end);
    w.rig.settings.values[std::string(kAppName) + "/" + kSection + "/" + key] =
        std::string(bytes.substr(from, end - from));
    at = end + 1;
  }
  // What start-up does after reading them.
  f.custom_scale.clear();
  f.lit_params_reg();
  f.window.resize(f.window.width > 7815 ? 9495 : 7815, 4380);
  if (f.mode42.value()) f.mode42_Click();
  if (f.Midi_channel(9).value()) f.Midi_channel_Click(9);
  f.Def_notes_base();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0:
      ini_file(bytes);
      break;
    case 1:
      table_files(bytes);
      break;
    case 2:
      card_file(bytes);
      break;
    default:
      settings_values(bytes);
      break;
  }
  return 0;
}
