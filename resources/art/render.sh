#!/usr/bin/env bash
# Renders the artwork sources (SVG) into the PNG files the program embeds. Run by hand after
# changing a picture; needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for svg in *.svg; do
  name=${svg%.svg}
  case "$name" in
    tb-*) out=../toolbar/${name#tb-}.png ;;
    *) out=../images/$name.png ;;
  esac
  rsvg-convert "$svg" -o "$out"
done
