// "Programmation Atmega": the firmware upload (firmware/upload.h) as a window command. While
// avrdude has the port the window goes on, its commands disabled by the state; the link lets
// the port go and takes it back, and the outcome is said.
#include <cctype>
#include <optional>

#include "app/form1.h"
#include "firmware/upload.h"

namespace solmir {

namespace {

std::string trimmed(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// The window's side of an upload.
class UploadWindow : public firmware::UploadPrompts {
 public:
  explicit UploadWindow(Form1& f) : f_(f) {}
  bool ask_yes_no(const std::string& q) override { return f_.ports.dialogs.ask_yes_no(q); }
  bool link_open() override { return f_.link->is_open(); }
  void release_port() override {
    // Every command waits while avrdude has the port; the state gives them back at the end.
    uploading_.emplace(f_, Activity::firmware_upload);
    port_name_ = f_.open_port_name;
    f_.connexion_off();
    f_.ports.dialogs.set_busy(true);
    f_.append_message(firmware::kMsgWait);
    attente(f_.ports.loop, 200);
  }
  void take_port_back() override {
    // The port again, as it was; when it does not open (the board came back elsewhere), the
    // ports are searched as at start-up.
    if (!port_name_.empty() && f_.link->port().open(port_name_)) {
      f_.open_port_name = port_name_;
      f_.connexion_on();
    } else {
      f_.connexion_off();
      f_.Label2_Click();
    }
    uploading_.reset();
    f_.ports.dialogs.set_busy(false);
  }

 private:
  Form1& f_;
  std::optional<ActivityScope> uploading_;
  std::string port_name_;
};

}  // namespace

void Form1::prog_atmega(const std::string& baud) {
  firmware::UploadRequest rq;
  rq.program_folder = dossier_programme;
  rq.data_folder = data_folder();
  rq.baud = baud;
  if (rq.form == firmware::ScriptForm::batch) {
    // The COM number of the port box at the time of the upload.
    rq.port = port.text();
  } else {
    // The device the link is open on, else what the port box names.
    rq.port = link->port().device_path();
    if (rq.port.empty()) rq.port = open_port_name.empty() ? trimmed(port.text()) : open_port_name;
  }
  UploadWindow window(*this);
  const firmware::UploadResult r = firmware::upload_firmware(rq, ports.processes, window);
  const firmware::UploadReport said = firmware::report_of(r);
  if (!said.box.empty()) ports.dialogs.message(said.box);
  for (const std::string& line : said.lines) append_message(line);
}

}  // namespace solmir
