// The firmware upload: the script that runs avrdude (a batch file on Windows, a shell script
// elsewhere), the upload itself (upload_firmware), and what its end means for the user.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/ports.h"

namespace solmir::firmware {

inline constexpr const char* kAskUpload =
    "Voulez-vous vraiment reprogrammer le microcontroleur ?\r\n";
inline constexpr const char* kBoxNoPort = "Définir un numéro de port valide\r\n";
inline constexpr const char* kMsgWait = "Attendre la fin de la programmation";
inline constexpr const char* kBoxImageMissing =
    "Fichier du micrologiciel introuvable, rien n'est programmé :\r\n";
inline constexpr const char* kBoxScriptUnwritable =
    "Impossible d'écrire le script de programmation :\r\n";
inline constexpr const char* kMsgUploadDone = "Programmation de l'Atmega réussie";
inline constexpr const char* kMsgUploadFailed =
    "Échec de la programmation de l'Atmega : avrdude a rendu le code";
inline constexpr const char* kMsgAvrdudeMissing =
    "Échec de la programmation de l'Atmega : avrdude est introuvable (l'installer)";
inline constexpr const char* kMsgScriptNotStarted =
    "Échec de la programmation de l'Atmega : le script n'a pas pu être lancé : ";
inline constexpr const char* kMsgUploadLog = "Compte rendu d'avrdude : ";

// The folders and files of an upload. The uploader folder "VELoR_uploader" is beside the
// program and holds the firmware image; the script (and, for the shell form, avrdude's
// report) go to the data folder's "Temp".
struct UploadFiles {
  std::filesystem::path uploader;  // program folder / "VELoR_uploader"
  std::filesystem::path image;     // uploader / "Binaire" / "VELoR.cpp.hex"
  std::filesystem::path script;    // Temp / "avrdude.bat" or "avrdude.sh"
  std::filesystem::path log;       // Temp / "avrdude.log" (shell form)
};

enum class ScriptForm { batch, shell };

// The form of this platform: the batch file on Windows, a shell script elsewhere.
ScriptForm platform_script_form();

UploadFiles upload_files(const std::filesystem::path& program_folder,
                         const std::filesystem::path& data_folder, ScriptForm form);

// The batch file: three lines, each ended by CR LF. program_folder_text is the program's
// folder followed by a backslash; com_port the number of the COM port. Every path is quoted
// (batch_quoted), and the port argument is built from the number alone.
//   cd /d "<folder>VELoR_uploader"
//   avrdude -v -pm328p -carduino -P\\.\COM<n> -b<baud> -D -Uflash:w:"<image>":i
// (<image>: <folder>VELoR_uploader\Binaire\VELoR.cpp.hex)
//   Pause
std::string batch_script(const std::string& program_folder_text, unsigned com_port,
                         const std::string& baud);

// A text as one word of a batch file, in double quotes: the double quotes it holds (no
// Windows path has one) are dropped and "%" is doubled, so that nothing in it is run or
// expanded.
std::string batch_quoted(const std::string& s);

// The COM port number a port text names: "3", " 3 ", "COM3", "com3", "\\.\COM3". Nothing
// for any other text (a hostile "3 & calc.exe & rem" included).
std::optional<unsigned> com_port_number(const std::string& text);

// The device a port text names for the shell form: a number n gives /dev/ttyACM<n> when it
// exists, else /dev/ttyUSB<n>; an absolute path without blanks or control characters is
// taken as it is. Nothing for any other text.
std::optional<std::string> device_for_port_text(const std::string& text);

// The shell script: the same avrdude arguments with the port's device path, avrdude's report
// written to the log file; the script's exit status is avrdude's (1 when the uploader folder
// is missing, 127 when avrdude is not installed).
std::string shell_script(const UploadFiles& files, const std::string& device,
                         const std::string& baud);

// A text as one word for the shell, in single quotes.
std::string shell_quoted(const std::string& s);

// The line of avrdude's report that says why it failed: the last line that begins with
// "avrdude" and is not its farewell; empty when there is none.
std::string failure_reason(const std::string& report);

// ---------------------------------------------------------------- the upload

struct UploadRequest {
  ScriptForm form = platform_script_form();
  // The program's folder (the uploader folder is beside the program) and the data folder.
  std::filesystem::path program_folder;
  std::filesystem::path data_folder;
  // What names the board's port: a COM number for the batch form ("3", "COM3"); a number or a
  // device path for the shell form.
  std::string port;
  std::string baud;  // the bootloader's: "115200" or "57600"
};

enum class UploadOutcome {
  uploaded,           // avrdude ended with 0
  declined,           // the user answered No: only the script was written
  no_port,            // the port names no port, or the link is not open (kBoxNoPort)
  script_unwritable,  // kBoxScriptUnwritable
  image_missing,      // kBoxImageMissing: the firmware image is not beside the program
  not_started,        // the script could not be run
  avrdude_missing,    // the shell form's 127: avrdude is not installed
  avrdude_failed,     // avrdude ended with another code
};

struct UploadResult {
  UploadOutcome outcome = UploadOutcome::declined;
  int code = 0;        // avrdude's exit code
  std::string reason;  // avrdude_failed (shell form): the line of its report that says why
  ScriptForm form = ScriptForm::shell;
  UploadFiles files;
};

// What the upload asks of the program it runs in.
class UploadPrompts {
 public:
  virtual ~UploadPrompts() = default;
  // A question with Yes and No, No being the default. True for Yes.
  virtual bool ask_yes_no(const std::string& question) = 0;
  // The link to the board is open (the port avrdude is to use is there).
  virtual bool link_open() = 0;
  // avrdude is about to take the port: the link lets it go, the user is told to wait.
  virtual void release_port() = 0;
  // avrdude has ended: the link takes its port back.
  virtual void take_port_back() = 0;
};

// The upload, in this order: the script is written (also when the user then declines), the
// firmware image is looked for, the user is asked (kAskUpload), the link must be open; then
// the port is released, the script runs to its end, the port is taken back. Never throws for
// what the outcome says.
UploadResult upload_firmware(const UploadRequest& rq, ProcessRunner& runner,
                             UploadPrompts& prompts);

// How the window tells an outcome: for a refusal, the text of its message box; for the end of
// a run, the lines of the service messages. Nothing for `declined`.
struct UploadReport {
  std::string box;
  std::vector<std::string> lines;
};
UploadReport report_of(const UploadResult& r);

}  // namespace solmir::firmware
