#include "cli/interrupt.h"

#include <atomic>
#include <csignal>
#include <cstdlib>

namespace solmir::cli::interrupt {
namespace {

// Touched by the handler: lock-free atomics only.
std::atomic<int> g_caught{0};
std::atomic<bool> g_at_question{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void on_signal(int sig) {
  if (g_at_question.load() || g_caught.load() != 0) std::_Exit(128 + sig);
  g_caught.store(sig);
  // Where the handler is reset on delivery (Windows), the second signal still comes here.
  std::signal(sig, on_signal);
}

}  // namespace

void catch_signals() {
  static const bool installed = [] {
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
#ifdef SIGHUP
    std::signal(SIGHUP, on_signal);
#endif
    return true;
  }();
  (void)installed;
}

int caught() {
  return g_caught.load();
}

int exit_status(int status) {
  const int sig = caught();
  return status != 0 && sig != 0 ? 128 + sig : status;
}

AtQuestion::AtQuestion() {
  g_at_question.store(true);
}

AtQuestion::~AtQuestion() {
  g_at_question.store(false);
}

}  // namespace solmir::cli::interrupt
