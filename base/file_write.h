// Writing a whole file so that a failed write leaves any file already there as it was.
#pragma once

#include <filesystem>
#include <string>

namespace solmir {

// Writes bytes through a sibling temporary file renamed over path. False when the file could
// not be written (nothing is left behind then), and for a read-only file, which a rename would
// otherwise replace.
bool write_whole_file(const std::filesystem::path& path, const std::string& bytes);

// Whether path is an existing file whose permissions forbid writing it (no write bit for its
// owner; the read-only attribute on Windows), whoever runs the program.
bool is_read_only_file(const std::filesystem::path& path);

}  // namespace solmir
