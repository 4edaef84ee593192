/*
 * Runs each user command so that any failure ends as a line in the service messages rather than an
 * exception in Qt's event loop, and clears the dialogs' busy state once the outermost command is
 * over.
 */
#include "ui/command_guard.h"

#include <QtGlobal>
#include <exception>

#include "app/form1.h"
#include "base/failure.h"

namespace solmir::ui {

namespace {

constexpr const char* kStopped = "La commande « %s » s'est arrêtée : ";
constexpr const char* kUnexpected = "Erreur inattendue pendant « %s » : ";
constexpr const char* kUnknown = "Erreur inattendue pendant « %s »";

std::string with(const char* pattern, const std::string& what) {
  std::string s = pattern;
  // Replaces the first "%s", which each pattern here holds: (kStopped, "Clavier") gives "La
  // commande « Clavier » s'est arrêtée : ".
  s.replace(s.find("%s"), 2, what);
  return s;
}

}  // namespace

void CommandGuard::report(const std::string& message) {
  try {
    form_.append_message(message);
  } catch (const std::exception& e) {
    // The service messages themselves failed: the message goes to the terminal, and the
    // window stays usable.
    qWarning("%s (%s)", message.c_str(), e.what());
  }
}

void CommandGuard::run(const std::string& what, const std::function<void()>& command) {
  ++depth_;
  try {
    command();
  } catch (const RunFailure& e) {
    report(with(kStopped, what) + e.what());
  } catch (const std::exception& e) {
    report(with(kUnexpected, what) + e.what());
  } catch (...) {
    report(with(kUnknown, what));
  }
  // Commands can run inside others; only the outermost, back at depth zero, clears the busy state,
  // and the count drops even after a caught failure.
  if (--depth_ == 0) {
    try {
      form_.ports.dialogs.set_busy(false);
    } catch (const std::exception& e) {
      report(with(kUnexpected, what) + e.what());
    }
  }
}

}  // namespace solmir::ui
