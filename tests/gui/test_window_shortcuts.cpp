// The keyboard of the main window, from keys pressed in the real window: the shortcuts of the
// menus (Ctrl+O, Ctrl+Q, F1), the menu bar's mnemonics, and the window's own Alt shortcuts,
// which no mnemonic may take; a plain letter typed into the title stays a letter.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <set>

#include "app/window_state.h"
#include "board/link.h"
#include "board/programming.h"
#include "board/virtual/virtual_serial_port.h"
#include "tests/gui/gui_rig.h"
#include "ui/board_windows.h"
#include "ui/form_windows.h"

namespace solmir {
namespace {

using test::GuiRig;

// The window up, active, with the focus in the title box (a control that takes letters).
QLineEdit* focus_title(GuiRig& rig) {
  rig.window->show();
  QApplication::setActiveWindow(rig.window.get());
  auto* title = rig.find<QLineEdit>("Titre");
  title->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), title);
  return title;
}

TEST(WindowShortcuts, AltRFromTheTitleBox) {
  GuiRig rig;
  rig.start();
  rig.form->duree_action_totale = 600;
  QLineEdit* title = focus_title(rig);
  QTest::keyClick(title, Qt::Key_R, Qt::AltModifier);
  EXPECT_EQ(
      rig.dialogs.messages,
      std::vector<std::string>{"Durée d'action totale ramenée à 1 relais =  2.5 secondes\r\n"});
  QTest::keyClick(title, Qt::Key_R);
  EXPECT_EQ(rig.dialogs.messages.size(), 1u);
  EXPECT_EQ(rig.form->Titre.text(), "r");
}

TEST(WindowShortcuts, AltTStillReachesTheWindowBesideTheMnemonics) {
  GuiRig rig;
  rig.start();
  QLineEdit* title = focus_title(rig);
  const std::size_t before = rig.shown_messages().size();
  // No board: the title cannot be written, and the window says why.
  QTest::keyClick(title, Qt::Key_T, Qt::AltModifier);
  ASSERT_EQ(rig.shown_messages().size(), before + 1);
  EXPECT_EQ(rig.shown_messages().back(), board::kMsgNoLink);
  EXPECT_EQ(rig.form->Titre.text(), "");
}

TEST(WindowShortcuts, TheMenuBarsMnemonicsLeaveTheAltShortcutsAlone) {
  GuiRig rig;
  ui::MainWindow& w = rig.start();
  std::vector<std::string> letters;
  for (QAction* a : w.menuBar()->actions()) {
    const QKeySequence m = QKeySequence::mnemonic(a->text());
    ASSERT_FALSE(m.isEmpty()) << a->text().toStdString();
    letters.push_back(m.toString(QKeySequence::PortableText).toStdString());
  }
  EXPECT_EQ(letters, (std::vector<std::string>{"Alt+F", "Alt+O", "Alt+?"}));
  // Alt+R and Alt+T belong to the main window; Alt+Z, Alt+O and Alt+E to "Paramètres", a
  // window of its own, where the menu bar's Alt+O does not reach.
  for (const char* taken : {"Alt+R", "Alt+T", "Alt+Z", "Alt+E"})
    EXPECT_EQ(std::count(letters.begin(), letters.end(), taken), 0) << taken;
}

TEST(WindowShortcuts, AltFOpensTheFileMenu) {
  GuiRig rig;
  ui::MainWindow& w = rig.start();
  QLineEdit* title = focus_title(rig);
  QMenu* fichier = w.findChild<QMenu*>("Fichier");
  QTest::keyClick(title, Qt::Key_F, Qt::AltModifier);
  EXPECT_TRUE(fichier->isVisible());
  fichier->close();
  EXPECT_EQ(rig.form->Titre.text(), "");
}

TEST(WindowShortcuts, CtrlOOpensAMidiFileAndF1TheAboutBox) {
  GuiRig rig;
  ui::MainWindow& w = rig.start();
  QLineEdit* title = focus_title(rig);
  const std::string path = test::shared_midi("BeginnerCourse-04-ClairDeLaLune.mid").string();
  rig.dialogs.paths.push_back(path);
  QTest::keyClick(title, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(rig.dialogs.last_title.empty(), false);
  EXPECT_EQ(rig.form->chemin_midi, path);
  EXPECT_FALSE(rig.form->Liste1.empty());

  EXPECT_FALSE(w.form3_window()->isVisible());
  QTest::keyClick(rig.find<QLineEdit>("Titre"), Qt::Key_F1);
  EXPECT_TRUE(w.form3_window()->isVisible());
  EXPECT_TRUE(rig.form->form3.window.visible());
}

TEST(WindowShortcuts, CtrlQQuitsAsTheMenuDoesAndAsksDuringACardOperation) {
  GuiRig rig;
  ui::MainWindow& w = rig.start();
  QLineEdit* title = focus_title(rig);
  {
    ActivityScope programming(*rig.form, Activity::programming);
    QTest::keyClick(title, Qt::Key_Q, Qt::ControlModifier);  // answered No
    EXPECT_EQ(rig.dialogs.questions, std::vector<std::string>{board::kMsgQuitDuringOperation});
    EXPECT_FALSE(w.has_quit());
    EXPECT_TRUE(w.isVisible());
  }
  QTest::keyClick(title, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(w.has_quit());
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(rig.saved("largeur_fenetre"), "7815");
}

// In "Paramètres" Alt+O reads the odometer: the main window's "Outils" is not opened.
TEST(WindowShortcuts, AltOInTheParametersWindowIsTheOdometer) {
  GuiRig rig(
      [](EventLoop& loop) { return std::make_unique<board::virt::VirtualSerialPort>(loop); });
  ui::MainWindow& w = rig.start();
  auto& port = static_cast<board::virt::VirtualSerialPort&>(*rig.owned_serial);
  port.board().odometer() = 42;
  rig.find<QAction>("fenetre_params")->trigger();
  QWidget* params = w.form9_window();
  ASSERT_TRUE(params->isVisible());
  QApplication::setActiveWindow(params);
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus && focus->window() == params ? focus : params, Qt::Key_O, Qt::AltModifier);
  EXPECT_TRUE(w.form5_window()->isVisible());
  EXPECT_EQ(rig.form->form5.Text1.text(), "42");
  EXPECT_FALSE(w.findChild<QMenu*>("Programmation")->isVisible());
}

}  // namespace
}  // namespace solmir
