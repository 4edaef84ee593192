// Ctrl-C (SIGINT), SIGTERM and a closed terminal (SIGHUP, where the system has it) during a
// command that talks to a reader board. The first one is only noted: the board session sees it
// (DirectBoard polls it from the event loop) and asks the running exchange to stop, so the
// command ends through its own failure path, saying "Opération carte interrompue" and naming
// a piece left incomplete, the last bytes written leave, and a card in the process is written
// to its file. A second one ends the program at once. The road commands install nothing and
// keep the system's behaviour.
//
// Portable: std::signal and a lock-free atomic only (on Windows the C runtime raises SIGINT
// for Ctrl-C, on a thread of its own).
#pragma once

namespace solmir::cli::interrupt {

// Installs the handlers, once for the program.
void catch_signals();

// The number of the signal noted, 0 when none came.
int caught();

// The exit status of a command that ended with status: a failure after a signal is
// 128 + the signal's number (130 for Ctrl-C), as the shells report a program ended by it;
// a command that finished its work all the same keeps its 0.
int exit_status(int status);

// While a question waits for its answer on the terminal, a signal ends the program at once
// (nothing is on its way to a board then, and the read of the answer could not be left
// otherwise). A question asked after a signal is answered No at once.
class AtQuestion {
 public:
  AtQuestion();
  ~AtQuestion();
  AtQuestion(const AtQuestion&) = delete;
  AtQuestion& operator=(const AtQuestion&) = delete;
};

}  // namespace solmir::cli::interrupt
