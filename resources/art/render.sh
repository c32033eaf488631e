#!/usr/bin/env bash
# Renders the artwork sources (SVG) into the PNG files the program embeds. Run by hand after
# changing a picture; needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p ../toolbar/32
for svg in *.svg; do
  name=${svg%.svg}
  case "$name" in
    tb-*)
      out=../toolbar/${name#tb-}.png
      # The reader's big buttons draw the same pictures at twice the size, rendered from the
      # vector source rather than scaled up from the small ones.
      rsvg-convert -w 32 -h 32 "$svg" -o "../toolbar/32/${name#tb-}.png"
      ;;
    *) out=../images/$name.png ;;
  esac
  rsvg-convert "$svg" -o "$out"
done
