/*
 * Keeps a virtual card in memory as a byte image whose size is set by a code from 1 to 9, with
 * erased bytes holding 0xFF, and loads it from or saves it to a file. Each piece has a 10-byte
 * header, a five-letter format signature and a five-digit record count, followed by its records. A
 * starts at 0, B starts where room_a rounds A's end, and the demo starts at kDemoAddress. The
 * notes and titles of A and B sit in the last 26 bytes. put_piece erases the signatures of the
 * pieces that follow before it writes, so a rewritten piece hides what came after it.
 */
#include "board/virtual/card.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "base/file_read.h"
#include "base/file_write.h"
#include "base/utf8_path.h"

namespace solmir::board::virt {

std::size_t record_bytes(Format f) {
  return f == Format::notes42 ? 7 : 5;
}

std::string_view signature(Format f) {
  switch (f) {
    case Format::notes42:
      return "VELOR";
    case Format::notes32:
      return "VELor";
    default:
      return "VELoR";
  }
}

std::optional<Format> format_of_signature(std::string_view s) {
  if (s == "VELoR") return Format::notes29;
  if (s == "VELor") return Format::notes32;
  if (s == "VELOR") return Format::notes42;
  return std::nullopt;
}

namespace {

// Callers pass 1..9: code 1 gives 2048 bytes and code 9 gives 524288.
std::size_t size_for_code(int code) {
  return std::size_t{2048} << (code - 1);
}

// On a 2048-byte card the title of A is at 2028 and the title of B at 2038, with 10 bytes each.
std::size_t title_address(std::size_t card_size, Slot slot) {
  return card_size - (slot == 'B' ? 10 : 20);
}

// The notes of A occupy size-26..size-24 and those of B size-23..size-21, just before the two
// titles.
std::size_t notes_address(std::size_t card_size, Slot slot) {
  return card_size - (slot == 'B' ? 23 : 26);
}

// Erased bytes read back as blanks in titles and notes.
std::string blank_erased(std::string s) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) == 0xFF) c = ' ';
  return s;
}

}  // namespace

Card::Card(int size_code) : size_code_(size_code) {
  if (size_code < 1 || size_code > 9)
    throw std::invalid_argument("Code de taille de carte de 1 à 9 attendu");
  bytes_.assign(size_for_code(size_code), 0xFF);
}

int Card::size_code_of_length(std::size_t n) {
  for (int d = 1; d <= 9; ++d)
    if (size_for_code(d) == n) return d;
  return 0;
}

void Card::erase() {
  std::fill(bytes_.begin(), bytes_.end(), std::uint8_t{0xFF});
}

void Card::write(std::size_t address, std::string_view data) {
  if (address >= bytes_.size() || data.empty()) return;
  // Writes that run past the end are cut off, and an address beyond the card writes nothing.
  std::memcpy(bytes_.data() + address, data.data(), std::min(data.size(), bytes_.size() - address));
}

std::string Card::read(std::size_t address, std::size_t n) const {
  // Bytes past the end of the card read as erased (0xFF).
  std::string s(n, static_cast<char>(0xFF));
  if (address < bytes_.size())
    std::memcpy(s.data(), bytes_.data() + address, std::min(n, bytes_.size() - address));
  return s;
}

std::size_t Card::room_a() const {
  const auto a = piece('A');
  // A's size plus 16, rounded to the nearest multiple of 16, with an exact half going to the even
  // multiple. Size 100 gives 116, so q=7, r=4, result 112. Size 24 gives 32 and size 40 gives 64.
  // With no A the result is 16.
  const std::size_t pages = (a ? a->size() : 0) + 16;
  std::size_t q = pages / 16;
  const std::size_t r = pages % 16;
  if (r > 8 || (r == 8 && q % 2 == 1)) ++q;
  return 16 * q;
}

std::size_t Card::address_of(Slot slot) const {
  if (slot == 'A') return 0;
  if (slot == 'B') return room_a();
  return kDemoAddress;
}

std::optional<PieceInfo> Card::piece(Slot slot) const {
  std::size_t at = 0;
  if (slot == 'B') {
    at = room_a();
  } else if (slot != 'A') {
    at = kDemoAddress;
  }
  // The 10-byte header must fit on the card; an unknown signature or any non-digit in the count,
  // erased bytes included, means no piece.
  if (at + 10 > bytes_.size()) return std::nullopt;
  const auto f = format_of_signature(read(at, 5));
  if (!f) return std::nullopt;
  const std::string n = read(at + 5, 5);
  int count = 0;
  for (const char c : n) {
    if (c < '0' || c > '9') return std::nullopt;
    count = count * 10 + (c - '0');
  }
  return PieceInfo{*f, count, at};
}

std::string Card::record(const PieceInfo& p, int i) const {
  const std::size_t r = record_bytes(p.format);
  // Record i starts after the 10-byte header at address+10+r*i.
  return read(p.address + 10 + r * static_cast<std::size_t>(i), r);
}

std::string Card::title(Slot slot) const {
  return blank_erased(read(title_address(size(), slot), 10));
}

void Card::set_title(Slot slot, std::string_view ten) {
  std::string t(ten.substr(0, std::min<std::size_t>(ten.size(), 10)));
  t.resize(10, ' ');
  write(title_address(size(), slot), t);
}

std::string Card::notes(Slot slot) const {
  return blank_erased(read(notes_address(size(), slot), 3));
}

void Card::set_notes(Slot slot, std::optional<std::string_view> three) {
  std::string n = three ? std::string(three->substr(0, 3)) : std::string();
  // A missing or short value is padded with erased bytes, which notes() reads back as blanks.
  n.resize(3, static_cast<char>(0xFF));
  write(notes_address(size(), slot), n);
}

std::string Card::sample_record(Format f, int i) {
  std::string r(record_bytes(f), '\0');
  for (std::size_t k = 0; k < r.size(); ++k)
    r[k] = static_cast<char>((i * 7 + static_cast<int>(k) * 31 + 1) & 0xFF);
  return r;
}

void Card::remove_after(Slot slot) {
  const std::string erased(5, static_cast<char>(0xFF));
  // The demo's signature goes unless it lies inside piece A, which stays when B is written.
  const auto a = piece('A');
  const bool demo_inside_a = a && a->address + a->size() > kDemoAddress;
  if (slot == 'A') {
    // room_a is taken from A before it is rewritten, so this erases the signature where B
    // currently starts.
    write(room_a(), erased);
    write(kDemoAddress, erased);
  } else if (slot == 'B' && !demo_inside_a) {
    write(kDemoAddress, erased);
  }
}

void Card::put_piece(Slot slot, Format f, int count, std::string_view title,
                     const std::vector<std::string>& records) {
  // Must run before address_of: B's address depends on the A already on the card.
  remove_after(slot);
  const std::size_t at = address_of(slot);
  // The count is kept to five digits and zero-padded: 42 becomes "00042".
  std::string digits = std::to_string(count % 100000);
  digits.insert(0, 5 - digits.size(), '0');
  std::string data(signature(f));
  data += digits;
  // Records beyond those supplied are filled with sample_record.
  for (int i = 0; i < count; ++i)
    data += static_cast<std::size_t>(i) < records.size() ? records[static_cast<std::size_t>(i)]
                                                         : sample_record(f, i);
  write(at, data);
  if (slot != 'D' && !title.empty()) set_title(slot, title);
}

Card Card::load(const std::filesystem::path& p) {
  // No card is larger than the size of code 9: a larger file is refused before it is read.
  const std::string data = read_regular_file(p, size_for_code(9), "Impossible de lire la carte : ");
  return from_image(data, utf8_from_path(p));
}

Card Card::from_image(std::string_view image, const std::string& name) {
  // The image length must equal one of the nine card sizes exactly.
  const int code = size_code_of_length(image.size());
  if (code == 0)
    throw std::runtime_error("Le fichier " + name + " n'a pas la taille d'une carte (" +
                             std::to_string(image.size()) + " octets)");
  Card c(code);
  c.write(0, image);
  return c;
}

void Card::save(const std::filesystem::path& p) const {
  // A read-only card file stays as it is: the rename below would replace it.
  if (is_read_only_file(p))
    throw std::runtime_error("Impossible d'écrire la carte : " + utf8_from_path(p) +
                             " (fichier en lecture seule)");
  std::filesystem::path tmp = p;
  tmp += ".tmp";
  {
    // The image goes to a ".tmp" file first and replaces the card file only by the rename below,
    // after the stream has closed at the end of this block.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("Impossible d'écrire la carte : " + utf8_from_path(p));
    out.write(reinterpret_cast<const char*>(bytes_.data()),
              static_cast<std::streamsize>(bytes_.size()));
    if (!out) throw std::runtime_error("Impossible d'écrire la carte : " + utf8_from_path(p));
  }
  std::error_code ec;
  std::filesystem::rename(tmp, p, ec);
  if (ec) throw std::runtime_error("Impossible d'écrire la carte : " + utf8_from_path(p));
}

}  // namespace solmir::board::virt
