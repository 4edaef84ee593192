/*
 * Declares the command-line options of params, set-params, eeprom and odometer, turning each
 * option's text into fields of the matching options struct as it is parsed. Each option gets a
 * taker lambda that checks the text and ends with a usage error on a refused value. Each command's
 * board options come from declare_board. Checks registered with set.check then look across several
 * options once they have been taken.
 */
#include "cli/board_config_options.h"

#include <system_error>

#include "base/numbers.h"
#include "board/params.h"

namespace solmir::cli {

namespace {

// Builds a taker that writes into the optional held by reference, so the options struct must
// outlive the OptionSet. Only the exact lowercase words "on" and "off" are taken, and an option
// left out keeps the optional empty.
OptionSet::Take on_off(std::optional<bool>& into) {
  return [&into](const std::string& option, const std::string& text) {
    if (text != "on" && text != "off") usage_error(refused_value(option, "on ou off", text));
    into = text == "on";
  };
}

// A table file given to --order or --instruments: it must be there (what it holds is the
// board's and the dialog's business).
void existing_table(const std::string& option, const std::string& file) {
  // The error_code overloads are used, so a path that cannot be examined ends in one of the two
  // usage errors below rather than an exception.
  std::error_code ec;
  // A path that exists but is not a regular file, such as a directory, gets its own message before
  // the generic not-found one.
  if (!file.empty() && std::filesystem::exists(file, ec) &&
      !std::filesystem::is_regular_file(file, ec))
    usage_error("Option " + option +
                " : ce n'est pas un fichier de table (dossier ou "
                "périphérique) : " +
                file);
  // An empty name is refused too: "--order 29-32:" leaves order_file empty.
  if (file.empty() || !std::filesystem::is_regular_file(file, ec))
    usage_error("Option " + option + " : fichier de table introuvable : " + file);
}

}  // namespace

void declare_params(OptionSet& set, ParamsOptions& o) {
  declare_board(set, o.board, CardUse::read);
}

void declare_set_params(OptionSet& set, SetParamsOptions& o) {
  set.flag("--reset", "remet les paramètres de la carte à leurs valeurs par défaut d'abord",
           o.reset);
  set.value("--sensor", "all|first|period:N",
            "capteur de vitesse : tous les fronts des deux broches, ceux de la première, ou une "
            "impulsion sur N (1 à 256)",
            [&o](const std::string& option, const std::string& text) {
              // For example, "period:8" stores "8" in o.period and leaves o.sensor unchanged,
              // while "period:2.5" is refused by the integer test and "period:300" by the range
              // test.
              const char* what = "all, first ou period:N (N de 1 à 256)";
              // Only the exact words "all" and "first" go to o.sensor. Any other text is taken
              // only when it starts with "period:", whose 7 characters are cut off before the
              // number is parsed.
              if (text == "all" || text == "first") {
                o.sensor = text;
              } else if (const auto n = parse_number(text.rfind("period:", 0) == 0 ? text.substr(7)
                                                                                   : std::string());
                         n && *n == static_cast<int>(*n) && *n >= 1 && *n <= 256) {
                o.period = std::to_string(static_cast<int>(*n));
              } else {
                usage_error(refused_value(option, what, text));
              }
            });
  set.value("--order", "default|29-32:FICHIER.sor|42-45:FICHIER.sor",
            "ordre des sorties : celui par défaut, ou une table chargée pour les sorties 29-32 ou "
            "42-45",
            [&o](const std::string& option, const std::string& text) {
              // Both file prefixes are 6 characters long, so substr(6) is the path and the first
              // digit tells the two tables apart. For example, "42-45:x.sor" gives kTable4245 with
              // the file "x.sor".
              if (text == "default") {
                o.order_entry = board::kDefaut;
              } else if (text.rfind("29-32:", 0) == 0 || text.rfind("42-45:", 0) == 0) {
                o.order_entry = text[0] == '2' ? board::kTable2932 : board::kTable4245;
                o.order_file = text.substr(6);
                existing_table(option, o.order_file);
              } else {
                usage_error(refused_value(option, "default, 29-32:FICHIER ou 42-45:FICHIER", text));
              }
            });
  set.value("--instruments", "default|none|FICHIER.txt",
            "instruments MIDI : ceux par défaut, aucun, ou la table de ce fichier",
            [&o](const std::string& option, const std::string& text) {
              // Any text other than "default" and "none" is a table file path, which must name an
              // existing regular file.
              if (text == "default") {
                o.instruments_entry = board::kDefaut;
              } else if (text == "none") {
                o.instruments_entry = board::kAucun;
              } else {
                o.instruments_entry = board::kListePerso;
                o.instruments_file = text;
                existing_table(option, text);
              }
            });
  set.value("--relays", "on|off", "commande des relais", on_off(o.relays));
  set.value("--midi", "on|off", "commande MIDI", on_off(o.midi));
  set.value("--mute", "on|off", "coupure de la synchronisation radio", on_off(o.mute));
  set.value("--note-filler", "on|off", "notes de remplissage", on_off(o.note_filler));
  set.value("--midi-out", "D9|TX", "broche de la sortie MIDI",
            [&o](const std::string& option, const std::string& text) {
              // Only the exact upper-case pin names are accepted, and they are stored as given.
              if (text != "D9" && text != "TX")
                usage_error(refused_value(option, "D9 ou TX", text));
              o.midi_out = text;
            });
  // Called before set.check below, so the check that declare_board registers, which fills
  // o.board.parsed, is registered ahead of this one.
  declare_board(set, o.board, CardUse::read);
  set.check([&o] {
    // The board sends its notes to the relays, to MIDI or to both: never to neither.
    if (o.relays == false && o.midi == false)
      usage_error(
          "--relays off et --midi off se contredisent : la carte doit commander les "
          "relais, la sortie MIDI ou les deux");
    // The tables are read, the card file may be written: never the same file.
    const auto& card = o.board.parsed.card_file;
    // Without a card file there is nothing the tables could clash with.
    if (card.empty()) return;
    for (const auto& [option, table] :
         {std::pair<const char*, const std::string&>{"--order", o.order_file},
          {"--instruments", o.instruments_file}}) {
      // An empty path means that option was not given or loads no file, so it is not compared.
      if (!table.empty() && OptionSet::same_file(card, table))
        usage_error(std::string(option) + " et --card désignent le même fichier (" + table +
                    ") : la carte détruirait la table");
    }
  });
}

void declare_eeprom(OptionSet& set, EepromOptions& o) {
  set.value(
      "--read", "ADRESSE", "adresse de l'octet lu, de 0 à 999",
      [&o](const std::string& option, const std::string& text) {
        // o.read is a plain int, so the number goes through a temporary optional: the taker built
        // by whole_number is called at once, and its value is then copied out.
        std::optional<int> a;
        whole_number(a, 0, 999, "une adresse de 0 à 999")(option, text);
        o.read = *a;
      },
      true);
  set.value("--write", "VALEUR",
            "écrit cet octet, de 0 à 255, à l'adresse lue par --read, puis le relit",
            whole_number(o.write, 0, 255, "un octet de 0 à 255"));
  // The eeprom command is declared with CardUse::read, so a read-only virtual card file is
  // accepted.
  declare_board(set, o.board, CardUse::read);
}

void declare_odometer(OptionSet& set, OdometerOptions& o) {
  set.value("--set", "N",
            "règle l'odomètre d'abord : impulsions pour 5 cm de carton, de 0 à 255 (la carte "
            "le garde sur un octet)",
            whole_number(o.set, 0, 255, "un nombre d'impulsions de 0 à 255"));
  declare_board(set, o.board, CardUse::read);
}

}  // namespace solmir::cli
