/*
 * Holds the main window's own plumbing. The constructor builds the per-channel controls and the
 * board link, wires every control and dialog to its handler, then applies the window state. The
 * service messages live in Label_defautP, where at most one status line is tracked by its start
 * offset so Timer1 can rewrite it in place while it stays last. Form_Load restores settings and
 * may start the link, run_exchange confines a board failure to one message, and quitter_Click
 * saves settings and closes the port.
 */
#include "app/form1.h"

#include <filesystem>
#include <system_error>

#include "base/numbers.h"

namespace solmir {

// Builds sixteen channel check boxes and labels; the labels show channels 1 to 16 for indices 0 to
// 15.
Form1::Form1(Ports& p) : ports(p), Timer1(p.loop, 1000) {
  for (int i = 0; i < 16; ++i) {
    midi_channel_.push_back(std::make_unique<CheckBox>("Midi_channel_" + std::to_string(i), ""));
    num_canal_.push_back(
        std::make_unique<Label>("num_canal_" + std::to_string(i), std::to_string(i + 1)));
  }
  link = std::make_unique<board::Link>(ports.serial, ports.loop);
  // A lost link goes through device_removal with the link's own port name, so its own-port test
  // matches and the link closes as for an unplugged board.
  link->on_lost = [this] { device_removal(open_port_name); };
  Titre.max_length = 10;
  choixa.set_value(true);
  window.resize(7815, 4380);
  for (Window* w : {&form2.window, &form3.window, &form8.window}) w->set_visible(false);
  wire_controls();
  wire_listening();
  wire_state();
  // No link and no image yet: the card commands and the board menus are disabled.
  apply_state();
}

Form1::~Form1() = default;

void Form1::wire_controls() {
  Ouvre_midi.on_click = [this] { Ouvre_midi_Click(); };
  Sauve_midi.on_click = [this] { Sauve_midi_Click(); };
  traite_midi.on_click = [this] { traite_midi_Click(); };
  quitter.on_click = [this] { quitter_Click(); };
  Prog_demo.on_click = [this] { Prog_demo_Click(); };
  option32N.on_click = [this] { option32N_Click(); };
  apropos.on_click = [this] {
    form3.window.move(window.left + 400, window.top - 400);
    form3.window.show();
  };
  Infos_carte.on_click = [this] { Infos_carte_Click(); };
  Effacer_carte.on_click = [this] { Effacer_carte_Click(); };
  Tester_carte.on_click = [this] { Tester_carte_Click(); };
  Copier_carte.on_click = [this] { Copier_carte_Click(); };
  programmer.on_click = [this] { programmer_Click(); };
  Label2.on_click = [this] { Label2_Click(); };
  port.on_change = [this] { port_Change(); };

  mode42.on_change = [this] { mode42_Click(); };
  Option32.on_change = [this] { Option32_Click(); };
  // Each handler captures its own channel index by value.
  for (int i = 0; i < 16; ++i) Midi_channel(i).on_change = [this, i] { Midi_channel_Click(i); };

  // The piece choice: exactly one of the pair is ticked.
  choixa.on_change = [this] { choixb.set_value(!choixa.value()); };
  choixb.on_change = [this] { choixa.set_value(!choixb.value()); };

  Timer1.on_tick = [this] { Timer1_Timer(); };

  // The extra-notes dialog copies its fields at once into the hidden note boxes.
  form2.Text1.on_change = [this] { note30.set_text(form2.Text1.text()); };
  form2.Text2.on_change = [this] { note31.set_text(form2.Text2.text()); };
  form2.Text3.on_change = [this] { note32.set_text(form2.Text3.text()); };
  form2.Check1.on_change = [this] {
    Check_marque.set_value(form2.Check1.value());
    if (!mode42.value()) Option32.set_value(true);
  };
  form2.Check2.on_change = [this] {
    Check_boucle.set_value(form2.Check2.value());
    if (!mode42.value()) Option32.set_value(true);
  };
  form2.Valider.on_click = [this] { form2_Valider_Click(); };
  form2.Annuler.on_click = [this] { form2_Annuler_Click(); };

  form8.Text1.on_change = [this] { separe_note.set_text(form8.Text1.text()); };
  form8.Text2.on_change = [this] { aligne_note.set_text(form8.Text2.text()); };
  form8.Valider.on_click = [this] { form8_Valider_Click(); };
  form8.Annuler.on_click = [this] { form8_Annuler_Click(); };

  Apercu_window.hide();
  Apercu.on_click = [this] { Apercu_Click(); };
  Apercu_carte.on_click = [this] { Apercu_Click(); };
  Transposition.on_change = [this] { Transposition_Change(); };
  Meilleure_transposition.on_click = [this] { Meilleure_transposition_Click(); };
  wire_board_config();
}

// Ends any status line first, so the next blink starts a fresh line below this message instead of
// overwriting it.
void Form1::append_message(const std::string& message) {
  end_status_line();
  Label_defautP.set_text(Label_defautP.text() + message + "\r\n");
}

// The tracked status line's offset no longer points into the new text, so the tracking is dropped.
void Form1::replace_messages(const std::string& text) {
  status_line_.reset();
  Label_defautP.set_text(text);
}

namespace {

bool blank(const std::string& line) {
  return line.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

// True only when the text ends exactly with the shown line plus "\r\n" from the recorded start:
// start 10 with shown " " needs a text of 13 characters. Any text appended after it makes this
// false, and the line is then never rewritten.
bool Form1::status_line_last() const {
  if (!status_line_) return false;
  const std::string& text = Label_defautP.text();
  const std::string& shown = status_line_->shown;
  return text.size() == status_line_->start + shown.size() + 2 &&
         text.compare(status_line_->start, shown.size(), shown) == 0 &&
         text.compare(text.size() - 2, 2, "\r\n") == 0;
}

void Form1::show_status_line(const std::string& line) {
  std::string text = Label_defautP.text();
  // Still last, the line is cut off and rewritten at the same place; otherwise a new status line
  // starts at the end of the text.
  if (status_line_last()) {
    text.resize(status_line_->start);
  } else {
    status_line_ = StatusLine{};
  }
  status_line_->start = text.size();
  status_line_->shown = line;
  // A blank blink keeps the status already recorded, so end_status_line can put that text back.
  if (!blank(line)) status_line_->status = line;
  Label_defautP.set_text(text + line + "\r\n");
}

void Form1::end_status_line() {
  if (status_line_last() && blank(status_line_->shown)) {
    // Left blank by the blinking: the line keeps the status it showed, or goes when it
    // showed none yet.
    std::string text = Label_defautP.text();
    text.resize(status_line_->start);
    if (!status_line_->status.empty()) text += status_line_->status + "\r\n";
    status_line_.reset();
    Label_defautP.set_text(text);
  }
  // Reached whether or not the line was restored: the next status line always starts anew.
  status_line_.reset();
}

void Form1::Form_Load() {
  journal_commence = false;
  dossier_programme = ports.environment.program_folder();
  Def_notes_base();
  lit_fichier_ini();
  lit_params_reg();
  const int saved_width = window.width;
  // A saved width above the narrow layout selects the wide one; any other width gives the narrow
  // one.
  window.resize(saved_width > 7815 ? 9495 : 7815, 4380);
  if (mode42.value()) mode42_Click();
  if (Midi_channel(9).value()) Midi_channel_Click(9);
  cherche_dossier_donnees();
  if (connect_at_start) start_link();
}

// Only BoardFailure is caught; any other exception reaches the caller. The result is false exactly
// when a board failure was recorded in last_failure and in the messages.
bool Form1::run_exchange(const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (const board::BoardFailure& e) {
    // The status line, Timer1 and the link's text mode end with the command's activity.
    ports.dialogs.set_busy(false);
    last_failure = e.what();
    append_message(e.what());
    return false;
  }
}

void Form1::quitter_Click() {
  stop_listening();
  std::error_code ec;
  // The error_code overload keeps a missing temporary file from throwing.
  std::filesystem::remove(dossier_programme / "Temp" / "datacarte.cap", ec);
  try {
    Sauve_params_reg();
  } catch (const std::exception& e) {
    // The settings could not be kept: said, and the quit goes on (the link is closed all the
    // same).
    const std::string m = kMsgSettingsNotSaved + std::string(e.what());
    write_log({m});
    ports.dialogs.message(m);
  }
  Timer1.set_enabled(false);
  if (link->is_open()) link->port().close();
  attente(ports.loop, 100);
}

// The status line blinks on one line of the service messages: blank, then the status text.
void Form1::Timer1_Timer() {
  // The ticks alternate: first a blank line, then msg_variable's text, giving the blink on the
  // same line.
  if (!clignote) {
    show_status_line(" ");
    clignote = true;
  } else {
    show_status_line(msg_variable.text());
    clignote = false;
  }
}

}  // namespace solmir
