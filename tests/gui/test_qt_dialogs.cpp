// The Qt message boxes, file dialogs and busy pointer of the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>

#include "qtport/qt_environment.h"
#include "tests/support/fakes.h"
#include "ui/file_filters.h"
#include "ui/qt_dialogs.h"

namespace solmir::test {
namespace {

// Runs `answer` on the modal window the next call opens, once it is up.
void when_modal(std::function<void(QWidget*)> answer) {
  // The timer has no parent: it polls every 10 ms and deletes itself with deleteLater on the first
  // tick after the answer has run, so one call of when_modal answers exactly one dialog.
  auto* timer = new QTimer;
  timer->setInterval(10);
  // Shared by every tick of the timer: done is set once the answer has run, and widget is a
  // QPointer, so it reads null if the dialog has been destroyed since.
  struct Answered {
    bool done = false;
    QPointer<QWidget> widget;
  };
  auto answered = std::make_shared<Answered>();
  // A dialog may run events while it shows itself, before its own loop: answered then, it
  // would close before that loop starts and the loop would wait for ever. It is answered
  // only from within its loop.
  const int level = QThread::currentThread()->loopLevel();
  QObject::connect(timer, &QTimer::timeout, [timer, answer, answered, level] {
    // The tick after the answer only cleans up; it never answers a second dialog.
    if (answered->done) {
      // An answer that left its dialog open (a failed check) must not leave the test waiting
      // for ever: the dialog is turned down and the failure stays the test's.
      QWidget* w = answered->widget.data();
      // The dialog is still up only if the answered widget is still the active modal one; a dialog
      // that closed normally fails this test and nothing is reported.
      if (w && w == QApplication::activeModalWidget()) {
        ADD_FAILURE() << "the dialog was left open";
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
      }
      timer->stop();
      timer->deleteLater();
      return;
    }
    // Ticks that arrive while the dialog is still showing itself, at the caller's level, are
    // skipped.
    if (QThread::currentThread()->loopLevel() <= level) return;
    if (QWidget* w = QApplication::activeModalWidget()) {
      answered->done = true;
      answered->widget = w;
      answer(w);
    }
  });
  timer->start();
}

// The Qt filter expected for a MIDI file: each of the two extensions is listed in lower, upper and
// capitalised case.
constexpr const char* kMidi = "Fichiers MIDI (*.mid *.MID *.Mid *.midi *.MIDI *.Midi)";

// Each case is a filter string of the program, made of description|pattern pairs, with the Qt
// filter list and the default suffix expected from it. For example, "Midi|*.MID;*.midi|" gives a
// suffix of "MID" from its first pattern, "*.*" becomes "*", an empty pattern becomes "(*)", and a
// pattern that is not a plain extension, such as "t?b*.txt", is kept as written.
TEST(FileFilters, TheProgramsFiltersBecomeQtFilters) {
  const struct {
    const char* filters;
    QStringList qt;
    const char* suffix;
  } cases[] = {
      // Names in any case, and every name for "Tous".
      {"Fichiers (*.mid)|*.mid|Tous (*.*)|*.*|", {kMidi, "Tous (*)"}, "mid"},
      {"Name (*.mid)|*.mid|Tous (*.*)|*.*|",
       {"Name (*.mid *.MID *.Mid *.midi *.MIDI *.Midi)", "Tous (*)"},
       "mid"},
      {"Midi|*.MID;*.midi|", {"Midi (*.mid *.MID *.Mid *.midi *.MIDI *.Midi)"}, "MID"},
      {"Ordre des sorties (*.sor)|*.sor", {"Ordre des sorties (*.sor *.SOR *.Sor)"}, "sor"},
      {"Tous (*.*)|*.*|", {"Tous (*)"}, ""},
      {"Tables|t?b*.txt|", {"Tables (t?b*.txt)"}, ""},
      {"Sans motif||", {"Sans motif (*)"}, ""},
      {"", {}, ""},
  };
  for (const auto& c : cases) {
    // Streaming the filter string into the failure message names the case that failed.
    EXPECT_EQ(ui::qt_filters(c.filters), c.qt) << c.filters;
    EXPECT_EQ(ui::default_suffix(c.filters), QString(c.suffix)) << c.filters;
  }
}

TEST(QtDialogs, AMessageBoxIsTitledSolmirWithOkOnly) {
  ui::QtDialogs dialogs;
  QString title, text;
  int buttons = 0;
  when_modal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    buttons = static_cast<int>(box->buttons().size());
    box->button(QMessageBox::Ok)->click();
  });
  // message blocks until the Ok click from when_modal, so when_modal must be set up before the
  // call. The trailing "\r\n" does not reach the box's text.
  dialogs.message("Carte muette ou absente\r\n");
  EXPECT_EQ(title, "Solmir");
  EXPECT_EQ(text, "Carte muette ou absente");
  EXPECT_EQ(buttons, 1);
}

TEST(QtDialogs, AQuestionIsYesOrNoWithNoAsTheDefault) {
  const struct {
    int key;  // 0: click Yes
    bool answer;
  } cases[] = {{Qt::Key_Return, false}, {Qt::Key_Escape, false}, {0, true}};
  for (const auto& c : cases) {
    // Each case gets new dialogs and its own when_modal, because each timer answers only one box.
    ui::QtDialogs dialogs;
    QString no_text, title;
    bool no_is_default = false;
    when_modal([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      title = box->windowTitle();
      no_is_default = box->defaultButton() == box->button(QMessageBox::No);
      no_text = box->button(QMessageBox::No)->text();
      if (c.key) {
        QTest::keyClick(box, static_cast<Qt::Key>(c.key));
      } else {
        box->button(QMessageBox::Yes)->click();
      }
    });
    EXPECT_EQ(dialogs.ask_yes_no("Effacer la carte ?\r\n"), c.answer) << c.key;
    EXPECT_EQ(title, "Solmir");
    EXPECT_TRUE(no_is_default);
    EXPECT_EQ(no_text, "Non");
  }
}

TEST(QtDialogs, AnOkCancelBoxHasOkAsTheDefaultAndEscapeCancels) {
  const struct {
    int key;  // 0: click Annuler
    bool answer;
  } cases[] = {{Qt::Key_Return, true}, {Qt::Key_Escape, false}, {0, false}};
  for (const auto& c : cases) {
    ui::QtDialogs dialogs;
    QString cancel_text, title;
    bool ok_is_default = false;
    when_modal([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      title = box->windowTitle();
      ok_is_default = box->defaultButton() == box->button(QMessageBox::Ok);
      cancel_text = box->button(QMessageBox::Cancel)->text();
      if (c.key) {
        QTest::keyClick(box, static_cast<Qt::Key>(c.key));
      } else {
        box->button(QMessageBox::Cancel)->click();
      }
    });
    EXPECT_EQ(dialogs.ask_ok_cancel("Insérer la carte cible dans le lecteur"), c.answer) << c.key;
    EXPECT_EQ(title, "Solmir");
    EXPECT_TRUE(ok_is_default);
    EXPECT_EQ(cancel_text, "Annuler");
  }
}

// Three MIDI names in different cases and one text file: the MIDI filter must list the three and
// leave out notes.txt.
TEST(QtDialogs, TheOpenDialogShowsTheFiltersAndTheStartFolder) {
  TempDir dir;
  write_file(dir.path() / "air.mid", "MThd");
  write_file(dir.path() / "VALSE.MID", "MThd");
  write_file(dir.path() / "Polka.midi", "MThd");
  write_file(dir.path() / "notes.txt", "");
  ui::QtDialogs dialogs;
  QStringList filters;
  QString selected, folder, title;
  QStringList listed;
  when_modal([&](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(d, nullptr);
    filters = d->nameFilters();
    selected = d->selectedNameFilter();
    folder = d->directory().absolutePath();
    title = d->windowTitle();
    // The files the MIDI filter lists, whatever the case of their names.
    // (The dialog is always answered, whatever is found: a check that returned early would
    // leave it waiting.)
    auto* view = d->findChild<QListView*>("listView");
    if (view) {
      // The listing fills in after the dialog is up, so the test waits up to 5 seconds for the
      // three rows before reading them.
      const bool found =
          QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= 3; }, 5000);
      EXPECT_TRUE(found);
      for (int i = 0; i < view->model()->rowCount(view->rootIndex()); ++i)
        listed << view->model()->index(i, 0, view->rootIndex()).data().toString();
    }
    // The selected file is what open_file returns once the dialog is accepted.
    d->selectFile(qt::from_path(dir.path() / "air.mid"));
    static_cast<QDialog*>(d)->accept();
  });
  const std::string chosen = dialogs.open_file(
      "Ouvrir fichier Midi", "Fichiers (*.mid)|*.mid|Tous (*.*)|*.*|", dir.path().string());
  EXPECT_EQ(chosen, (dir.path() / "air.mid").string());
  EXPECT_EQ(filters, (QStringList{kMidi, "Tous (*)"}));
  EXPECT_EQ(selected, kMidi);
  listed.sort();
  EXPECT_EQ(listed, (QStringList{"Polka.midi", "VALSE.MID", "air.mid"}));
  EXPECT_EQ(folder, qt::from_path(dir.path()));
  EXPECT_EQ(title, "Ouvrir fichier Midi");
}

TEST(QtDialogs, ACancelledDialogGivesNoPath) {
  ui::QtDialogs dialogs;
  // A rejected dialog makes open_file return an empty string.
  when_modal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(dialogs.open_file("Ouvrir fichier Midi", "Tous (*.*)|*.*|", ""), "");
}

TEST(QtDialogs, TheSaveDialogProposesTheNameAndAddsTheExtension) {
  TempDir dir;
  ui::QtDialogs dialogs;
  QString proposed;
  when_modal([&](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(d, nullptr);
    auto* name = d->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    proposed = name->text();
    // A name typed without an extension: save_file adds ".mid", the default suffix of the first
    // filter, so the result ends in musette.mid.
    name->setText("musette");
    static_cast<QDialog*>(d)->accept();
  });
  const std::string chosen =
      dialogs.save_file("Sauver fichier Midi", "Fichiers (*.mid)|*.mid|Tous (*.*)|*.*|",
                        dir.path().string(), "valse.mid");
  EXPECT_EQ(proposed, "valse.mid");
  EXPECT_EQ(chosen, (dir.path() / "musette.mid").string());
}

TEST(QtDialogs, TheBusyPointerDoesNotStackAndGivesWayToBoxes) {
  ui::QtDialogs dialogs;
  // Two busy calls in a row still need only one set_busy(false) to clear the wait cursor (at 547),
  // so the pointer does not stack.
  dialogs.set_busy(true);
  dialogs.set_busy(true);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  bool normal_during_box = false;
  when_modal([&](QWidget* w) {
    // While the box is up the override cursor is gone; it comes back as the wait cursor once the
    // box is closed.
    normal_during_box = QApplication::overrideCursor() == nullptr;
    qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
  });
  dialogs.message("Programmation terminée");
  EXPECT_TRUE(normal_during_box);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  dialogs.set_busy(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Qt's own buttons in French under a French locale, left alone under another.
TEST(QtTranslations, QtsOwnTextsAreFrenchUnderAFrenchLocale) {
  // No translator is installed under a German locale, and Qt's own text stays "Cancel".
  EXPECT_EQ(ui::install_qt_translations(QLocale(QLocale::German, QLocale::Germany)), nullptr);
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
  QTranslator* fr = ui::install_qt_translations(QLocale(QLocale::French, QLocale::Canada));
  ASSERT_NE(fr, nullptr) << "qt6-translations-l10n manque (scripts/install-deps.sh)";
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Annuler");
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), "&Nom de fichier :");
  // The French translator is removed and deleted, so the tests that run after this one see Qt's
  // untranslated texts.
  QCoreApplication::removeTranslator(fr);
  delete fr;
}

}  // namespace
}  // namespace solmir::test
