#!/usr/bin/env bash
# Takes the README's pictures:
#   screenshot.sh                          all of them, from build/ into docs/
#   screenshot.sh window [VEXA] [OUT.png]  Vexa's window under a virtual X server,
#                                          as a first start shows it (docs/window.png)
#   screenshot.sh page [VEXA] [OUT.png]    the sample page, as the preview shows it,
#                                          in headless Chromium (docs/preview.png)
#   screenshot.sh styles [BUILD_DIR] [OUT.png]
#                                          the sample's classic page and its modern page
#                                          (HTML5 + CSS) of the same choices side by side,
#                                          in headless Chromium (docs/page_styles.png)
#   screenshot.sh worksheet [VEXA] [OUT.png]
#                                          the sample as a worksheet and its answer key,
#                                          written by one vexa --write --key, side by side
#                                          in headless Chromium (docs/worksheet.png)
#   screenshot.sh icon [ICONS] [OUT.png]   the icon's PNGs as the build drew them
#                                          (build/desktop/icons), 256 px and down
#                                          side by side (docs/icon.png)
#   screenshot.sh live|menu [BUILD_DIR]    the window with the sample in the live preview
#                                          beside it (docs/live_preview.png), or with its
#                                          window menu open (docs/window_menu.png)
# Exits 77 when a tool is missing: Xvfb and ImageMagick for the window, the live
# preview and the menu, Chromium and ImageMagick for the pages, ImageMagick for
# the icon.
set -euo pipefail

if [ "${1:-}" = --inside-xvfb ]; then
  vexa=$2 out=$3
  "$vexa" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
  # Nothing but the window is on the virtual screen, whose root stays black: the
  # picture of the screen, trimmed of black, is the window once it is painted.
  for _ in $(seq 100); do
    sleep 0.1
    kill -0 "$pid" 2>/dev/null || { echo "screenshot.sh: vexa ended before showing its window" >&2; exit 1; }
    import -window root "$out.screen.png"
    if [ "$(convert "$out.screen.png" -format '%k' info:)" -gt 1 ]; then
      sleep 0.5  # the rest of the first paint
      import -window root "$out.screen.png"
      convert "$out.screen.png" -trim +repage -strip "$out"
      rm -f "$out.screen.png"
      exit 0
    fi
  done
  rm -f "$out.screen.png"
  echo "screenshot.sh: the window did not appear" >&2
  exit 1
fi

# The live preview's pictures: window_shot shows the windows and says when they
# are drawn; the screen is then taken as the window's picture is.
if [ "${1:-}" = --shot-inside-xvfb ]; then
  shot=$2 what=$3 library=$4 out=$5
  samples=$(cd "$(dirname "$0")/../samples" && pwd)
  QTWEBENGINE_DISABLE_SANDBOX=1 "$shot" "$what" "$samples" "$library" >"$out.ready" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -f "$out.ready"' EXIT
  for _ in $(seq 300); do
    sleep 0.1
    kill -0 "$pid" 2>/dev/null || { echo "screenshot.sh: window_shot ended early" >&2; exit 1; }
    if grep -q ready "$out.ready"; then
      sleep 1  # the rest of the paint
      import -window root "$out.screen.png"
      convert "$out.screen.png" -trim +repage -strip "$out"
      rm -f "$out.screen.png"
      exit 0
    fi
  done
  echo "screenshot.sh: the windows were not drawn" >&2
  exit 1
fi

root=$(cd "$(dirname "$0")/.." && pwd)

need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is not installed" >&2; exit 77; }
  done
}

# A folder of its own for the copy, so that no settings file beside the build
# changes the picture.
copy_of() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp "$1" "$work/"
  if [ -e "$(dirname "$1")/libvexa_qt.so" ]; then cp "$(dirname "$1")/libvexa_qt.so" "$work/"; fi
}

window() {
  local vexa=$1 out=$2
  need xvfb-run import convert
  copy_of "$vexa"
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY xvfb-run -a -s "-screen 0 1024x768x24" \
    "$(realpath "$0")" --inside-xvfb "$work/vexa" "$out"
}

# The sample page with a border and room in its cells, as a user would choose
# them: the first write makes the settings file, which is then edited as the
# window would leave it, and the second write takes it.
page() {
  local vexa=$1 out=$2
  need chromium convert
  copy_of "$vexa"
  "$work/vexa" --write --count 3 --question "$root/samples/questions.txt" \
    --answer "$root/samples/answers.txt" --output sample </dev/null >/dev/null
  sed -i -e 's/^\(12\. *border: \)/\11/' -e 's/^\(14\. *cdllpadding: \)/\16/' "$work/dat/init.vexa"
  rm "$work/sample.htm"
  "$work/vexa" --write </dev/null >/dev/null
  chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir="$work/chromium" \
    --window-size=720,400 --screenshot="$out.full.png" "file://$work/sample.htm" >/dev/null 2>&1
  convert "$out.full.png" -trim +repage -bordercolor white -border 12 -strip "$out"
  rm -f "$out.full.png"
}

# The sample's two pages of one form: a 3-D border in a light and a dark
# colour, rules between the rows, room in the cells and stripes, which only
# the modern page draws as meant. page_of_form writes them as the write
# command does.
styles() {
  local build=$1 out=$2 style
  need chromium convert
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  for style in 0 1; do
    "$build/form/tests/page_of_form" "$work/page$style.htm" "$root/samples/questions.txt"       "$root/samples/answers.txt" m_strCount=3 m_cbPageStyle=$style m_strBorder=3 m_strBorderColorLight=FFE8A0       m_strBorderColorDark=8A6D1F m_cbRules=1 m_strCellSpacing=2 m_strCellPadding=6 m_strStripeColor=F3F6FF       m_strCaption=アンケート
    chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir="$work/chromium"       --window-size=560,420 --screenshot="$work/shot$style.png" "file://$work/page$style.htm" >/dev/null 2>&1
    convert "$work/shot$style.png" -trim +repage -bordercolor white -border 12 "$work/trim$style.png"
  done
  convert "$work/trim0.png" "$work/trim1.png" -background white -gravity north +append -strip "$out"
}

# The sample as a worksheet of the modern page, its answer cells empty and
# tall enough to write in, and beside it its key, written together; a border
# and room in the cells as in the page's picture, the answers' column wide.
worksheet() {
  local vexa=$1 out=$2 page
  need chromium convert
  copy_of "$vexa"
  "$work/vexa" --write --count 3 --question "$root/samples/questions.txt" --answer "$root/samples/answers.txt" \
    --output quiz --style html5 --answers blank --blank-height 60 --key --caption 小テスト </dev/null >/dev/null
  sed -i -e 's/^\(12\. *border: \)/\11/' -e 's/^\(14\. *cdllpadding: \)/\16/' \
    -e 's/^\(40\.  width: \)/\1220/' -e 's/^\(50\.  width: \)/\1200/' "$work/dat/init.vexa"
  rm "$work/quiz.htm" "$work/quiz_key.htm"
  "$work/vexa" --write </dev/null >/dev/null
  for page in quiz quiz_key; do
    chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir="$work/chromium" \
      --window-size=600,480 --screenshot="$work/$page.png" "file://$work/$page.htm" >/dev/null 2>&1
    convert "$work/$page.png" -trim +repage -bordercolor white -border 12 "$work/$page.trim.png"
  done
  convert "$work/quiz.trim.png" "$work/quiz_key.trim.png" -background white -gravity north +append -strip "$out"
}

# The sizes from 256 px down, bottom-aligned on white with room between them.
icon() {
  local icons=$1 out=$2
  need convert
  local sizes=(256 128 64 48 32 16) pictures=()
  for size in "${sizes[@]}"; do pictures+=("$icons/${size}x${size}/vexa.png"); done
  convert "${pictures[@]}" -background white -alpha remove -gravity west -splice 24x0 \
    -gravity south +append -gravity east -splice 24x0 -bordercolor white -border 0x24 -strip "$out"
}


live_shot() {
  local what=$1 build=$2 out=$3
  need xvfb-run import convert
  [ -x "$build/app/tests/window_shot" ] || { echo "screenshot.sh: $build has no live preview" >&2; exit 77; }
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY xvfb-run -a -s "-screen 0 1600x900x24" \
    "$(realpath "$0")" --shot-inside-xvfb "$build/app/tests/window_shot" "$what" "$build/app/libvexa_preview.so" "$out"
}


what=${1:-all}
case $what in
  live | menu)
    build=$(realpath "${2:-$root/build}")
    out=$root/docs/$([ "$what" = live ] && echo live_preview || echo window_menu).png
    live_shot "$what" "$build" "$out"
    echo "$out"
    ;;
  window | page | worksheet)
    vexa=$(realpath "${2:-$root/build/app/vexa}")
    out=$(realpath -m "${3:-$root/docs/$(case $what in window) echo window ;; page) echo preview ;; *) echo worksheet ;; esac).png}")
    mkdir -p "$(dirname "$out")"
    "$what" "$vexa" "$out"
    echo "$out"
    ;;
  styles)
    build=$(realpath "${2:-$root/build}")
    out=$(realpath -m "${3:-$root/docs/page_styles.png}")
    mkdir -p "$(dirname "$out")"
    styles "$build" "$out"
    echo "$out"
    ;;
  icon)
    icons=$(realpath "${2:-$root/build/desktop/icons}")
    out=$(realpath -m "${3:-$root/docs/icon.png}")
    mkdir -p "$(dirname "$out")"
    icon "$icons" "$out"
    echo "$out"
    ;;
  all)
    "$0" window
    "$0" page
    "$0" styles
    "$0" worksheet
    "$0" icon
    "$0" live
    "$0" menu
    ;;
  *)
    echo "usage: screenshot.sh [window|page|worksheet] [VEXA] [OUT.png] | styles [BUILD_DIR] [OUT.png] | icon [ICONS] [OUT.png]" \
      "| live|menu [BUILD_DIR]" >&2
    exit 64
    ;;
esac
