/*
 * Declares --port and the virtual board's options for every board command, storing their texts in
 * a BoardChoice as they are parsed. A check runs after parsing and rebuilds the virtual options in
 * table order into b.options. It refuses them without --port virtual and lets
 * board::virt::take_board_options read them into b.parsed. When the command or any given option
 * would change the card, a read-only card file is refused.
 */
#include "cli/board_options.h"

#include <stdexcept>

#include "board/virtual/board_args.h"

namespace solmir::cli {

namespace {

// One row per virtual board option: a null value_name makes it a flag. changes_card marks options
// that make the card file be written.
struct VirtualOption {
  const char* name;
  const char* value_name;  // nullptr: a flag
  const char* help;
  bool changes_card;  // puts something on the card, which is then written
};

// The options of the virtual board, in the order the virtual board reads them.
const VirtualOption kVirtualOptions[] = {
    {"--size-code", "0..9",
     "taille d'une carte neuve : 2048 × 2^(N-1) octets, de 1 à 9 (5 : 32768 octets) ; 0 : pas "
     "de carte",
     false},
    {"--no-card", nullptr, "pas de carte dans le lecteur", false},
    {"--empty", nullptr, "part d'une carte effacée", true},
    {"--piece-a", "N[:29|32|42]",
     "met un morceau A de N enregistrements (0 à 99999), au format 29, 32 ou 42 notes", true},
    {"--piece-b", "N[:29|32|42]", "met un morceau B de la même façon", true},
    {"--demo", "N", "met une démo de N enregistrements (0 à 99999)", true},
    {"--title-a", "TITRE", "titre du morceau A mis par --piece-a", true},
    {"--title-b", "TITRE", "titre du morceau B mis par --piece-b", true},
    {"--version-letter", "L|none",
     "lettre de version du micrologiciel (n : 7.0, m : 6.2) ; none : pas de réponse", false},
    {"--odometer", "N", "odomètre de départ, de 0 à 255 (24)", false},
    {"--slow", nullptr, "rythme d'une liaison à 57600 bauds et d'une vraie carte", false},
    {"--pace-link", nullptr, "rythme d'une liaison à 57600 bauds", false},
    {"--card-timing", nullptr, "temps d'écriture, d'effacement et de test d'une vraie carte",
     false},
    {"--answer-delay", "MS", "attend avant chaque réponse, de 0 à 600000 ms", false},
    {"--silent-after-lines", "N", "panne : se tait après N lignes reçues", false},
    {"--disconnect-after-lines", "N", "panne : disparaît après N lignes reçues", false},
    {"--wrong-answer-at", "K", "panne : la réponse K (à partir de 1) est fausse", false},
    {"--wrong-answer", "TEXTE", "le texte de la réponse fausse (Z)", false},
    {"--defective", nullptr, "la carte lâche pendant le test", false},
    {"--defect-at-step", "S", "étape du test où la carte lâche, de 1 à 51 (50)", false},
};

}  // namespace

// The refusal text comes from the virtual board code, and a refusal becomes a usage error.
void refuse_read_only_card(const std::string& option, const std::filesystem::path& card) {
  if (const auto refusal = board::virt::read_only_card_refusal(option, card)) usage_error(*refusal);
}

void declare_board(OptionSet& set, BoardChoice& b, CardUse use) {
  // An empty group title puts --port among the command's ordinary options, ahead of the virtual
  // board's group.
  set.group("");
  set.value(
      "--port", "N|CHEMIN|virtual", kPortHelp,
      [&b](const std::string&, const std::string& text) {
        // Only the exact text "virtual" selects the virtual board. Numbers and device paths are
        // kept as written for the board to open.
        b.port = text;
        b.is_virtual = text == "virtual";
      },
      true);
  set.group("Carte virtuelle (avec --port virtual)", "options de la carte virtuelle");
  // The file role follows the use: a command that writes the card declares the file as input and
  // output.
  set.file("--card", "FICHIER",
           "la carte est gardée dans ce fichier (créé vide, 32768 octets, s'il n'existe pas), "
           "écrit après chaque changement",
           b.values["--card"],
           use == CardUse::write ? OptionSet::FileRole::input_output : OptionSet::FileRole::input);
  for (const VirtualOption& v : kVirtualOptions) {
    if (v.value_name) {
      set.value(
          v.name, v.value_name, v.help,
          [&b](const std::string& option, const std::string& text) { b.values[option] = text; });
    } else {
      // Each flag is bound to its own std::map entry, created here. Later insertions into the map
      // do not move existing entries, so the reference stays valid.
      set.flag(v.name, v.help, b.flags[v.name]);
    }
  }
  set.check([&set, &b, use] {
    // The command's own use can already mark the card as written, before any option does.
    bool changes_card = use == CardUse::write;
    // Assigning here drops anything left in b.options, and --card always comes first. For example,
    // "--card c.bin --empty --demo 3" gives {"--card", "c.bin", "--empty", "--demo", "3"}, and
    // --empty makes changes_card true.
    if (set.given("--card")) b.options = {"--card", b.values["--card"]};
    for (const VirtualOption& v : kVirtualOptions) {
      if (!set.given(v.name)) continue;
      changes_card = changes_card || v.changes_card;
      b.options.push_back(v.name);
      if (v.value_name) b.options.push_back(b.values[v.name]);
    }
    // The error names the first virtual option found, which is --card when it was given.
    if (!b.is_virtual && !b.options.empty())
      usage_error("Option " + b.options.front() +
                  " : les options de la carte virtuelle vont avec "
                  "--port virtual");
    // The reader works on a copy, so b.options keeps the full list as given.
    std::vector<std::string> rest = b.options;
    try {
      b.parsed = board::virt::take_board_options(rest);
    } catch (const std::invalid_argument& e) {
      usage_error(e.what());
    }
    // The read-only test is made only when something will be written, so read-only commands accept
    // a read-only card.
    if (changes_card && !b.parsed.card_file.empty())
      refuse_read_only_card("--card", b.parsed.card_file);
  });
}

}  // namespace solmir::cli
