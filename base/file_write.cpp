/*
 * Writes a file whole through a sibling ".part" file that is renamed over the target. A failed
 * write or rename removes the temporary and leaves the old file untouched, and a read-only target
 * is refused before anything is written.
 */
#include "base/file_write.h"

#include <fstream>
#include <system_error>

namespace solmir {

bool is_read_only_file(const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(st)) return false;
  return (st.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

bool write_whole_file(const std::filesystem::path& path, const std::string& bytes) {
  if (is_read_only_file(path)) return false;
  std::filesystem::path part = path;
  part += ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Tested after close, so that a failure to flush the last buffered bytes also counts as a
    // failed write.
    if (!out) {
      std::error_code ec;
      std::filesystem::remove(part, ec);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(part, path, ec);
  if (ec) {
    std::filesystem::remove(part, ec);
    return false;
  }
  return true;
}

}  // namespace solmir
