#!/usr/bin/env bash
# Resident memory of the real program over many openings of its menu: it
# starts its own Xvfb and tray host, clicks the tray icon and closes the
# menu with Escape OPENINGS times, and prints VmRSS after 10 openings and
# after all of them.
#
#   bench/rss_over_openings.sh build/quillbox Quillbox.ini [OPENINGS]
#
# Needs xvfb, trayer, xdotool and x11-utils (scripts/install-packages.sh).
set -euo pipefail

binary=$1
ini=$2
openings=${3:-1000}

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

cp "$binary" "$work/quillbox"
cp "$ini" "$work/Quillbox.ini"

# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -d '\n' <"$work/display")"
until xdpyinfo >/dev/null 2>&1; do sleep 0.1; done

trayer --edge top --align right --widthtype request --height 32 --SetDockType true \
    --SetPartialStrut false --transparent false >/dev/null 2>&1 &
pids+=($!)
until xwininfo -root -tree | grep -q '"panel"'; do sleep 0.1; done

(cd "$work" && QT_QPA_PLATFORM=xcb exec ./quillbox) >/dev/null 2>&1 &
program=$!
pids+=("$program")

shown() { xdotool search --onlyvisible --class quillbox 2>/dev/null | wc -l; }
icon=""
until [ -n "$icon" ]; do
    sleep 0.1
    # The icon is the program's window that the tray host holds, deeper in
    # the tree than the top-level windows.
    icon=$(xwininfo -root -tree | grep -E '^ {8,}0x[0-9a-f]+ .*\("quillbox" "Quillbox"\)' | awk '{print $1; exit}' || true)
done

open_and_close() {
    xdotool mousemove --window "$icon" 5 5 click 1
    until [ "$(shown)" -ge 2 ]; do sleep 0.01; done
    xdotool key Escape
    until [ "$(shown)" -le 1 ]; do sleep 0.01; done
}

rss() { awk '/^VmRSS:/ {print $2}' "/proc/$program/status"; }

for _ in $(seq 10); do open_and_close; done
after10=$(rss)
for _ in $(seq 11 "$openings"); do open_and_close; done
after=$(rss)
printf 'VmRSS after 10 openings: %s KiB, after %s: %s KiB, growth per opening: %s KiB\n' \
    "$after10" "$openings" "$after" "$(awk -v a="$after10" -v b="$after" -v n="$openings" 'BEGIN {printf "%.2f", (b - a) / (n - 10)}')"
