// The pre-processing dialog "Pré-traitements..." (Form8): the thresholds of the separation and
// alignment passes, checked when confirmed; Annuler puts back what it opened with.
#include <algorithm>
#include <cctype>

#include "app/form1.h"

namespace solmir {

namespace {

// The text without its blanks around, when it is made of digits only.
std::optional<std::string> digits_of(const std::string& text) {
  const auto b = text.find_first_not_of(' ');
  if (b == std::string::npos) return std::nullopt;
  const std::string t = text.substr(b, text.find_last_not_of(' ') - b + 1);
  if (!std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c); }))
    return std::nullopt;
  return t;
}

// The whole number the text holds, from 0 to max; nothing otherwise.
std::optional<int> whole_number(const std::string& text, int max) {
  const auto d = digits_of(text);
  if (!d) return std::nullopt;
  const std::size_t first = std::min(d->find_first_not_of('0'), d->size());
  if (d->size() - first > 6) return std::nullopt;
  const int v = first == d->size() ? 0 : std::stoi(d->substr(first));
  if (v > max) return std::nullopt;
  return v;
}

}  // namespace

namespace score {

std::optional<std::string> extra_note_problem(const std::string& label, const std::string& text) {
  if (whole_number(text, 127)) return std::nullopt;
  return label + " : « " + text +
         " » n'est pas un numéro de note midi. Entrer un nombre entier de 0 à 127 (0 : pas de "
         "note).";
}

std::optional<std::string> pass_threshold_problem(const std::string& label,
                                                  const std::string& text) {
  if (whole_number(text, kMaxPassThreshold)) return std::nullopt;
  return label + " : « " + text +
         " » n'est pas un nombre de temps valide. Entrer un nombre entier de 0 à " +
         std::to_string(kMaxPassThreshold) + " (0 supprime le traitement).";
}

}  // namespace score

void Form1::traite_midi_Click() {
  // Opened again while open: what it opened with stays what Annuler puts back.
  if (!form8.window.visible()) form8.opened = {separe_note.text(), aligne_note.text()};
  form8.Text1.set_text(separe_note.text());
  form8.Text2.set_text(aligne_note.text());
  form8.window.move(window.left + 400, window.top - 400);
  form8.window.show();
}

void Form1::form8_Valider_Click() {
  // A value the passes cannot take is said, and the dialog stays open to mend it.
  for (const auto& [label, field] :
       {std::pair{&form8.Label1, &form8.Text1}, std::pair{&form8.Label2, &form8.Text2}}) {
    if (const auto problem = score::pass_threshold_problem(label->caption(), field->text())) {
      ports.dialogs.message(*problem);
      return;
    }
  }
  Sauve_params_reg();
  form8.window.hide();
}

void Form1::form8_Annuler_Click() {
  form8.Text1.set_text(form8.opened[0]);
  form8.Text2.set_text(form8.opened[1]);
  form8.window.hide();
}

}  // namespace solmir
