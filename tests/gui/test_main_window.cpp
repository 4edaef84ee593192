// The main window on real widgets: start-up, the scale and piece boxes, the service messages,
// the file commands and quitting, found by their object names.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <stdexcept>

#include "base/failure.h"
#include "base/inpout.h"
#include "board/virtual/virtual_serial_port.h"
#include "qtport/qt_environment.h"
#include "qtport/qt_event_loop.h"
#include "score/scales.h"
#include "tests/gui/gui_rig.h"
#include "ui/bindings.h"
#include "ui/form_windows.h"
#include "ui/widgets.h"

namespace solmir::test {
namespace {

// The first line of the messages after a fresh start.
constexpr const char* kSelect = "Sélectionner un fichier midi ou une opération carte";

// Twips to pixels at the window's horizontal logical DPI, since the form keeps its sizes in twips.
int px(QWidget* w, int twips) {
  return ui::twips_to_px(twips, w->logicalDpiX());
}

TEST(MainWindow, FreshStartShowsTheDefaults) {
  GuiRig rig;
  ui::MainWindow& w = rig.start();
  Form1& f = *rig.form;

  EXPECT_EQ(text_of(w.windowTitle()), kCaption);
  EXPECT_EQ(text_of(rig.find<QComboBox>("port")->currentText()), "0");
  EXPECT_FALSE(rig.find<QAbstractButton>("mode42")->isChecked());
  EXPECT_FALSE(rig.find<QAbstractButton>("Option32")->isChecked());
  EXPECT_TRUE(rig.find<QAbstractButton>("choixa")->isChecked());
  EXPECT_FALSE(rig.find<QAbstractButton>("choixb")->isChecked());
  // The first 29 entries of table_notes hold the base scale; entries 29 to 44 start at zero.
  for (std::size_t k = 0; k < 29; ++k) EXPECT_EQ(f.table_notes[k], score::kBaseScale[k]) << k;
  for (std::size_t k = 29; k <= 44; ++k) EXPECT_EQ(f.table_notes[k], 0) << k;
  EXPECT_EQ(f.separe_note.text(), "0");
  EXPECT_EQ(f.aligne_note.text(), "0");
  EXPECT_EQ(text_of(GuiRig::find_in<QLineEdit>(w.form8_window(), "Text1")->text()), "0");
  EXPECT_EQ(text_of(GuiRig::find_in<QLineEdit>(w.form8_window(), "Text2")->text()), "0");

  EXPECT_EQ(f.window.width, 7815);
  EXPECT_EQ(f.window.height, 4380);
  EXPECT_EQ(w.width(), px(&w, 7815));
  EXPECT_EQ(w.height(), px(&w, 4380));
  EXPECT_EQ(rig.shown_messages().front(), kSelect);
  // Not connected: the lamp is red and the card commands wait for the board.
  EXPECT_EQ(rig.find<ui::ShapeWidget>("Shape1")->fill_color(), QColor(255, 0, 0));
  EXPECT_FALSE(rig.find<QPushButton>("Infos_carte")->isEnabled());
  EXPECT_FALSE(rig.find<QAction>("option32N")->isEnabled());
}

TEST(MainWindow, SavedWidthChoosesTheNarrowOrTheWideWindow) {
  const struct {
    const char* saved;
    int width;
  } cases[] = {{"7815", 7815}, {"7816", 9495}, {"9495", 9495}, {"12000", 9495}, {"5000", 7815}};
  for (const auto& c : cases) {
    GuiRig rig;
    rig.save("largeur_fenetre", c.saved);
    ui::MainWindow& w = rig.start();
    EXPECT_EQ(rig.form->window.width, c.width) << c.saved;
    EXPECT_EQ(w.width(), px(&w, c.width)) << c.saved;
  }
}

TEST(MainWindow, ThePieceChoiceKeepsExactlyOneTicked) {
  GuiRig rig;
  rig.start();
  auto* a = rig.find<QAbstractButton>("choixa");
  auto* b = rig.find<QAbstractButton>("choixb");
  a->click();  // unticking A ticks B
  EXPECT_FALSE(a->isChecked());
  EXPECT_TRUE(b->isChecked());
  EXPECT_TRUE(rig.form->choixb.value());
  a->click();  // ticking A unticks B
  EXPECT_TRUE(a->isChecked());
  EXPECT_FALSE(b->isChecked());
  // Two clicks on B tick it and then untick it, which ticks A again, so A ends ticked as at the
  // start.
  b->click();
  b->click();
  EXPECT_TRUE(a->isChecked());
  EXPECT_FALSE(b->isChecked());
  EXPECT_TRUE(rig.form->choixa.value());
}

TEST(MainWindow, TheScaleRulesChainThroughTheBoxes) {
  GuiRig rig;
  ui::MainWindow& w = rig.start();
  Form1& f = *rig.form;
  auto* m32 = rig.find<QAbstractButton>("Option32");
  auto* m42 = rig.find<QAbstractButton>("mode42");
  auto* ch10 = rig.find<QAbstractButton>("Midi_channel_9");
  auto* frame = GuiRig::find_in<QGroupBox>(w.form2_window(), "Frame1");

  m32->click();
  ASSERT_TRUE(m32->isChecked());
  // Ticking Midi_channel_9 switches to percussion. mode42 becomes ticked and Option32 is cleared.
  // The scale table is refilled with 68 first and 35 at index 16, and the extra-notes window and
  // its frame are retitled for percussion.
  ch10->click();
  EXPECT_TRUE(ch10->isChecked());
  EXPECT_TRUE(m42->isChecked());
  EXPECT_FALSE(m32->isChecked());
  EXPECT_EQ(f.table_notes[0], 68);
  EXPECT_EQ(f.table_notes[16], 35);
  EXPECT_EQ(text_of(w.form2_window()->windowTitle()), "Notes optionnelles percussions");
  EXPECT_EQ(text_of(frame->title()), "Numéros midi des percussion ajoutées");

  // Unticking it clears both modes rather than going back to Option32, and restores the base scale
  // and the 32-note titles.
  ch10->click();
  EXPECT_FALSE(ch10->isChecked());
  EXPECT_FALSE(m42->isChecked());
  EXPECT_FALSE(m32->isChecked());
  for (std::size_t k = 0; k < 29; ++k) EXPECT_EQ(f.table_notes[k], score::kBaseScale[k]) << k;
  EXPECT_EQ(text_of(w.form2_window()->windowTitle()), "Notes supplémentaires en 32 notes");
  EXPECT_EQ(text_of(frame->title()), "Numéros midi des notes ajoutées au 29");
}

// The status timer blinks one line (blank, then the status text) instead of adding a line a
// second; the next message leaves that line showing the status.
TEST(MainWindow, TheStatusTimerBlinksOnOneLineAndTheViewFollows) {
  GuiRig rig;
  rig.start();
  Form1& f = *rig.form;
  // Twenty lines make the view scroll, which the end of the test checks.
  for (int i = 0; i < 20; ++i) f.append_message("Ligne " + std::to_string(i));
  f.msg_variable.set_text("Programmation en cours");
  const std::size_t before = rig.shown_messages().size();
  f.Timer1.set_enabled(true);
  // Three one-second waits see blank, status, blank in turn.
  const char* blink[] = {" ", "Programmation en cours", " "};
  for (const char* shown : blink) {
    attente(rig.loop, 1000);
    const std::vector<std::string> lines = rig.shown_messages();
    // The line count stays at before + 1 across ticks, and the last ordinary message keeps its
    // place just above.
    ASSERT_EQ(lines.size(), before + 1) << shown;
    EXPECT_EQ(lines.back(), shown);
    EXPECT_EQ(lines[before - 1], "Ligne 19");
  }
  f.Timer1.set_enabled(false);
  // Once the timer stops, the next message leaves the blink line on the status text, even though
  // the last tick left it blank, and comes after it.
  f.append_message("Programmation terminée");
  const std::vector<std::string> lines = rig.shown_messages();
  ASSERT_EQ(lines.size(), before + 2);
  EXPECT_EQ(lines[before], "Programmation en cours");
  EXPECT_EQ(lines[before + 1], "Programmation terminée");
  // Label_defautP holds the whole log as one string, each line ended by \r\n.
  const std::string text = f.Label_defautP.text();
  const std::string tail = "Ligne 19\r\nProgrammation en cours\r\nProgrammation terminée\r\n";
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  QScrollBar* bar = rig.find<QTextEdit>("Label_defautP")->verticalScrollBar();
  // The view is scrolled to the bottom, so the newest line stays in sight.
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
}

// The messages take the room the window gives: a taller window shows more lines.
TEST(MainWindow, TheMessagesShowMoreLinesInATallerWindow) {
  GuiRig rig;
  ui::MainWindow& w = rig.start();
  auto* view = rig.find<QTextEdit>("Label_defautP");
  w.show();
  QApplication::processEvents();
  const int small = view->viewport()->height();
  w.resize(w.width(), w.height() + 200);
  QApplication::processEvents();
  // Allows 10 pixels of slack on the 200 added; at least 12 lines must then fit.
  EXPECT_GE(view->viewport()->height(), small + 200 - 10);
  EXPECT_GE(view->viewport()->height() / view->fontMetrics().lineSpacing(), 12);
}

TEST(MainWindow, ReplacingTheMessagesShowsTheNewTextOnly) {
  GuiRig rig;
  rig.start();
  rig.form->append_message("Un");
  rig.form->replace_messages("Deux\r\nTrois\r\n");
  EXPECT_EQ(rig.shown_messages(), (std::vector<std::string>{"Deux", "Trois"}));
}

TEST(MainWindow, AFileChosenInTheDialogIsOpened) {
  GuiRig rig;
  rig.start();
  const std::string path = shared_midi("BeginnerCourse-04-ClairDeLaLune.mid").string();
  // The test dialog hands back this queued path instead of asking the user.
  rig.dialogs.paths.push_back(path);
  rig.find<QAction>("Ouvre_midi")->trigger();

  // Filters are passed as pairs of label and pattern joined by |, with a trailing |.
  EXPECT_EQ(rig.dialogs.last_filters, "Fichiers (*.mid)|*.mid|Tous (*.*)|*.*|");
  EXPECT_EQ(text_of(rig.find<QLabel>("Label4")->text()), path);
  EXPECT_EQ(text_of(rig.find<QLineEdit>("Titre")->text()), "BeginnerCourse-04-ClairDeLaLune.mid");
  const auto lines = rig.shown_messages();
  // Opening runs the disassembly, which reports itself in the messages, and fills Liste1.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Désassemblage du fichier midi"), lines.end());
  // The busy pointer is off again once the command ends.
  EXPECT_FALSE(rig.dialogs.busy);
  EXPECT_FALSE(rig.form->Liste1.empty());
}

TEST(MainWindow, AFileGivenAtStartIsOpenedWithoutTheDialog) {
  GuiRig rig;
  const std::filesystem::path tune = rig.dir.path() / "Valse.mid";
  std::filesystem::copy_file(shared_midi("BeginnerCourse-04-ClairDeLaLune.mid"), tune);
  rig.start(qt::from_path(tune));
  // No dialog title was recorded, so no dialog was shown.
  EXPECT_TRUE(rig.dialogs.last_title.empty());
  EXPECT_EQ(text_of(rig.find<QLabel>("Label4")->text()), tune.string());
  // Titre takes the file's name without its folder.
  EXPECT_EQ(text_of(rig.find<QLineEdit>("Titre")->text()), "Valse.mid");
  EXPECT_FALSE(rig.form->recharger_fichier);
}

TEST(MainWindow, AMissingFileGivenAtStartIsReportedInFrench) {
  GuiRig rig;
  const std::filesystem::path tune = rig.dir.path() / "absent.mid";
  rig.start(qt::from_path(tune));
  const auto lines = rig.shown_messages();
  // The read failure ends the processing with the path in the message, and the busy pointer is
  // still cleared.
  EXPECT_EQ(lines.back(),
            "Traitement interrompu : Impossible de lire le fichier midi : " + tune.string());
  EXPECT_FALSE(rig.dialogs.busy);
}

TEST(MainWindow, ACommandThatFailsSaysSoAndRestoresThePointer) {
  // A RunFailure gives the "s'est arrêtée" form with its text. Any std::exception gives the
  // unexpected-error form with what(). Anything else, such as an int, gives the unexpected-error
  // form with no detail.
  const struct {
    std::function<void()> failure;
    std::string message;
  } cases[] = {
      {[] { throw RunFailure("Le port ne répond pas"); },
       "La commande « Ouvrir fichier Midi... » s'est arrêtée : Le port ne répond pas"},
      {[] { throw std::runtime_error("bad thing"); },
       "Erreur inattendue pendant « Ouvrir fichier Midi... » : bad thing"},
      {[] { throw 42; }, "Erreur inattendue pendant « Ouvrir fichier Midi... »"},
  };
  for (const auto& c : cases) {
    GuiRig rig;
    rig.start();
    // The command's handler is swapped for one that turns the busy pointer on before failing, so
    // the check below proves the failure path clears it.
    rig.form->Ouvre_midi.on_click = [&rig, &c] {
      rig.dialogs.set_busy(true);
      c.failure();
    };
    rig.find<QAction>("Ouvre_midi")->trigger();
    EXPECT_EQ(rig.shown_messages().back(), c.message);
    EXPECT_FALSE(rig.dialogs.busy) << c.message;
  }
}

TEST(MainWindow, AFailureInAPostedTaskIsReportedInsteadOfEndingTheProgram) {
  GuiRig rig;
  ui::MainWindow& w = rig.start();
  qt::QtEventLoop loop;
  // Each task posted to this separate loop runs inside the window's run_guarded.
  loop.run_task = [&w](const std::function<void()>& task) { w.run_guarded(task); };
  bool later = false;
  loop.post(0, [] { throw std::runtime_error("lien perdu"); });
  loop.post(0, [&later] { later = true; });
  // Runs both zero-delay tasks. The first throws and is reported as a deferred task; the second
  // still runs.
  attente(loop, 0);
  EXPECT_EQ(rig.shown_messages().back(),
            "Erreur inattendue pendant « tâche différée » : lien perdu");
  EXPECT_TRUE(later);
}

TEST(MainWindow, TheTitleTakesTenTypedCharactersAtMost) {
  GuiRig rig;
  rig.start();
  auto* title = rig.find<QLineEdit>("Titre");
  title->setFocus();
  // Thirteen typed characters leave "Valse muse", the first ten.
  QTest::keyClicks(title, "Valse musette");
  EXPECT_EQ(text_of(title->text()), "Valse muse");
  EXPECT_EQ(rig.form->Titre.text(), "Valse muse");

  // A longer title put in by the program stays whole; the user may shorten it, not lengthen it.
  rig.form->Titre.set_text("au-clair-de-la-lune.mid");
  EXPECT_EQ(text_of(title->text()), "au-clair-de-la-lune.mid");
  // Moves the cursor to the end without selecting, so Backspace removes the last character.
  title->end(false);
  QTest::keyClick(title, Qt::Key_Backspace);
  EXPECT_EQ(rig.form->Titre.text(), "au-clair-de-la-lune.mi");
  // At 22 characters, still over ten, a typed character is refused.
  QTest::keyClick(title, Qt::Key_X);
  EXPECT_EQ(rig.form->Titre.text(), "au-clair-de-la-lune.mi");
}

TEST(MainWindow, EveryControlHasItsWidgetAndMirrorsItsState) {
  GuiRig rig;
  rig.start();
  Form1& f = *rig.form;
  // Each control is looked up by its own name, and a widget of that name must exist.
  std::vector<Control*> controls = {
      &f.Infos_carte, &f.Effacer_carte,   &f.Tester_carte, &f.Copier_carte, &f.Label2,  &f.port,
      &f.mode42,      &f.Option32,        &f.choixa,       &f.choixb,       &f.Label3,  &f.Titre,
      &f.Text1,       &f.gauge1,          &f.programmer,   &f.Shape1,       &f.vitesse, &f.Pas_ech,
      &f.Delai_init,  &f.Delai_init_demo, &f.Label4,       &f.Label_defautP};
  // Adds the two per-channel controls for each of the 16 channels.
  for (int i = 0; i < 16; ++i) {
    controls.push_back(&f.Midi_channel(i));
    controls.push_back(&f.num_canal(i));
  }
  for (Control* c : controls) {
    auto* w = rig.find<QWidget>(c->name().c_str());
    ASSERT_NE(w, nullptr) << c->name();
    // Only controls that carry a tooltip have it compared.
    if (!c->tooltip().empty()) {
      EXPECT_EQ(text_of(w->toolTip()), c->tooltip()) << c->name();
    }
    c->set_enabled(false);
    EXPECT_FALSE(w->isEnabled()) << c->name();
    c->set_enabled(true);
    EXPECT_TRUE(w->isEnabled()) << c->name();
    c->set_visible(false);
    // isHidden reads the widget's own hidden flag, which holds whether or not the window is on
    // screen.
    EXPECT_TRUE(w->isHidden()) << c->name();
    c->set_visible(true);
    EXPECT_FALSE(w->isHidden()) << c->name();
  }
  f.programmer.set_caption("Rafraichir");
  EXPECT_EQ(text_of(rig.find<QPushButton>("programmer")->text()), "Rafraichir");
  // kGreen shows as pure green.
  f.Shape1.set_color(kGreen);
  EXPECT_EQ(rig.find<ui::ShapeWidget>("Shape1")->fill_color(), QColor(0, 255, 0));
  f.gauge1.set_max(200);
  f.gauge1.set_value(50);
  EXPECT_EQ(rig.find<QProgressBar>("gauge1")->maximum(), 200);
  EXPECT_EQ(rig.find<QProgressBar>("gauge1")->value(), 50);
  f.Text1.set_text("42");
  EXPECT_EQ(text_of(rig.find<QLineEdit>("Text1")->text()), "42");
}

TEST(MainWindow, TheMenusHoldEveryEntryWithItsCaption) {
  // A virtual serial port lets the link open at start-up, so the board entries start enabled.
  GuiRig rig(
      [](EventLoop& loop) { return std::make_unique<board::virt::VirtualSerialPort>(loop); });
  ui::MainWindow& w = rig.start();
  Form1& f = *rig.form;
  const std::vector<std::string> fichier = {"Ouvrir fichier Midi...",
                                            "Sauver fichier Midi...",
                                            "Écouter la carte",
                                            "Son",
                                            "Pré-traitements...",
                                            "Aperçu de la carte",
                                            "",
                                            "Quitter"};
  const std::vector<std::string> outils = {"Programmation Atmega", "Paramètres",
                                           "Démo intégrée (29 notes)", "Notes optionnelles..."};
  auto captions = [](QMenu* m) {
    std::vector<std::string> v;
    // Separators appear as empty strings, matching the blank entry of the expected list.
    for (QAction* a : m->actions()) v.push_back(a->isSeparator() ? "" : text_of(a->text()));
    return v;
  };
  QMenu* file_menu = w.findChild<QMenu*>("Fichier");
  QMenu* tools_menu = w.findChild<QMenu*>("Programmation");
  ASSERT_TRUE(file_menu && tools_menu);
  // With their Alt letters (WindowShortcuts.*).
  EXPECT_EQ(text_of(file_menu->title()), "&Fichier");
  EXPECT_EQ(text_of(tools_menu->title()), "&Outils");
  EXPECT_EQ(captions(file_menu), fichier);
  EXPECT_EQ(captions(tools_menu), outils);
  EXPECT_EQ(captions(w.findChild<QMenu*>("Atmega328")),
            (std::vector<std::string>{"Uno - Uno rev3", "Duemilanove", "Nano (ancien bootloader)",
                                      "Nano (nouveau bootloader 01-2018)"}));
  // The about entry's caption carries an Alt letter too.
  EXPECT_EQ(text_of(rig.find<QAction>("apropos")->text()), "&?");

  // The board's menus follow the link state: open at start-up, then the board goes away.
  ASSERT_TRUE(f.link->is_open());
  for (const char* name : {"fenetre_params", "Prog_demo", "option32N"})
    EXPECT_TRUE(rig.find<QAction>(name)->isEnabled()) << name;
  // Removing the device under the open port's name disables the board entries.
  f.device_removal(f.open_port_name);
  for (const char* name : {"fenetre_params", "Prog_demo", "option32N"})
    EXPECT_FALSE(rig.find<QAction>(name)->isEnabled()) << name;
  // A disabled entry does nothing when triggered.
  rig.find<QAction>("option32N")->trigger();
  EXPECT_FALSE(w.form2_window()->isVisible());
}

TEST(MainWindow, QuitSavesTheSettingsAndEndsOnlyThisWindow) {
  // Runs once through the Quitter entry and once by closing the window; both must quit and save
  // alike.
  for (const bool from_menu : {true, false}) {
    GuiRig rig;
    ui::MainWindow& w = rig.start();
    auto* port = rig.find<QComboBox>("port");
    // Clearing the editable port box first makes the typed 7 its whole text.
    port->setEditText("");
    QTest::keyClicks(port, "7");
    QTest::keyClick(port, Qt::Key_Return);  // the port typed is taken once confirmed
    ASSERT_EQ(rig.form->port.text(), "7");
    if (from_menu) {
      rig.find<QAction>("quitter")->trigger();
    } else {
      w.close();
    }
    EXPECT_TRUE(w.has_quit());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(rig.saved("Port"), "7");
    // The default narrow width is saved on the way out.
    EXPECT_EQ(rig.saved("largeur_fenetre"), "7815");
    // No other program is run on the way out (other copies of Solmir are left alone).
    EXPECT_TRUE(rig.processes.runs.empty());
  }
}

}  // namespace
}  // namespace solmir::test
