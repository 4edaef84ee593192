// Saved settings, the settings file, the folders and the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "score/scales.h"
#include "tests/support/fakes.h"

namespace solmir {
namespace {

// A rig started with nothing saved and no settings file, so every box shows its built-in default.
TEST(Settings, FreshStartDefaults) {
  test::Rig rig;
  Form1& f = rig.start();
  EXPECT_EQ(f.port.text(), "0");
  EXPECT_EQ(f.note30.text(), "0");
  EXPECT_EQ(f.separe_note.text(), "0");
  EXPECT_EQ(f.aligne_note.text(), "0");
  EXPECT_FALSE(f.Option32.value());
  EXPECT_FALSE(f.mode42.value());
  EXPECT_TRUE(f.choixa.value());
  EXPECT_FALSE(f.choixb.value());
  EXPECT_EQ(f.window.width, 7815);
  EXPECT_EQ(f.window.height, 4380);
  EXPECT_EQ(f.vitesse.text(), "60");
  EXPECT_EQ(f.Pas_ech.text(), "0.25");
  EXPECT_EQ(f.window.caption(), "Programmation de cartes à puces pour orgue de barbarie (v 7.0)");
  // The data folder and its working folders are made when missing.
  EXPECT_TRUE(std::filesystem::is_directory(f.dossier_donnees / "Solmir" / "Temp"));
  EXPECT_TRUE(std::filesystem::is_directory(f.dossier_donnees / "Solmir" / "Params"));
}

// The window is widened to 9000 so the saved width can be checked on the next start.
TEST(Settings, SavedInTableOrderAndReadBack) {
  test::Rig rig;
  Form1& f = rig.start();
  f.note31.set_text("63");
  f.separe_note.set_text("4");
  f.mode42.set_value(true);
  f.window.resize(9000, 4380);
  f.Sauve_params_reg();
  // Keys are saved in this fixed order whatever was changed; a ticked option is stored as "1", an
  // unticked one as "0".
  EXPECT_EQ(rig.settings.saved_keys,
            (std::vector<std::string>{"Port", "note30", "note31", "note32", "Option32", "mode42",
                                      "separe_note", "aligne_note", "largeur_fenetre"}));
  EXPECT_EQ(rig.settings.values.at("Solmir/Startup/mode42"), "1");
  EXPECT_EQ(rig.settings.values.at("Solmir/Startup/Option32"), "0");

  // Starting the same rig again reads back what rig.settings now holds.
  Form1& g = rig.start();  // a new start with what was saved
  EXPECT_EQ(g.note31.text(), "63");
  EXPECT_EQ(g.form2.Text2.text(), "63");
  EXPECT_EQ(g.separe_note.text(), "4");
  EXPECT_TRUE(g.mode42.value());
  // With mode42 read back, entry 0 is 49 and entry 14 holds the saved note31 value 63.
  EXPECT_EQ(g.table_notes[0], 49);
  EXPECT_EQ(g.table_notes[14], 63);
  EXPECT_EQ(g.window.width, 9495);  // above 7815: the wide window
}

TEST(Settings, ASavedTranspositionIsHeldToWholeShiftsOfTwoOctaves) {
  // Each pair is saved text and shown text: values are cut toward zero ("3.9" gives 3), held to
  // -24..24 ("99" gives 24), and text that is no number, or nan, gives 0.
  const std::pair<const char*, const char*> cases[] = {
      {"-7", "-7"}, {"99", "24"}, {"-1e300", "-24"}, {"abc", "0"}, {"3.9", "3"}, {"nan", "0"}};
  for (const auto& [saved, shown] : cases) {
    SCOPED_TRACE(saved);
    test::Rig rig;
    rig.settings.values["Solmir/Startup/transposition"] = saved;
    Form1& f = rig.start();
    EXPECT_EQ(f.Transposition.text(), shown);
  }
}

TEST(Settings, SettingsFileWithFourLines) {
  test::Rig rig;
  // The four lines are read in order as vitesse, Pas_ech, Delai_init and Delai_init_demo; CRLF
  // endings are accepted.
  test::write_file(rig.environment.program_ / "solmir.ini", "50\r\n0.5\r\n80\r\n12\r\n");
  Form1& f = rig.start();
  EXPECT_EQ(f.vitesse.text(), "50");
  EXPECT_EQ(f.Pas_ech.text(), "0.5");
  EXPECT_EQ(f.Delai_init.text(), "80");
  EXPECT_EQ(f.Delai_init_demo.text(), "12");
  EXPECT_EQ(f.window.caption(), kCaption);
  EXPECT_TRUE(f.Option32.enabled());
}

TEST(Settings, CustomScaleOfThirtyFiveNotesStaysInForce) {
  test::Rig rig;
  // "## 35" announces an organ scale of 35 notes, followed by the notes 40 to 74, one per line.
  std::string ini = "60\n0.25\n100\n10\n## 35\n";
  for (int k = 0; k < 35; ++k) ini += std::to_string(40 + k) + "\n";
  test::write_file(rig.environment.program_ / "solmir.ini", ini);
  // Saved scale boxes do not override the organ's own scale.
  rig.settings.values["Solmir/Startup/mode42"] = "1";
  rig.settings.values["Solmir/Startup/note30"] = "99";
  Form1& f = rig.start();
  EXPECT_TRUE(f.Option32.value());
  EXPECT_FALSE(f.mode42.value());
  EXPECT_FALSE(f.Option32.enabled());
  EXPECT_FALSE(f.mode42.enabled());
  EXPECT_FALSE(f.option32N.enabled());
  for (int k = 0; k < 35; ++k) EXPECT_EQ(f.table_notes[k], 40 + k) << k;
  // The scale boxes show the organ's own notes at entries 29 and 31: 40 + 29 = 69 and 40 + 31 =
  // 71, not the saved 99.
  EXPECT_EQ(f.note30.text(), "69");
  EXPECT_EQ(f.note32.text(), "71");
  EXPECT_EQ(f.window.caption(), "Programmation de cartes à puces pour orgue de barbarie  35 notes");
  EXPECT_EQ(f.form3.Label1.caption(),
            "Logiciel de programmation d'une carte à puces pour orgue de barbarie 35 notes");
  // Percussion can still be chosen, and unticking it brings the custom scale back.
  f.Midi_channel(9).set_value(true);
  EXPECT_EQ(f.table_notes[0], 68);
  f.Midi_channel(9).set_value(false);
  for (int k = 0; k < 35; ++k) EXPECT_EQ(f.table_notes[k], 40 + k) << k;
}

TEST(Settings, CustomScaleWithMissingLinesKeepsWhatWasRead) {
  test::Rig rig;
  // The file announces 29 notes but gives only 50 and 51; entry 2 onward keeps the base scale.
  test::write_file(rig.environment.program_ / "solmir.ini", "60\n0.25\n100\n10\n## 29\n50\n51\n");
  Form1& f = rig.start();
  EXPECT_EQ(f.table_notes[0], 50);
  EXPECT_EQ(f.table_notes[1], 51);
  EXPECT_EQ(f.table_notes[2], 53);  // the base scale where the file gives no note
  EXPECT_FALSE(f.Option32.value());
  // Ticking Option32 afterwards leaves the two notes that were read in place.
  f.Option32.set_value(true);
  EXPECT_EQ(f.table_notes[1], 51);
  EXPECT_EQ(f.table_notes[2], 53);
}

// What the window does with a settings file it refuses, or uses with a warning: said in the
// service messages after the file's name; a refused file changes nothing.
TEST(Settings, SettingsFileRefusedOrWarnedOfIsSaid) {
  struct Case {
    const char* what;
    std::string text;
    std::string said;
    bool used;
  };
  const std::vector<Case> cases = {
      {"note out of range", "50\n0.5\n80\n12\n## 2\n60\n300\n",
       "ligne 7 : numéro de note MIDI de 0 à 127 attendu, lu \"300\" ; fichier de réglages ignoré",
       false},
      {"46 notes", "50\n0.5\n80\n12\n## 46\n60\n",
       "ligne 5 : gamme de l'orgue de 1 à 45 notes attendue, lu \"## 46\" ; fichier de réglages "
       "ignoré",
       false},
      {"shorter than announced", "50\n0.5\n80\n12\n## 3\n60\n",
       "la gamme de l'orgue annonce 3 notes, le fichier n'en donne que 1", true},
      {"byte order mark",
       "\xEF\xBB\xBF"
       "50\n0.5\n80\n12\n",
       "", true},
  };
  for (const Case& c : cases) {
    test::Rig rig;
    const auto ini = rig.environment.program_ / "solmir.ini";
    test::write_file(ini, c.text);
    Form1& f = rig.start();
    // A refused file leaves vitesse at 60 and Delai_init_demo at 10, the values of a fresh start.
    EXPECT_EQ(f.vitesse.text(), c.used ? "50" : "60") << c.what;
    EXPECT_EQ(f.Delai_init_demo.text(), c.used ? "12" : "10") << c.what;
    // The own scale is in force only when the file is used and has a "##" line.
    EXPECT_EQ(f.state.custom_scale, c.used && c.text.find("##") != std::string::npos) << c.what;
    if (!c.used) {
      EXPECT_EQ(f.window.caption(), kCaption) << c.what;
      for (int k = 0; k < 29; ++k) EXPECT_EQ(f.table_notes[k], score::kBaseScale[k]) << c.what;
    }
    // The message is the file's path, " : " and the text; with nothing to say, as for the byte
    // order mark, the file's name must not appear in the service messages at all.
    if (!c.said.empty())
      EXPECT_NE(f.Label_defautP.text().find(ini.string() + " : " + c.said), std::string::npos)
          << c.what << ": " << f.Label_defautP.text();
    else
      EXPECT_EQ(f.Label_defautP.text().find("solmir.ini"), std::string::npos) << c.what;
  }
}

}  // namespace
}  // namespace solmir
