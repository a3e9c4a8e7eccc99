#!/bin/sh
# The start: exec to the first presented frame of the game (on the demo
# data, its sound server spawned as usual) beside a minimal SDL program (the
# same hint, video, an 800x480 window, its surface, one update), measured in
# the same run under the same conditions:
#
#  - both on the same two cores (START_CORES, default 4,5: the sound server
#    and every thread inherit them), on a private X server started with
#    -noreset, so that it keeps its state (keymap, resources) from one
#    client to the next instead of resetting under the next start;
#  - one untimed start of each first (the page cache, the loader's cache and
#    the X server's first-client work warm for both);
#  - ROUNDS rounds, each timing both, the order turned every round (game
#    first, then the anchor first), each start after the last one's
#    processes (the game's sound server too) have ended and a short pause
#    of a random length (so that each start meets the game's 41 ms step
#    grid at a random phase, as a start by a person does);
#  - per program: median, quartiles, min-max of exec to first present, and,
#    read by the present probe at the first present, the process's time on
#    a core and its time waiting for one (the machine's load shows there,
#    not in the work); the ratio of the medians and the median of the
#    rounds' own ratios; the load before and after.
#
# usage: bench/idle/start_time.sh [BUILD_DIR] [ROUNDS]
# GAME_BUILD=DIR times the program of another build with this build's
# tools (a before and after in the same run: the two games alternate too
# when GAME_BUILD_B=DIR names a second build). The last line is a summary
# (start_ratio=...) for idle_share.sh.
set -eu

BUILD=${1:-build}
ROUNDS=${2:-15}
CORES=${START_CORES:-4,5}
GAME_BUILD=${GAME_BUILD:-$BUILD}
TOOLS=$BUILD/bench/idle
PROBE=$(cd "$TOOLS" && pwd)/libbramble_present_probe.so
for f in "$GAME_BUILD/shell/BrambleGame" "$BUILD/tools/make-demo-data" "$TOOLS/exec_stamp" "$TOOLS/sdl_minimal" "$PROBE"; do
    [ -e "$f" ] || { echo "start_time: $f is missing (cmake --build $BUILD --target play bench-idle-tools)" >&2; exit 2; }
done
command -v Xvfb >/dev/null || { echo "start_time: needs Xvfb" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/bramble-start.XXXXXX")
XVFB_PID=
cleanup() { [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true; }
trap cleanup EXIT INT TERM
load() { cut -d' ' -f1-3 /proc/loadavg; }

"$BUILD/tools/make-demo-data" "$WORK/demo" >/dev/null
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
exec 3>&-
DISPLAY=:$(cat "$WORK/display")
export DISPLAY

# One start of `$2...` named `$1`: appends "ms cpu_ms runq_ms" to $WORK/$1
# (-1 when no frame came within 30 s).
start() {
    name=$1
    shift
    rm -f "$WORK/stamp" "$WORK/first.log" "$WORK/cpu.log"
    BRAMBLE_PRESENT_LOG="$WORK/first.log" BRAMBLE_START_CPU_LOG="$WORK/cpu.log" LD_PRELOAD="$PROBE" \
        BRAMBLE_DEVICE_ROOT="$WORK/demo/device" BRAMBLE_WINDOW_DIR="$WORK/windows" \
        taskset -c "$CORES" "$TOOLS/exec_stamp" "$WORK/stamp" "$@" >"$WORK/$name.out" 2>&1 &
    pid=$!
    deadline=$(($(date +%s) + 30))
    while [ ! -s "$WORK/cpu.log" ] && [ "$(date +%s)" -lt "$deadline" ]; do sleep 0.02; done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # the game's sound server ends with it
    for _ in $(seq 100); do pgrep -f -- "--game-pid $pid\$" >/dev/null || break; sleep 0.05; done
    if [ -s "$WORK/first.log" ] && [ -s "$WORK/cpu.log" ]; then
        echo "$(head -1 "$WORK/first.log") $(cat "$WORK/stamp") $(tr '=' ' ' <"$WORK/cpu.log")" |
            awk '{ printf "%.1f %.1f %.1f\n", ($1 - $2) / 1e6, $4 / 1e6, $6 / 1e6 }' >>"$WORK/$name"
    else
        echo "-1 -1 -1" >>"$WORK/$name"
    fi
    # A pause of 0.3 s and a random part of the game's 41 ms step: the
    # game's first step waits for the next boundary of its step grid on the
    # tick count, and starts spaced by a fixed time would meet that grid at
    # nearly the same phase round after round (every round's wait short, or
    # every one long); with the random part each start meets it anywhere.
    sleep "$(od -An -N2 -tu2 /dev/urandom | awk '{ printf "%.3f", 0.3 + ($1 % 41) / 1000 }')"
}

GAME_A=$GAME_BUILD/shell/BrambleGame
GAME_B=${GAME_BUILD_B:+$GAME_BUILD_B/shell/BrambleGame}
: >"$WORK/game"; : >"$WORK/game_b"; : >"$WORK/sdl"
echo "start: cores $CORES, $ROUNDS rounds, load $(load) before"
start warm "$GAME_A"; start warm "$TOOLS/sdl_minimal"
[ -n "$GAME_B" ] && start warm "$GAME_B"
for r in $(seq "$ROUNDS"); do
    if [ $((r % 2)) = 1 ]; then
        start game "$GAME_A"; [ -n "$GAME_B" ] && start game_b "$GAME_B"; start sdl "$TOOLS/sdl_minimal"
    else
        start sdl "$TOOLS/sdl_minimal"; [ -n "$GAME_B" ] && start game_b "$GAME_B"; start game "$GAME_A"
    fi
done

# column `$2` of file `$1` (failed starts left out): "median q1-q3 min-max"
stats() {
    awk -v c="$2" '$1 >= 0 { print $c }' "$1" | sort -n |
        awk '{ v[NR] = $1 } END { if (!NR) { print "-"; exit }
               m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
               printf "%.1f (%.1f-%.1f, %.1f-%.1f)", m, v[int((NR + 3) / 4)], v[int((3 * NR + 1) / 4)], v[1], v[NR] }'
}
median() { stats "$1" "$2" | cut -d' ' -f1; }
failed() { awk '$1 < 0' "$1" | wc -l; }
# the rounds' own ratios, game over anchor
paired() {
    paste "$1" "$WORK/sdl" | awk '$1 > 0 && $4 > 0 { print $1 / $4 }' | sort -n |
        awk '{ v[NR] = $1 } END { if (!NR) { print "-"; exit }
               m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
               printf "%.2f (%.2f-%.2f)", m, v[1], v[NR] }'
}
say() {
    echo "  $1: exec to first present $(stats "$2" 1) ms; on a core $(stats "$2" 2) ms; waiting for a core $(stats "$2" 3) ms; $(failed "$2") without a frame"
}
echo "start, medians (quartiles, min-max) of $ROUNDS rounds; load $(load) after:"
say "game" "$WORK/game"
[ -n "$GAME_B" ] && say "game B ($GAME_B)" "$WORK/game_b"
say "minimal SDL program" "$WORK/sdl"
RATIO=$(echo "scale=2; $(median "$WORK/game" 1) / $(median "$WORK/sdl" 1)" | bc)
CPU_RATIO=$(echo "scale=2; $(median "$WORK/game" 2) / $(median "$WORK/sdl" 2)" | bc)
echo "  game / minimal SDL program: ${RATIO}x (medians), rounds' own ratios $(paired "$WORK/game"); time on a core ${CPU_RATIO}x"
if [ -n "$GAME_B" ]; then
    echo "  game B / minimal SDL program: $(echo "scale=2; $(median "$WORK/game_b" 1) / $(median "$WORK/sdl" 1)" | bc)x (medians), rounds' own ratios $(paired "$WORK/game_b")"
fi
echo "start_ratio=$RATIO game_ms=$(median "$WORK/game" 1) sdl_ms=$(median "$WORK/sdl" 1) rounds=$ROUNDS cores=$CORES"
