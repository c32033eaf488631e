#!/usr/bin/env bash
# Builds a book from each of six Debian documentation trees with `quillora --build`, runs
# EPUBCheck over it and prints a table: pages, errors, warnings, build time against
# `zip -r -6` of the same tree, and the link check's time.
# Usage: scripts/check-books.sh QUILLORA [WORK_FOLDER]
set -euo pipefail
quillora=$(realpath "$1")
work=$(realpath -m "${2:-build-books}")
mkdir -p "$work"

# package | root folder | start page | book name
trees=(
  "diffutils-doc|/usr/share/doc/diffutils|index.html|diffutils"
  "debian-reference-en|/usr/share/debian-reference|index.en.html|debian-reference"
  "libxml2-doc|/usr/share/doc/libxml2/html|index.html|libxml2"
  "debian-handbook|/usr/share/doc/debian-handbook/html/en-US|index.html|debian-handbook"
  "gettext-doc|/usr/share/doc/gettext|index.html|gettext"
  "python3.11-doc|/usr/share/doc/python3.11/html|index.html|python"
)

missing=()
for tree in "${trees[@]}"; do
  pkg=${tree%%|*}
  [ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)" = "install ok installed" ] ||
    missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Seconds of wall time a command takes, to the millisecond.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }'
}

# A project file in the editor's format: every file ticked, every page in the page list sorted
# by name, the tree's index as start page.
write_project() {
  local root=$1 start=$2 name=$3 project=$4
  local files pages i start_index=0
  files=$(cd "$root" && find -L . -type f -printf '%P\n' 2>/dev/null | LC_ALL=C sort | tr '/' '\\')
  pages=$(grep -iE '\.(html?|shtml|txt)$' <<<"$files" || true)
  {
    printf '[General]\r\nCaption=%s\r\n\r\n[Pages]\r\nPath=%s\r\n' "$name" "$root"
    i=0
    while IFS= read -r page; do
      [ "$page" = "$start" ] && start_index=$i
      i=$((i + 1))
    done <<<"$pages"
    printf 'StartText=%d\r\nStartPage=%s\r\n\r\n[HTMLFiles]\r\n' "$start_index" "$start"
    awk '{ printf "%d=%s\r\n", NR - 1, $0 } END { printf "Count=%d\r\n\r\n", NR - 1 }' <<<"$pages"
    printf '[FileListV]\r\n'
    awk '{ printf "%d=%s\r\n", NR - 1, $0 } END { printf "Count=%d\r\n\r\n", NR - 1 }' <<<"$files"
    printf '[FileCheckV]\r\n'
    awk '{ printf "%d=YES\r\n", NR - 1 }' <<<"$files"
    printf '\r\n[Compile]\r\nExeName=%s\r\n' "$name"
  } >"$project"
  grep -c . <<<"$pages"
}

printf '%-20s %6s %8s %9s %8s %8s %7s %11s\n' tree pages errors warnings build_s zip_s ratio linkcheck_s
for tree in "${trees[@]}"; do
  IFS='|' read -r pkg root start name <<<"$tree"
  folder="$work/$name"
  rm -rf "$folder"
  mkdir -p "$folder"
  pages=$(write_project "$root" "$start" "$name" "$folder/$name.qlp")
  build=$(seconds "$quillora" --build "$folder/$name.qlp")
  "$quillora" --build "$folder/$name.qlp" >/dev/null 2>"$folder/build.log" || true
  zip_time=$(seconds bash -c "cd '$root' && zip -q -r -6 '$folder/tree.zip' .")
  check=$(seconds "$quillora" --check-links "$folder/$name.qlp")
  errors=- warnings=-
  if [ -f "$folder/$name.epub" ]; then
    java -jar /usr/share/java/epubcheck.jar "$folder/$name.epub" >"$folder/epubcheck.log" 2>&1 || true
    summary=$(grep -E '^Messages:' "$folder/epubcheck.log" || echo "Messages: 0 fatals / 0 errors / 0 warnings")
    errors=$(sed -E 's/.* ([0-9]+) fatals? \/ ([0-9]+) errors?.*/\1 \2/' <<<"$summary" | awk '{ print $1 + $2 }')
    warnings=$(sed -E 's/.* ([0-9]+) warnings?.*/\1/' <<<"$summary")
  fi
  ratio=$(awk -v a="$build" -v b="$zip_time" 'BEGIN { r = b > 0 ? a / b : 0; printf "%.2f", r }')
  printf '%-20s %6s %8s %9s %8s %8s %7s %11s\n' "$pkg" "$pages" "$errors" "$warnings" "$build" \
    "$zip_time" "$ratio" "$check"
done
echo "Logs and books in $work (build.log: the build's remarks; epubcheck.log: EPUBCheck's)."
