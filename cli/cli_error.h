// How a command of solmir-cli ends early: its message goes to standard error and its status
// is the exit status (1 for a failure, 2 for a usage error).
#pragma once

#include <string>

namespace solmir::cli {

struct CliError {
  std::string message;
  int status = 1;
};

}  // namespace solmir::cli
