// Handing a command over to the whole command line, on each platform.
#include <csignal>
#include <cstdio>
#include <iostream>

#include "cli/forward.h"

#ifdef _WIN32
#include <process.h>
#include <windows.h>

#include "base/text.h"
#else
#include <unistd.h>
#endif

namespace solmir::cli {

std::filesystem::path whole_program(const std::filesystem::path& argv0) {
#ifdef _WIN32
  const char* name = "solmir-cli-qt.exe";
#else
  const char* name = "solmir-cli-qt";
#endif
  // This program's own file: argv[0] has no folder when it was found on the PATH.
  std::filesystem::path self = argv0;
#ifdef __linux__
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && !exe.empty()) self = exe;
#endif
  const std::filesystem::path dir = self.parent_path();
  // Beside it in a build folder; in the program's library folder once installed.
  for (const std::filesystem::path& p : {dir / name, dir / ".." / "lib" / "solmir" / name}) {
    std::error_code e;
    if (std::filesystem::is_regular_file(p, e)) return p;
  }
  return dir.empty() ? std::filesystem::path(name) : dir / name;
}

int forward_to(const std::filesystem::path& program, const std::vector<std::string>& args) {
  std::fflush(stdout);
  std::cout.flush();
#ifdef _WIN32
  // The arguments are UTF-8 (command_arguments): they go on in UTF-16, each quoted, for the
  // C runtime joins them with blanks into one command line that the other program splits
  // again.
  const auto wide = [](const std::string& s) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(n > 0 ? static_cast<std::size_t>(n) : 0, L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
  };
  std::vector<std::wstring> all;
  all.push_back(L"\"" + program.wstring() + L"\"");
  for (const std::string& a : args) all.push_back(wide(windows_command_word(a)));
  std::vector<const wchar_t*> argv;
  for (const std::wstring& a : all) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  // Ctrl-C reaches every program of the console: the other one stops its exchange cleanly
  // and says so; this one waits for it and gives its status.
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGBREAK, SIG_IGN);
  const intptr_t status = _wspawnv(_P_WAIT, program.wstring().c_str(), argv.data());
  if (status >= 0) return static_cast<int>(status);
#else
  std::vector<std::string> all;
  all.push_back(program.string());
  all.insert(all.end(), args.begin(), args.end());
  std::vector<const char*> argv;
  for (const std::string& a : all) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  execv(all[0].c_str(), const_cast<char* const*>(argv.data()));
#endif
  std::cerr << "Impossible de lancer " << program.string() << std::endl;
  return 1;
}

}  // namespace solmir::cli
