#!/bin/sh
# The layer check on a copy of the tree: it passes as the tree is, and fails
# on an include planted where the table forbids it, and when the table of
# docs/architecture.md differs from the script's.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
(cd "$root" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$copy" 2>/dev/null || true)
cd "$copy"
git init -q . && git add -A

check() { python3 scripts/check_layers.py "$copy" 2>"$copy/said"; }
fails_saying() {
    if check; then echo "passed, expected to fail: $1"; exit 1; fi
    grep -qF "$1" said || { echo "the failure does not say: $1"; cat said; exit 1; }
}

check || { echo "the tree as it is fails:"; cat said; exit 1; }

for source in app/command_line.cpp app/write_command.cpp session/write_session.cpp; do
    cp "$source" "$source.kept"
    printf '#include "dialog/desktop.h"\n' >>"$source"
    fails_saying "$source: includes dialog/desktop.h"
    mv "$source.kept" "$source"
done

printf '#include "app/vexa_dlg.h"\n' >>app/write_command.h
fails_saying "app/write_command.h: includes app/vexa_dlg.h"
git checkout -q app/write_command.h 2>/dev/null || cp "$root/app/write_command.h" app/write_command.h

sed -i 's/^| `session` | `settings`, /| `session` | `dialog`, `settings`, /' docs/architecture.md
fails_saying "docs/architecture.md: the row of session"
