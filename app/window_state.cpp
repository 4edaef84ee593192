#include "app/window_state.h"

namespace solmir {

bool WindowState::board_busy() const {
  for (Activity a : {Activity::reading_card, Activity::programming, Activity::writing_title,
                     Activity::copying, Activity::erasing_testing, Activity::board_settings,
                     Activity::firmware_upload, Activity::port_scan})
    if (runs(a)) return true;
  return false;
}

bool WindowState::exchange_running() const {
  for (Activity a : {Activity::reading_card, Activity::programming, Activity::writing_title,
                     Activity::copying, Activity::erasing_testing, Activity::board_settings})
    if (runs(a)) return true;
  return false;
}

bool WindowState::stale(const ImageInputs& now) const {
  if (image.present) {
    // A piece read back from a card was shaped by no box: only a new image replaces it.
    if (image.source == ImageSource::card_copy) return false;
    return image.built_from != now;
  }
  // No image: the last read stopped on a failure. Other inputs may give one.
  return midi_file_read && read_with != now;
}

Enables derive_enables(const WindowState& s, bool stale) {
  Enables e;
  const bool link = s.link_open;
  const bool busy = s.board_busy();
  const bool opening = s.runs(Activity::opening_midi);
  const bool uploading = s.runs(Activity::firmware_upload);
  const bool scanning = s.runs(Activity::port_scan);

  const CardImage& im = s.image;
  e.programmer_caption = stale ? kCaptionRefresh : kCaptionProgram;
  if (stale) {
    // "Rafraichir" only reads the MIDI file again: no board needed, and it may run whenever a
    // file may be opened (also during a transfer, which sends its own copy of the image).
    e.programmer = !opening && !uploading;
  } else {
    // A fresh image goes out over the link, by the builder's rule, while nothing else holds
    // the port: during its own transfer the button is disabled too.
    e.programmer = link && im.present && im.programmable && !opening && !busy;
  }
  // A stale image is neither written out nor heard as if it were the boxes' image.
  e.Sauve_midi = im.present && im.saveable && !stale && !opening && !uploading;
  e.Ecouter = s.listening || !stale;
  e.Infos_carte = link && !busy;
  e.Effacer_carte = link && !busy && !s.copy_mode;
  e.Tester_carte = e.Effacer_carte;
  e.Copier_carte = link && !busy && !s.copy_mode && !opening;
  e.fenetre_params = link && !busy;
  e.Prog_demo = link && !s.runs(Activity::board_settings) && !uploading && !scanning;
  e.option32N = link && !uploading;
  e.scale_boxes = !s.custom_scale && !s.runs(Activity::programming);
  e.Prog_atmega = !busy;
  e.Valider = link && !busy;
  e.utilities = e.Valider;
  e.Ouvre_midi = !uploading;
  e.traite_midi = !uploading;
  e.quitter = !uploading;
  e.apropos = !uploading;
  // A scan writes the port it tries into the box: no second scan, no port typed meanwhile.
  e.port = !uploading && !scanning;
  return e;
}

}  // namespace solmir
