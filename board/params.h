// The reader board's own parameters: the seven bytes it keeps and the exchanges that read and
// change them, the messages of the parameter commands, and the table files (output order
// tables "sor", MIDI instrument tables "txt") read into the bytes the board takes.
//
// The exchanges (each answer awaited within the limit of the link):
//   read-back   "NUuLL", "LEcPA" -> 7 bytes -> a lone LF;
//   commands    the word -> "A" (ParamWord);
//   with data   "TAChX", "PRsOR", "PRSOR", "INsTR" -> "A", then data lines of 5 bytes, each
//               -> "A" before the next goes;
//   reset       "INiPA" -> "A".
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/inpout.h"
#include "board/link.h"

namespace solmir::board {

// ---------------------------------------------------------------- the parameters

// The names of the settings, as the parameter dialog's lists show them and the read-back's
// record keeps them.
inline constexpr const char* kDefaut = "Défaut";
inline constexpr const char* kTable2932 = "Table 29-32";
inline constexpr const char* kTable4245 = "Table 42-45";
inline constexpr const char* kListePerso = "Liste perso";
inline constexpr const char* kAucun = "Aucun";
inline constexpr const char* kD9 = "D9";
inline constexpr const char* kTX = "TX";

// How the speed sensor counts: every edge of both pins, every edge of the first pin, or one
// rising edge out of `period` on the first pin.
enum class SensorMode { both_pins, first_pin, period };
struct Sensor {
  SensorMode mode = SensorMode::both_pins;
  int period = 1;  // 1 to 256, for SensorMode::period
  bool operator==(const Sensor&) const = default;
};
// The output order table: the board's own ("Défaut"), or one loaded for 29-32 or 42-45 notes.
enum class OrderTable { standard, table_29_32, table_42_45 };
// The MIDI instruments: the board's own ("Défaut"), a custom list ("Liste perso"), or none.
enum class Instruments { standard, custom, none };
// What the board sends: relays, MIDI, and the manual mute in radio synchronisation.
struct Commands {
  bool relays = true;
  bool midi = true;
  bool mute = false;
  bool operator==(const Commands&) const = default;
};
enum class MidiOutput { d9, tx };

// The names above for each value.
const char* name_of(OrderTable t);
const char* name_of(Instruments i);
const char* name_of(MidiOutput o);

// The seven parameter bytes as the board answers them to "LEcPA". A byte whose value is none
// the board gives leaves its field empty.
struct BoardParams {
  std::optional<Sensor> sensor;            // byte 1 (and byte 2: the period n - 1)
  std::optional<OrderTable> order_table;   // byte 3
  std::optional<Instruments> instruments;  // byte 4
  bool note_filler = false;                // byte 5: on for anything but 0xFF
  std::optional<Commands> commands;        // byte 6
  std::optional<MidiOutput> midi_output;   // byte 7
  bool operator==(const BoardParams&) const = default;
};

// The seven bytes (fewer are taken as 0xFF, the values of a reset board).
BoardParams decode_params(std::string_view bytes);

// "nom : valeur" lines, one per field of the parameter dialog's record, as a freshly opened
// dialog holds them after this read-back ("tous_fronts_1 : 1", "ordre_sorties : Défaut" ...).
std::vector<std::string> render_params(const BoardParams& p);

// Drops what was received, sends "NUuLL" and "LEcPA", waits for the 7-character answer and
// acknowledges it; the link is back in one-character mode. Every field of the result is
// known: a byte of a value the board never gives (bytes 1, 3, 4, 6, 7) is UnexpectedAnswer.
// Throws BoardFailure.
BoardParams read_params(Link& link);
// The same exchange, a byte of no known value leaving its field empty: what the parameter
// dialog opens with, so that a board with such bytes (another firmware, an EEPROM never set)
// can still be set from it. Throws BoardFailure.
BoardParams read_params_keeping_unknown(Link& link);

// ---------------------------------------------------------------- the commands

// The parameter commands that are one word, answered by "A".
enum class ParamWord {
  clear_order_table,     // "EFsOR": the board's own output order
  sensor_both_pins,      // "TAChD"
  sensor_first_pin,      // "TACh2"
  sensor_every_edge,     // "TACh4": period 1
  standard_instruments,  // "EFiNS"
  note_filler_on,        // "NFmON"
  note_filler_off,       // "NFmOF"
  relays_and_midi,       // "CDeRM"
  relays_only,           // "CDeRE"
  mute_relays,           // "MUtRE": relays, muted in radio sync
  midi_only,             // "CDeMI"
  mute_midi,             // "MUtMI": MIDI, muted in radio sync
  mute_relays_and_midi,  // "MUtRM"
  midi_out_d9,           // "SMiD9"
  midi_out_tx,           // "SMiTX"
};

std::string_view word_of(ParamWord w);
// What the service messages say once the board took it.
const char* message_of(ParamWord w);

// The word for what the board is to send; nothing when it is to send neither relays nor MIDI
// (no command says that).
std::optional<ParamWord> commands_word(const Commands& c);
// The word for a sensor mode; nothing for a period above 1 (that one goes with its divider,
// send_sensor_divider).
std::optional<ParamWord> sensor_word(const Sensor& s);

// How long the board is given to settle after each command, in milliseconds.
inline constexpr int kParamSettleMs = 300;

// Every command below sends its word, waits for "A" (a data line each waits for its own "A"
// before the next goes), and gives the board kParamSettleMs to settle. Throws BoardFailure.
void send_param(Link& link, ParamWord w);
// "TAChX" and the line (divider, 0, 0, 0, 0): one rising edge out of divider + 1.
void send_sensor_divider(Link& link, std::uint8_t divider);
// "PRsOR" (29-32: 35 bytes, 7 lines) or "PRSOR" (42-45: 50 bytes, 10 lines): a table as
// read_order_table_29_32 / _42_45 give it.
void send_order_table(Link& link, OrderTable which, const std::vector<std::uint8_t>& table);
// "INsTR" and the ten instruments in two lines (ten zeros: no instrument).
void send_instruments(Link& link, const std::vector<std::uint8_t>& ten);
// "INiPA": every parameter back to its default, the tables cleared, the MIDI output on D9.
void reset_params(Link& link);

// The period n of the dialog as the board takes it: a whole number from 1 to 256 (the board
// gets n - 1 in one byte), blanks around it and a decimal point allowed ("05", "8.0");
// nothing for any other text.
std::optional<int> period_value(const std::string& text);

// Messages of the parameter commands.
inline constexpr const char* kMsgEffaceTable = "Effacement de la table d'ordre des sorties";
inline constexpr const char* kMsgCapteur = "Programmation du capteur de vitesse";
inline constexpr const char* kMsgInstrusDefaut = "Table d'instruments midi par défaut";
inline constexpr const char* kMsgNfOn = "Activation note filler midi 42 notes";
inline constexpr const char* kMsgNfOff = "Désactivation note filler 42 notes";
inline constexpr const char* kMsgRelaisMidi = "Commande relais et midi";
inline constexpr const char* kMsgRelaisSeuls = "Commande des relais seuls";
inline constexpr const char* kMsgMuteRelais = "Mute relais en RF";
inline constexpr const char* kMsgMidiSeul = "Commandes midi seulement";
inline constexpr const char* kMsgMuteMidi = "Mute midi en RF";
inline constexpr const char* kMsgMuteRelaisMidi = "Mute relais et midi en RF";
inline constexpr const char* kMsgSortieD9 = "Sortie midi en D9";
inline constexpr const char* kMsgSortieTX = "Sortie midi sur TX";
inline constexpr const char* kMsgTable2932 = "Chargement table d'ordre des sorties 29-32";
inline constexpr const char* kMsgTable4245 = "Chargement table d'ordre des sorties 42-45";
inline constexpr const char* kMsgInstrusPerso = "Table personnalisée d'instruments midi chargée";
inline constexpr const char* kMsgAucunInstru = "Aucun instrument midi prédéfini";
inline constexpr const char* kMsgReinit = "Paramètres de l'Atmega réinitialisés";
inline constexpr const char* kMsgAucuneModif = "Aucune modification apportée";

inline constexpr const char* kBoxTable2932 = "Fichier de table 29-32 notes non compatible";
inline constexpr const char* kBoxTable4245 = "Fichier de table 42-45 notes non compatible";
inline constexpr const char* kBoxInstrus = "Fichier d'instruments midi non compatible";
inline constexpr const char* kBoxDiviseur =
    "Le diviseur du capteur de vitesse doit être un nombre entier de 1 à 255 : ";
inline constexpr const char* kBoxCapteur = "Définir une configuration du capteur de vitesse\r\n";
inline constexpr const char* kBoxCommandes = "Définir les commandes émises\r\n";
inline constexpr const char* kBoxPeriode =
    "La période n doit être un nombre entier de 1 à 256 : rien n'est envoyé pour le capteur "
    "de vitesse\r\n";
inline constexpr const char* kAskReinit =
    "Attention !\r\n"
    "- Tous les paramètres seront réinitialisés à leurs valeurs par défaut\r\n"
    "- Les différentes tables seront effacées (ordre des sorties, instruments midi ...)\r\n"
    "- Et la sortie midi revient en D9";

// The file question of the parameter dialog.
inline constexpr const char* kTitleParamsFile = "Fichier de paramètres";

// An output order table file read into the bytes of the board's table: 35 bytes for a 29-32
// file (outputs 0-31, then 255, 255, 255), 50 for a 42-45 file (outputs 0-47, then 0, 0). Each
// note number becomes its rank in table_notes (rang_note). Nothing when the file cannot be
// read as such: too few lines, or a note line that is not a whole number.
std::optional<std::vector<std::uint8_t>> read_order_table_29_32(const std::filesystem::path& file,
                                                                const NoteTable& table_notes);
std::optional<std::vector<std::uint8_t>> read_order_table_42_45(const std::filesystem::path& file,
                                                                const NoteTable& table_notes);

// An instrument table file: at most 20 lines, lines 4-13 the ten instruments 0-255. Nothing
// when the file has more than 20 lines, fewer than 13, or an instrument that is not a whole
// number from 0 to 255.
std::optional<std::vector<std::uint8_t>> read_instrument_table(const std::filesystem::path& file);

// The same three on the lines of a file already read.
std::optional<std::vector<std::uint8_t>> parse_order_table_29_32(
    const std::vector<std::string>& lines, const NoteTable& table_notes);
std::optional<std::vector<std::uint8_t>> parse_order_table_42_45(
    const std::vector<std::string>& lines, const NoteTable& table_notes);
std::optional<std::vector<std::uint8_t>> parse_instrument_table(
    const std::vector<std::string>& lines);

// The lines of a text file without their line ends (LF or CR LF); a last line end does not
// start another line. Nothing for a file that cannot be read, is not a regular file or is
// larger than kTableFileLimit.
inline constexpr std::uintmax_t kTableFileLimit = 64 * 1024;
std::optional<std::vector<std::string>> read_text_lines(const std::filesystem::path& file);
// The same on a text already read.
std::vector<std::string> split_text_lines(std::string_view text);

// A whole number written in decimal, blanks around it allowed ("60", " -1 "); nothing for
// anything else ("", "6O", "60.5") or a number beyond 32 bits.
std::optional<std::int64_t> parse_whole_number(std::string_view text);

}  // namespace solmir::board
