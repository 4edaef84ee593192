/*
 * Converts between UTF-8 text and std::filesystem::path through std::u8string, never through the
 * narrow code page.
 */
#include "base/utf8_path.h"

namespace solmir {

std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8_from_path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace solmir
