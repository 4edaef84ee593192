// The pre-processing dialog "Pré-traitements...": the thresholds of the separation and
// alignment passes.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "app/controls.h"

namespace solmir::score {

struct Form8 {
  Window window{"Form8", "Pré-traitements midi"};
  Label Label1{"Label1", "Écartement entre notes successives"};
  Label Label2{"Label2", "Réalignement des débuts de notes"};
  Label Label3{"Label3",
               "Une unité = 1/240 s =  0.25 mm de carton                La valeur 0 supprime le "
               "traitement correspondant"};
  TextBox Text1{"Text1", "0"};
  TextBox Text2{"Text2", "0"};
  Button Valider{"Valider", "Valider"};
  // Leaves both thresholds as they were when the dialog opened (also the close box, Escape).
  Button Annuler{"Annuler", "Annuler"};
  std::array<std::string, 2> opened;
};

// The largest threshold the dialog takes, in ticks (a little more than 4 s at 1/240 s).
inline constexpr int kMaxPassThreshold = 999;

// The message for a threshold field that does not hold a whole number of ticks from 0 to
// kMaxPassThreshold, named by its label; nothing when it does.
std::optional<std::string> pass_threshold_problem(const std::string& label,
                                                  const std::string& text);

}  // namespace solmir::score
