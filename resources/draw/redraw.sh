#!/bin/sh
# Builds the bitmap drawer and repaints resources/bitmaps/ and resources/vidorra.qrc.
#   resources/draw/redraw.sh [contact-sheet.png]
# The build folder is build-draw beside the sources unless VIDORRA_DRAW_BUILD names another.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
build=${VIDORRA_DRAW_BUILD:-$src/build-draw}
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" vidorra_draw
if [ $# -ge 1 ]; then
  QT_QPA_PLATFORM=offscreen "$build/resources/draw/vidorra_draw" "$src/resources" --sheet "$1"
else
  QT_QPA_PLATFORM=offscreen "$build/resources/draw/vidorra_draw" "$src/resources"
fi
