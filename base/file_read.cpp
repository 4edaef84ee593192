/*
 * Reads a whole regular file into a string under a byte limit, and turns each way that can fail
 * into a FileReadFailure with a problem kind and a message. The path's status is checked first,
 * then its size against the limit, then the bytes are read. A file that grew after its size was
 * taken is read on, but only up to the limit.
 */
#include "base/file_read.h"
#include "base/utf8_path.h"

#include <fstream>

namespace solmir {

namespace {

// Example: 1048576 gives "1 Mio", 2048 gives "2 Kio", and 1500 stays "1500 octets" because it is
// no whole number of Kio.
std::string size_text(std::uintmax_t bytes) {
  if (bytes >= (std::uintmax_t{1} << 20) && bytes % (std::uintmax_t{1} << 20) == 0)
    return std::to_string(bytes >> 20) + " Mio";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " Kio";
  return std::to_string(bytes) + " octets";
}

}  // namespace

std::string file_too_large_message(const std::filesystem::path& path, std::uintmax_t limit) {
  return "Fichier trop volumineux (plus de " + size_text(limit) + ") : " + utf8_from_path(path);
}

std::string read_regular_file(const std::filesystem::path& path, std::uintmax_t limit,
                              const std::string& unreadable_prefix) {
  std::error_code ec;
  const auto st = std::filesystem::status(path, ec);
  // Tested before ec, which may also be set for a missing path, so that a missing file keeps its
  // own problem kind; lit_fichier_ini says nothing for that kind.
  if (st.type() == std::filesystem::file_type::not_found)
    throw FileReadFailure(FileReadProblem::missing, unreadable_prefix + utf8_from_path(path));
  if (ec)
    throw FileReadFailure(FileReadProblem::unreadable, unreadable_prefix + utf8_from_path(path));
  if (st.type() != std::filesystem::file_type::regular)
    throw FileReadFailure(FileReadProblem::not_regular,
                          "Ce n'est pas un fichier ordinaire (dossier, tube ou périphérique) : " +
                              utf8_from_path(path));
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec)
    throw FileReadFailure(FileReadProblem::unreadable, unreadable_prefix + utf8_from_path(path));
  if (size > limit)
    throw FileReadFailure(FileReadProblem::too_large, file_too_large_message(path, limit));
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw FileReadFailure(FileReadProblem::unreadable, unreadable_prefix + utf8_from_path(path));
  // The file may change while it is read: never more than the limit, whatever its size now.
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  if (in.bad())
    throw FileReadFailure(FileReadProblem::unreadable, unreadable_prefix + utf8_from_path(path));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  // The tail is read only when the measured size came in full and there is room left below the
  // limit. A file already at the limit is returned as its first size bytes.
  if (in.gcount() == static_cast<std::streamsize>(size) && size < limit) {
    // Whatever grew since the size was taken, up to the limit.
    char more[4096];
    while (in.read(more, sizeof more), in.gcount() > 0) {
      // Example: with a limit of 300, 290 bytes already read and 20 more arriving, 310 is over
      // 300, so the whole read fails as too large rather than being cut short.
      if (bytes.size() + static_cast<std::size_t>(in.gcount()) > limit)
        throw FileReadFailure(FileReadProblem::too_large, file_too_large_message(path, limit));
      bytes.append(more, static_cast<std::size_t>(in.gcount()));
    }
  }
  return bytes;
}

}  // namespace solmir
