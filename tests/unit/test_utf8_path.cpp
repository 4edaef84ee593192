// Paths named in UTF-8 text, as the dialogs give them and the messages show them: a file named
// "Frère Jacques.mid" is created, read, listed and opened under its own name. On Windows
// (MinGW, under Wine in CI) the narrow path constructor would read the text in the ANSI code
// page instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "base/file_read.h"
#include "base/file_write.h"
#include "base/utf8_path.h"
#include "tests/support/fakes.h"
#include "tests/support/midi_builder.h"

namespace solmir {
namespace {

const std::vector<std::string> kNames = {"Frère Jacques.mid", "Ça a été joué à l'orgue.txt",
                                         "Ölçü ♪ 曲.mid"};

TEST(Utf8Path, FilesNamedInUtf8AreCreatedReadAndListedUnderTheirOwnNames) {
  test::TempDir dir;
  const std::filesystem::path folder = dir.path() / path_from_utf8("Dossier é");
  std::filesystem::create_directories(folder);
  for (const std::string& name : kNames) {
    const std::filesystem::path p = folder / path_from_utf8(name);
    ASSERT_TRUE(write_whole_file(p, "MThd " + name)) << name;
    EXPECT_EQ(read_regular_file(p, 1000, ""), "MThd " + name) << name;
    EXPECT_EQ(utf8_from_path(p.filename()), name);
    EXPECT_EQ(path_from_utf8(utf8_from_path(p)), p) << name;
    EXPECT_NE(utf8_from_path(p).find("Dossier é"), std::string::npos) << name;
  }
  std::set<std::string> listed;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    listed.insert(utf8_from_path(e.path().filename()));
  EXPECT_EQ(listed, std::set<std::string>(kNames.begin(), kNames.end()));
  // A message names the file as written.
  EXPECT_EQ(file_too_large_message(folder / path_from_utf8(kNames[0]), 1).find(kNames[0]) !=
                std::string::npos,
            true);
}

TEST(Utf8Path, TheWindowOpensAMidiFileChosenUnderAUtf8Name) {
  test::Rig rig;
  Form1& f = rig.start();
  test::TrackBuilder t;
  t.note_on(0, 1, 60).note_off(480, 1, 60).end();
  const std::filesystem::path tune = rig.dir.path() / path_from_utf8("Frère Jacques.mid");
  ASSERT_TRUE(write_whole_file(tune, test::smf(0, 480, {t})));
  rig.dialogs.paths.push_back(utf8_from_path(tune));
  f.Ouvre_midi.click();
  EXPECT_EQ(f.last_failure, "");
  EXPECT_EQ(f.Titre.text(), "Frère Jacques.mid");
  EXPECT_EQ(f.Label4.caption(), utf8_from_path(tune));
  EXPECT_EQ(f.Liste1.size(), 2u);
}

}  // namespace
}  // namespace solmir
