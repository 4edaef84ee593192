// The small windows of the main window: extra notes, pre-processing, About box, card
// information.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <functional>

#include "board/virtual/virtual_serial_port.h"
#include "tests/gui/gui_rig.h"
#include "ui/bindings.h"
#include "ui/form_windows.h"

namespace solmir::test {
namespace {

// Uses a virtual board because the extra-notes entry is a board menu that only a board on the link
// enables.
TEST(Form2Window, EditsGoToTheNoteBoxesAtOnceAndValiderSaves) {
  // "Notes optionnelles..." is a board menu: a board on the link enables it.
  GuiRig rig(
      [](EventLoop& loop) { return std::make_unique<board::virt::VirtualSerialPort>(loop); });
  ui::MainWindow& w = rig.start();
  Form1& f = *rig.form;
  // Set on the model before the dialog opens: Text2 edits note 31 and Text1 edits note 30, as the
  // label and the checks below show.
  f.note31.set_text("62");
  rig.find<QAction>("option32N")->trigger();
  QWidget* dialog = w.form2_window();
  ASSERT_TRUE(dialog->isVisible());
  EXPECT_EQ(text_of(dialog->windowTitle()), "Notes supplémentaires en 32 notes");
  auto* text1 = GuiRig::find_in<QLineEdit>(dialog, "Text1");
  EXPECT_EQ(text_of(GuiRig::find_in<QLineEdit>(dialog, "Text2")->text()), "62");
  EXPECT_EQ(text_of(GuiRig::find_in<QLabel>(dialog, "Label1")->text()), "Note 30");

  text1->selectAll();
  // Keystrokes reach the model's note box at once, before any Valider.
  QTest::keyClicks(text1, "61");
  EXPECT_EQ(f.note30.text(), "61");

  // Ticking "Marque" with neither 42 nor 32 notes selects 32 notes.
  auto* marque = GuiRig::find_in<QAbstractButton>(dialog, "Check1");
  EXPECT_EQ(text_of(marque->text()), "Marque");
  // With neither 42 nor 32 notes chosen, ticking Marque sets the main window's Option32 as well.
  marque->click();
  EXPECT_TRUE(f.Check_marque.value());
  EXPECT_TRUE(rig.find<QAbstractButton>("Option32")->isChecked());

  GuiRig::find_in<QPushButton>(dialog, "Valider")->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(f.options_validees);
  // table_notes counts from zero, so note 30 is at index 29.
  EXPECT_EQ(f.table_notes[29], 61);
  EXPECT_EQ(rig.saved("note30"), "61");
  EXPECT_EQ(rig.saved("Option32"), "1");
  EXPECT_TRUE(text1->isEnabled());
}

// The close box goes back to the model, so the next option32N_Click shows the dialog again.
TEST(Form2Window, ClosingTheWindowHidesItInTheModel) {
  GuiRig rig;
  ui::MainWindow& w = rig.start();
  rig.form->option32N_Click();
  ASSERT_TRUE(w.form2_window()->isVisible());
  w.form2_window()->close();
  EXPECT_FALSE(rig.form->form2.window.visible());
  rig.form->option32N_Click();
  EXPECT_TRUE(w.form2_window()->isVisible());
}

// Every dialog opens centred over the main window, as wide as its title needs, and on the
// screen even when the main window is at its edge.
TEST(SmallWindows, OpenCentredOverTheMainWindowWithTitlesThatFit) {
  GuiRig rig;
  ui::MainWindow& w = rig.start();
  Form1& f = *rig.form;
  const QRect area = w.screen()->availableGeometry();
  // The main window is centred in the screen's free area first, so a dialog centred over it has
  // room to stay on screen.
  w.move(area.left() + (area.width() - w.width()) / 2,
         area.top() + (area.height() - w.height()) / 2);
  QApplication::processEvents();
  // Fills the extra-notes dialog with its longest caption so its width check is the hardest one.
  f.fill_percussion();  // the longest caption of the extra-notes dialog
  // Each dialog widget is paired with the model call that opens it.
  const std::vector<std::pair<QWidget*, std::function<void()>>> dialogs = {
      {w.form2_window(), [&f] { f.option32N_Click(); }},
      {w.form3_window(), [&f] { f.apropos.click(); }},
      {w.form4_window(), [&f] { f.form4.window.show(); }},
      {w.form8_window(), [&f] { f.traite_midi_Click(); }},
  };
  for (const auto& [dialog, open] : dialogs) {
    const std::string name = dialog->objectName().toStdString();
    open();
    ASSERT_TRUE(dialog->isVisible()) << name;
    const QPoint centre = dialog->frameGeometry().center();
    // Three pixels of Manhattan distance allow for rounding when a size is odd.
    EXPECT_LE((centre - w.frameGeometry().center()).manhattanLength(), 3) << name;  // rounding
    QFont bold = dialog->font();
    bold.setBold(true);
    // The title is measured with the dialog's font made bold, and the dialog must be wider than
    // that text.
    EXPECT_GT(dialog->width(), QFontMetrics(bold).horizontalAdvance(dialog->windowTitle())) << name;
    dialog->hide();
  }
  // At the top left corner of the screen, the dialogs stay on it.
  w.move(area.topLeft());
  QApplication::processEvents();
  f.option32N_Click();
  // Centring over a window at the screen's corner would put part of the dialog off screen; its
  // whole frame must stay inside the free area.
  EXPECT_TRUE(area.contains(w.form2_window()->frameGeometry()));
}

// The values of the extra-notes dialog are checked when confirmed: a bad one is said in French,
// and the dialog stays open with nothing validated or saved.
TEST(Form2Window, ValiderRefusesAValueThatIsNoMidiNote) {
  // Out of range, negative, not a digit, decimal, empty, blank and too large for an int: each
  // value gets a fresh rig, so messages and saved values start empty.
  for (const char* bad : {"128", "-1", "12a", "1.5", "", " ", "99999999999"}) {
    GuiRig rig;
    ui::MainWindow& w = rig.start();
    Form1& f = *rig.form;
    f.option32N_Click();
    QWidget* dialog = w.form2_window();
    auto* field = GuiRig::find_in<QLineEdit>(dialog, "Text2");
    field->selectAll();
    // Delete after selectAll empties the field, so the bad text replaces the old one, and the
    // empty case stays empty.
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, bad);
    // The model must hold exactly the typed text, so the refusal comes from the check on Valider
    // and not from the field.
    ASSERT_EQ(f.note31.text(), bad);
    GuiRig::find_in<QPushButton>(dialog, "Valider")->click();
    ASSERT_EQ(rig.dialogs.messages.size(), 1u) << bad;
    EXPECT_EQ(rig.dialogs.messages[0],
              std::string("Note 31 : « ") + bad +
                  " » n'est pas un numéro de note midi. Entrer un nombre entier de 0 à 127 (0 : "
                  "pas de note).");
    EXPECT_TRUE(dialog->isVisible()) << bad;
    EXPECT_FALSE(f.options_validees) << bad;
    // Nothing was written under note31, because a refused Valider saves no value.
    EXPECT_EQ(rig.saved("note31"), "<absent>") << bad;
  }
  // Blanks around a number, 0 and 127 are taken.
  GuiRig rig;
  ui::MainWindow& w = rig.start();
  Form1& f = *rig.form;
  f.option32N_Click();
  // Set straight on the model: blanks around a number are accepted, and 127 is taken as the upper
  // end.
  f.form2.Text1.set_text(" 61 ");
  f.form2.Text2.set_text("127");
  GuiRig::find_in<QPushButton>(w.form2_window(), "Valider")->click();
  EXPECT_TRUE(rig.dialogs.messages.empty());
  EXPECT_FALSE(w.form2_window()->isVisible());
  EXPECT_EQ(f.table_notes[29], 61);
  EXPECT_EQ(f.table_notes[30], 127);
}

// Annuler, the close box and Escape leave the notes, the boxes and the scale as they were.
TEST(Form2Window, AnnulerLeavesEverythingAsItWas) {
  // The same checks run for the Annuler button and for Escape, each on a fresh rig.
  for (const char* how : {"Annuler", "Escape"}) {
    GuiRig rig;
    ui::MainWindow& w = rig.start();
    Form1& f = *rig.form;
    f.note31.set_text("62");
    // Builds the table from the current boxes, so it can be compared after the cancel.
    f.Def_notes_base();
    const NoteTable table = f.table_notes;
    f.option32N_Click();
    QWidget* dialog = w.form2_window();
    auto* text1 = GuiRig::find_in<QLineEdit>(dialog, "Text1");
    text1->selectAll();
    QTest::keyClicks(text1, "70");
    // With no scale chosen, Check1 also ticks the main window's 32 notes, as the ASSERT below
    // shows.
    GuiRig::find_in<QAbstractButton>(dialog, "Check1")->click();  // ticks 32 notes
    GuiRig::find_in<QAbstractButton>(dialog, "Check2")->click();
    ASSERT_EQ(f.note30.text(), "70");
    ASSERT_TRUE(f.Option32.value());
    if (std::string(how) == "Annuler") {
      auto* annuler = GuiRig::find_in<QPushButton>(dialog, "Annuler");
      EXPECT_EQ(text_of(annuler->text()), "Annuler");
      annuler->click();
    } else {
      // Escape is sent to the line edit and reaches the dialog, which closes as Annuler would.
      QTest::keyClick(text1, Qt::Key_Escape);
    }
    EXPECT_FALSE(dialog->isVisible()) << how;
    EXPECT_FALSE(f.form2.window.visible()) << how;
    // note30 returns to 0, the text it held before the dialog opened, even though 70 was typed
    // into it.
    EXPECT_EQ(f.note30.text(), "0") << how;
    EXPECT_EQ(f.note31.text(), "62") << how;
    EXPECT_FALSE(f.Check_marque.value()) << how;
    EXPECT_FALSE(f.Check_boucle.value()) << how;
    EXPECT_FALSE(f.Option32.value()) << how;
    EXPECT_FALSE(rig.find<QAbstractButton>("Option32")->isChecked()) << how;
    EXPECT_EQ(f.table_notes, table) << how;
    EXPECT_FALSE(f.options_validees) << how;
    EXPECT_EQ(rig.saved("note30"), "<absent>") << how;
  }
}

TEST(Form8Window, ThresholdsAreCopiedAtOnceAndValiderSaves) {
  GuiRig rig;
  // Saved before start, so the dialog shows the stored value when it opens.
  rig.save("separe_note", "3");
  ui::MainWindow& w = rig.start();
  rig.find<QAction>("traite_midi")->trigger();
  QWidget* dialog = w.form8_window();
  ASSERT_TRUE(dialog->isVisible());
  EXPECT_EQ(text_of(dialog->windowTitle()), "Pré-traitements midi");
  auto* separation = GuiRig::find_in<QLineEdit>(dialog, "Text1");
  auto* alignment = GuiRig::find_in<QLineEdit>(dialog, "Text2");
  EXPECT_EQ(text_of(separation->text()), "3");
  EXPECT_EQ(text_of(GuiRig::find_in<QLabel>(dialog, "Label1")->text()),
            "Écartement entre notes successives");
  EXPECT_EQ(text_of(GuiRig::find_in<QLabel>(dialog, "Label3")->text()),
            "Une unité = 1/240 s =  0.25 mm de carton                La valeur 0 supprime le "
            "traitement correspondant");
  alignment->selectAll();
  QTest::keyClicks(alignment, "4");
  // The typed threshold is copied into the model's aligne_note at once.
  EXPECT_EQ(rig.form->aligne_note.text(), "4");
  GuiRig::find_in<QPushButton>(dialog, "Valider")->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(rig.saved("aligne_note"), "4");
  // Valider saves both thresholds, including the one left unchanged.
  EXPECT_EQ(rig.saved("separe_note"), "3");
}

TEST(Form8Window, ValiderRefusesAThresholdOutOfRangeAndAnnulerPutsBackTheOldOnes) {
  GuiRig rig;
  rig.save("separe_note", "3");
  ui::MainWindow& w = rig.start();
  Form1& f = *rig.form;
  f.traite_midi_Click();
  QWidget* dialog = w.form8_window();
  auto* alignment = GuiRig::find_in<QLineEdit>(dialog, "Text2");
  // Too large, negative, comma decimal, letters and empty text are all refused with the same
  // message.
  for (const char* bad : {"1000", "-3", "2,5", "abc", ""}) {
    // Messages are cleared each round, so the size check counts only this Valider.
    rig.dialogs.messages.clear();
    alignment->selectAll();
    QTest::keyClick(alignment, Qt::Key_Delete);
    QTest::keyClicks(alignment, bad);
    ASSERT_EQ(f.aligne_note.text(), bad);
    GuiRig::find_in<QPushButton>(dialog, "Valider")->click();
    ASSERT_EQ(rig.dialogs.messages.size(), 1u) << bad;
    EXPECT_EQ(rig.dialogs.messages[0],
              std::string("Réalignement des débuts de notes : « ") + bad +
                  " » n'est pas un nombre de temps valide. Entrer un nombre entier de 0 à 999 (0 "
                  "supprime le traitement).");
    EXPECT_TRUE(dialog->isVisible()) << bad;
    EXPECT_EQ(rig.saved("aligne_note"), "<absent>") << bad;
  }
  auto* separation = GuiRig::find_in<QLineEdit>(dialog, "Text1");
  separation->selectAll();
  QTest::keyClicks(separation, "999");
  // Annuler puts back the values from before the dialog opened: 3 for separation, and 0 in place
  // of the last bad alignment text; the field shows 3 again.
  GuiRig::find_in<QPushButton>(dialog, "Annuler")->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(f.separe_note.text(), "3");
  EXPECT_EQ(f.aligne_note.text(), "0");
  EXPECT_EQ(text_of(separation->text()), "3");
  // Opened again: 999 and 0 are taken.
  f.traite_midi_Click();
  separation->selectAll();
  QTest::keyClicks(separation, "999");
  // 999 is the upper end of the range and is saved.
  GuiRig::find_in<QPushButton>(dialog, "Valider")->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(rig.saved("separe_note"), "999");
}

// Receives the pages the desktop is asked to open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  // Collects every URL the desktop routes to this object.
  QList<QUrl> urls;
 public slots:
  // Invoked by QDesktopServices through the slot name given when the handler is set.
  void open(const QUrl& url) { urls << url; }
};

TEST(Form3Window, TheAboxBoxShowsTheVersionAndOpensTheProjectPage) {
  GuiRig rig;
  ui::MainWindow& w = rig.start();
  rig.find<QAction>("apropos")->trigger();
  QWidget* about = w.form3_window();
  ASSERT_TRUE(about->isVisible());
  EXPECT_EQ(text_of(GuiRig::find_in<QLabel>(about, "Label2")->text()), "Version 7.0");
  EXPECT_FALSE(GuiRig::find_in<QLabel>(about, "Label3")->text().isEmpty());

  UrlCatcher catcher;
  // https URLs go to the catcher instead of a browser; the handler is removed right after so it
  // stays with this test.
  QDesktopServices::setUrlHandler("https", &catcher, "open");
  // A click on Label4 is what opens the project page.
  QTest::mouseClick(GuiRig::find_in<QLabel>(about, "Label4"), Qt::LeftButton);
  QDesktopServices::unsetUrlHandler("https");
  ASSERT_EQ(catcher.urls.size(), 1);
  EXPECT_EQ(text_of(catcher.urls.front().toString()), kProjectUrl);

  GuiRig::find_in<QPushButton>(about, "OK")->click();
  EXPECT_FALSE(about->isVisible());
  // OK hides the widget and marks the model window hidden too.
  EXPECT_FALSE(rig.form->form3.window.visible());
}

TEST(Form4Window, LabelsFollowTheModel) {
  GuiRig rig;
  ui::MainWindow& w = rig.start();
  board::Form4& m = rig.form->form4;
  QWidget* info = w.form4_window();
  EXPECT_FALSE(info->isVisible());
  // The captions and visibility are set on the model before the window is shown; the widgets must
  // reflect them once it opens.
  m.mA.set_caption("528");
  m.Label2.set_visible(false);
  m.Label242.set_visible(true);
  m.Label12.set_visible(false);
  m.titredeA.set_caption("\"Valse     \"");
  // The position is given in the model's coordinates, relative to the main window's model.
  m.window.move(rig.form->window.left + 400, rig.form->window.top + 400);
  m.window.show();
  ASSERT_TRUE(info->isVisible());
  EXPECT_EQ(text_of(info->windowTitle()), "Infos sur la carte");
  EXPECT_EQ(text_of(GuiRig::find_in<QLabel>(info, "mA")->text()), "528");
  EXPECT_EQ(text_of(GuiRig::find_in<QLabel>(info, "titredeA")->text()), "\"Valse     \"");
  EXPECT_FALSE(GuiRig::find_in<QLabel>(info, "Label2")->isVisible());
  EXPECT_TRUE(GuiRig::find_in<QLabel>(info, "Label242")->isVisible());
  EXPECT_FALSE(GuiRig::find_in<QLabel>(info, "Label12")->isVisible());
  // Label8 was left alone and stays visible, so only the labels that were changed change.
  EXPECT_TRUE(GuiRig::find_in<QLabel>(info, "Label8")->isVisible());
  // Closing the widget goes back to the model, which marks its window hidden.
  info->close();
  EXPECT_FALSE(m.window.visible());
}

}  // namespace
}  // namespace solmir::test

#include "test_form_windows.moc"
