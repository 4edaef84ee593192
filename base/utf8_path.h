// Paths and the program's text. The program's texts are UTF-8 (the dialogs' answers, the
// messages, the log); std::filesystem::path's narrow constructor and string() use the
// system's code page instead on Windows (ANSI), which misnames "Frère Jacques.mid" there.
// Every text that becomes a path, and every path that becomes text, goes through these.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace solmir {

// The path named by UTF-8 text.
std::filesystem::path path_from_utf8(std::string_view text);

// The path as UTF-8 text, in the system's own form (backslashes on Windows).
std::string utf8_from_path(const std::filesystem::path& path);

}  // namespace solmir
