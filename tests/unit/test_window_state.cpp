// The one window state: the enables it gives (a table), and the main window driven through the
// sequences where its controls used to carry the state (a stale image, a transfer during which
// another piece is prepared, a MIDI file that cannot be read whole or holds no note).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>

#include "base/inpout.h"
#include "board/commands.h"
#include "board/programming.h"
#include "board/virtual/card.h"
#include "midi/listing.h"
#include "score/road.h"
#include "tests/support/board_rig.h"
#include "tests/support/card_image_rig.h"
#include "tests/support/midi_builder.h"

namespace solmir {
namespace {

using test::BoardRig;
using test::TrackBuilder;

// ---------------------------------------------------------------- the derivation

WindowState running(std::initializer_list<Activity> as) {
  WindowState s;
  for (Activity a : as) ++s.running[static_cast<std::size_t>(a)];
  return s;
}

WindowState with_link(WindowState s) {
  s.link_open = true;
  return s;
}

WindowState with_image(WindowState s, bool programmable = true) {
  s.image.present = true;
  s.image.saveable = true;
  s.image.programmable = programmable;
  return s;
}

struct DeriveCase {
  const char* name;
  WindowState state;
  bool stale;
  Enables expected;
};

// Columns of Enables: programmer, caption, Sauve_midi, Infos, Effacer, Tester, Copier,
// fenetre_params, Prog_demo, option32N, scale boxes.
const char* P = kCaptionProgram;
const char* R = kCaptionRefresh;

TEST(WindowStateDerivation, EachStateGivesItsEnablesAndCaption) {
  WindowState copy_mode = with_image(with_link({}));
  copy_mode.copy_mode = true;
  WindowState custom;
  custom.custom_scale = true;
  WindowState unsaveable = with_image(with_link({}));
  unsaveable.image.saveable = false;
  WindowState no_image_read;
  no_image_read.midi_file_read = true;
  const DeriveCase cases[] = {
      {"nothing",
       {},
       false,
       {false, P, false, false, false, false, false, false, false, false, true}},
      {"link, no image",
       with_link({}),
       false,
       {false, P, false, true, true, true, true, true, true, true, true}},
      {"link, fresh image",
       with_image(with_link({})),
       false,
       {true, P, true, true, true, true, true, true, true, true, true}},
      // A stale image is never saved; "Rafraichir" reads the file again.
      {"link, stale image",
       with_image(with_link({})),
       true,
       {true, R, false, true, true, true, true, true, true, true, true}},
      {"demo too long",
       with_image(with_link({}), false),
       false,
       {false, P, true, true, true, true, true, true, true, true, true}},
      {"demo too long, inputs changed since: the click reloads",
       with_image(with_link({}), false),
       true,
       {true, R, false, true, true, true, true, true, true, true, true}},
      {"image without link",
       with_image({}),
       false,
       {false, P, true, false, false, false, false, false, false, false, true}},
      // Reading the file again needs no board.
      {"stale image without link",
       with_image({}),
       true,
       {true, R, false, false, false, false, false, false, false, false, true}},
      {"a read that gave no image",
       no_image_read,
       false,
       {false, P, false, false, false, false, false, false, false, false, true}},
      {"a read that gave no image, inputs changed since",
       no_image_read,
       true,
       {true, R, false, false, false, false, false, false, false, false, true}},
      {"image already programmed",
       unsaveable,
       false,
       {true, P, false, true, true, true, true, true, true, true, true}},
      // The transfer holds the port: "Programmer" is disabled until it ends.
      {"programming",
       with_image(with_link(running({Activity::programming}))),
       false,
       {false, P, true, false, false, false, false, false, true, true, false}},
      // The transfer sends its own copy of the image: the file may be read again meanwhile.
      {"programming, inputs changed since",
       with_image(with_link(running({Activity::programming}))),
       true,
       {true, R, false, false, false, false, false, false, true, true, false}},
      {"programming, a MIDI file opened meanwhile",
       with_image(with_link(running({Activity::programming, Activity::opening_midi}))),
       false,
       {false, P, false, false, false, false, false, false, true, true, false}},
      {"reading the card",
       with_image(with_link(running({Activity::reading_card}))),
       false,
       {false, P, true, false, false, false, false, false, true, true, true}},
      {"writing the title again",
       with_image(with_link(running({Activity::writing_title}))),
       false,
       {false, P, true, false, false, false, false, false, true, true, true}},
      {"copying",
       with_image(with_link(running({Activity::copying}))),
       false,
       {false, P, true, false, false, false, false, false, true, true, true}},
      {"erasing or testing",
       with_image(with_link(running({Activity::erasing_testing}))),
       false,
       {false, P, true, false, false, false, false, false, true, true, true}},
      {"copy mode",
       copy_mode,
       false,
       {true, P, true, true, false, false, false, true, true, true, true}},
      {"board settings",
       with_image(with_link(running({Activity::board_settings}))),
       false,
       {false, P, true, false, false, false, false, false, false, true, true}},
      {"firmware upload",
       with_image(with_link(running({Activity::firmware_upload}))),
       false,
       {false, P, false, false, false, false, false, false, false, false, true}},
      {"port scan",
       running({Activity::port_scan}),
       false,
       {false, P, false, false, false, false, false, false, false, false, true}},
      {"opening a MIDI file",
       with_image(with_link(running({Activity::opening_midi}))),
       false,
       {false, P, false, true, true, true, false, true, true, true, true}},
      {"opening a MIDI file, inputs changed since",
       with_image(with_link(running({Activity::opening_midi}))),
       true,
       {false, R, false, true, true, true, false, true, true, true, true}},
      {"firmware upload, inputs changed since",
       with_image(running({Activity::firmware_upload})),
       true,
       {false, R, false, false, false, false, false, false, false, false, true}},
      {"custom scale",
       custom,
       false,
       {false, P, false, false, false, false, false, false, false, false, false}},
  };
  for (const DeriveCase& c : cases) {
    const Enables e = derive_enables(c.state, c.stale);
    EXPECT_EQ(e.programmer, c.expected.programmer) << c.name;
    EXPECT_EQ(e.programmer_caption, c.expected.programmer_caption) << c.name;
    EXPECT_EQ(e.Sauve_midi, c.expected.Sauve_midi) << c.name;
    EXPECT_EQ(e.Infos_carte, c.expected.Infos_carte) << c.name;
    EXPECT_EQ(e.Effacer_carte, c.expected.Effacer_carte) << c.name;
    EXPECT_EQ(e.Tester_carte, c.expected.Tester_carte) << c.name;
    EXPECT_EQ(e.Copier_carte, c.expected.Copier_carte) << c.name;
    EXPECT_EQ(e.fenetre_params, c.expected.fenetre_params) << c.name;
    EXPECT_EQ(e.Prog_demo, c.expected.Prog_demo) << c.name;
    EXPECT_EQ(e.option32N, c.expected.option32N) << c.name;
    EXPECT_EQ(e.scale_boxes, c.expected.scale_boxes) << c.name;
  }
}

// The enables that the board handlers' own save-and-restore lists used to give: the upload
// menu, the board settings' buttons, and what avrdude's run takes away.
TEST(WindowStateDerivation, TheBoardSettingsAndTheUploadFollowTheActivity) {
  struct Row {
    const char* name;
    WindowState state;
    // Prog_atmega, Valider, utilities, Ouvre_midi, traite_midi, quitter, apropos, port
    std::array<bool, 8> expected;
  };
  const Row rows[] = {
      {"no link", {}, {true, false, false, true, true, true, true, true}},
      {"link, idle", with_link({}), {true, true, true, true, true, true, true, true}},
      {"programming",
       with_image(with_link(running({Activity::programming}))),
       {false, false, false, true, true, true, true, true}},
      {"reading the card",
       with_link(running({Activity::reading_card})),
       {false, false, false, true, true, true, true, true}},
      {"writing the title",
       with_link(running({Activity::writing_title})),
       {false, false, false, true, true, true, true, true}},
      {"copying",
       with_link(running({Activity::copying})),
       {false, false, false, true, true, true, true, true}},
      {"erasing or testing",
       with_link(running({Activity::erasing_testing})),
       {false, false, false, true, true, true, true, true}},
      {"board settings",
       with_link(running({Activity::board_settings})),
       {false, false, false, true, true, true, true, true}},
      {"firmware upload",
       running({Activity::firmware_upload}),
       {false, false, false, false, false, false, false, false}},
      // No second scan, no port typed while the scan writes the box.
      {"port scan",
       running({Activity::port_scan}),
       {false, false, false, true, true, true, true, false}},
      {"opening a MIDI file",
       with_link(running({Activity::opening_midi})),
       {true, true, true, true, true, true, true, true}},
  };
  for (const Row& r : rows) {
    const Enables e = derive_enables(r.state, false);
    const std::array<bool, 8> got{e.Prog_atmega, e.Valider, e.utilities, e.Ouvre_midi,
                                  e.traite_midi, e.quitter, e.apropos,   e.port};
    EXPECT_EQ(got, r.expected) << r.name;
  }
}

TEST(WindowStateDerivation, StaleOnlyWithAnImageMadeFromOtherInputs) {
  WindowState s;
  const ImageInputs a{{"vitesse", "60"}}, b{{"vitesse", "61"}};
  EXPECT_FALSE(s.stale(b));  // no image: nothing can be stale
  s.image.present = true;
  s.image.built_from = a;
  EXPECT_FALSE(s.stale(a));
  EXPECT_TRUE(s.stale(b));
}

// A read of the MIDI file that stopped on a failure is remembered with its inputs: other
// inputs may give an image, so the file may be read again. A piece read from a card never is.
TEST(WindowStateDerivation, AFailedReadIsStaleOnceTheInputsDiffer) {
  const ImageInputs zero{{"vitesse", "0"}}, sixty{{"vitesse", "60"}};
  WindowState s;
  s.midi_file_read = true;
  s.read_with = zero;
  EXPECT_FALSE(s.stale(zero));
  EXPECT_TRUE(s.stale(sixty));
  s.image.present = true;
  s.image.source = ImageSource::card_copy;
  EXPECT_FALSE(s.stale(sixty));
}

// "Écouter" plays nothing stale, and stops whatever the boxes hold.
TEST(WindowStateDerivation, ListeningFollowsTheFreshnessOfTheImage) {
  struct Row {
    const char* name;
    bool listening;
    bool stale;
    bool enabled;
  } rows[] = {
      {"fresh", false, false, true},
      {"stale", false, true, false},
      {"playing, turned stale: it can be stopped", true, true, true},
  };
  for (const Row& r : rows) {
    WindowState s = with_image(with_link({}));
    s.listening = r.listening;
    EXPECT_EQ(derive_enables(s, r.stale).Ecouter, r.enabled) << r.name;
  }
}

// ---------------------------------------------------------------- the window

// A tune of n notes of channel 1, one after the other.
std::string tune_of(int notes) {
  TrackBuilder t;
  for (int i = 0; i < notes; ++i) t.note_on(0, 1, 60 + i % 12).note_off(240, 1, 60 + i % 12);
  t.end();
  return test::smf(0, 480, {t});
}

struct MainWindowState : ::testing::Test {
  BoardRig b;
  Form1* f = nullptr;
  std::filesystem::path tune;
  void SetUp() override {
    f = &b.start();
    tune = b.rig.dir.path() / "Valse.mid";
    test::write_file(tune, tune_of(4));
  }
  void open(const std::filesystem::path& p) {
    b.rig.dialogs.paths.push_back(p.string());
    f->Ouvre_midi.click();
  }
  std::size_t sent() { return b.board().lines().size(); }
};

TEST_F(MainWindowState, EveryInputOfTheImageMakesItStaleAndTheClickReloads) {
  struct Case {
    const char* what;
    std::function<void(Form1&)> change;
  } cases[] = {
      {"vitesse", [](Form1& g) { g.vitesse.set_text("50"); }},
      {"Pas_ech", [](Form1& g) { g.Pas_ech.set_text("0.5"); }},
      {"Delai_init", [](Form1& g) { g.Delai_init.set_text("20"); }},
      {"separe_note", [](Form1& g) { g.separe_note.set_text("3"); }},
      {"aligne_note", [](Form1& g) { g.aligne_note.set_text("2"); }},
      {"note30", [](Form1& g) { g.note30.set_text("90"); }},
      {"marks", [](Form1& g) { g.form2.Check1.set_value(true); }},
      {"looping", [](Form1& g) { g.Check_boucle.set_value(true); }},
      {"channel", [](Form1& g) { g.Midi_channel(0).set_value(true); }},
      {"42 notes", [](Form1& g) { g.mode42.set_value(true); }},
  };
  for (const Case& c : cases) {
    BoardRig r;
    Form1& g = r.start();
    const auto p = r.rig.dir.path() / "Valse.mid";
    test::write_file(p, tune_of(4));
    r.rig.dialogs.paths.push_back(p.string());
    g.Ouvre_midi.click();
    ASSERT_EQ(g.programmer.caption(), "Programmer") << c.what;
    ASSERT_TRUE(g.programmer.enabled()) << c.what;
    const auto old_image = g.Liste_tran;
    c.change(g);
    EXPECT_EQ(g.programmer.caption(), "Rafraichir") << c.what;
    EXPECT_TRUE(g.programmer.enabled()) << c.what;
    // The click reloads the same file: nothing goes to the board.
    const std::size_t before = r.board().lines().size();
    g.programmer.click();
    EXPECT_EQ(r.board().lines().size(), before) << c.what;
    EXPECT_EQ(g.programmer.caption(), "Programmer") << c.what;
    EXPECT_FALSE(g.card_image_stale()) << c.what;
    // The next click writes the image made from the new inputs.
    g.programmer.click();
    ASSERT_TRUE(r.card().piece('A')) << c.what;
    EXPECT_EQ(r.card().piece('A')->count, static_cast<int>(g.Liste_tran.size())) << c.what;
  }
}

TEST_F(MainWindowState, TheOtherInitialDelayAndTheTitleDoNotShapeTheImage) {
  open(tune);
  f->Delai_init_demo.set_text("30");  // only the demo piece starts with it
  f->Titre.set_text("Autre");
  f->choixb.set_value(true);
  EXPECT_EQ(f->programmer.caption(), "Programmer");
  EXPECT_FALSE(f->card_image_stale());
}

TEST_F(MainWindowState, AnOverLongDemoPreparedDuringATransferIsNeverWritten) {
  board::virt::BoardOptions o;
  o.card_timing = true;  // the transfer takes long enough for the user to do things
  BoardRig r(o);
  Form1& g = r.start();
  const auto normal = r.rig.dir.path() / "Valse.mid";
  const auto long_tune = r.rig.dir.path() / "Long.mid";
  test::write_file(normal, tune_of(150));
  test::write_file(long_tune, tune_of(600));
  r.rig.dialogs.paths.push_back(normal.string());
  g.Ouvre_midi.click();
  ASSERT_TRUE(g.programmer.enabled());
  bool prepared = false;
  r.rig.loop.post(100, [&] {
    g.Prog_demo.click();
    r.rig.dialogs.paths.push_back(long_tune.string());
    g.Ouvre_midi.click();
    prepared = true;
    EXPECT_FALSE(g.programmer.enabled());
  });
  g.programmer.click();
  ASSERT_TRUE(prepared);
  EXPECT_EQ(test::count_of(r.message_lines(), board::kMsgProgrammed), 1);
  EXPECT_NE(r.rig.form->Label_defautP.text().find("Morceau trop long ("), std::string::npos);
  // The end of the transfer follows the builder's rule for the image now in memory.
  EXPECT_FALSE(g.programmer.enabled());
  EXPECT_TRUE(g.Infos_carte.enabled());
  const std::size_t before = r.board().lines().size();
  g.programmer.click();
  EXPECT_EQ(r.board().lines().size(), before);
  EXPECT_FALSE(r.card().piece('D'));
}

// While a piece goes out, no other exchange can start from the board settings' dialogs or the
// upload menu: the state takes them away, and gives them back at the end.
TEST_F(MainWindowState, DuringATransferTheOtherBoardCommandsWait) {
  board::virt::BoardOptions o;
  o.card_timing = true;
  BoardRig r(o);
  Form1& g = r.start();
  const auto p = r.rig.dir.path() / "Valse.mid";
  test::write_file(p, tune_of(150));
  r.rig.dialogs.paths.push_back(p.string());
  g.Ouvre_midi.click();
  const std::vector<const Control*> others{&g.form9.Valider,  &g.form9.Reinit,   &g.form9.Odometre,
                                           &g.form9.Eeprom,   &g.form5.Command1, &g.form6.Command1,
                                           &g.form6.Command3, &g.Prog_Uno,       &g.Atmega328,
                                           &g.fenetre_params, &g.Infos_carte};
  std::size_t sent_during = 0;
  bool checked = false;
  r.rig.loop.post(100, [&] {
    checked = true;
    for (const Control* c : others) EXPECT_FALSE(c->enabled()) << c->name();
    const std::size_t before = r.board().lines().size();
    g.form6.Command1.click();
    g.form5.Command1.click();
    g.Form9_KeyDown('O', true, false, false);
    g.form9.Eeprom.click();
    sent_during = r.board().lines().size() - before;
  });
  g.programmer.click();
  ASSERT_TRUE(checked);
  EXPECT_EQ(sent_during, 0u);
  EXPECT_FALSE(g.form5.window.visible());
  EXPECT_EQ(test::count_of(r.message_lines(), board::kMsgProgrammed), 1);
  for (const Control* c : others) EXPECT_TRUE(c->enabled()) << c->name();
}

TEST_F(MainWindowState, AFileReadOnlyInPartIsSaidInFrenchAndAskedAboutBeforeProgramming) {
  std::string bytes = tune_of(4);
  bytes.resize(bytes.size() - 4);  // the end of the track is missing
  test::write_file(tune, bytes);
  open(tune);
  const auto m = b.message_lines();
  const auto french = std::find_if(m.begin(), m.end(), [](const std::string& l) {
    return l.rfind(midi::kMsgIncompleteFile, 0) == 0;
  });
  ASSERT_NE(french, m.end());
  EXPECT_NE(french->find("notes lues avant l'erreur sont gardées"), std::string::npos);
  EXPECT_EQ(std::count_if(m.begin(), m.end(),
                          [](const std::string& l) { return l.find("Midifile") != l.npos; }),
            0);
  EXPECT_NE(test::read_file(f->log_file).find(*french), std::string::npos);
  // What was read is kept, and can be programmed once the user says so.
  EXPECT_FALSE(f->Liste_tran.empty());
  EXPECT_TRUE(f->programmer.enabled());
  EXPECT_TRUE(f->state.image.incomplete_file);

  const std::size_t before = sent();
  f->programmer.click();  // no answer queued: No, the default
  EXPECT_EQ(b.rig.dialogs.questions, std::vector<std::string>{Form1::kMsgIncompleteQuestion});
  EXPECT_EQ(sent(), before);
  EXPECT_FALSE(b.card().piece('A'));
  b.rig.dialogs.answers = {true};
  f->programmer.click();
  ASSERT_TRUE(b.card().piece('A'));
  EXPECT_EQ(b.message_lines().back(), board::kMsgProgrammed);
}

TEST_F(MainWindowState, AFileWithNothingToKeepLeavesNoImage) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"empty file", "", std::string(midi::kMsgNotMidi)},
      {"not MIDI", "RIFF....WAVEfmt ", std::string(midi::kMsgNotMidi)},
      {"no note", tune_of(0), std::string(score::kMsgNoNote)},
  };
  for (const Case& c : cases) {
    BoardRig r;
    Form1& g = r.start();
    // A good piece first: a failed road must not leave it behind as if it were the new one.
    const auto good = r.rig.dir.path() / "Valse.mid";
    test::write_file(good, tune_of(4));
    r.rig.dialogs.paths.push_back(good.string());
    g.Ouvre_midi.click();
    ASSERT_TRUE(g.programmer.enabled()) << c.what;
    const auto p = r.rig.dir.path() / "rien.mid";
    test::write_file(p, c.bytes);
    r.rig.dialogs.paths.push_back(p.string());
    g.Ouvre_midi.click();
    EXPECT_NE(r.message_lines().back().find(c.message), std::string::npos)
        << c.what << ": " << r.message_lines().back();
    EXPECT_NE(g.last_failure, "") << c.what;
    EXPECT_TRUE(g.Liste_tran.empty()) << c.what;
    EXPECT_FALSE(g.programmer.enabled()) << c.what;
    EXPECT_FALSE(g.Sauve_midi.enabled()) << c.what;
    // Asked anyway (the command line asks for it directly), the export writes nothing.
    const auto out = r.rig.dir.path() / "sortie.mid";
    r.rig.dialogs.paths.push_back(out.string());
    g.Sauve_midi_Click();
    EXPECT_FALSE(std::filesystem::exists(out)) << c.what;
    for (const auto& box : r.rig.dialogs.messages)
      EXPECT_NE(box, "Sauvegarde au format midi effectuée") << c.what;
  }
}

TEST_F(MainWindowState, ACopiedPieceWaitsForItsTargetAndProgrammingEndsCopyMode) {
  b.card().put_piece('A', board::virt::Format::notes29, 6);
  f->Copier_carte.click();
  EXPECT_TRUE(f->state.copy_mode);
  EXPECT_TRUE(f->programmer.enabled());
  EXPECT_FALSE(f->Effacer_carte.enabled());
  f->choixb.set_value(true);
  f->programmer.click();
  ASSERT_TRUE(b.card().piece('B'));
  EXPECT_FALSE(f->state.copy_mode);
  for (const Control* c : std::initializer_list<const Control*>{
           &f->programmer, &f->Infos_carte, &f->Effacer_carte, &f->Tester_carte, &f->Copier_carte})
    EXPECT_TRUE(c->enabled()) << c->name();
}

TEST_F(MainWindowState, LosingTheLinkAndFindingItAgainKeepsTheImageProgrammable) {
  open(tune);
  f->device_removal(f->open_port_name);
  EXPECT_FALSE(f->state.link_open);
  EXPECT_EQ(f->Shape1.color(), kRed);
  EXPECT_FALSE(f->programmer.enabled());
  EXPECT_FALSE(f->Infos_carte.enabled());
  f->port.set_text("0");
  f->Label2.click();  // the scan finds the board again
  EXPECT_TRUE(f->state.link_open);
  EXPECT_EQ(f->Shape1.color(), kGreen);
  EXPECT_TRUE(f->programmer.enabled());
}

// Without a board a stale image is neither saved nor heard, and "Rafraichir" reads the file
// again all the same: reading needs no board, only programming does.
TEST(MainWindowStateWithoutBoard, AStaleImageIsRefreshedNeitherSavedNorHeard) {
  test::Rig fresh_rig;
  Form1& fresh = fresh_rig.start();
  const auto tune = fresh_rig.dir.path() / "Valse.mid";
  test::write_file(tune, tune_of(8));
  fresh.vitesse.set_text("120");
  fresh_rig.dialogs.paths.push_back(tune.string());
  fresh.Ouvre_midi.click();
  const auto at_120 = fresh.Liste_tran;

  test::Rig rig;
  Form1& f = rig.start();
  ASSERT_FALSE(f.link->is_open());
  rig.dialogs.paths.push_back(tune.string());
  f.Ouvre_midi.click();
  const auto at_60 = f.Liste_tran;
  ASSERT_NE(at_60, at_120);
  ASSERT_TRUE(f.Sauve_midi.enabled());
  ASSERT_FALSE(f.programmer.enabled());  // a fresh image needs the board

  f.vitesse.set_text("120");
  EXPECT_EQ(f.programmer.caption(), "Rafraichir");
  EXPECT_TRUE(f.programmer.enabled());
  EXPECT_FALSE(f.Sauve_midi.enabled());
  EXPECT_FALSE(f.Ecouter.enabled());
  EXPECT_FALSE(f.Ecoute_carte.enabled());
  // Asked anyway (the command line and the shortcuts ask the model directly): refused, said.
  const auto out = rig.dir.path() / "sortie.mid";
  rig.dialogs.paths.push_back(out.string());
  f.Sauve_midi_Click();
  EXPECT_FALSE(std::filesystem::exists(out));
  ASSERT_EQ(rig.dialogs.messages.size(), 1u);
  EXPECT_NE(rig.dialogs.messages[0].find("Rafraichir"), std::string::npos);
  rig.dialogs.paths.clear();
  f.Ecouter_Click();
  EXPECT_NE(rig.message_lines().back().find("Rafraichir"), std::string::npos);

  f.programmer.click();
  EXPECT_EQ(f.Liste_tran, at_120);
  EXPECT_EQ(f.programmer.caption(), "Programmer");
  EXPECT_FALSE(f.programmer.enabled());
  EXPECT_TRUE(f.Sauve_midi.enabled());
  EXPECT_TRUE(f.Ecouter.enabled());
  rig.dialogs.paths.push_back(out.string());
  f.Sauve_midi_Click();
  EXPECT_TRUE(std::filesystem::exists(out));
}

// A reload that gives no image leaves the file known: any change of an input offers it again,
// and the road goes on from there.
TEST_F(MainWindowState, AFailedReloadIsOfferedAgainOnceAnInputChanges) {
  struct Case {
    const char* what;
    std::function<void(Form1&)> change;
  } cases[] = {
      {"speed back to 60", [](Form1& g) { g.vitesse.set_text("60"); }},
      {"a channel ticked", [](Form1& g) { g.Midi_channel(0).set_value(true); }},
      {"a transposition", [](Form1& g) { g.Transposition.set_text("2"); }},
  };
  for (const Case& c : cases) {
    BoardRig r;
    Form1& g = r.start();
    const auto p = r.rig.dir.path() / "Valse.mid";
    test::write_file(p, tune_of(4));
    r.rig.dialogs.paths.push_back(p.string());
    g.Ouvre_midi.click();
    g.vitesse.set_text("0");
    ASSERT_EQ(g.programmer.caption(), "Rafraichir") << c.what;
    g.programmer.click();
    ASSERT_TRUE(g.Liste_tran.empty()) << c.what;
    EXPECT_EQ(r.message_lines().back().rfind(score::kMsgStopped, 0), 0u) << c.what;
    // Nothing to program; the same inputs would fail the same way.
    EXPECT_FALSE(g.programmer.enabled()) << c.what;
    EXPECT_EQ(g.programmer.caption(), "Programmer") << c.what;

    c.change(g);
    EXPECT_EQ(g.programmer.caption(), "Rafraichir") << c.what;
    EXPECT_TRUE(g.programmer.enabled()) << c.what;
    const auto reads = test::count_of(r.message_lines(), score::kMsgDisassembly);
    g.programmer.click();
    EXPECT_EQ(test::count_of(r.message_lines(), score::kMsgDisassembly), reads + 1) << c.what;
  }
  // Back at a speed that gives notes, the image comes back and goes onto the card.
  open(tune);
  f->vitesse.set_text("0");
  f->programmer.click();
  ASSERT_TRUE(f->Liste_tran.empty());
  f->vitesse.set_text("60");
  f->programmer.click();
  ASSERT_FALSE(f->Liste_tran.empty());
  EXPECT_EQ(f->programmer.caption(), "Programmer");
  ASSERT_TRUE(f->programmer.enabled());
  f->programmer.click();
  ASSERT_TRUE(b.card().piece('A'));
  EXPECT_EQ(b.card().piece('A')->count, static_cast<int>(f->Liste_tran.size()));
}

// Settings that cannot be written (a read-only disk) do not stop a read: it is said, the file
// is read all the same, and the next "Ouvrir fichier Midi..." asks for a file again rather
// than reloading the last one.
TEST_F(MainWindowState, SettingsThatCannotBeWrittenStopNoRead) {
  b.rig.settings.refuse_saves = "support en lecture seule";
  const std::string said = std::string(kMsgSettingsNotSaved) + "support en lecture seule";
  open(tune);
  ASSERT_FALSE(f->Liste_tran.empty());
  EXPECT_EQ(test::count_of(b.message_lines(), said), 1);
  const auto at_60 = f->Liste_tran;
  f->vitesse.set_text("30");
  ASSERT_EQ(f->programmer.caption(), "Rafraichir");
  f->programmer.click();  // the reload
  EXPECT_NE(f->Liste_tran, at_60);
  EXPECT_EQ(f->programmer.caption(), "Programmer");
  EXPECT_TRUE(f->programmer.enabled());
  EXPECT_FALSE(f->recharger_fichier);
  EXPECT_EQ(f->last_failure, "");
  // A new open asks for the file: another tune is read.
  const auto other = b.rig.dir.path() / "Polka.mid";
  test::write_file(other, tune_of(9));
  open(other);
  EXPECT_TRUE(b.rig.dialogs.paths.empty());
  EXPECT_EQ(f->chemin_midi, other.string());
  EXPECT_FALSE(b.rig.dialogs.busy);
}

// Cancelling the file dialog keeps the file the image came from: "Rafraichir" reads it again.
TEST_F(MainWindowState, ACancelledOpenKeepsTheFileToReload) {
  open(tune);
  const auto image = f->Liste_tran;
  f->Ouvre_midi.click();  // no path queued: the dialog is cancelled
  EXPECT_EQ(f->Liste_tran, image);
  f->vitesse.set_text("30");
  f->programmer.click();
  EXPECT_FALSE(f->Liste_tran.empty());
  EXPECT_NE(f->Liste_tran, image);
  EXPECT_EQ(f->last_failure, "");
  EXPECT_EQ(f->programmer.caption(), "Programmer");
}

// However a transfer ends, what it showed ends with it: no status line blinking on, no gauge
// left part-way, the countdown back to the image's estimate.
TEST(MainWindowStateEnd, AStoppedTransferEndsItsStatusLineGaugeAndCountdown) {
  struct Case {
    const char* what;
    bool read_only_card;  // the card file cannot be written: an error not the board's
    int silent_after_lines;
  } cases[] = {
      {"unexpected error", true, -1},
      {"board falling silent", false, 14},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const auto card_file = dir.path() / "carte.bin";
    board::virt::BoardOptions o;
    o.card_file = card_file;
    o.silent_after_lines = c.silent_after_lines;
    BoardRig r(o);
    Form1& g = r.start();
    test::put_image(g, test::sample_image(score::RecordLayout::notes29, 100),
                    score::RecordLayout::notes29);
    const std::string estimate = g.Text1.text();
    if (c.read_only_card)
      std::filesystem::permissions(card_file, std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::remove);
    if (c.read_only_card) {
      EXPECT_THROW(g.programmer.click(), std::exception) << c.what;
    } else {
      g.programmer.click();
    }
    EXPECT_FALSE(g.state.runs(Activity::programming)) << c.what;
    EXPECT_FALSE(g.Timer1.enabled()) << c.what;
    EXPECT_EQ(g.gauge1.value(), 0) << c.what;
    EXPECT_EQ(g.Text1.text(), estimate) << c.what;
    EXPECT_EQ(test::count_of(r.message_lines(), std::string(board::kMsgIncompletePiece) + "A"), 1)
        << c.what;
    // The window goes on: nothing more is said while it waits.
    const auto said = r.message_lines();
    attente(r.rig.loop, 5000);
    EXPECT_EQ(r.message_lines(), said) << c.what;
    EXPECT_TRUE(g.programmer.enabled()) << c.what;
    // What the board's card holds is what its file holds.
    if (c.read_only_card) {
      EXPECT_EQ(r.card().bytes(), board::virt::Card::load(card_file).bytes()) << c.what;
      EXPECT_FALSE(r.card().piece('A')) << c.what;
    }
  }
}

// A change of an input during a transfer may be reloaded at once: the transfer sends the image
// it started with, and the new image is the one the button offers next.
TEST(MainWindowStateTransfer, AChangedInputIsReloadedDuringATransfer) {
  board::virt::BoardOptions o;
  o.card_timing = true;
  BoardRig r(o);
  Form1& g = r.start();
  const auto p = r.rig.dir.path() / "Valse.mid";
  test::write_file(p, tune_of(150));
  r.rig.dialogs.paths.push_back(p.string());
  g.Ouvre_midi.click();
  const auto sent_image = g.Liste_tran;
  bool probed = false;
  r.rig.loop.post(100, [&] {
    probed = true;
    EXPECT_FALSE(g.programmer.enabled());  // "Programmer": the port is taken
    g.vitesse.set_text("30");
    EXPECT_EQ(g.programmer.caption(), "Rafraichir");
    EXPECT_TRUE(g.programmer.enabled());
    g.programmer.click();
    EXPECT_EQ(g.programmer.caption(), "Programmer");
    EXPECT_FALSE(g.programmer.enabled());
  });
  g.programmer.click();
  ASSERT_TRUE(probed);
  ASSERT_TRUE(r.card().piece('A'));
  EXPECT_EQ(r.card().piece('A')->count, static_cast<int>(sent_image.size()));
  EXPECT_NE(g.Liste_tran, sent_image);
  EXPECT_TRUE(g.programmer.enabled());
  EXPECT_EQ(g.programmer.caption(), "Programmer");
}

// During the port scan "Port COM" and the port box are disabled: no second scan starts inside
// the first, each port is tried once.
TEST(MainWindowStateScan, NoSecondScanDuringAScan) {
  BoardRig r({}, {"5"});
  bool probed = false;
  r.rig.loop.post(100, [&] {
    Form1& g = r.form();
    ASSERT_TRUE(g.state.runs(Activity::port_scan));
    probed = true;
    EXPECT_FALSE(g.Label2.enabled());
    EXPECT_FALSE(g.port.enabled());
    g.Label2_Click();  // asked directly: refused all the same
  });
  Form1& f = r.start();
  ASSERT_TRUE(probed);
  EXPECT_TRUE(f.link->is_open());
  const auto& tried = r.port().open_attempts;
  for (int n = 31; n >= 5; --n)
    EXPECT_EQ(std::count(tried.begin(), tried.end(), std::to_string(n)), 1) << n;
  EXPECT_TRUE(f.Label2.enabled());
  EXPECT_TRUE(f.port.enabled());
}

}  // namespace
}  // namespace solmir
