#!/usr/bin/env bash
# Fuzzes every reader of outside bytes with libFuzzer, SECONDS each (default 45):
#   fuzz_listing  the MIDI reader;
#   fuzz_road     the whole road of a MIDI file (notes, passes, image, export read again);
#   fuzz_files    solmir.ini, the table files, card files and the saved settings values;
#   fuzz_link     the board's answers during each exchange of the link.
# Configures a clang build in build-fuzz/ (core and targets under AddressSanitizer and
# UndefinedBehaviorSanitizer, undefined behaviour stopping the run), seeds the corpora (the
# shared MIDI files, the example tunes, a few small files, the virtual board's answers to
# each exchange), runs the inputs kept in fuzz/regressions/ (each reproduced a defect once),
# then fuzzes. A crash, a hang (10 s on one input), undefined behaviour or a broken rule
# fails the script and leaves the input in build-fuzz/artifacts/. The corpora in
# build-fuzz/corpus-*/ grow from run to run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-45}
case "$seconds" in '' | *[!0-9]*) echo "Usage : scripts/fuzz.sh [SECONDES]" >&2; exit 2 ;; esac
cxx=${SOLMIR_FUZZ_CXX:-clang++}
if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "fuzz.sh : $cxx introuvable (scripts/install-deps.sh installe clang et libclang-rt-14-dev)" >&2
  exit 1
fi
dir=build-fuzz
targets="fuzz_listing fuzz_road fuzz_files fuzz_link"
# A build folder left by another compiler cannot be reconfigured in place.
if [ -f "$dir/CMakeCache.txt" ] && ! grep -q "^CMAKE_CXX_COMPILER:.*clang" "$dir/CMakeCache.txt"; then
  rm -rf "$dir"
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSOLMIR_WITH_QT=OFF -DSOLMIR_FUZZ=ON >/dev/null
# shellcheck disable=SC2086
cmake --build "$dir" -j "$(nproc)" --target $targets

# Every report stops the run and fails it, with its stack.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}halt_on_error=1

mkdir -p "$dir/seeds" "$dir/artifacts"
if [ -d ../shared/midi ]; then cp -f ../shared/midi/*.mid "$dir/seeds/" 2>/dev/null || true; fi
python3 examples/make_examples.py "$dir/seeds" >/dev/null
# Seeds of the other files, the first byte choosing the kind: a settings file with a scale,
# table lines, a card with a piece in slot A and titles, settings values.
mkdir -p "$dir/seeds-files"
printf '\00060\r\n0.25\r\n100\r\n10\r\n## 3\r\n48\r\n50\r\n53\r\n' >"$dir/seeds-files/ini"
{ printf '\001'; for i in $(seq 1 60); do echo "$i"; done; } >"$dir/seeds-files/table"
python3 - "$dir/seeds-files/card" <<'PY'
import sys
# Kind 2; the first half at address 0 (piece A of 2 records, piece B of 1 at A's room, 32),
# the second half in the demo area (a demo of 1 record), then the card's last 36 bytes.
first = (b"VELoR00002" + bytes(10)).ljust(32, b"\xff") + b"VELOR00001" + bytes(7)
demo = b"VELoR00001" + bytes(5)
tail = b"\xff" * 10 + b"<>@" + b"\xff" * 3 + b"Premier   " + b"Second    "
open(sys.argv[1], "wb").write(b"\x02" + first.ljust(64, b"\xff") + demo.ljust(64, b"\xff") + tail)
PY
printf '\0034\00060\00061\00062\0001\0000\0004\0003\0000\0009000\00020' >"$dir/seeds-files/settings"
# The virtual board's answers to each exchange, recorded by the target itself.
rm -rf "$dir/seeds-link"
SOLMIR_FUZZ_LINK_SEEDS="$dir/seeds-link" "$dir/fuzz_link"

# TARGET MAX_LEN DICT SEEDS: runs the kept inputs, then fuzzes for SECONDS; fails on any fault.
run() {
  local target=$1 max_len=$2 dict=$3 seeds=$4 log="$dir/$1.log" status=0
  mkdir -p "$dir/corpus-$target"
  if compgen -G "fuzz/regressions/$target/*" >/dev/null; then
    "$dir/$target" fuzz/regressions/"$target"/* >"$log" 2>&1 || status=$?
  fi
  if [ "$status" -eq 0 ]; then
    "$dir/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -max_len="$max_len" \
      ${dict:+-dict=$dict} -print_final_stats=1 -artifact_prefix="$dir/artifacts/$target-" \
      "$dir/corpus-$target" "$seeds" >>"$log" 2>&1 || status=$?
  fi
  # Undefined behaviour is a fault even where a build would let it go on.
  if [ "$status" -eq 0 ] && grep -q "runtime error:" "$log"; then status=1; fi
  local runs
  runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 entrées en \2 s/p' "$log" | tail -1)
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log" >&2
    echo "fuzz.sh : $target a échoué (code $status) ; entrée dans $dir/artifacts/" >&2
    exit 1
  fi
  echo "Fuzzing $target : ${runs:-?}, corpus de $(ls "$dir/corpus-$target" | wc -l) fichiers, aucun défaut."
}
run fuzz_listing 256 fuzz/midi.dict "$dir/seeds"
run fuzz_road 160 fuzz/midi.dict "$dir/seeds"
run fuzz_files 512 "" "$dir/seeds-files"
run fuzz_link 256 "" "$dir/seeds-link"
