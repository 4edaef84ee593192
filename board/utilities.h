// The odometer and the EEPROM utility of the reader board: one byte read or written at a time.
// The numbers travel as three decimal digits after "Od", "rd" and "wr".
//
// The exchanges (each answer awaited within the limit of the link):
//   "INtOD"       -> one byte, the odometer (pulses for 5 cm of cardboard) -> a lone LF;
//   "Od" + ddd    -> "A": the odometer takes ddd;
//   "rd" + ddd    -> one byte, the EEPROM at address ddd -> a lone LF;
//   "wr" + ddd    -> "A": the byte ddd is written at the address of the last read.
// The byte answered may have the value of a status letter ("A" to "F", 65 to 70): it is the
// answer all the same. It is the first byte that comes after the command, and comes alone: a
// byte followed at once by others (a device that streams or echoes) is UnexpectedAnswer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "board/link.h"

namespace solmir::board {

// + the text refused, then CR LF.
inline constexpr const char* kBoxOdometre =
    "Le nombre d'impulsions doit être compris entre 0 et 999 : ";
inline constexpr const char* kBoxAdresse = "L'adresse doit être comprise entre 0 et 999 : ";
inline constexpr const char* kBoxOctet =
    "La valeur d'un octet doit être comprise entre 0 et 255 : ";

// The number of a field as the command carries it: the numeric value of its leading digits
// rounded to a whole number (halves upward; "7.6" -> 8, "abc" -> 0); nothing when it is not
// within 0..max.
std::optional<int> field_number(const std::string& text, int max);

// Each throws BoardFailure; the numbers must be within 0..999 (std::out_of_range otherwise).
int read_odometer(Link& link);
void write_odometer(Link& link, int pulses);
int read_eeprom(Link& link, int address);
// Writes at the address of the last read_eeprom.
void write_eeprom(Link& link, std::uint8_t value);

// How long the board is given to settle after a write, in milliseconds.
inline constexpr int kUtilitySettleMs = 300;

}  // namespace solmir::board
