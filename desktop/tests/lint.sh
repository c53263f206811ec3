#!/usr/bin/env bash
# Checks a file with the tools that desktops and man use:
#   lint.sh desktop-entry FILE   desktop-file-validate
#   lint.sh man-page FILE        mandoc -Tlint and groff -ww, not a warning from either
# Exits 77 (skipped) where a tool is missing.
set -euo pipefail
kind=$1 file=$2

need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
}

case $kind in
  desktop-entry)
    need desktop-file-validate
    desktop-file-validate "$file"
    ;;
  man-page)
    need mandoc groff
    mandoc -Tlint -W warning "$file"
    warnings=$(groff -ww -man -K utf8 -Tutf8 -z "$file" 2>&1)
    [ -z "$warnings" ] || { echo "$warnings"; exit 1; }
    ;;
  *)
    echo "lint.sh: unknown kind $kind" >&2
    exit 2
    ;;
esac
echo "$file is clean"
