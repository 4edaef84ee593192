// What the command line asks of the terminal it runs in (terminal_platform.cpp).
#pragma once

#include <string>
#include <vector>

namespace solmir::cli {

// Whether standard error is a terminal (a progress bar is drawn there, else progress lines).
bool stderr_is_terminal();

// The arguments after the program's name, in UTF-8 whatever the system's code page (on
// Windows a narrow argv holds only the characters of the ANSI code page: a file named
// "Été.mid" or "日本の歌.mid" would not be found). Also has the console show UTF-8 output.
std::vector<std::string> command_arguments(int argc, char** argv);

}  // namespace solmir::cli
