#!/usr/bin/env bash
# The preview's private folder goes with the program however the session ends
# it: vexa, on an X server of its own, shows the sample page through the window
# menu's ブラウザで確認 (a stand-in opener that exits 0 takes it), then loses
# its display, or is sent SIGHUP (what logging out sends). Either way vexa must
# end, and $TMPDIR/vexa-*/ with the page in it be gone.
# display_loss_test.sh VEXA SAMPLES_DIR; exits 77 (skipped) where Xvfb or
# xdotool is missing.
set -euo pipefail
vexa=$1 samples=$2

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || {
    echo "skipped: the display loss test needs $tool (Debian packages xvfb and xdotool)"
    exit 77
  }
done

work=$(mktemp -d)
server='' program=''
stop() {
  for pid in $program $server; do kill -KILL "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap stop EXIT

# A portable copy whose settings name the samples, as a first write leaves them.
mkdir "$work/copy" "$work/opener"
cp "$vexa" "$(dirname "$vexa")/libvexa_qt.so" "$work/copy/"
"$work/copy/vexa" --write --count 3 --question "$samples/questions.txt" --answer "$samples/answers.txt" \
  --output sample </dev/null >/dev/null
# The opener notes the page it was given, whole, and reports success.
cat >"$work/opener/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >'$work/opened.new' && mv '$work/opened.new' '$work/opened'
EOF
chmod +x "$work/opener/xdg-open"

# wait_for SECONDS COMMAND...: runs COMMAND every tenth of a second until it succeeds.
wait_for() {
  local tries=$(($1 * 10))
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The server picks a free display and names it once it takes clients.
start_server() {
  : >"$work/display-number"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display-number" 2>"$work/server-log" &
  server=$!
  wait_for 30 grep -q . "$work/display-number" || { cat "$work/server-log"; echo "Xvfb did not start"; exit 1; }
  DISPLAY=:$(cat "$work/display-number")
  export DISPLAY
}

visible_windows() { timeout 10 xdotool search --onlyvisible --pid "$program" 2>/dev/null || true; }
ended() { case $(ps -o stat= -p "$program" | tr -d " ") in Z* | "") return 0 ;; esac; return 1; }
shown() { [ "$(visible_windows | wc -l)" -ge "$1" ]; }

# preview_then ENDING: ENDING is "display" or a signal's name.
preview_then() {
  local ending=$1
  local tmp=$work/$ending/tmp
  mkdir -p "$tmp" "$work/$ending/runtime"
  chmod 700 "$work/$ending/runtime"
  rm -f "$work/opened"
  start_server
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY PATH="$work/opener:$PATH" TMPDIR="$tmp" \
    XDG_RUNTIME_DIR="$work/$ending/runtime" "$work/copy/vexa" 2>"$work/$ending/vexa.log" &
  program=$!

  wait_for 30 shown 1 || { echo "$ending: the window did not appear"; exit 1; }
  timeout 10 xdotool windowfocus --sync "$(visible_windows | head -n1)"
  timeout 10 xdotool key shift+F10
  wait_for 10 shown 2 || { echo "$ending: Shift+F10 opened no window menu"; exit 1; }
  # The item's own key: the menu opens with no item current, and Enter would
  # first make the first one current.
  timeout 10 xdotool key p # ブラウザで確認(P)
  wait_for 30 test -e "$work/opened" || { echo "$ending: the opener was not run"; exit 1; }

  local pages
  pages=$(compgen -G "$tmp/vexa-*/preview.htm" || true)
  if [ "$(wc -w <<<"$pages")" -ne 1 ] || [ ! -s "$pages" ]; then
    echo "$ending: not one preview page in \$TMPDIR: $pages"
    exit 1
  fi
  [ "$(cat "$work/opened")" = "file://$pages" ] || { echo "$ending: the opener was given $(cat "$work/opened")"; exit 1; }

  if [ "$ending" = display ]; then kill -TERM "$server"; else kill -"$ending" "$program"; fi
  # A program that has not ended by then is ended here, and counts as hanging.
  wait_for 30 ended || kill -KILL "$program"
  local status=0
  wait "$program" || status=$?
  program=
  kill -TERM "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  server=

  echo "$ending: vexa ended with status $status; its messages: $(paste -sd ' ' "$work/$ending/vexa.log")"
  local result=0
  if [ "$status" -eq 137 ]; then
    echo "$ending: vexa did not end"
    result=1
  elif [ "$ending" = display ] && [ "$status" -ge 128 ]; then
    echo "$ending: vexa ended by signal $((status - 128)), not by itself"
    result=1
  elif [ "$ending" != display ] && [ "$status" -ne $((128 + $(kill -l "$ending"))) ]; then
    echo "$ending: vexa did not end as SIG$ending does"
    result=1
  fi
  if compgen -G "$tmp/vexa-*" >/dev/null; then
    echo "$ending: the preview's folder is left: $(find "$tmp" -path "$tmp/vexa-*")"
    result=1
  fi
  return "$result"
}

status=0
for ending in display HUP; do preview_then "$ending" || status=1; done
exit "$status"
