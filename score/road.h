// The road of a MIDI file as pure functions: bytes and options in, the note event list (with
// its counts) out, without any listing kept; what the command line and the window run.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "midi/listing.h"
#include "score/extraction.h"
#include "score/note_list.h"
#include "score/text_block.h"

namespace solmir::score {

struct ReadOptions {
  std::array<bool, 16> ticked{};  // the boxes of MIDI channels 1 to 16 (none: all channels)
  double vitesse = 60;            // mm/s
  double pas_ech = 0.25;          // mm per tick, not 0
  Transposition shift{};          // semitones added to every kept note (0: none)
  // The list is handed over as notes.in_order (notes.Liste1 empty): for a reader that goes
  // through it once, such as the command line printing it.
  bool in_order = false;
};

struct NotesRead {
  midi::ListingResult listing;  // how the reading ended; its listing holds no line
  ExtractionResult notes;       // the note event list, sorted (in Liste1 or in_order)
};

// Reads the file and takes its notes while the listing is made (no line is kept).
// progress(consumed, total) follows the bytes read.
NotesRead read_notes(std::string_view bytes, const std::string& chemin_midi, const ReadOptions& o,
                     const std::function<void(std::size_t, std::size_t)>& progress = {});

// The file gave no note pair on the kept channels, read whole or not: there is nothing to
// build a card image from, and the road stops with no_note_message, in the window as on the
// command line.
inline bool no_note(const ExtractionResult& r) {
  return r.pairs == 0;
}
inline constexpr const char* kMsgNoNote = "Aucune note retenue dans ce fichier : ";
inline std::string no_note_message(const std::string& chemin_midi) {
  return kMsgNoNote + chemin_midi;
}

// Messages of the road, said alike by the window and the command line.
inline constexpr const char* kMsgUnreadableMidi = "Impossible de lire le fichier midi : ";
inline constexpr const char* kMsgDisassembly = "Désassemblage du fichier midi";
inline constexpr const char* kMsgStopped = "Traitement interrompu : ";
inline constexpr const char* kMsgZeroStep = "Le pas d'échantillonnage ne peut pas être nul";
inline constexpr const char* kMsgBadDelay = "Délai initial non valide : ";

// The ranges of speed and step, in the units of the "Paramètres" boxes.
inline constexpr double kMinSpeed = 1, kMaxSpeed = 1000;  // mm/s of cardboard
inline constexpr double kMinStep = 0.01, kMaxStep = 100;  // mm per tick
// Ticks per second (speed / step): the event listing counts whole milliseconds, so a tick
// shorter than 1 ms only repeats the same times; a tick longer than 1 s merges every note.
inline constexpr double kMinTicksPerSecond = 1, kMaxTicksPerSecond = 1000;

// Why a speed and a step (step not 0) cannot time a card, in French; nothing when they can.
std::optional<std::string> speed_step_refusal(double speed, double step);
// The ticks per second alone, the two values named as their texts show them.
std::optional<std::string> ticks_per_second_refusal(double speed, double step,
                                                    const std::string& speed_text,
                                                    const std::string& step_text);

// The date and time a reading starts, as the log writes it.
std::string started_text();

// The log block of a reading: "Traitement de : ...", the time it started, the three counts.
std::vector<std::string> extraction_log(const std::string& chemin_midi, const std::string& started,
                                        const ExtractionResult& r);

// The lines of the note event list, each followed by '\n', appended to out; with flush, out
// is handed to it and emptied whenever it holds 64 KiB or more (what is left stays in out).
void append_note_lines(const NoteList& list, std::string& out, const LineFlush& flush = {});
void append_note_lines(const SortedNotes& list, std::string& out, const LineFlush& flush = {});

}  // namespace solmir::score
