// The odometer and the EEPROM utility as window commands: each reads its field, runs its
// exchange (board/utilities.h) and shows the byte read. None says anything in the service
// messages; a refused field is said in a message box and nothing is sent.
#include <optional>

#include "app/form1.h"
#include "board/utilities.h"

namespace solmir {

namespace {

// The number of a field, or nothing (said in a message box) when it does not fit in 0..max.
std::optional<int> field(Form1& f, const TextBox& box, int max, const char* refused) {
  const auto v = board::field_number(box.text(), max);
  if (!v) f.ports.dialogs.message(refused + box.text() + "\r\n");
  return v;
}

}  // namespace

void Form1::Lect_odometre_click() {
  ActivityScope busy(*this, Activity::board_settings);
  run_exchange([this] { form5.Text1.set_text(std::to_string(board::read_odometer(*link))); });
}

void Form1::Modif_odometre_click() {
  const auto v = field(*this, form5.Text1, 999, board::kBoxOdometre);
  if (!v) return;
  ActivityScope busy(*this, Activity::board_settings);
  run_exchange([this, v] { board::write_odometer(*link, *v); });
}

void Form1::read_EEPROM() {
  const auto a = field(*this, form6.adress, 999, board::kBoxAdresse);
  if (!a) return;
  ActivityScope busy(*this, Activity::board_settings);
  run_exchange([this, a] { form6.value.set_text(std::to_string(board::read_eeprom(*link, *a))); });
}

void Form1::write_EEPROM() {
  const auto v = field(*this, form6.value, 255, board::kBoxOctet);
  if (!v) return;
  ActivityScope busy(*this, Activity::board_settings);
  run_exchange([this, v] { board::write_eeprom(*link, static_cast<std::uint8_t>(*v)); });
}

}  // namespace solmir
