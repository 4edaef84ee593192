// The scale routines and the rules that tie the scale boxes together; the tables themselves
// come from score/scale_table.h.
#include "app/form1.h"
#include "score/scale_table.h"

namespace solmir {

namespace {

constexpr const char* kReload = "Cliquer Rafraichir pour recharger le même fichier midi";

// The table of the rule from the extra-note boxes (and, for the base rule, the organ's own
// scale) into table_notes; a note that is not a number is said.
void apply_scale(Form1& f, score::ScaleRule rule) {
  score::ScaleInputs in;
  in.rule = rule;
  in.extra = {f.note30.text(), f.note31.text(), f.note32.text()};
  if (rule == score::ScaleRule::base) in.custom = f.custom_scale;
  const score::ScaleTable t = score::scale_table(in, f.table_notes);
  f.table_notes = t.table;
  if (!t.ok()) f.append_message(t.failure);
}

}  // namespace

void Form1::Def_notes_base() {
  apply_scale(*this, score::ScaleRule::base);
  form2.window.set_caption("Notes supplémentaires en 32 notes");
  form2.Frame1.set_caption("Numéros midi des notes ajoutées au 29");
  form2.Label1.set_caption("Note 30");
  form2.Label2.set_caption("Note 31");
  form2.Label3.set_caption("Note 32");
}

void Form1::fill_42_notes() {
  apply_scale(*this, score::ScaleRule::notes42);
  form2.window.set_caption("Notes optionnelles 42 notes");
  form2.Frame1.set_caption("Numéros midi des notes ajoutées au 42");
  form2.Label1.set_caption("Note 43");
  form2.Label2.set_caption("Note 44");
  form2.Label3.set_caption("Note 45");
}

void Form1::fill_percussion() {
  apply_scale(*this, score::ScaleRule::percussion);
  form2.window.set_caption("Notes optionnelles percussions");
  form2.Frame1.set_caption("Numéros midi des percussion ajoutées");
  form2.Label1.set_caption("Note 43");
  form2.Label2.set_caption("Note 44");
  form2.Label3.set_caption("Note 45");
}

void Form1::reload_prompt(bool append) {
  // The caption follows the state; the prompt is said when the image can be reloaded.
  apply_state();
  if (!programmer.enabled() || !card_image_stale()) return;
  if (append) {
    append_message(kReload);
  } else {
    replace_messages(std::string(kReload) + "\r\n");
  }
}

void Form1::mode42_Click() {
  if (mode42.value()) {
    if (Option32.value()) Option32.set_value(false);
    fill_42_notes();
  } else {
    if (Midi_channel(9).value()) Midi_channel(9).set_value(false);
    Def_notes_base();
  }
  reload_prompt(true);
}

void Form1::Midi_channel_Click(int index) {
  if (index == 9) {
    if (Midi_channel(9).value()) {
      mode42.set_value(true);
      Option32.set_value(false);
      fill_percussion();
    } else {
      mode42.set_value(false);
      Midi_channel(9).set_value(false);
      Def_notes_base();
    }
  }
  reload_prompt(false);
}

void Form1::Option32_Click() {
  if (Option32.value()) {
    if (mode42.value()) mode42.set_value(false);
    if (Midi_channel(9).value()) Midi_channel(9).set_value(false);
  }
  Def_notes_base();
  reload_prompt(false);
}

void Form1::option32N_Click() {
  // Opened again while open: what it opened with stays what Annuler puts back.
  if (!form2.window.visible())
    form2.opened = {{note30.text(), note31.text(), note32.text()},
                    Check_marque.value(),
                    Check_boucle.value(),
                    Option32.value()};
  form2.Text1.set_text(note30.text());
  form2.Text2.set_text(note31.text());
  form2.Text3.set_text(note32.text());
  form2.Check1.set_value(Check_marque.value());
  form2.Check2.set_value(Check_boucle.value());
  form2.window.move(window.left + 400, window.top - 400);
  form2.window.show();
}

void Form1::form2_Valider_Click() {
  // A note the board cannot take is said, and the dialog stays open to mend it.
  for (const auto& [label, field] :
       {std::pair{&form2.Label1, &form2.Text1}, std::pair{&form2.Label2, &form2.Text2},
        std::pair{&form2.Label3, &form2.Text3}}) {
    if (const auto problem = score::extra_note_problem(label->caption(), field->text())) {
      ports.dialogs.message(*problem);
      return;
    }
  }
  if (!mode42.value()) Option32.set_value(true);
  Sauve_params_reg();
  for (TextBox* t : {&form2.Text1, &form2.Text2, &form2.Text3}) t->set_enabled(false);
  attente(ports.loop, 200);
  for (TextBox* t : {&form2.Text1, &form2.Text2, &form2.Text3}) t->set_enabled(true);
  if (!mode42.value()) Def_notes_base();
  options_validees = true;
  form2.window.hide();
  // The extra notes are in the note table now.
  apply_state();
}

void Form1::form2_Annuler_Click() {
  const score::Form2::Opened& o = form2.opened;
  // The notes first, so that the scale rules below rebuild the table from them; the boxes
  // next (each may tick 32 notes); 32 notes last.
  form2.Text1.set_text(o.notes[0]);
  form2.Text2.set_text(o.notes[1]);
  form2.Text3.set_text(o.notes[2]);
  form2.Check1.set_value(o.marks);
  form2.Check2.set_value(o.looping);
  Option32.set_value(o.option32);
  form2.window.hide();
  apply_state();
}

}  // namespace solmir
