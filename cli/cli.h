// solmir-cli: the main road without a window. Standard output carries only the data asked
// for; messages go to standard error; the exit status is 0 on success.
#pragma once

#include <string>

#include "base/ports.h"
#include "cli/cli_error.h"
#include "cli/option_set.h"
#include "cli/prepare_options.h"

namespace solmir::cli {

// Message boxes on the terminal; questions answered there, or Yes by --yes.
class TerminalDialogs : public Dialogs {
 public:
  void message(const std::string& text) override;
  bool ask_yes_no(const std::string& text) override;
  // OK unless the answer is "a" (annuler) or "n"; --yes, an empty answer and the end of the
  // input are OK.
  bool ask_ok_cancel(const std::string& text) override;
  // The command line names its files in its options: no file is asked.
  std::string open_file(const std::string&, const std::string&, const std::string&) override {
    return {};
  }
  std::string save_file(const std::string&, const std::string&, const std::string&,
                        const std::string&) override {
    return {};
  }
  void set_busy(bool) override {}
  bool assume_yes = false;
};

std::string read_binary_file(const std::string& path);

}  // namespace solmir::cli
