// The window state seen on the real widgets, with the virtual board behind the link: editing an
// input of the image turns "Programmer" into "Rafraichir", and a file with nothing to keep
// leaves both "Programmer" and "Sauver fichier Midi..." disabled. Without a board a stale image
// is refreshed but neither saved nor heard; a transfer stopped by an unexpected error leaves
// nothing blinking; the port scan cannot be started twice.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "board/programming.h"
#include "board/virtual/virtual_serial_port.h"
#include "tests/gui/gui_rig.h"
#include "tests/support/midi_builder.h"

namespace solmir::test {
namespace {

using board::virt::VirtualSerialPort;

struct StateGuiRig {
  StateGuiRig() : rig([](EventLoop& loop) { return std::make_unique<VirtualSerialPort>(loop); }) {
    rig.start();
  }
  VirtualSerialPort& port() { return static_cast<VirtualSerialPort&>(*rig.owned_serial); }
  void open(const std::string& path) {
    rig.dialogs.paths.push_back(path);
    rig.find<QAction>("Ouvre_midi")->trigger();
  }
  QPushButton* programmer() { return rig.find<QPushButton>("programmer"); }
  GuiRig rig;
};

TEST(MainWindowState, EditingTheSpeedMakesTheImageStaleAndTheClickReloadsIt) {
  StateGuiRig r;
  r.open(shared_midi("BeginnerCourse-04-ClairDeLaLune.mid").string());
  ASSERT_TRUE(r.programmer()->isEnabled());
  ASSERT_EQ(text_of(r.programmer()->text()), "Programmer");
  const auto image = r.rig.form->Liste_tran;

  QLineEdit* speed = r.rig.find<QLineEdit>("vitesse");
  speed->selectAll();
  QTest::keyClicks(speed, "30");
  ASSERT_EQ(r.rig.form->vitesse.text(), "30");
  EXPECT_EQ(text_of(r.programmer()->text()), "Rafraichir");
  EXPECT_TRUE(r.programmer()->isEnabled());

  // The click reloads the file at the new speed: nothing is sent to the board.
  const std::size_t sent = r.port().board().lines().size();
  QTest::mouseClick(r.programmer(), Qt::LeftButton);
  EXPECT_EQ(r.port().board().lines().size(), sent);
  EXPECT_EQ(text_of(r.programmer()->text()), "Programmer");
  EXPECT_NE(r.rig.form->Liste_tran, image);
}

TEST(MainWindowState, AFileThatIsNotMidiLeavesNothingToProgramOrSave) {
  StateGuiRig r;
  r.open(shared_midi("BeginnerCourse-04-ClairDeLaLune.mid").string());
  ASSERT_TRUE(r.programmer()->isEnabled());
  ASSERT_TRUE(r.rig.find<QAction>("Sauve_midi")->isEnabled());
  const auto not_midi = r.rig.dir.path() / "photo.mid";
  write_file(not_midi, "\x89PNG....");
  r.open(not_midi.string());
  EXPECT_EQ(r.rig.shown_messages().back(),
            "Traitement interrompu : Ce fichier n'est pas un fichier MIDI : " + not_midi.string());
  EXPECT_FALSE(r.programmer()->isEnabled());
  EXPECT_FALSE(r.rig.find<QAction>("Sauve_midi")->isEnabled());
}

TEST(MainWindowState, WithoutABoardAStaleImageIsRefreshedButNeitherSavedNorHeard) {
  GuiRig rig;
  rig.start();
  rig.dialogs.paths.push_back(shared_midi("BoosterMusic-04-FrereJacques.mid").string());
  rig.find<QAction>("Ouvre_midi")->trigger();
  const auto at_60 = rig.form->Liste_tran;
  ASSERT_FALSE(at_60.empty());
  auto* programmer = rig.find<QPushButton>("programmer");
  auto* save = rig.find<QAction>("Sauve_midi");
  auto* listen = rig.find<QPushButton>("Ecouter");
  auto* listen_entry = rig.find<QAction>("Ecoute_carte");
  EXPECT_FALSE(programmer->isEnabled());  // programming needs the board
  EXPECT_TRUE(save->isEnabled());
  EXPECT_TRUE(listen->isEnabled());

  QLineEdit* speed = rig.find<QLineEdit>("vitesse");
  speed->selectAll();
  QTest::keyClicks(speed, "120");
  EXPECT_EQ(text_of(programmer->text()), "Rafraichir");
  EXPECT_TRUE(programmer->isEnabled());
  EXPECT_FALSE(save->isEnabled());
  EXPECT_FALSE(listen->isEnabled());
  EXPECT_FALSE(listen_entry->isEnabled());

  QTest::mouseClick(programmer, Qt::LeftButton);
  EXPECT_NE(rig.form->Liste_tran, at_60);
  EXPECT_EQ(text_of(programmer->text()), "Programmer");
  EXPECT_FALSE(programmer->isEnabled());
  EXPECT_TRUE(save->isEnabled());
  EXPECT_TRUE(listen->isEnabled());
  EXPECT_TRUE(listen_entry->isEnabled());
}

// The card file of the virtual board turns read-only behind the window's back: the error is not
// the board's, the guard around the command says it, and the end of the transfer's activity
// stops the status line, empties the gauge and gives the estimate back.
TEST(MainWindowState, AnUnexpectedErrorDuringProgrammingLeavesNothingRunning) {
  TempDir dir;
  const auto card = dir.path() / "carte.bin";
  board::virt::BoardOptions o;
  o.card_file = card;
  GuiRig rig([&](EventLoop& loop) { return std::make_unique<VirtualSerialPort>(loop, o); });
  rig.start();
  rig.dialogs.paths.push_back(shared_midi("BoosterMusic-04-FrereJacques.mid").string());
  rig.find<QAction>("Ouvre_midi")->trigger();
  auto* estimate = rig.find<QLineEdit>("Text1");
  const QString estimated = estimate->text();
  std::filesystem::permissions(card, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  auto* programmer = rig.find<QPushButton>("programmer");
  ASSERT_TRUE(programmer->isEnabled());
  QTest::mouseClick(programmer, Qt::LeftButton);
  const auto shown = rig.shown_messages();
  const std::string said =
      "Erreur inattendue pendant « Programmer » : Impossible d'écrire la "
      "carte : " +
      card.string() + " (fichier en lecture seule)";
  EXPECT_NE(std::find(shown.begin(), shown.end(), said), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), std::string(board::kMsgIncompletePiece) + "A"),
            shown.end());
  EXPECT_FALSE(rig.form->Timer1.enabled());
  EXPECT_EQ(rig.find<QProgressBar>("gauge1")->value(), 0);
  EXPECT_EQ(estimate->text(), estimated);
  EXPECT_TRUE(programmer->isEnabled());
  EXPECT_TRUE(rig.find<QPushButton>("Infos_carte")->isEnabled());
  // Infos shows what the card file holds: no piece was kept.
  QTest::mouseClick(rig.find<QPushButton>("Infos_carte"), Qt::LeftButton);
  EXPECT_EQ(rig.form->form4.mA.caption(), "0");
}

TEST(MainWindowState, ThePortScanCannotBeStartedTwice) {
  GuiRig rig([](EventLoop& loop) {
    auto p = std::make_unique<VirtualSerialPort>(loop);
    p->names = {"5"};
    return p;
  });
  bool probed = false;
  rig.loop.post(100, [&] {
    probed = true;
    auto* label = rig.find<QLabel>("Label2");
    EXPECT_FALSE(label->isEnabled());
    EXPECT_FALSE(rig.find<QComboBox>("port")->isEnabled());
    QTest::mouseClick(label, Qt::LeftButton);
  });
  rig.start();
  ASSERT_TRUE(probed);
  ASSERT_TRUE(rig.form->link->is_open());
  const auto& tried = static_cast<VirtualSerialPort&>(*rig.owned_serial).open_attempts;
  EXPECT_EQ(std::count(tried.begin(), tried.end(), "31"), 1);
  EXPECT_TRUE(rig.find<QLabel>("Label2")->isEnabled());
  EXPECT_TRUE(rig.find<QComboBox>("port")->isEnabled());
}

}  // namespace
}  // namespace solmir::test
