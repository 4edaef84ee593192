// The card commands of the main window: they read its controls, run the board's exchange
// (board/card_info.h, board/programming.h, board/piece_copy.h, board/card_work.h) and show its
// result.
#pragma once

#include "board/card_work.h"
#include "board/piece_copy.h"
#include "board/programming.h"

namespace solmir {

class Form1;
namespace board {
struct Form4;
}

// Form4 as the card information shows it (all reset when no card is present).
void fill_form4(board::Form4& f, const board::CardInfo& info);

// The click on `programmer`, with its outcome.
board::ProgramOutcome program_card(Form1& f);

// Reads the piece chosen by choixa / choixb back into the card image, as the first half of the
// copy does, without its closing prompts. Nothing of the image in memory changes unless the
// whole piece was read; a run that reads nothing gives the title and the file label back.
board::ReadOutcome read_piece_back(Form1& f);

// The first half of the copy as the "Copier" button runs it: read_piece_back, then, when the
// piece was read, "Insérer la carte cible dans le lecteur" (OK / Annuler): on OK copy mode and
// `programmer` ready for the second half; on Annuler the copy ends (the piece read stays the
// card image).
board::ReadOutcome copy_piece(Form1& f);

// The steps of envoie_titre and lit_titres, for a command that runs them inside its own
// exchange (Alt+T). Each throws BoardFailure. write_title: false when an extra note is not
// valid (said in the service messages), nothing sent. read_titles: false without a card (said
// in a message box).
bool write_title(Form1& f);
bool read_titles(Form1& f);

// The click on "Effacer" (board::kErase) or "Tester" (board::kTest), with its outcome.
board::WorkOutcome run_card_work(Form1& f, const board::WorkRequest& w);

}  // namespace solmir
