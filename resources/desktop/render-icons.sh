#!/usr/bin/env bash
# Renders the program's artwork into the icon sizes a Linux desktop looks for. Run by hand after
# changing resources/art/quillora.svg; needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" ../art/quillora.svg -o "icons/${size}x${size}.png"
done
