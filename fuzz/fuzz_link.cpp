// libFuzzer target: the program's side of every exchange with the reader board, against a
// board whose answers are the fuzzer's bytes. Each exchange must end, with its result or a
// BoardFailure, whatever the board says, says too late, says twice or never says: no crash,
// no bad memory access, no undefined behaviour, no wait that does not end, and the promises
// below (progress within its total, whole records, every setting of a parameter read-back
// known, a byte read within 0..255, one-character mode at the end).
//
// The input:
//   byte 0      the exchange (kExchanges below);
//   byte 1      its options (slot, layout, record count, ...);
//   byte 2      the user's answers to the exchange's questions, one bit each (1: Yes);
//   then        the board's answers. After each write of the program, the next unit arrives:
//               a control byte c, then (c & 15) bytes. (c >> 4) & 3 chooses when they arrive
//               after the write: at once, 20 ms, 4.5 s (just within the limit of an answer)
//               or 61 s (past every limit); c & 64: the port goes away once they are there;
//               c & 128: the user asks the exchange to stop (as when quitting) then. Once the
//               input is used up the board is silent.
// Time is virtual: a silence of a minute costs nothing.
//
// To fuzz another exchange, add a line to kExchanges.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/std_event_loop.h"
#include "board/card_info.h"
#include "board/card_work.h"
#include "board/link.h"
#include "board/params.h"
#include "board/piece_copy.h"
#include "board/programming.h"
#include "board/utilities.h"
#include "board/version.h"
#include "board/virtual/virtual_serial_port.h"
#include "score/record_format.h"

namespace {

using namespace solmir;

[[noreturn]] void broken(const std::string& what) {
  std::fprintf(stderr, "fuzz_link: %s\n", what.c_str());
  std::abort();
}

// The board: answers each write with the next unit of the script.
class AnswerPort : public SerialPort {
 public:
  explicit AnswerPort(EventLoop& loop) : loop_(loop) {}

  // Recording the seeds: the writes go to the virtual board, and what it answers to each
  // write becomes that write's unit.
  void record_from(board::virt::VirtualSerialPort* board) {
    board_ = board;
    units_.clear();
    if (!board_) return;
    board_->on_bytes_arrived = [this] {
      const std::string b = board_->read(board_->bytes_available());
      if (!units_.empty()) units_.back() += b;
      rx_ += b;
      if (on_bytes_arrived) on_bytes_arrived();
    };
  }
  // The units recorded, as a script.
  std::string script() const {
    std::string s;
    for (const std::string& u : units_) {
      const std::size_t n = std::min<std::size_t>(u.size(), 15);
      s += static_cast<char>(n);
      s += u.substr(0, n);
    }
    return s;
  }

  void start(std::string_view script, board::Link* link) {
    script_ = script;
    link_ = link;
    rx_.clear();
    open_ = true;
    writes_after_end_ = 0;
    ++session_;  // answers still due from the last input are dropped
  }

  bool open(const std::string&) override { return open_ = true; }
  void close() override {
    open_ = false;
    rx_.clear();
  }
  bool is_open() const override { return open_; }
  void write(std::string_view bytes) override {
    if (!open_) return;
    if (board_) {
      units_.emplace_back();
      board_->write(bytes);
      return;
    }
    if (script_.empty()) {
      // A silent board ends every wait: an exchange that goes on writing does not end.
      if (++writes_after_end_ > 10000) broken("the exchange goes on after the board fell silent");
      return;
    }
    const auto c = static_cast<std::uint8_t>(script_[0]);
    script_.remove_prefix(1);
    const std::size_t n = std::min<std::size_t>(c & 15, script_.size());
    std::string answer(script_.substr(0, n));
    script_.remove_prefix(n);
    static constexpr int kDelays[] = {0, 20, 4500, 61000};
    const unsigned session = session_;
    loop_.post(kDelays[(c >> 4) & 3], [this, session, c, answer = std::move(answer)] {
      if (session != session_ || !open_) return;
      rx_ += answer;
      if (!answer.empty() && on_bytes_arrived) on_bytes_arrived();
      if (c & 64) {
        close();
        if (on_port_lost) on_port_lost();
      }
      if ((c & 128) && link_) link_->request_stop();
    });
  }
  std::string read(std::size_t n) override {
    const std::size_t k = std::min(n, rx_.size());
    std::string s = rx_.substr(0, k);
    rx_.erase(0, k);
    return s;
  }
  std::size_t bytes_available() const override { return rx_.size(); }
  void discard_buffers() override { rx_.clear(); }
  void set_dtr(bool) override {}
  void set_rts(bool) override {}

 private:
  EventLoop& loop_;
  std::string_view script_;
  board::Link* link_ = nullptr;
  std::string rx_;
  bool open_ = true;
  unsigned session_ = 0;
  int writes_after_end_ = 0;
  board::virt::VirtualSerialPort* board_ = nullptr;
  std::vector<std::string> units_;
};

// The user's answers, and the promises of the progress reports.
class FuzzPrompts : public board::WorkPrompts {
 public:
  explicit FuzzPrompts(std::uint8_t answers) : answers_(answers) {}
  bool ask_yes_no(const std::string&) override {
    const bool yes = (answers_ >> (asked_++ % 8)) & 1;
    return yes;
  }
  void tell(const std::string&) override {}
  void progress_start(std::int64_t total) override {
    if (total < 0) broken("negative progress total");
    total_ = total;
  }
  void progress(std::int64_t done) override {
    if (!total_ || done < 0 || done > *total_) broken("progress out of its total");
  }
  void seconds_left(std::int64_t s) override {
    if (s < 0) broken("negative time left");
  }

 private:
  std::uint8_t answers_;
  int asked_ = 0;
  std::optional<std::int64_t> total_;
};

// Everything one input needs: the scripted port on virtual time, and a fresh link per input.
struct Bench {
  StdEventLoop loop{true};
  AnswerPort answers{loop};
  AnswerPort* port = &answers;
  std::unique_ptr<board::Link> link;
  board::Link& new_link() {
    link.reset();  // first: a link's end unhooks it from the port
    link = std::make_unique<board::Link>(*port, loop);
    return *link;
  }
};

Bench& bench() {
  static Bench b;
  return b;
}

struct Input {
  std::uint8_t options = 0;
  FuzzPrompts& prompts;
  board::Link& link;
};

void expect_one_character_mode(const board::Link& link) {
  if (link.reception_texte) broken("the exchange ended in text mode");
}

// ---------------------------------------------------------------- exchanges as functions

void card_info(Input& in) {
  const board::CardInfo info = board::read_card_info(in.link);
  if (info.card_present != (info.block.card_size > 0)) broken("card size");
  if (info.card_present)
    for (std::size_t i = 1; i <= 4; ++i)
      if (info.titres[i].size() != 5) broken("title chunk");
  expect_one_character_mode(in.link);
}

void program(Input& in) {
  static constexpr score::RecordLayout kLayouts[] = {
      score::RecordLayout::notes29, score::RecordLayout::notes32, score::RecordLayout::notes42,
      score::RecordLayout::notes29};
  board::ProgramRequest rq;
  rq.layout = kLayouts[in.options & 3];
  rq.demo = (in.options & 12) == 12;
  rq.slot_a = (in.options & 4) == 0;
  if (in.options & 8) rq.extra_notes = std::string("\x3c\x3e\x40", 3);
  rq.title = "Fuzz";
  // 1 to 16 records: one or two data lines, sixteen in the demo area.
  const int n = 1 + (in.options >> 4);
  const int digits = score::record_digits(rq.demo ? score::RecordLayout::notes29 : rq.layout);
  for (int i = 0; i < n; ++i) {
    std::string r(static_cast<std::size_t>(digits), '0');
    r[static_cast<std::size_t>(i % digits)] = '1';
    rq.records.push_back(std::move(r));
  }
  rq.image_size = board::piece_size(n, rq.layout == score::RecordLayout::notes42);
  const board::ProgramResult r = board::program_piece(in.link, rq, in.prompts);
  if (r.outcome == board::ProgramOutcome::too_big) broken("a small piece said too big");
  expect_one_character_mode(in.link);
}

void title(Input& in) {
  std::optional<std::string> notes;
  if (in.options & 2) notes = std::string("\x3c\x3e\x40", 3);
  board::send_title(in.link, in.options & 1, "Fuzz", notes);
  expect_one_character_mode(in.link);
}

void work(Input& in, const board::WorkRequest& request) {
  const board::WorkResult r = board::card_work(in.link, request, in.prompts);
  if (r.outcome == board::WorkOutcome::unexpected && r.message.empty())
    broken("an unexpected answer without its message");
  if (r.outcome == board::WorkOutcome::defective && !request.test) broken("an erase found defects");
  if ((r.outcome == board::WorkOutcome::finished || r.outcome == board::WorkOutcome::defective) &&
      (r.size_code < 1 || r.size_code > 9))
    broken("a work reported done without its size code");
  expect_one_character_mode(in.link);
}

void erase(Input& in) {
  work(in, board::kErase);
}

void test_card(Input& in) {
  work(in, board::kTest);
}

void read_back(Input& in) {
  const board::PieceRead p = board::read_piece(in.link, in.options & 1, in.prompts);
  if (p.outcome == board::ReadOutcome::read) {
    if (p.records.size() != static_cast<std::size_t>(p.count)) broken("records read");
    const std::size_t width = p.notes42() ? 56 : 40;
    for (const std::string& r : p.records)
      if (r.size() != width) broken("record width");
    if (p.title.size() != (p.notes42() ? 13u : 10u)) broken("title read back");
  }
  expect_one_character_mode(in.link);
}

void version(Input& in) {
  const auto v = board::read_version(in.link);
  if (v && v->text().empty()) broken("a version without its text");
  expect_one_character_mode(in.link);
}

void params(Input& in) {
  const board::BoardParams p = board::read_params(in.link);
  if (!p.sensor || !p.order_table || !p.instruments || !p.commands || !p.midi_output)
    broken("a read-back with a setting unknown");
  (void)board::render_params(p);
  expect_one_character_mode(in.link);
}

// The parameter commands: one word answered by "A", or a word and its data lines.
void param_command(Input& in) {
  static constexpr board::ParamWord kWords[] = {
      board::ParamWord::clear_order_table, board::ParamWord::sensor_both_pins,
      board::ParamWord::standard_instruments, board::ParamWord::relays_and_midi,
      board::ParamWord::midi_out_tx};
  switch (in.options % 8) {
    case 0:
      board::send_sensor_divider(in.link, in.options);
      break;
    case 1:
      board::send_order_table(in.link, board::OrderTable::table_29_32,
                              std::vector<std::uint8_t>(35, in.options));
      break;
    case 2:
      board::send_order_table(in.link, board::OrderTable::table_42_45,
                              std::vector<std::uint8_t>(50, in.options));
      break;
    case 3:
      board::send_instruments(in.link, std::vector<std::uint8_t>(10, in.options));
      break;
    case 4:
      board::reset_params(in.link);
      break;
    default:
      board::send_param(in.link, kWords[in.options % 5]);
  }
  expect_one_character_mode(in.link);
}

void odometer_read(Input& in) {
  const int n = board::read_odometer(in.link);
  if (n < 0 || n > 255) broken("an odometer beyond a byte");
}

void odometer_write(Input& in) {
  board::write_odometer(in.link, in.options * 3);
}

void eeprom_read(Input& in) {
  const int v = board::read_eeprom(in.link, in.options * 3);
  if (v < 0 || v > 255) broken("an EEPROM value beyond a byte");
}

void eeprom_write(Input& in) {
  board::write_eeprom(in.link, in.options);
}

struct Exchange {
  const char* name;
  void (*run)(Input&);
};

constexpr Exchange kExchanges[] = {
    {"read_card_info", card_info},
    {"program_piece", program},
    {"send_title", title},
    {"card_work erase", erase},
    {"card_work test", test_card},
    {"read_piece", read_back},
    {"version", version},
    {"read_params", params},
    {"parameter commands", param_command},
    {"odometer read", odometer_read},
    {"odometer write", odometer_write},
    {"EEPROM read", eeprom_read},
    {"EEPROM write", eeprom_write},
};
constexpr std::size_t kExchangeCount = sizeof kExchanges / sizeof kExchanges[0];

// Runs one input.
void run(const std::uint8_t* data, std::size_t size) {
  auto byte = [&](std::size_t i) -> std::uint8_t { return i < size ? data[i] : 0; };
  const Exchange& x = kExchanges[byte(0) % kExchangeCount];
  Bench& b = bench();
  board::Link& link = b.new_link();
  const std::size_t head = std::min<std::size_t>(size, 3);
  b.port->start(std::string_view(reinterpret_cast<const char*>(data) + head, size - head), &link);
  FuzzPrompts prompts(byte(2));
  Input in{byte(1), prompts, link};
  try {
    x.run(in);
  } catch (const board::BoardFailure&) {
    // The board fell silent, went away, was stopped or said what it may not: an ending.
  }
  // Answers still due belong to this input: dropped now, so that nothing of it stays (what
  // stays between inputs makes libFuzzer look for leaks, which costs a thousand inputs).
  b.port->start({}, nullptr);
  for (int i = 0; i < 1000 && b.loop.pending() > 0; ++i) b.loop.wait_for_events(100000);
}

// The seeds: each exchange with a few options, Yes to every question, against the virtual
// board with a piece in each slot; the board's answers recorded as the script.
void write_seeds(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  Bench& b = bench();
  for (std::size_t e = 0; e < kExchangeCount; ++e) {
    for (const std::uint8_t options : {0x00, 0x01, 0x16, 0x2D}) {
      board::virt::BoardOptions o;
      o.pieces = {{'A', board::virt::Format::notes29, 20, "Premier"},
                  {'B', board::virt::Format::notes42, 3, "Second"}};
      board::virt::VirtualSerialPort virtual_board(b.loop, o);
      virtual_board.open("0");
      b.port->record_from(&virtual_board);
      const std::uint8_t head[] = {static_cast<std::uint8_t>(e), options, 0xFF};
      run(head, sizeof head);
      std::string seed(reinterpret_cast<const char*>(head), sizeof head);
      seed += b.port->script();
      b.port->record_from(nullptr);
      std::ofstream(dir / (std::to_string(e) + "-" + std::to_string(options)), std::ios::binary)
          << seed;
    }
  }
}

}  // namespace

// SOLMIR_FUZZ_LINK_SEEDS=DIR: writes the seeds into DIR and ends.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dir = std::getenv("SOLMIR_FUZZ_LINK_SEEDS")) {
    write_seeds(dir);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  run(data, size);
  return 0;
}
