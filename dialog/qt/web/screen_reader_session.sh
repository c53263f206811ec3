#!/usr/bin/env bash
# Runs a command on Xvfb in a D-Bus session of its own whose accessibility bus
# is up and says a screen reader listens, as a desktop with one running does:
#   screen_reader_session.sh COMMAND [ARGUMENT]...
# Exits 77 (skipped) where Xvfb, D-Bus or AT-SPI is missing.
set -euo pipefail

if [ "${1:-}" = --inside-session ]; then
  shift
  bus=(--session --print-reply --dest=org.a11y.Bus /org/a11y/bus)
  dbus-send "${bus[@]}" org.a11y.Bus.GetAddress >/dev/null
  dbus-send "${bus[@]}" org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null
  exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY xvfb-run -a -s "-screen 0 1920x1200x24" "$@"
fi

for tool in xvfb-run dbus-run-session dbus-send; do
  command -v "$tool" >/dev/null || { echo "skipped: needs $tool"; exit 77; }
done
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "skipped: needs at-spi2-core"; exit 77; }
exec dbus-run-session -- "$(realpath "$0")" --inside-session "$@"
