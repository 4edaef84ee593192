// The firmware upload: the script that runs avrdude, the upload that releases the link's port,
// runs the script, takes the port back and says whether avrdude succeeded.
#include "firmware/upload.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/inpout.h"
#include "base/numbers.h"
#include "base/utf8_path.h"

namespace solmir::firmware {

ScriptForm platform_script_form() {
#ifdef _WIN32
  return ScriptForm::batch;
#else
  return ScriptForm::shell;
#endif
}

// The four paths are only joined, never checked; script and log share the data folder's Temp, so a
// data folder "/home/u/.solmir" gives "/home/u/.solmir/Temp/avrdude.sh" for the shell form.
UploadFiles upload_files(const std::filesystem::path& program_folder,
                         const std::filesystem::path& data_folder, ScriptForm form) {
  UploadFiles f;
  f.uploader = program_folder / "VELoR_uploader";
  f.image = f.uploader / "Binaire" / "VELoR.cpp.hex";
  f.script = data_folder / "Temp" / (form == ScriptForm::batch ? "avrdude.bat" : "avrdude.sh");
  f.log = data_folder / "Temp" / "avrdude.log";
  return f;
}

// Double quotes, CR and LF are dropped rather than escaped, and each '%' gets a second one: "50%"
// becomes "\"50%%\"".
std::string batch_quoted(const std::string& s) {
  std::string q = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\r' || c == '\n') continue;
    q += c;
    if (c == '%') q += '%';
  }
  return q + "\"";
}

// The folder text must already end with a backslash (script_for adds it); the port goes through
// std::to_string, so only digits reach -P, while baud is inserted as given.
std::string batch_script(const std::string& folder, unsigned com_port, const std::string& baud) {
  return "cd /d " + batch_quoted(folder + "VELoR_uploader") + "\r\n" + "avrdude -v -" + "pm328p" +
         " -carduino -P\\\\.\\COM" + std::to_string(com_port) + " -b" + baud +
         " -D -Uflash:w:" + batch_quoted(folder + "VELoR_uploader\\Binaire\\VELoR.cpp.hex") +
         ":i\r\n" + "Pause\r\n";
}

namespace {

// Six digits at most keeps std::stoul within unsigned range in both callers; "" and "0012345" are
// refused.
bool digits_only(const std::string& s) {
  if (s.empty() || s.size() > 6) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string without_blanks_around(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

}  // namespace

// Trace of " \\.\com07 ": trimmed, the device prefix removed, "com07" loses "com" (it is longer
// than three), "07" gives 7. A bare "COM" stays whole and fails the digit check.
std::optional<unsigned> com_port_number(const std::string& text) {
  std::string t = without_blanks_around(text);
  if (t.rfind("\\\\.\\", 0) == 0) t.erase(0, 4);
  if (t.size() > 3 && (t[0] == 'C' || t[0] == 'c') && (t[1] == 'O' || t[1] == 'o') &&
      (t[2] == 'M' || t[2] == 'm'))
    t.erase(0, 3);
  if (!digits_only(t)) return std::nullopt;
  return static_cast<unsigned>(std::stoul(t));
}

// A number is rewritten through stoul, so "03" looks for /dev/ttyACM3; when exists() fails with an
// error it counts as absent and /dev/ttyUSB3 is returned. Bytes above 0x7f pass the check, so
// UTF-8 paths are kept.
std::optional<std::string> device_for_port_text(const std::string& text) {
  const std::string t = without_blanks_around(text);
  if (digits_only(t)) {
    const std::string n = std::to_string(std::stoul(t));
    std::error_code ec;
    const std::filesystem::path acm = "/dev/ttyACM" + n;
    if (std::filesystem::exists(acm, ec)) return acm.string();
    return "/dev/ttyUSB" + n;
  }
  if (t.empty() || t[0] != '/') return std::nullopt;
  for (const char c : t)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return std::nullopt;
  return t;
}

// Each single quote closes the quoted word, adds an escaped quote and reopens it: "it's" gives
// 'it'\''s'.
std::string shell_quoted(const std::string& s) {
  std::string q = "'";
  for (const char c : s) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

// avrdude's output is redirected into the log so that failure_reason can read it after a failure;
// the cd guard makes a missing uploader folder end with 1.
std::string shell_script(const UploadFiles& f, const std::string& device, const std::string& baud) {
  return "#!/bin/sh\n"
         "# Written by Solmir for each firmware upload; its exit status is avrdude's.\n"
         "cd " +
         shell_quoted(utf8_from_path(f.uploader)) + " || exit 1\n" +
         "avrdude -v -pm328p -carduino -P" + shell_quoted(device) + " -b" + baud +
         " -D -Uflash:w:" + shell_quoted(utf8_from_path(f.image)) + ":i >" +
         shell_quoted(utf8_from_path(f.log)) + " 2>&1\n";
}

// The reason is overwritten at each matching line, so the last one wins; a line is the farewell
// only when it holds both "done." and "Thank you".
std::string failure_reason(const std::string& report) {
  std::string reason;
  std::size_t b = 0;
  while (b < report.size()) {
    std::size_t e = report.find('\n', b);
    if (e == std::string::npos) e = report.size();
    std::string line = report.substr(b, e - b);
    b = e + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    std::size_t s = 0;
    while (s < line.size() && line[s] == ' ') ++s;
    line.erase(0, s);
    if (line.rfind("avrdude", 0) != 0) continue;
    if (line.find("done.") != std::string::npos && line.find("Thank you") != std::string::npos)
      continue;
    reason = line;
  }
  return reason;
}

namespace {

// An unopenable file reads as empty, which failure_reason turns into an empty reason.
std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The script of the request's form; nothing when the port names no port.
std::optional<std::string> script_for(const UploadRequest& rq, const UploadFiles& files) {
  if (rq.form == ScriptForm::batch) {
    std::string folder = rq.program_folder.string();
    // Without the trailing backslash, batch_script would glue "VELoR_uploader" onto the folder's
    // last name.
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    const auto com = com_port_number(rq.port);
    if (!com) return std::nullopt;
    return batch_script(folder, *com, rq.baud);
  }
  const auto device = device_for_port_text(rq.port);
  if (!device) return std::nullopt;
  return shell_script(files, *device, rq.baud);
}

}  // namespace

UploadResult upload_firmware(const UploadRequest& rq, ProcessRunner& runner,
                             UploadPrompts& prompts) {
  UploadResult r;
  r.form = rq.form;
  r.files = upload_files(rq.program_folder, rq.data_folder, rq.form);
  const UploadFiles& files = r.files;

  // The script is written first, so that it is up to date even when the user declines.
  const auto script = script_for(rq, files);
  if (!script) {
    r.outcome = UploadOutcome::no_port;
    return r;
  }
  std::error_code ec;
  // A failure here is ignored; it shows as the stream failing below.
  std::filesystem::create_directories(files.script.parent_path(), ec);
  {
    std::ofstream out(files.script, std::ios::binary | std::ios::trunc);
    out << *script;
    out.close();
    // Tested after close so a failed flush also counts as unwritable.
    if (!out) {
      r.outcome = UploadOutcome::script_unwritable;
      return r;
    }
  }
  // An error while checking counts as a missing image.
  if (!std::filesystem::is_regular_file(files.image, ec)) {
    r.outcome = UploadOutcome::image_missing;
    return r;
  }
  if (!prompts.ask_yes_no(kAskUpload)) {
    r.outcome = UploadOutcome::declined;
    return r;
  }
  if (!prompts.link_open()) {
    r.outcome = UploadOutcome::no_port;
    return r;
  }

  // The link lets the port go before avrdude runs and takes it back whatever code came back.
  prompts.release_port();
  // The old log is removed so that a reason cannot come from an earlier run.
  std::filesystem::remove(files.log, ec);
  if (rq.form == ScriptForm::batch) {
    r.code = execute_et_attend(runner, "cmd.exe", {"/c", utf8_from_path(files.script)});
  } else {
    r.code = execute_et_attend(runner, "/bin/sh", {utf8_from_path(files.script)});
  }
  prompts.take_port_back();

  if (r.code == 0) {
    r.outcome = UploadOutcome::uploaded;
  } else if (r.code == -1) {
    r.outcome = UploadOutcome::not_started;
  } else if (rq.form == ScriptForm::shell && r.code == 127) {
    r.outcome = UploadOutcome::avrdude_missing;
  } else {
    r.outcome = UploadOutcome::avrdude_failed;
    // Only the shell script redirects avrdude's output to the log, so only it has a reason to
    // read.
    if (rq.form == ScriptForm::shell) r.reason = failure_reason(read_all(files.log));
  }
  return r;
}

// For declined, both the box and the lines stay empty.
UploadReport report_of(const UploadResult& r) {
  UploadReport rep;
  switch (r.outcome) {
    case UploadOutcome::declined:
      break;
    case UploadOutcome::no_port:
      rep.box = kBoxNoPort;
      break;
    case UploadOutcome::script_unwritable:
      rep.box = kBoxScriptUnwritable + utf8_from_path(r.files.script) + "\r\n";
      break;
    case UploadOutcome::image_missing:
      rep.box = kBoxImageMissing + utf8_from_path(r.files.image) + "\r\n";
      break;
    case UploadOutcome::uploaded:
      rep.lines.push_back(kMsgUploadDone);
      break;
    case UploadOutcome::not_started:
      rep.lines.push_back(kMsgScriptNotStarted + utf8_from_path(r.files.script));
      break;
    case UploadOutcome::avrdude_missing:
      rep.lines.push_back(kMsgAvrdudeMissing);
      break;
    case UploadOutcome::avrdude_failed:
      rep.lines.push_back(kMsgUploadFailed + str_num(static_cast<std::int64_t>(r.code)));
      // The shell form keeps avrdude's report: why it failed, and where to read the rest.
      if (r.form == ScriptForm::shell) {
        if (!r.reason.empty()) rep.lines.push_back(r.reason);
        rep.lines.push_back(kMsgUploadLog + utf8_from_path(r.files.log));
      }
      break;
  }
  return rep;
}

}  // namespace solmir::firmware
