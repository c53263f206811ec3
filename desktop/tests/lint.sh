#!/usr/bin/env bash
# Checks a file with the tools that desktops and man use:
#   lint.sh desktop-entry FILE   desktop-file-validate
#   lint.sh man-page FILE        mandoc -Tlint and groff -ww, not a warning from either
#   lint.sh packages BUILD CPACK [hardened]
#                                lintian on the Debian packages that CPACK makes of
#                                the build: no error and no warning; in a hardened
#                                build, no hardening tag either (lintian -I --pedantic)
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
  packages)
    need lintian
    cpack=$3 hardened=${4:-}
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    (cd "$file" && "$cpack" -G DEB -B "$work" >/dev/null)
    status=0
    report=$(lintian --pedantic -I --fail-on error,warning "$work"/*.deb 2>&1) || status=$?
    echo "$report"
    [ "$status" -eq 0 ] || exit 1
    if [ "$hardened" = hardened ] && grep -q ': hardening-' <<<"$report"; then exit 1; fi
    file=$(cd "$work" && echo *.deb)
    ;;
  *)
    echo "lint.sh: unknown kind $kind" >&2
    exit 2
    ;;
esac
echo "$file is clean"
