#!/bin/sh
# The share of a core the game takes while nothing moves: the program on the
# demo data in a window on a private X server (Xvfb), 20 s on the title
# screen ("tap to continue"), then 20 s in play with the hero standing
# (quick play, nothing pressed). It is played as a player would: a held
# tap on "yes" for sound, on the title, on "quick play". Reports, for each
# screen, the game process's CPU as a share of one core (all its threads),
# the sound server's and the X server's, and the wake-ups a second of the
# game's busiest threads, beside the machine's load; screenshots of both
# screens go to the output folder for a look.
#
# usage: bench/idle/idle_share.sh [BUILD_DIR] [SECONDS]   (make bench-idle)
set -eu

BUILD=${1:-build}
SECONDS_PER_SCREEN=${2:-20}
GAME=$BUILD/shell/BrambleGame
MAKE_DATA=$BUILD/tools/make-demo-data
for tool in Xvfb xdotool import bc; do
    command -v $tool >/dev/null || { echo "idle_share: needs $tool" >&2; exit 2; }
done
[ -x "$GAME" ] && [ -x "$MAKE_DATA" ] || { echo "idle_share: build BrambleGame and make-demo-data in $BUILD first (cmake --build $BUILD --target play)" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/bramble-idle.XXXXXX")
XVFB_PID=
GAME_PID=
cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
    sleep 1
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT INT TERM

"$MAKE_DATA" "$WORK/demo" >/dev/null

# A display of our own: the server names a free one.
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
DISPLAY=:$(cat "$WORK/display")
export DISPLAY

BRAMBLE_DEVICE_ROOT="$WORK/demo/device" BRAMBLE_WINDOW_DIR="$WORK/windows" "$GAME" >"$WORK/game.log" 2>&1 &
GAME_PID=$!

WINDOW=
for _ in $(seq 300); do
    WINDOW=$(xdotool search --name "Tindrell" 2>/dev/null | head -1) && [ -n "$WINDOW" ] && break
    sleep 0.1
done
[ -n "$WINDOW" ] || { echo "idle_share: the game's window never came" >&2; exit 1; }

# A finger's tap, held 0.15 s, at a point of the window (800x480).
tap() { xdotool mousemove --window "$WINDOW" "$1" "$2" mousedown 1 sleep 0.15 mouseup 1; }
# The colour of a point of the window, as RRGGBB.
pixel() { import -window "$WINDOW" -crop "1x1+$1+$2" +repage -depth 8 txt:- 2>/dev/null | tail -1 | grep -o '#[0-9A-F]\{6\}' | cut -c2-; }
red() { echo $((0x$(pixel "$1" "$2" | cut -c1-2) + 0)); }
# The screens, told by a point each: the title's pale moon, the menu's
# grey one, the first heart of the heads-up display in play.
on_title() { [ "$(red 630 79 2>/dev/null || echo 0)" -ge 200 ]; }
on_menu() { r=$(red 630 79 2>/dev/null || echo 0); [ "$r" -ge 100 ] && [ "$r" -lt 200 ]; }
in_play() { [ "$(pixel 75 27)" = "E73042" ]; }
# Waits up to $1 seconds for a screen.
wait_for() {
    for _ in $(seq $(($1 * 5))); do "$2" && return 0; sleep 0.2; done
    return 1
}
# Taps at X Y until the screen $3 shows (a screen still coming in may miss
# a tap), at most five taps, each given 4 s.
tap_until() {
    for _ in 1 2 3 4 5; do
        tap "$1" "$2"
        wait_for 4 "$3" && return 0
    done
    echo "idle_share: tapping at $1,$2 never reached $3" >&2
    exit 1
}

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
switches() {
    for task in /proc/"$GAME_PID"/task/*; do
        echo "$(basename "$task") $(awk '/^voluntary_ctxt_switches/ { v = $2 } /^nonvoluntary_ctxt_switches/ { n = $2 } END { print v + n }' "$task/status")"
    done | sort
}
HZ=$(getconf CLK_TCK)

# Share of a core of the game, its sound server and the X server over the
# screen's window of time.
measure() {
    name=$1
    sound=$(pgrep -P "$GAME_PID" | head -1 || true)
    g0=$(ticks "$GAME_PID"); x0=$(ticks "$XVFB_PID"); s0=$([ -n "$sound" ] && ticks "$sound" || echo 0)
    switches >"$WORK/switches.0"
    sleep "$SECONDS_PER_SCREEN"
    g1=$(ticks "$GAME_PID"); x1=$(ticks "$XVFB_PID"); s1=$([ -n "$sound" ] && ticks "$sound" || echo 0)
    switches >"$WORK/switches.1"
    share() { echo "scale=2; ($2 - $1) * 100 / $HZ / $SECONDS_PER_SCREEN" | bc; }
    wakes=$(join "$WORK/switches.0" "$WORK/switches.1" | awk -v s="$SECONDS_PER_SCREEN" '{ w = ($3 - $2) / s; if (w >= 1) printf "%s%.0f", (n++ ? " " : ""), w }')
    printf "%-6s game %5s%% of a core   sound server %5s%%   X server %5s%%   game threads' wake-ups/s: %s   load: %s\n" \
        "$name" "$(share "$g0" "$g1")" "$(share "$s0" "$s1")" "$(share "$x0" "$x1")" "$wakes" \
        "$(cut -d' ' -f1-3 /proc/loadavg)"
    import -window root "$WORK/$name.png" 2>/dev/null || true
}

sleep 3                               # the sound question comes up
tap_until 399 196 on_title            # "yes"
sleep 3                               # the title settles
measure title
tap_until 400 300 on_menu             # tap to continue
sleep 2                               # the menu slides in
tap_until 400 70 in_play              # quick play
sleep 6                               # the stage loads and the hero lands
in_play || { echo "idle_share: not in play" >&2; exit 1; }
measure play
echo "screenshots: $WORK/title.png $WORK/play.png"
trap - EXIT
cleanup
