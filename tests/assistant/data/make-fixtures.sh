#!/bin/sh
# Makes the speech fixture: synthetic US-English speech, 16 kHz mono 16-bit,
# with silence before and after so the recognizer hears the speaker pause.
set -eu
cd "$(dirname "$0")"
espeak-ng -v en-us -s 150 -w /tmp/wenu-speech-raw.wav "buy milk tomorrow morning"
sox /tmp/wenu-speech-raw.wav -r 16000 -c 1 -b 16 -e signed-integer buy-milk.wav pad 0.3 1.2
rm -f /tmp/wenu-speech-raw.wav
