// The terminal on the platforms the command line runs on.
#include "cli/terminal.h"

#ifdef _WIN32
#include <io.h>
#include <stdio.h>
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>
#else
#include <unistd.h>
#endif

namespace solmir::cli {

bool stderr_is_terminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

std::vector<std::string> command_arguments(int argc, char** argv) {
#ifdef _WIN32
  // The messages are UTF-8: the console shows them as such.
  SetConsoleOutputCP(CP_UTF8);
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide) {
    std::vector<std::string> out;
    for (int i = 1; i < count; ++i) {
      const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
      std::string s(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
      if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, s.data(), n, nullptr, nullptr);
      if (!s.empty()) s.pop_back();  // the terminating zero
      out.push_back(std::move(s));
    }
    LocalFree(wide);
    return out;
  }
#endif
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace solmir::cli
