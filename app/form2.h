// The extra-notes dialog "Notes optionnelles...": the three extra notes of the scale and the
// marks and looping options.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "app/controls.h"

namespace solmir::score {

struct Form2 {
  Window window{"Form2", "Notes supplémentaires en 32 notes"};
  Label Frame1{"Frame1", "Numéros midi des notes"};
  Label Label1{"Label1", "Note 30"};
  Label Label2{"Label2", "Note 31"};
  Label Label3{"Label3", "Note 32"};
  TextBox Text1{"Text1", "0"};
  TextBox Text2{"Text2", "0"};
  TextBox Text3{"Text3", "0"};
  CheckBox Check1{"Check1", "Marque"};
  CheckBox Check2{"Check2", "Bouclage"};
  Button Valider{"Valider", "Valider"};
  // Leaves everything as it was when the dialog opened (also the close box and Escape).
  Button Annuler{"Annuler", "Annuler"};
  // What the dialog changes, as it was when it opened.
  struct Opened {
    std::array<std::string, 3> notes;
    bool marks = false, looping = false, option32 = false;
  };
  Opened opened;
};

// The message for an extra-note field that does not hold a MIDI note number (digits, 0 to 127,
// 0 for none), named by its label ("Note 30"); nothing when it does.
std::optional<std::string> extra_note_problem(const std::string& label, const std::string& text);

}  // namespace solmir::score
