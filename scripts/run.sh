#!/usr/bin/env bash
# Sets up, builds and starts Vexa. On a desktop it opens the window; without a
# display it writes the sample page headlessly and says where.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Only the program, which brings its window library along; the tests wait for scripts/test.sh.
scripts/build.sh build --target vexa
vexa=build/app/vexa
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$vexa" "$@"
fi
echo "No display: writing the sample page without a window."
"$vexa" --write --count 3 --question samples/questions.txt --answer samples/answers.txt --output sample <<<y
echo "Page: $(cd build/app && pwd)/sample.htm"
