// The firmware upload: the script it writes, the questions it asks, the link released while
// avrdude runs and taken back afterwards, and what it says of avrdude's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "firmware/upload.h"
#include "tests/support/board_rig.h"
#include "tests/support/card_image_rig.h"

namespace solmir {
namespace {

using test::BoardRig;

// On Windows the upload writes and runs the batch file instead (test_windows_upload.cpp).
#ifdef _WIN32
#define SKIP_ON_WINDOWS() \
  GTEST_SKIP() << "The shell script and avrdude's report are the upload of the other systems"
#else
// On the other systems the macro expands to an expression with no effect, so a test that begins
// with it runs in full, and the cast to void lets it stand as a statement before its semicolon.
#define SKIP_ON_WINDOWS() static_cast<void>(0)
#endif

// For COM port 3 at 115200 baud, the uploader folder is the program folder with "VELoR_uploader"
// appended, each line ends in CR LF, and the batch Pause command at the end waits for a key before
// the console closes.
TEST(UploadScript, TheBatchFileOfWindows) {
  EXPECT_EQ(firmware::batch_script("C:\\Program Files\\Solmir\\", 3, "115200"),
            "cd /d \"C:\\Program Files\\Solmir\\VELoR_uploader\"\r\n"
            "avrdude -v -pm328p -carduino -P\\\\.\\COM3 -b115200 -D "
            "-Uflash:w:\"C:\\Program Files\\Solmir\\VELoR_uploader\\Binaire\\VELoR.cpp.hex\":i\r\n"
            "Pause\r\n");
}

// Port texts as the box may hold them: only a port number (alone or as a COM name) gives a
// port; anything else is refused before a script is written.
TEST(UploadScript, ThePortArgumentComesFromTheParsedNumberOnly) {
  // One text as the port box may hold it, and the port number expected from it; std::nullopt marks
  // a text that must yield no port.
  struct Case {
    const char* text;
    std::optional<unsigned> com;
  };
  // Accepted texts are a bare number, spaces around it allowed, or "COM" in either case followed
  // by digits, or the device-namespace form. A shell operator after the number, a variable
  // reference, an empty text, "COM" without digits or a leading minus each yield no port.
  for (const Case& c : std::initializer_list<Case>{{"3", 3u},
                                                   {" 12 ", 12u},
                                                   {"COM7", 7u},
                                                   {"com7", 7u},
                                                   {"\\\\.\\COM4", 4u},
                                                   {"3 & calc.exe & rem", std::nullopt},
                                                   {"3&calc", std::nullopt},
                                                   {"COM3 | del x", std::nullopt},
                                                   {"%PATH%", std::nullopt},
                                                   {"", std::nullopt},
                                                   {"COM", std::nullopt},
                                                   {"-3", std::nullopt}})
    EXPECT_EQ(firmware::com_port_number(c.text), c.com) << c.text;
}

// Hostile program folders: every path is one quoted word, "%" cannot expand and a double
// quote cannot end the word early.
TEST(UploadScript, TheBatchFileQuotesEveryPath) {
  // folder is the program folder as given; quoted_uploader is the exact argument expected after
  // "cd /d" on the first line, quotes included.
  struct Case {
    const char* folder;
    const char* quoted_uploader;
  };
  // An ampersand stays inside the quotes, each percent sign is doubled so "%PATH%" cannot expand,
  // and a double quote inside the folder is dropped so it cannot close the quoted word early.
  for (const Case& c : std::initializer_list<Case>{
           {"C:\\Orgue & calc\\", "\"C:\\Orgue & calc\\VELoR_uploader\""},
           {"C:\\100%PATH%\\", "\"C:\\100%%PATH%%\\VELoR_uploader\""},
           {"C:\\a\" & calc & \"\\", "\"C:\\a & calc & \\VELoR_uploader\""}}) {
    // Port 3 at 57600 baud. Only the first two CR LF-terminated lines are examined.
    const std::string s = firmware::batch_script(c.folder, 3, "57600");
    // The first line runs up to the first CR LF, so the second line starts at its length plus 2.
    const std::string first = s.substr(0, s.find("\r\n"));
    EXPECT_EQ(first, std::string("cd /d ") + c.quoted_uploader) << c.folder;
    // For example, a first line of 30 characters puts the second line at offset 32, and its length
    // is the position of the next CR LF minus 32.
    const std::string second =
        s.substr(first.size() + 2, s.find("\r\n", first.size() + 2) - first.size() - 2);
    // The image path is quoted the same way, and the port is the number alone.
    EXPECT_NE(second.find(" -P\\\\.\\COM3 -b57600 "), std::string::npos) << second;
    // The expected image path reuses the quoted uploader folder with its closing quote removed,
    // then appends the image's relative path, the closing quote and ":i".
    const std::string q = c.quoted_uploader;
    EXPECT_NE(second.find(q.substr(0, q.size() - 1) + "\\Binaire\\VELoR.cpp.hex\":i"),
              std::string::npos)
        << second;
    // Only the quotes this side put there.
    EXPECT_EQ(std::count(second.begin(), second.end(), '"'), 2) << second;
  }
}

// A text starting with /dev/ is kept verbatim, and a bare number yields some device. A command
// separator, a name without /dev/, an empty text or an embedded newline yields none.
TEST(UploadScript, TheShellFormTakesOnlyANumberOrADevicePath) {
  EXPECT_EQ(firmware::device_for_port_text("/dev/ttyACM0"), "/dev/ttyACM0");
  EXPECT_TRUE(firmware::device_for_port_text("5").has_value());
  for (const char* bad : {"3 & calc", "/dev/tty; rm -rf x", "ttyUSB0", "", "/dev/a\nb"})
    EXPECT_EQ(firmware::device_for_port_text(bad), std::nullopt) << bad;
}

TEST(UploadScript, TheShellScriptQuotesWhatItInserts) {
  SKIP_ON_WINDOWS();
  // The script is placed in the Temp subfolder of the data folder, not in the program folder.
  const auto files = firmware::upload_files("/opt/l'orgue", "/home/u/Documents/Solmir",
                                            firmware::ScriptForm::shell);
  EXPECT_EQ(files.script, "/home/u/Documents/Solmir/Temp/avrdude.sh");
  // Each inserted path is wrapped in single quotes, and a single quote inside it becomes '\''
  // (close, escaped quote, reopen). A failed cd ends the script with status 1. avrdude's standard
  // output and error both go to the log beside the script.
  EXPECT_EQ(firmware::shell_script(files, "/dev/ttyACM0", "57600"),
            "#!/bin/sh\n"
            "# Written by Solmir for each firmware upload; its exit status is avrdude's.\n"
            "cd '/opt/l'\\''orgue/VELoR_uploader' || exit 1\n"
            "avrdude -v -pm328p -carduino -P'/dev/ttyACM0' -b57600 -D "
            "-Uflash:w:'/opt/l'\\''orgue/VELoR_uploader/Binaire/VELoR.cpp.hex':i "
            ">'/home/u/Documents/Solmir/Temp/avrdude.log' 2>&1\n");
}

// From this log the expected reason is the error line, not the earlier warning line ending in CR
// LF, and not the closing blank and "done" lines.
TEST(UploadScript, TheReasonOfAFailureIsAvrdudesLastComplaint) {
  EXPECT_EQ(firmware::failure_reason("avrdude: Version 7.1\n"
                                     "avrdude stk500_getsync() warning: attempt 10 of 10\r\n"
                                     "avrdude main() error: unable to open programmer arduino\n"
                                     "\n"
                                     "avrdude done.  Thank you.\n"),
            "avrdude main() error: unable to open programmer arduino");
  // An empty log gives an empty reason, not an exception.
  EXPECT_EQ(firmware::failure_reason(""), "");
}

// The upload as a function, without a window: what the prompts answer and how avrdude ends
// give its outcome, and the steps it took.
class ScriptedUpload : public firmware::UploadPrompts {
 public:
  // Records the question as a step, checks that the only question asked is the upload
  // confirmation, and answers with yes.
  bool ask_yes_no(const std::string& q) override {
    steps.push_back("question");
    EXPECT_EQ(q, firmware::kAskUpload);
    return yes;
  }
  // A false value here leads to UploadOutcome::no_port after the question, as the "no link" case
  // below expects.
  bool link_open() override { return open; }
  // Releasing and taking back the port are recorded as steps, so their order relative to the
  // question is compared as a whole.
  void release_port() override { steps.push_back("release"); }
  void take_port_back() override { steps.push_back("take back"); }
  // The defaults give a full run: the upload is confirmed and the link is open.
  bool yes = true, open = true;
  std::vector<std::string> steps;
};

// For each ending, upload_firmware runs with a fake process runner. The test checks the outcome,
// the prompt steps, whether avrdude ran, whether the script exists, and the report lines.
TEST(UploadFirmware, EachEndingHasItsOutcome) {
  SKIP_ON_WINDOWS();
  using firmware::UploadOutcome;
  // The step order of every run that reaches avrdude.
  const std::vector<std::string> run = {"question", "release", "take back"};
  const struct {
    const char* name;
    std::string port;
    // image decides whether the firmware file exists; yes is the confirmation answer; open is the
    // link state the prompts report.
    bool image, yes, open;
    // The fake runner's exit code: 0 is success, 1 is avrdude's failure, 127 is a missing command,
    // and -1 is used for the script that could not start.
    int exit_code;
    // Written to the log while the fake avrdude runs; nullptr leaves no log.
    const char* report;
    UploadOutcome outcome;
    std::vector<std::string> steps;
    std::vector<std::string> lines;  // what the window says ("<log>": the log line)
  } cases[] = {
      {"uploaded",
       "/dev/ttyACM0",
       true,
       true,
       true,
       0,
       nullptr,
       UploadOutcome::uploaded,
       run,
       {"Programmation de l'Atmega réussie"}},
      {"declined",
       "/dev/ttyACM0",
       true,
       false,
       true,
       0,
       nullptr,
       UploadOutcome::declined,
       {"question"},
       {}},
      {"no link",
       "/dev/ttyACM0",
       true,
       true,
       false,
       0,
       nullptr,
       UploadOutcome::no_port,
       {"question"},
       {}},
      {"a port text that names no port",
       "3 & calc",
       true,
       true,
       true,
       0,
       nullptr,
       UploadOutcome::no_port,
       {},
       {}},
      {"no firmware image",
       "/dev/ttyACM0",
       false,
       true,
       true,
       0,
       nullptr,
       UploadOutcome::image_missing,
       {},
       {}},
      {"not started",
       "/dev/ttyACM0",
       true,
       true,
       true,
       -1,
       nullptr,
       UploadOutcome::not_started,
       run,
       {"<script>"}},
      {"no avrdude",
       "/dev/ttyACM0",
       true,
       true,
       true,
       127,
       nullptr,
       UploadOutcome::avrdude_missing,
       run,
       {"Échec de la programmation de l'Atmega : avrdude est introuvable (l'installer)"}},
      {"avrdude failed",
       "/dev/ttyACM0",
       true,
       true,
       true,
       1,
       "avrdude main() error: unable to open programmer arduino on port /dev/ttyACM0\n",
       UploadOutcome::avrdude_failed,
       run,
       {"Échec de la programmation de l'Atmega : avrdude a rendu le code 1",
        "avrdude main() error: unable to open programmer arduino on port /dev/ttyACM0", "<log>"}},
  };
  // Each case gets a fresh temporary folder, so a script or log left by an earlier case cannot be
  // seen.
  for (const auto& c : cases) {
    test::TempDir dir;
    firmware::UploadRequest rq;
    rq.form = firmware::ScriptForm::shell;
    rq.program_folder = dir.path() / "programme";
    rq.data_folder = dir.path() / "Solmir";
    rq.port = c.port;
    rq.baud = "57600";
    // The same function the upload uses gives the script, image and log paths, so the test writes
    // the image and log exactly where the upload looks.
    const auto files = firmware::upload_files(rq.program_folder, rq.data_folder, rq.form);
    if (c.image) test::write_file(files.image, ":00000001FF\r\n");
    test::FakeProcessRunner runner;
    runner.exit_code = c.exit_code;
    // Runs while the fake avrdude runs, so the log exists before the upload reads it to find the
    // reason.
    runner.during = [&] {
      if (c.report) test::write_file(files.log, c.report);
    };
    ScriptedUpload prompts;
    prompts.yes = c.yes;
    prompts.open = c.open;
    const firmware::UploadResult r = firmware::upload_firmware(rq, runner, prompts);
    EXPECT_EQ(r.outcome, c.outcome) << c.name;
    EXPECT_EQ(prompts.steps, c.steps) << c.name;
    // avrdude runs only between the release of the port and its taking back.
    EXPECT_EQ(runner.runs.size(), c.steps.size() == 3 ? 1u : 0u) << c.name;
    // The script is written before the question, also when the user declines.
    EXPECT_EQ(std::filesystem::exists(files.script),
              c.outcome != UploadOutcome::no_port || c.port == "/dev/ttyACM0")
        << c.name;
    // The placeholders are replaced by paths that exist only inside this case's temporary folder.
    std::vector<std::string> lines = c.lines;
    for (auto& l : lines) {
      if (l == "<log>") l = "Compte rendu d'avrdude : " + files.log.string();
      if (l == "<script>")
        l = "Échec de la programmation de l'Atmega : le script n'a pas pu être lancé : " +
            files.script.string();
    }
    EXPECT_EQ(firmware::report_of(r).lines, lines) << c.name;
  }
}

// Refusals are shown in a message box and add no message lines; a declined upload shows no box at
// all.
TEST(UploadFirmware, ARefusalIsAMessageBox) {
  firmware::UploadResult r;
  r.outcome = firmware::UploadOutcome::no_port;
  EXPECT_EQ(firmware::report_of(r).box, "Définir un numéro de port valide\r\n");
  EXPECT_TRUE(firmware::report_of(r).lines.empty());
  r.outcome = firmware::UploadOutcome::image_missing;
  // The image path is set so the missing-image box can name it.
  r.files.image = "/x/VELoR.cpp.hex";
  EXPECT_EQ(firmware::report_of(r).box,
            "Fichier du micrologiciel introuvable, rien n'est programmé :\r\n/x/VELoR.cpp.hex\r\n");
  r.outcome = firmware::UploadOutcome::declined;
  EXPECT_TRUE(firmware::report_of(r).box.empty());
}

// A main window on the virtual board, with the firmware image beside the program.
struct UploadRig {
  // The firmware image is written before the window starts, unless the rig is built without it.
  explicit UploadRig(bool with_image = true) : b({}, {"0", "/dev/ttyACM7", "5"}) {
    image = b.rig.environment.program_ / "VELoR_uploader" / "Binaire" / "VELoR.cpp.hex";
    if (with_image) test::write_file(image, ":00000001FF\r\n");
    f = &b.start();
    // The script path comes from the same function the upload uses, in the form of the platform
    // running the test.
    script = firmware::upload_files(b.rig.environment.program_, f->data_folder(),
                                    firmware::platform_script_form())
                 .script;
    log = f->data_folder() / "Temp" / "avrdude.log";
    // Counts the message lines present after start-up, so messages() returns only those added
    // later.
    mark = b.message_lines().size();
  }
  std::vector<std::string> messages() const {
    const auto l = b.message_lines();
    return {l.begin() + static_cast<std::ptrdiff_t>(mark), l.end()};
  }
  test::ScriptedDialogs& dialogs() { return b.rig.dialogs; }
  test::FakeProcessRunner& runner() { return b.rig.processes; }

  BoardRig b;
  Form1* f = nullptr;
  std::filesystem::path image, script, log;
  std::size_t mark = 0;
};

// Declining still leaves a script holding the Duemilanove baud rate. avrdude does not run, nothing
// is said, and the link stays open. A later Uno click rewrites the same script at 115200.
TEST(FirmwareUpload, TheScriptIsWrittenEvenWhenTheUserDeclines) {
  UploadRig r;
  r.f->Prog_Duemilanove.click();
  EXPECT_EQ(r.dialogs().questions,
            std::vector<std::string>{"Voulez-vous vraiment reprogrammer le microcontroleur ?\r\n"});
  const std::string script = test::read_file(r.script);
  EXPECT_NE(script.find(" -b57600 "), std::string::npos);
  EXPECT_TRUE(r.runner().runs.empty());
  EXPECT_TRUE(r.messages().empty());
  EXPECT_TRUE(r.f->link->is_open());
  r.f->Prog_Uno.click();
  EXPECT_NE(test::read_file(r.script).find(" -b115200 "), std::string::npos);
}

// Each menu entry rewrites the one script, so each check reads the baud rate written by the click
// just before it.
TEST(FirmwareUpload, EachBoardTypeHasItsBaudRate) {
  UploadRig r;
  const std::pair<MenuEntry*, const char*> entries[] = {{&r.f->Prog_Uno, " -b115200 "},
                                                        {&r.f->Prog_Duemilanove, " -b57600 "},
                                                        {&r.f->Prog_Nano, " -b57600 "},
                                                        {&r.f->Prog_Nano_N, " -b115200 "}};
  for (const auto& [entry, baud] : entries) {
    entry->click();
    EXPECT_NE(test::read_file(r.script).find(baud), std::string::npos) << entry->caption();
  }
}

TEST(FirmwareUpload, RunsAvrdudeOnTheLinksDeviceAndTakesTheLinkBack) {
  SKIP_ON_WINDOWS();
  UploadRig r;
  Form1& f = *r.f;
  // The port typed at the time of the upload.
  f.port.set_text("/dev/ttyACM7");
  ASSERT_EQ(f.open_port_name, "/dev/ttyACM7");
  test::put_image(f, test::sample_image(score::RecordLayout::notes29, 3),
                  score::RecordLayout::notes29);
  // The mark is moved past the image's messages, so only the upload's own lines are compared.
  r.mark = r.b.message_lines().size();
  r.dialogs().answers.push_back(true);
  // The reset count before the upload; a larger count afterwards shows the port was reopened.
  const int resets = r.b.port().resets();
  bool checked = false;
  // Runs while avrdude would hold the port. The link must be closed, the upload activity running,
  // the dialogs busy and every listed control disabled.
  r.runner().during = [&] {
    checked = true;
    // avrdude has the port; nothing else may start meanwhile.
    EXPECT_FALSE(f.link->is_open());
    EXPECT_TRUE(f.state.runs(Activity::firmware_upload));
    EXPECT_TRUE(r.dialogs().busy);
    for (const Control* c : std::initializer_list<const Control*>{
             &f.Ouvre_midi, &f.Prog_Uno, &f.fenetre_params, &f.Infos_carte, &f.programmer, &f.port,
             &f.Label2, &f.quitter})
      EXPECT_FALSE(c->enabled()) << c->name();
    // A board announced meanwhile is left to the upload.
    f.device_arrival("5");
    EXPECT_FALSE(f.link->is_open());
  };
  f.Prog_Nano.click();
  ASSERT_TRUE(checked);
  ASSERT_EQ(r.runner().runs.size(), 1u);
  // The shell script runs through /bin/sh with its path as the only argument.
  EXPECT_EQ(r.runner().runs[0].first, "/bin/sh");
  EXPECT_EQ(r.runner().runs[0].second, std::vector<std::string>{r.script.string()});
  EXPECT_NE(test::read_file(r.script).find("-P'/dev/ttyACM7' -b57600 "), std::string::npos);
  // The outcome comes after kMsgSelect, that is after the link is taken back, while the first two
  // lines come before avrdude runs.
  EXPECT_EQ(r.messages(),
            (std::vector<std::string>{"Numéro de port non valide ou module non connecté",
                                      "Attendre la fin de la programmation", kMsgSelect,
                                      "Programmation de l'Atmega réussie"}));
  EXPECT_TRUE(f.link->is_open());
  EXPECT_EQ(f.open_port_name, "/dev/ttyACM7");
  EXPECT_EQ(f.Shape1.color(), kGreen);
  EXPECT_GT(r.b.port().resets(), resets);
  for (const Control* c : std::initializer_list<const Control*>{
           &f.Ouvre_midi, &f.Prog_Uno, &f.fenetre_params, &f.Infos_carte, &f.programmer, &f.port,
           &f.Label2, &f.quitter})
    EXPECT_TRUE(c->enabled()) << c->name();
  EXPECT_FALSE(f.state.runs(Activity::firmware_upload));
  EXPECT_FALSE(r.dialogs().busy);
}

struct OutcomeCase {
  const char* name;
  int exit_code;
  const char* report;  // avrdude's log
  std::vector<std::string> said;
};

class UploadOutcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(UploadOutcome, IsSaidAfterTheLinkIsBack) {
  const OutcomeCase& c = GetParam();
  // The batch file keeps no report and says every failure by its code alone.
  if (c.exit_code > 0) SKIP_ON_WINDOWS();
  UploadRig r;
  r.dialogs().answers.push_back(true);
  r.runner().exit_code = c.exit_code;
  r.runner().during = [&] {
    if (c.report) test::write_file(r.log, c.report);
  };
  r.f->Prog_Uno.click();
  std::vector<std::string> said = c.said;
  for (auto& s : said)
    if (s == "<log>")
      s = "Compte rendu d'avrdude : " + r.log.string();
    else if (s == "<script>")
      s = "Échec de la programmation de l'Atmega : le script n'a pas pu être lancé : " +
          r.script.string();
  const auto m = r.messages();
  // The first three messages match those of the successful run above. The outcome lines follow
  // from index 3.
  ASSERT_GE(m.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(m.begin() + 3, m.end()), said);
  EXPECT_EQ(m[2], kMsgSelect);
  EXPECT_TRUE(r.f->link->is_open());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, UploadOutcome,
    ::testing::Values(
        OutcomeCase{"Success", 0, nullptr, {"Programmation de l'Atmega réussie"}},
        OutcomeCase{
            "NoBootloaderAnswer",
            1,
            "avrdude stk500_recv() error: programmer is not responding\n"
            "avrdude main() error: unable to open programmer arduino on port /dev/x\n"
            "\navrdude done.  Thank you.\n",
            {"Échec de la programmation de l'Atmega : avrdude a rendu le code 1",
             "avrdude main() error: unable to open programmer arduino on port /dev/x", "<log>"}},
        OutcomeCase{"NoReport",
                    1,
                    nullptr,
                    {"Échec de la programmation de l'Atmega : avrdude a rendu le code 1", "<log>"}},
        OutcomeCase{
            "AvrdudeNotInstalled",
            127,
            "avrdude: not found\n",
            {"Échec de la programmation de l'Atmega : avrdude est introuvable (l'installer)"}},
        OutcomeCase{"ScriptNotStarted", -1, nullptr, {"<script>"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Without the image, the box names the expected path and no question is asked. Nothing runs and
// the link stays open.
TEST(FirmwareUpload, AMissingFirmwareImageIsSaidAndNothingRuns) {
  UploadRig r(false);
  r.f->Prog_Uno.click();
  EXPECT_EQ(
      r.dialogs().messages,
      std::vector<std::string>{"Fichier du micrologiciel introuvable, rien n'est programmé :\r\n" +
                               r.image.string() + "\r\n"});
  EXPECT_TRUE(r.dialogs().questions.empty());
  EXPECT_TRUE(r.runner().runs.empty());
  EXPECT_TRUE(r.f->link->is_open());
}

// A rig without a board has no open link, so the valid-port box appears and nothing runs. The
// script is still written under Temp.
TEST(FirmwareUpload, WithoutTheLinkNothingRuns) {
  SKIP_ON_WINDOWS();
  test::Rig rig;
  test::write_file(rig.environment.program_ / "VELoR_uploader" / "Binaire" / "VELoR.cpp.hex",
                   ":00000001FF\r\n");
  Form1& f = rig.start();
  rig.dialogs.answers.push_back(true);
  f.Prog_Uno.click();
  EXPECT_EQ(rig.dialogs.messages, std::vector<std::string>{"Définir un numéro de port valide\r\n"});
  EXPECT_TRUE(rig.processes.runs.empty());
  EXPECT_TRUE(std::filesystem::exists(f.data_folder() / "Temp" / "avrdude.sh"));
}

// During the run the virtual port's only name becomes "5", so afterwards the scan reopens the link
// there and shows "5" in the port box.
TEST(FirmwareUpload, ABoardBackOnAnotherPortIsFoundByTheScan) {
  UploadRig r;
  r.dialogs().answers.push_back(true);
  r.runner().during = [&] { r.b.port().names = {"5"}; };
  r.f->Prog_Uno.click();
  EXPECT_TRUE(r.f->link->is_open());
  EXPECT_EQ(r.f->port.text(), "5");
  EXPECT_EQ(r.messages().back(), "Programmation de l'Atmega réussie");
  EXPECT_TRUE(r.f->Infos_carte.enabled());
  EXPECT_TRUE(r.f->port.enabled());
}

}  // namespace
}  // namespace solmir
