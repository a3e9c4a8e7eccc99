#!/bin/sh
# What the game costs the machine in a window, each figure beside an anchor
# measured in the same run: the program on the demo data in a window on a
# private X server (Xvfb), played as a player would (held taps, keys held
# and let go), with the sound server beside it playing to no audio output.
#
#  - anchors: the memcpy of one 800x480x4 frame, and what an idle thread
#    waking 16 times a second costs here (share of a core, per wake-up);
#  - start: exec to the first presented frame, the game against a minimal
#    SDL program (hint, video, an 800x480 window, its surface, one update),
#    ROUNDS rounds interleaved on two cores (bench/idle/start_time.sh);
#  - screens, SECONDS each: the title (its music playing silently), stage 3
#    with the hero standing, stage 3 played (right with a jump, then left,
#    in real time), and the game paused (its window lost the focus: the
#    player turned to another window). For each: the
#    game's CPU as a share of one core (all threads), the sound server's and
#    the X server's, presents a second, the game's wake-ups a second (each
#    thread's voluntary context switches; involuntary ones, which depend on
#    the machine's load, beside them), wake-ups per step and per presented
#    frame, CPU per presented frame against the memcpy, and the load;
#  - the goals, each with its measured ratio.
# Screenshots of every screen go to the work folder, named in the output.
#
# usage: bench/idle/idle_share.sh [BUILD_DIR] [SECONDS] [ROUNDS]   (make bench-idle)
# GAME_BUILD=DIR measures the program (and its sound server) of another
# build with this build's tools: a before and after in the same conditions.
set -eu

BUILD=${1:-build}
SECONDS_PER_SCREEN=${2:-20}
ROUNDS=${3:-10}
GAME_BUILD=${GAME_BUILD:-$BUILD}
GAME=$GAME_BUILD/shell/BrambleGame
TOOLS=$BUILD/bench/idle
XPOKE=$TOOLS/xpoke
PROBE=$(cd "$TOOLS" && pwd)/libbramble_present_probe.so
for f in "$GAME" "$GAME_BUILD/shell/SoundPump.bin" "$BUILD/tools/make-demo-data" "$BUILD/tools/bramble-kit" "$XPOKE" \
         "$TOOLS/exec_stamp" "$TOOLS/sdl_minimal" "$TOOLS/bench_anchors" "$PROBE"; do
    [ -e "$f" ] || { echo "idle_share: $f is missing (cmake --build $BUILD --target play bramble-kit bench-idle-tools)" >&2; exit 2; }
done
command -v Xvfb >/dev/null || { echo "idle_share: needs Xvfb" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/bramble-idle.XXXXXX")
XVFB_PID=
GAME_PID=
PLAYER_PID=
cleanup() {
    [ -n "$PLAYER_PID" ] && kill "$PLAYER_PID" 2>/dev/null || true
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
    sleep 1
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT INT TERM

load() { cut -d' ' -f1-3 /proc/loadavg; }
say() { printf '%s\n' "$*" | tee -a "$WORK/report.txt"; }

# The demo data, and a progress record with stage 3 reached: the menu's
# START then CONTINUE lead into it.
"$BUILD/tools/make-demo-data" "$WORK/demo" >/dev/null
"$BUILD/tools/bramble-kit" progress-store "$WORK/demo/device/Program Files/Tindrell/Bramble Hollow Saga" BrambleProgress \
    last-difficulty=2 slot2.byte10=3 slot-bits=4 slot2.byte7=1 byte198=6 byte199=4 byte200=4 byte201=4 >/dev/null

# A display of our own: the server names a free one.
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
DISPLAY=:$(cat "$WORK/display")
export DISPLAY

say "machine: $(nproc) cores, load $(load) at the start; program: $GAME"

# ---- anchors ----------------------------------------------------------------
ANCHORS=$("$TOOLS/bench_anchors")
MEMCPY_US=$(echo "$ANCHORS" | sed 's/.*memcpy_us=\([0-9.]*\).*/\1/')
WAKE_SHARE=$(echo "$ANCHORS" | sed 's/.*wake_share_pct=\([0-9.]*\).*/\1/')
WAKE_US=$(echo "$ANCHORS" | sed 's/.*wake_us=\([0-9.]*\).*/\1/')
say "anchors: memcpy of a frame ${MEMCPY_US} us; an idle thread waking 16/s ${WAKE_SHARE}% of a core (${WAKE_US} us a wake-up); load $(load)"

# ---- start ------------------------------------------------------------------
# bench/idle/start_time.sh: both programs alternating on the same two cores,
# on an X server of its own that keeps its state between them, warm.
GAME_BUILD=$GAME_BUILD TMPDIR=$WORK sh "$(dirname "$0")/start_time.sh" "$BUILD" "$ROUNDS" >"$WORK/start.txt"
grep -v '^start_ratio=' "$WORK/start.txt" | tee -a "$WORK/report.txt"
START_RATIO=$(sed -n 's/^start_ratio=\([0-9.]*\).*/\1/p' "$WORK/start.txt")

# ---- screens ----------------------------------------------------------------
BRAMBLE_PRESENT_LOG="$WORK/presents.log" LD_PRELOAD="$PROBE" BRAMBLE_DEVICE_ROOT="$WORK/demo/device" \
    BRAMBLE_WINDOW_DIR="$WORK/windows" "$GAME" >"$WORK/game.log" 2>&1 &
GAME_PID=$!
WINDOW=
for _ in $(seq 300); do
    WINDOW=$("$XPOKE" find Tindrell 2>/dev/null) && [ -n "$WINDOW" ] && break
    sleep 0.1
done
[ -n "$WINDOW" ] || { echo "idle_share: the game's window never came" >&2; exit 1; }

tap() { "$XPOKE" tap "$WINDOW" "$1" "$2" 150; }
key() { "$XPOKE" key "$WINDOW" "$1" "$2"; }
pixel() { "$XPOKE" pixel "$WINDOW" "$1" "$2" 2>/dev/null || echo 000000; }
# The screens, told by a point's colour each: the sound question's yellow
# box, the title's pale moon, the menu's grey one, the first heart of the
# heads-up display in play. Whole colours, not a channel's brightness: the
# publisher's white logo before them is bright at every point.
on_question() { [ "$(pixel 231 282)" = F7C342 ]; }
on_title() { [ "$(pixel 630 79)" = F7EBC6 ]; }
on_menu() { [ "$(pixel 630 79)" = 94927B ]; }
in_play() { [ "$(pixel 75 27)" = "E73042" ]; }
wait_for() {
    for _ in $(seq $(($1 * 5))); do "$2" && return 0; sleep 0.2; done
    return 1
}
# Taps at X Y until `$3` holds (a screen still coming in may miss a tap).
tap_until() {
    for _ in 1 2 3 4 5; do
        tap "$1" "$2"
        wait_for 4 "$3" && return 0
    done
    echo "idle_share: tapping at $1,$2 never reached $3" >&2
    exit 1
}

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
# tid voluntary involuntary, for every thread of a process
switches() {
    for task in /proc/"$1"/task/*; do
        echo "$(basename "$task") $(awk '/^voluntary_ctxt_switches/ { v = $2 } /^nonvoluntary_ctxt_switches/ { n = $2 } END { print v, n }' "$task/status")"
    done | sort
}
HZ=$(getconf CLK_TCK)
presents() { [ -f "$WORK/presents.log" ] && wc -l <"$WORK/presents.log" || echo 0; }

# Measures a screen over SECONDS_PER_SCREEN; `$2` is its logic steps a second.
measure() {
    name=$1 steps=$2
    sound=$(pgrep -f -- "--game-pid $GAME_PID\$" | head -1 || true)
    g0=$(ticks "$GAME_PID"); x0=$(ticks "$XVFB_PID"); s0=$([ -n "$sound" ] && ticks "$sound" || echo 0)
    switches "$GAME_PID" >"$WORK/g.0"; [ -n "$sound" ] && switches "$sound" >"$WORK/s.0" || : >"$WORK/s.0"
    p0=$(presents)
    sleep "$SECONDS_PER_SCREEN"
    g1=$(ticks "$GAME_PID"); x1=$(ticks "$XVFB_PID"); s1=$([ -n "$sound" ] && ticks "$sound" || echo 0)
    switches "$GAME_PID" >"$WORK/g.1"; [ -n "$sound" ] && switches "$sound" >"$WORK/s.1" || : >"$WORK/s.1"
    p1=$(presents)
    S=$SECONDS_PER_SCREEN
    share() { echo "scale=3; ($2 - $1) * 100 / $HZ / $S" | bc; }
    gshare=$(share "$g0" "$g1"); sshare=$(share "$s0" "$s1"); xshare=$(share "$x0" "$x1")
    gvol=$(join "$WORK/g.0" "$WORK/g.1" | awk -v s="$S" '{ v += $4 - $2 } END { printf "%.1f", v / s }')
    ginv=$(join "$WORK/g.0" "$WORK/g.1" | awk -v s="$S" '{ n += $5 - $3 } END { printf "%.1f", n / s }')
    threads=$(join "$WORK/g.0" "$WORK/g.1" | awk -v s="$S" '{ w = ($4 - $2) / s; if (w >= 0.5) printf "%s%.1f", (k++ ? " " : ""), w }')
    svol=$(join "$WORK/s.0" "$WORK/s.1" | awk -v s="$S" '{ v += $4 - $2 } END { printf "%.1f", v / s }')
    pps=$(echo "scale=2; ($p1 - $p0) / $S" | bc)
    per_frame=-; ratio=-; per_step=-; per_present=-
    if [ "$p1" -gt "$p0" ]; then
        per_frame=$(echo "scale=1; ($g1 - $g0) * 1000000 / $HZ / ($p1 - $p0)" | bc)
        ratio=$(echo "scale=2; $per_frame / $MEMCPY_US" | bc)
        per_present=$(echo "scale=2; $gvol / $pps" | bc)
    fi
    [ "$steps" != 0 ] && per_step=$(echo "scale=2; $gvol / $steps" | bc)
    say "$name: game ${gshare}% of a core ($(echo "scale=1; $gshare / $WAKE_SHARE" | bc)x the waking thread), sound server ${sshare}%, X server ${xshare}%; presents ${pps}/s; game wake-ups ${gvol}/s (threads: $threads; involuntary switches ${ginv}/s), ${per_step} a step, ${per_present} a presented frame; sound server wake-ups ${svol}/s; CPU per presented frame ${per_frame} us = ${ratio}x memcpy; load $(load)"
    "$XPOKE" shot "$WINDOW" "$WORK/$name.png" 2>/dev/null || true
    eval "G_${name}_share=$gshare; G_${name}_wakes=$gvol; G_${name}_pps=$pps; G_${name}_ratio=$ratio; G_${name}_step=$per_step; S_${name}_share=$sshare; S_${name}_wakes=$svol"
}

wait_for 30 on_question || { echo "idle_share: the sound question never came" >&2; exit 1; }
tap_until 399 196 on_title            # "yes": the title and its music
sleep 3                               # the title settles
measure title 24.4
on_title || { echo "idle_share: the title was left while it was measured" >&2; exit 1; }
tap_until 400 300 on_menu             # tap to continue
sleep 2
tap_until 400 70 on_menu              # START
sleep 2
tap 400 155                           # CONTINUE: the stage's intro
sleep 4
tap_until 400 300 in_play             # into stage 3
sleep 5                               # the stage comes in, the hero lands
in_play || { echo "idle_share: not in play" >&2; exit 1; }
measure standing 16.1

# The frame bench's pattern in real time: right with a jump, then left.
(
    while :; do
        key Right down; sleep 0.62; key Up down; sleep 0.25; key Up up; sleep 1.0
        key Right up; key Left down; sleep 1.8; key Left up
    done
) &
PLAYER_PID=$!
measure played 16.1
kill "$PLAYER_PID" 2>/dev/null || true
wait "$PLAYER_PID" 2>/dev/null || true
PLAYER_PID=
key Left up; key Right up; key Up up

"$XPOKE" unfocus "$WINDOW"             # the player turns to another window: the game pauses
sleep 3
measure paused 0

# ---- goals ------------------------------------------------------------------
verdict() { if [ "$(echo "$1 <= $2" | bc)" = 1 ]; then echo met; else echo "not met"; fi; }
say ""
say "goals (measured / goal; anchors from this run; load $(load)):"
say "  stage 3 played, CPU per presented frame: ${G_played_ratio}x memcpy / 10x: $(verdict "$G_played_ratio" 10)"
say "  stage 3 played, game wake-ups per step: ${G_played_step} / 2: $(verdict "$G_played_step" 2)"
say "  title, game: ${G_title_share}% of a core / 1%: $(verdict "$G_title_share" 1)"
say "  paused, game: ${G_paused_share}% of a core / 0.3%: $(verdict "$G_paused_share" 0.3)"
say "  title, sound server playing to no audio output: ${S_title_share}% of a core / 0.5%: $(verdict "$S_title_share" 0.5)"
say "  paused, game wake-ups: ${G_paused_wakes}/s / 2: $(verdict "$G_paused_wakes" 2)"
say "  title, silent sound server wake-ups: ${S_title_wakes}/s / 5: $(verdict "$S_title_wakes" 5)"
TITLE_ALLOWED=$(echo "scale=1; 24.4 + $G_title_pps" | bc)
say "  title, game wake-ups: ${G_title_wakes}/s / one a step plus one a presented frame, ${TITLE_ALLOWED}/s: $(verdict "$G_title_wakes" "$TITLE_ALLOWED")"
say "  start, exec to first presented frame: ${START_RATIO}x the minimal SDL program's / 1.3x: $(verdict "$START_RATIO" 1.3)"
say "report: $WORK/report.txt; screenshots: $WORK/title.png $WORK/standing.png $WORK/played.png $WORK/paused.png"
trap - EXIT
cleanup
