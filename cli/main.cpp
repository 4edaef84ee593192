#include <iostream>

#include <algorithm>

#include "cli/cli.h"
#include "cli/interrupt.h"
#include "cli/terminal.h"
#ifdef SOLMIR_CLI_ROAD_ONLY
#include "cli/forward.h"
#endif

using solmir::cli::CliError;

namespace {

// Every command with its synopsis, then the options that several commands share.
void print_help() {
  std::cout << "solmir-cli : préparation et écriture de cartes pour orgue de barbarie, sans "
               "fenêtre.\n"
               "Les données vont sur la sortie standard, les messages sur la sortie d'erreur.\n"
               "Statut de sortie : 0 réussite, 1 échec, 2 ligne de commande fausse (message en "
               "français sur la sortie d'erreur), 130 échange avec la carte de lecture "
               "interrompu par Ctrl-C.\n\n"
               "Commandes (solmir-cli COMMANDE --help pour l'aide de chacune) :\n";
  // The commands in the order of the road, then the card, then the board.
  static const char* const order[] = {
      "listing", "notes", "image",     "export", "preview", "render",     "program", "read",
      "copy",    "erase", "test-card", "info",   "params",  "set-params", "eeprom",  "odometer"};
  auto rank = [](const std::string& name) {
    const auto it = std::find(std::begin(order), std::end(order), name);
    return it - std::begin(order);
  };
  std::vector<const solmir::cli::Command*> sorted;
  for (const auto& c : solmir::cli::commands()) sorted.push_back(&c);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](auto* a, auto* b) { return rank(a->name) < rank(b->name); });
  // The shared groups: every option any command puts there, in the order first seen.
  std::vector<std::pair<std::string, std::vector<std::string>>> shared;
  for (const auto* c : sorted) {
    solmir::cli::OptionSet set(c->name, c->summary);
    c->describe(set);
    const std::string head = "  solmir-cli " + c->name + " ";
    std::cout << head << set.synopsis(88 - head.size()) << "\n";
    for (const auto& [title, items] : set.shared_groups()) {
      auto it = std::find_if(shared.begin(), shared.end(),
                             [&](const auto& s) { return s.first == title; });
      if (it == shared.end()) it = shared.insert(shared.end(), {title, {}});
      for (const std::string& item : items)
        if (std::find(it->second.begin(), it->second.end(), item) == it->second.end())
          it->second.push_back(item);
    }
  }
  for (const auto& [title, items] : shared) {
    std::string line;
    std::cout << "\n" << title << " :\n       ";
    std::size_t used = 7;
    for (const std::string& item : items) {
      if (used + 1 + item.size() > 96) {
        std::cout << "\n       ";
        used = 7;
      }
      std::cout << " " << item;
      used += 1 + item.size();
    }
    std::cout << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = solmir::cli::command_arguments(argc, argv);
#ifdef SOLMIR_CLI_ROAD_ONLY
  // This program holds the road commands only: the help and the other commands are the whole
  // command line's.
  bool mine = false;
  for (const auto& c : solmir::cli::commands()) mine = mine || (!args.empty() && c.name == args[0]);
  if (!mine) return solmir::cli::forward_to(solmir::cli::whole_program(argv[0]), args);
#endif
  if (args.empty()) {
    std::cerr << "Commande manquante : solmir-cli COMMANDE [options] (solmir-cli --help pour la "
                 "liste)"
              << std::endl;
    return 2;
  }
  if (args[0] == "--help" || args[0] == "-h" || (args[0] == "help" && args.size() == 1)) {
    print_help();
    return 0;
  }
  // "help COMMANDE" is "COMMANDE --help".
  if (args[0] == "help") args = {args[1], "--help"};
  for (const auto& c : solmir::cli::commands()) {
    if (c.name != args[0]) continue;
    try {
      // A board command stopped by Ctrl-C fails with the status of that signal.
      return solmir::cli::interrupt::exit_status(
          c.run(std::vector<std::string>(args.begin() + 1, args.end())));
    } catch (const CliError& e) {
      if (!e.message.empty()) std::cerr << e.message << std::endl;
      // A usage error says where the command's help is.
      if (e.status == 2) std::cerr << "(aide : solmir-cli " << c.name << " --help)" << std::endl;
      return solmir::cli::interrupt::exit_status(e.status);
    } catch (const std::exception& e) {
      std::cerr << "Erreur : " << e.what() << std::endl;
      return solmir::cli::interrupt::exit_status(1);
    }
  }
  std::cerr << "Commande inconnue : " << args[0] << " (solmir-cli --help pour la liste)"
            << std::endl;
  return 2;
}
