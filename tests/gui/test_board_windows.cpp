// The reader board's windows on the real widgets, with the virtual board behind the link: the
// parameter dialog, the odometer, the EEPROM utility and the firmware upload's menu entries.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "board/virtual/virtual_serial_port.h"
#include "tests/gui/gui_rig.h"
#include "ui/board_windows.h"

namespace solmir::test {
namespace {

using board::virt::VirtualSerialPort;

struct BoardGuiRig {
  // Builds the rig with a factory that gives it a VirtualSerialPort on the rig's own event loop,
  // then starts it, so each test begins with the main window up and a board behind the link.
  BoardGuiRig() : rig([](EventLoop& loop) { return std::make_unique<VirtualSerialPort>(loop); }) {
    rig.start();
  }
  // The static_cast holds only because the constructor's factory made the owned port a
  // VirtualSerialPort; tests use it to set the board's state before a window reads it and to check
  // what a window sent.
  VirtualSerialPort& port() { return static_cast<VirtualSerialPort&>(*rig.owned_serial); }
  ui::MainWindow& window() { return *rig.window; }
  Form1& form() { return *rig.form; }
  // Opens the dialog through the same menu action a user triggers, then returns the widget the
  // main window keeps for form9; callers check its visibility themselves.
  QWidget* open_params() {
    rig.find<QAction>("fenetre_params")->trigger();
    return window().form9_window();
  }
  // Looks a named child up in the given window; when it is missing, a nonfatal failure naming it
  // is recorded and null is returned, so tests that must stop there add their own ASSERT.
  template <class T>
  T* in(QWidget* dialog, const char* name) {
    T* w = GuiRig::find_in<T>(dialog, name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  GuiRig rig;
};

// Lets QString values be compared with std::string literals in the expectations.
std::string text(const QString& s) {
  return s.toStdString();
}

TEST(Form9Window, ShowsTheBoardsParametersInItsControls) {
  BoardGuiRig r;
  // The seven bytes are put on the board before the dialog opens, so every control below shows
  // what opening the dialog read from the board.
  r.port().board().params() = {0x99, 0x07, 0x64, 0xFF, 0xFF, 0x55, 0xAA};
  QWidget* d = r.open_params();
  ASSERT_TRUE(d->isVisible());
  // With the board's default version letter the title carries 7.0; a board set to 'm' gives 6.2
  // instead.
  EXPECT_EQ(text(d->windowTitle()), "Paramétrage de la carte arduino (v 7.0)");
  std::vector<std::string> frames;
  for (const char* name : {"Frame1", "Frame2", "Frame3", "Frame4", "Frame5"})
    frames.push_back(text(r.in<QGroupBox>(d, name)->title()));
  EXPECT_EQ(frames, (std::vector<std::string>{"Capteur de vitesse", "Commande des relais",
                                              "Commandes émises", "Midi", "Synchro radio"}));
  auto* s1 = r.in<QCheckBox>(d, "Check5");
  EXPECT_EQ(text(s1->text()), "S1");
  EXPECT_EQ(text(s1->toolTip()), "Prise en compte de tous les fronts de la première broche");
  EXPECT_FALSE(s1->isChecked());
  EXPECT_EQ(text(r.in<QLineEdit>(d, "Text1")->text()), "8");
  // Three table entries exist, and the current one comes from the parameters, not from the last
  // item.
  auto* order = r.in<QComboBox>(d, "Combo1");
  ASSERT_EQ(order->count(), 3);
  EXPECT_EQ(text(order->itemText(2)), "Table 42-45");
  EXPECT_EQ(text(order->currentText()), "Table 29-32");
  EXPECT_EQ(text(r.in<QComboBox>(d, "Combo4")->currentText()), "TX");
  EXPECT_EQ(text(r.in<QComboBox>(d, "Combo2")->currentText()), "Défaut");
  EXPECT_TRUE(r.in<QCheckBox>(d, "Check1")->isChecked());
  EXPECT_FALSE(r.in<QCheckBox>(d, "Check2")->isChecked());
  EXPECT_EQ(text(r.in<QCheckBox>(d, "Check3")->text()), "Note-filler 42");
  auto* ok = r.in<QPushButton>(d, "Valider");
  EXPECT_EQ(text(ok->text()), "OK");
  EXPECT_EQ(text(ok->toolTip()), "Envoi des paramètres vers la carte arduino");
  // Labels are checked with isVisible on the shown dialog, so a label hidden by its layout or its
  // parent fails too.
  for (const char* name : {"Image1", "Label_S1", "Label_S2", "Label1", "Label2", "Label3"})
    EXPECT_TRUE(r.in<QLabel>(d, name)->isVisible()) << name;
}

TEST(Form9Window, WhatTheUserChangesIsSentOnOk) {
  BoardGuiRig r;
  QWidget* d = r.open_params();
  auto* period = r.in<QLineEdit>(d, "Text1");
  period->setFocus();
  // keyClicks adds the digit to the field's text; the edit alone is enough to change both pin
  // boxes before OK is pressed.
  QTest::keyClicks(period, "4");
  // Typing a period unticks the pins.
  EXPECT_FALSE(r.in<QCheckBox>(d, "Check5")->isChecked());
  EXPECT_FALSE(r.in<QCheckBox>(d, "Check6")->isChecked());
  r.in<QCheckBox>(d, "Check3")->click();
  auto* out = r.in<QComboBox>(d, "Combo4");
  // Emitting activated runs the dialog's handler as a user's pick of index 1 would; the next check
  // shows which entry it leaves current.
  emit out->activated(1);
  EXPECT_EQ(text(out->currentText()), "TX");
  r.in<QPushButton>(d, "Valider")->click();
  // The whole array is compared, so a byte changed or left unsent by mistake fails here as well.
  EXPECT_EQ(r.port().board().params(),
            (std::array<std::uint8_t, 7>{0x99, 0x03, 0xFF, 0xFF, 0x00, 0xFF, 0xAA}));
  // Only the last four messages are checked: the three the exchange reports, then the status line
  // shown when the dialog closes.
  const auto shown = r.rig.shown_messages();
  // Everything was taken: the dialog closes, and its closing says so.
  EXPECT_EQ(std::vector<std::string>(shown.end() - 4, shown.end()),
            (std::vector<std::string>{"Programmation du capteur de vitesse",
                                      "Activation note filler midi 42 notes", "Sortie midi sur TX",
                                      "Sélectionner un fichier midi ou une opération carte"}));
  EXPECT_FALSE(d->isVisible());
  // The OK button is enabled again after the exchange, so the dialog works when it is opened once
  // more.
  EXPECT_TRUE(r.in<QPushButton>(d, "Valider")->isEnabled());
}

TEST(Form9Window, ACancelledTableChoiceShowsTheEntryBefore) {
  BoardGuiRig r;
  QWidget* d = r.open_params();
  auto* order = r.in<QComboBox>(d, "Combo1");
  // Index 2 asks for a table file with the .sor filter; the rig's dialogs return no file here, and
  // the combo goes back to the entry it showed before.
  emit order->activated(2);
  EXPECT_EQ(r.rig.dialogs.last_filters, "Fichiers (*.sor)|*.sor|Tous (*.*)|*.*");
  EXPECT_EQ(text(order->currentText()), "Défaut");
}

TEST(Form9Window, AltOAndAltEOpenTheUtilitiesAndClosingSaysSo) {
  BoardGuiRig r;
  // The odometer value is set on the board first, so the odometer window must show what it read
  // from the board when it opened.
  r.port().board().odometer() = 200;
  QWidget* d = r.open_params();
  QApplication::setActiveWindow(d);
  // Sends keys to the focused widget when it belongs to the parameter dialog, otherwise to the
  // dialog itself, so the Alt shortcut reaches that dialog whatever holds the focus.
  auto first = [d] {
    QWidget* f = QApplication::focusWidget();
    return f && f->window() == d ? f : d;
  };
  QTest::keyClick(first(), Qt::Key_O, Qt::AltModifier);
  QWidget* odometer = r.window().form5_window();
  ASSERT_TRUE(odometer->isVisible());
  EXPECT_EQ(text(odometer->windowTitle()), "Odomètre");
  EXPECT_EQ(text(r.in<QLineEdit>(odometer, "Text1")->text()), "200");
  EXPECT_EQ(text(r.in<QLabel>(odometer, "Label1")->text()),
            "Nombre d'impulsions pour 5 cm de carton");
  // The odometer window became active when it opened; the parameter dialog is made active again
  // before Alt+E is sent to it.
  QApplication::setActiveWindow(d);
  QTest::keyClick(first(), Qt::Key_E, Qt::AltModifier);
  QWidget* eeprom = r.window().form6_window();
  ASSERT_TRUE(eeprom->isVisible());
  EXPECT_EQ(text(eeprom->windowTitle()), "Utilitaire EEPROM");
  // The EEPROM window reads the byte at its default address (77, as the Form5And6 test shows); the
  // board's untouched memory gives 255 there.
  EXPECT_EQ(text(r.in<QLineEdit>(eeprom, "value")->text()), "255");
  EXPECT_FALSE(r.in<QPushButton>(eeprom, "Command2")->isVisible());

  // Closing the widget goes back to the model: form9 is marked hidden and the status line returns
  // to kMsgSelect.
  d->close();
  EXPECT_FALSE(r.form().form9.window.visible());
  EXPECT_EQ(r.rig.shown_messages().back(), kMsgSelect);
}

// The reset, the odometer and the EEPROM utility have buttons beside their Alt shortcuts, and
// the dialog shows the firmware version the version check read.
TEST(Form9Window, ItsButtonsDoWhatItsShortcutsDoAndItShowsTheVersion) {
  BoardGuiRig r;
  // Letter 'm' is read as firmware 6.2, which the label shows next to the 7.0 Solmir expects.
  r.port().board().options().version_letter = 'm';
  r.port().board().odometer() = 31;
  r.port().board().eeprom()[77] = 12;
  r.port().board().params() = {0x99, 0x04, 0x44, 0x4F, 0x00, 0x77, 0xAA};
  QWidget* d = r.open_params();
  ASSERT_TRUE(d->isVisible());
  auto* version = r.in<QLabel>(d, "Version");
  EXPECT_TRUE(version->isVisible());
  EXPECT_EQ(text(version->text()), "Version du micrologiciel : 6.2 (Solmir attend 7.0)");
  // Each entry gives a button's object name, its caption and the shortcut text its tooltip must
  // contain.
  struct Shown {
    const char* name;
    const char* caption;
    const char* shortcut;
  };
  for (const Shown& b :
       {Shown{"Reinit", "Réinitialiser", "(Alt+Z)"}, Shown{"Odometre", "Odomètre...", "(Alt+O)"},
        Shown{"Eeprom", "EEPROM...", "(Alt+E)"}}) {
    auto* button = r.in<QPushButton>(d, b.name);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible()) << b.name;
    EXPECT_TRUE(button->isEnabled()) << b.name;
    EXPECT_EQ(text(button->text()), b.caption);
    EXPECT_NE(text(button->toolTip()).find(b.shortcut), std::string::npos) << b.name;
  }

  // The buttons open the same windows as the shortcuts, each filled from the board: 31 pulses, and
  // 12 at the default address 77.
  r.in<QPushButton>(d, "Odometre")->click();
  QWidget* odometer = r.window().form5_window();
  ASSERT_TRUE(odometer->isVisible());
  EXPECT_EQ(text(r.in<QLineEdit>(odometer, "Text1")->text()), "31");

  r.in<QPushButton>(d, "Eeprom")->click();
  QWidget* eeprom = r.window().form6_window();
  ASSERT_TRUE(eeprom->isVisible());
  EXPECT_EQ(text(r.in<QLineEdit>(eeprom, "value")->text()), "12");
  EXPECT_EQ(text(r.in<QPushButton>(eeprom, "Command1")->text()), "Lire");
  EXPECT_EQ(text(r.in<QPushButton>(eeprom, "Command3")->text()), "Écrire");

  // The reset asks first, No by default: nothing is sent.
  const std::size_t before = r.port().board().lines().size();
  // No answer is queued, so the rig's question is answered No: the question is asked once and the
  // board receives no line.
  r.in<QPushButton>(d, "Reinit")->click();
  EXPECT_EQ(r.rig.dialogs.questions, std::vector<std::string>{board::kAskReinit});
  EXPECT_EQ(r.port().board().lines().size(), before);
  // Yes: the board is reset and the dialog shows what it holds now.
  r.rig.dialogs.answers.push_back(true);
  // With Yes queued, the reset is sent, and the controls are filled again from the board's new
  // parameters, which is why Combo4 shows D9 and no longer TX.
  r.in<QPushButton>(d, "Reinit")->click();
  EXPECT_EQ(r.port().board().params(),
            (std::array<std::uint8_t, 7>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(text(r.in<QComboBox>(d, "Combo4")->currentText()), "D9");
  const auto shown = r.rig.shown_messages();
  // Counting the message shows the reset is reported once and not once per refresh of the dialog.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "Paramètres de l'Atmega réinitialisés"), 1);

  // Without the link they wait with OK.
  r.port().unplug();
  // wait_for_events(0) lets the rig's loop deliver the lost link, and processEvents lets the
  // widgets take their new enabled state before they are checked.
  r.rig.loop.wait_for_events(0);
  QApplication::processEvents();
  for (const char* name : {"Reinit", "Odometre", "Eeprom", "Valider"})
    EXPECT_FALSE(r.in<QPushButton>(d, name)->isEnabled()) << name;
}

TEST(Form9Window, ABoardThatDoesNotSayItsVersionIsShownSo) {
  BoardGuiRig r;
  // Letter 0 makes the board give no version answer: the title shows x.x and the label shows no
  // answer.
  r.port().board().options().version_letter = 0;
  QWidget* d = r.open_params();
  ASSERT_TRUE(d->isVisible());
  EXPECT_EQ(text(d->windowTitle()), "Paramétrage de la carte arduino (v x.x)");
  EXPECT_EQ(text(r.in<QLabel>(d, "Version")->text()), "Version du micrologiciel : pas de réponse");
  r.port().board().options().version_letter = 'n';
  // Opening again reads the version again and updates the same dialog widget d, which now shows
  // 7.0.
  r.open_params();
  EXPECT_EQ(text(r.in<QLabel>(d, "Version")->text()), "Version du micrologiciel : 7.0");
}

TEST(Form5And6Windows, ReadAndWriteThroughTheirButtons) {
  BoardGuiRig r;
  r.port().board().eeprom()[12] = 34;
  Form1& f = r.form();
  // Both windows are shown through their models, without going through the parameter dialog.
  f.form6.window.show();
  QWidget* eeprom = r.window().form6_window();
  auto* address = r.in<QLineEdit>(eeprom, "adress");
  EXPECT_EQ(text(address->text()), "77");
  address->selectAll();
  // selectAll makes the typed digits replace the default 77, so the read uses address 12.
  QTest::keyClicks(address, "12");
  r.in<QPushButton>(eeprom, "Command1")->click();
  auto* value = r.in<QLineEdit>(eeprom, "value");
  EXPECT_EQ(text(value->text()), "34");
  value->selectAll();
  QTest::keyClicks(value, "99");
  // Command3 writes the edited value to the address still in the address field, 12.
  r.in<QPushButton>(eeprom, "Command3")->click();
  EXPECT_EQ(r.port().board().eeprom()[12], 99);

  f.form5.window.show();
  QWidget* odometer = r.window().form5_window();
  auto* count = r.in<QLineEdit>(odometer, "Text1");
  count->selectAll();
  QTest::keyClicks(count, "30");
  auto* modifier = r.in<QPushButton>(odometer, "Command1");
  EXPECT_EQ(text(modifier->text()), "Modifier");
  // Modifier sends the typed count, and the board's odometer takes it.
  modifier->click();
  EXPECT_EQ(r.port().board().odometer(), 30);
}

TEST(FirmwareMenu, EntriesAndTheWindowDuringAnUpload) {
  BoardGuiRig r;
  std::vector<std::string> captions;
  for (const char* name : {"Prog_Uno", "Prog_Duemilanove", "Prog_Nano", "Prog_Nano_N"})
    captions.push_back(text(r.rig.find<QAction>(name)->text()));
  EXPECT_EQ(captions,
            (std::vector<std::string>{"Uno - Uno rev3", "Duemilanove", "Nano (ancien bootloader)",
                                      "Nano (nouveau bootloader 01-2018)"}));
  // A minimal hex file is written where the upload looks for it, so the upload has a file to send.
  write_file(r.rig.environment.program_ / "VELoR_uploader" / "Binaire" / "VELoR.cpp.hex",
             ":00000001FF\r\n");
  // Yes is queued for the confirmation the upload asks before it starts.
  r.rig.dialogs.answers.push_back(true);
  bool during = false;
  // The fake process runs this hook while the upload is running, so these checks see the window
  // mid-upload, with the menus, the port box and Infos_carte disabled.
  r.rig.processes.during = [&] {
    during = true;
    for (const char* name : {"Ouvre_midi", "fenetre_params", "Prog_Uno", "quitter"})
      EXPECT_FALSE(r.rig.find<QAction>(name)->isEnabled()) << name;
    EXPECT_FALSE(r.rig.find<QComboBox>("port")->isEnabled());
    EXPECT_FALSE(r.rig.find<QPushButton>("Infos_carte")->isEnabled());
  };
  r.rig.find<QAction>("Prog_Uno")->trigger();
  // during being true proves the hook ran and that its checks were made.
  EXPECT_TRUE(during);
  EXPECT_EQ(r.rig.shown_messages().back(), "Programmation de l'Atmega réussie");
  for (const char* name : {"Ouvre_midi", "fenetre_params", "Prog_Uno", "quitter"})
    EXPECT_TRUE(r.rig.find<QAction>(name)->isEnabled()) << name;
  EXPECT_TRUE(r.rig.find<QPushButton>("Infos_carte")->isEnabled());
}

// Every widget of the board's windows gets the room it asks for (also at 200 %).
TEST(Layout, TheBoardWindowsShowEverything) {
  BoardGuiRig r;
  r.open_params();
  Form1& f = r.form();
  f.form9.Text1.set_text("256");
  f.form5.window.show();
  f.form6.window.show();
  for (QWidget* top : {static_cast<QWidget*>(r.window().form9_window()),
                       static_cast<QWidget*>(r.window().form5_window()),
                       static_cast<QWidget*>(r.window().form6_window())}) {
    ASSERT_TRUE(top->isVisible());
    for (QWidget* w : top->findChildren<QWidget*>()) {
      // Widgets of other windows and widgets hidden inside this one are skipped; isVisibleTo
      // judges each one against its top window.
      if (w->window() != top || !w->isVisibleTo(top)) continue;
      const std::string name =
          top->objectName().toStdString() + "/" + w->objectName().toStdString();
      // Each widget must be at least as large as its minimum size hint and lie wholly inside its
      // parent, so no text is clipped and nothing is cut off.
      EXPECT_GE(w->width(), w->minimumSizeHint().width()) << name;
      EXPECT_GE(w->height(), w->minimumSizeHint().height()) << name;
      EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << name;
    }
  }
}

}  // namespace
}  // namespace solmir::test
