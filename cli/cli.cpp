/*
 * Shows the terminal's side of the Dialogs interface on standard error: messages and questions are
 * prefixed with "Solmir : " after trailing line ends are stripped. Answers are read from standard
 * input, unless --yes answers them or an interrupt already caught answers negatively. It also
 * reads a binary file, turning read failures into CLI errors.
 */
#include "cli/cli.h"

#include <cctype>
#include <iostream>

#include "base/file_read.h"
#include "cli/interrupt.h"

namespace solmir::cli {

void TerminalDialogs::message(const std::string& text) {
  std::string t = text;
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  std::cerr << "Solmir : " << t << std::endl;
}

bool TerminalDialogs::ask_ok_cancel(const std::string& text) {
  std::string t = text;
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  std::cerr << "Solmir : " << t << " (OK/a pour annuler) " << std::flush;
  // --yes echoes the answer it gives, so the transcript shows what was chosen.
  if (assume_yes) {
    std::cerr << "OK" << std::endl;
    return true;
  }
  if (interrupt::caught() != 0) {
    std::cerr << "a" << std::endl;
    return false;
  }
  std::string answer;
  // The AtQuestion guard lasts only while getline waits. The end of the input counts as OK here.
  if (interrupt::AtQuestion waiting; !std::getline(std::cin, answer)) {
    std::cerr << std::endl;
    return true;
  }
  // An empty answer is taken as 'o', so Enter confirms. For example, "Annuler" and "non" cancel,
  // while "oui" and "x" confirm.
  const char c =
      answer.empty() ? 'o' : static_cast<char>(std::tolower(static_cast<unsigned char>(answer[0])));
  return c != 'a' && c != 'n';
}

bool TerminalDialogs::ask_yes_no(const std::string& text) {
  std::string t = text;
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  std::cerr << "Solmir : " << t << " (o/N) " << std::flush;
  if (assume_yes) {
    std::cerr << "o" << std::endl;
    return true;
  }
  if (interrupt::caught() != 0) {
    std::cerr << "N" << std::endl;
    return false;
  }
  std::string answer;
  if (interrupt::AtQuestion waiting; !std::getline(std::cin, answer)) {
    std::cerr << std::endl;
    // Here the end of the input counts as No, the opposite of ask_ok_cancel.
    return false;
  }
  // Only a first letter o, O, y or Y means Yes, so an empty answer is No.
  return !answer.empty() &&
         (answer[0] == 'o' || answer[0] == 'O' || answer[0] == 'y' || answer[0] == 'Y');
}

std::string read_binary_file(const std::string& path) {
  try {
    return read_regular_file(path, kMidiFileLimit, "Impossible de lire le fichier : ");
  } catch (const FileReadFailure& e) {
    // Read failures leave the command with status 1 and the reader's message.
    throw CliError{e.what(), 1};
  }
}

}  // namespace solmir::cli
