#!/usr/bin/env bash
# Builds the synthesizer, renders every sound and encodes them as OGG Vorbis
# into assets/sounds/. Needs g++ and oggenc (Debian: vorbis-tools); the game
# build never runs this, its output is committed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$here/../../assets/sounds"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
command -v oggenc >/dev/null || { echo "make-sounds: oggenc is missing (apt-get install vorbis-tools)" >&2; exit 1; }
g++ -std=c++20 -O2 -Wall -Wextra -o "$work/sound-synth" "$here/SoundSynth.cpp" "$here/Music.cpp"
"$work/sound-synth" "$work"
mkdir -p "$out"
for wav in "$work"/*.wav; do
  name="$(basename "$wav" .wav)"
  quality=5
  [ "$name" = Music ] && quality=3
  # A fixed stream serial keeps the files byte for byte the same from run to run.
  oggenc --quiet --quality "$quality" --serial 5 --output "$out/$name.ogg" "$wav"
done
ls -l "$out"
