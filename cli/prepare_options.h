// The preparation options of the commands that read a MIDI file (notes, image, export,
// preview, render, program): what they hold, their ranges, and the checks of the options that
// contradict each other. prepare_road (cli/road_run.h) makes them the road's settings.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cli/option_set.h"
#include "score/road.h"

namespace solmir::cli {

enum class Scale { notes29, notes32, notes42, percussion };

// The ranges of the values, in the units of the "Paramètres" boxes and the dialogs; speed
// and step are the road's own.
using score::kMaxSpeed, score::kMinSpeed, score::kMaxStep, score::kMinStep,
    score::kMaxTicksPerSecond, score::kMinTicksPerSecond;
inline constexpr double kMaxDelay = 10000;  // mm of cardboard before the piece (10 m)
// The pass thresholds, in ticks: at most the longest delay a record carries.
inline constexpr int kMaxPassTicks = 2047;

struct PrepareOptions {
  std::vector<int> channels;  // 1 to 16; none: every channel
  std::optional<Scale> scale;
  bool scale_given = false;  // by --scale (else chosen by the checks, or none)
  std::optional<double> speed, step, delay, demo_delay;
  std::optional<int> separate, align;
  bool demo = false, marks = false, loop = false;
  std::optional<std::array<int, 3>> extra_notes;  // MIDI numbers, 0: no note
  std::string ini, log;                           // empty: none
  std::optional<int> transpose;
  bool transpose_auto = false;
  // Set by the checks: channel 10 kept (percussion).
  bool keeps_channel10() const;
};

// Which preparation options a command takes.
enum class PrepareSet {
  notes,    // what shapes the note list (no delay, demo, marks or loop), listed one by one
  image,    // every option, shown as "[options de préparation]"
  program,  // every option but --demo, the demo being --slot demo
};

// Declares the options into o, with the checks of the ones that contradict each other: those
// are refused, or the choice made is said on standard error.
void declare_prepare(OptionSet& set, PrepareOptions& o, PrepareSet which);

// The title of the help block of the preparation options.
inline constexpr const char* kPrepareTitle = "Options de préparation";

}  // namespace solmir::cli
