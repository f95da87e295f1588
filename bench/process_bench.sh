#!/usr/bin/env bash
# The process benchmark: the real game under Xvfb (Mesa's software GL, as on virtual machines and
# remote desktops), with the whole process's CPU (utime + stime of all its threads, from /proc), its
# wake-ups (the voluntary context switches of all its threads: each is a sleep that something ended),
# its system calls (strace -c -f over a second stretch of the same screen) and its RSS, on the
# intro, on the settled main menu, on the high scores and in a scripted game, at scales 1 and 3; the
# X server's own CPU in the same stretch beside it; then the same for GNOME's Swell Foop and KDE's
# Klickety when they are installed (Debian packages, for comparison only). Prints Markdown tables.
#
#   bench/process_bench.sh [--seconds N] [--trace-seconds N] [--runs N] [--scales "1 3"] [--no-peer] [GAME ...]
#
# Each GAME is a tessarock executable, as PATH or LABEL=PATH, optionally followed by ,VAR=VALUE
# for its environment (LABEL=PATH,TESSAROCK_PRESENT=texture); the default is
# build/Tessarock/tessarock of this repository. Each is copied into a fresh folder with links to its
# data, so no saved game, score or remembered window choice of the player's is read or written.
# Needs Xvfb, xdotool and xwininfo (apt-get install xvfb xdotool x11-utils); strace for the system
# calls (without it that figure is left out).
set -euo pipefail

top="$(cd "$(dirname "$0")/.." && pwd)"
seconds=20
trace_seconds=10
runs=1
scales="1 3"
peer=1
games=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --trace-seconds) trace_seconds="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --scales) scales="$2"; shift 2 ;;
    --no-peer) peer=0; shift ;;
    -h|--help) sed -n '2,18p' "$0"; exit 0 ;;
    *) games+=("$1"); shift ;;
  esac
done
[ ${#games[@]} -eq 0 ] && games=("Tessarock=$top/build/Tessarock/tessarock")
for tool in Xvfb xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "$0: needs $tool (apt-get install xvfb xdotool x11-utils)" >&2; exit 2; }
done

work="$(mktemp -d /tmp/tessarock_bench_XXXXXX)"
xvfb_pid=""
app_pid=""
cleanup() {
  set +e  # a program already gone must not keep the X server running
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own.
number=90
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
Xvfb ":$number" -screen 0 1920x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$number"
for _ in $(seq 200); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
ticks="$(getconf CLK_TCK)"

# utime + stime of a process and all its threads, in clock ticks (the fields after the name).
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
rss_mb() { awk '/^VmRSS:/ {printf "%.0f", $2 / 1024}' "/proc/$1/status"; }

# Voluntary context switches of all the process's threads: every time one went to sleep and was
# woken again (threads that ended during the stretch are lost, which only undercounts).
wakeups() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches:/ {n += $2} END {print n + 0}'; }

# Runs "$@" (a tapping script, or sleep) for the stretch and prints
# "cpu% x-server-cpu% rss-MB wake-ups/s", then, in a second stretch of trace_seconds under strace,
# " system-calls/s top-calls" (top-calls: the most frequent calls a second, name:count,...).
measure() {
  local pid="$1"
  shift
  local a x w
  a="$(cpu_ticks "$pid")"
  x="$(cpu_ticks "$xvfb_pid")"
  w="$(wakeups "$pid")"
  "$@"
  local b y v
  b="$(cpu_ticks "$pid")"
  y="$(cpu_ticks "$xvfb_pid")"
  v="$(wakeups "$pid")"
  awk -v a="$a" -v b="$b" -v x="$x" -v y="$y" -v t="$ticks" -v s="$seconds" -v r="$(rss_mb "$pid")" -v w="$w" -v v="$v" \
    'BEGIN {printf "%.2f %.2f %s %.1f", (b - a) * 100 / t / s, (y - x) * 100 / t / s, r, (v - w) / s}'
  if ! command -v strace >/dev/null; then
    printf ' - -'
    return
  fi
  local saved="$seconds"
  seconds="$trace_seconds"
  strace -c -f -q -p "$pid" -o "$work/strace.txt" >/dev/null 2>&1 &
  local tracer=$!
  sleep 0.5  # attached to every thread before the stretch starts
  "$@"
  kill -INT "$tracer" 2>/dev/null
  wait "$tracer" 2>/dev/null || true
  seconds="$saved"
  # strace -c: "% time seconds usecs/call calls [errors] syscall"; the last line is the total.
  awk -v s="$trace_seconds" '
    /^-/ || /^%/ || NF < 4 {next}
    $NF == "total" {total = $4; next}
    {calls[$NF] = $4}
    END {
      printf " %.0f ", total / s
      n = 0
      for (k in calls) order[n++] = k
      for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (calls[order[j]] > calls[order[i]]) {t = order[i]; order[i] = order[j]; order[j] = t}
      out = ""
      for (i = 0; i < n && i < 4; i++) out = out (i ? "," : "") order[i] ":" sprintf("%.0f", calls[order[i]] / s)
      printf "%s", (out == "" ? "-" : out)
    }' "$work/strace.txt"
}

# One table cell: CPU % (X server %), wake-ups a second, system calls a second.
cell() { echo "$1 ($2) · $3 w/s · $4 sc/s"; }
# The calls behind a cell, for the notes under the table.
notes=()
note() { if [ "$2" != "-" ]; then notes+=("$1: $2"); fi; }

# Waits (up to a minute) for a mapped, viewable window that xdotool finds with these search
# options; prints its id. (xdotool's own --onlyvisible, and --name, miss Qt's main windows.)
find_window() {
  local wid=""
  local end=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$end" ]; do
    for wid in $(xdotool search "$@" 2>/dev/null || true); do
      if xwininfo -id "$wid" 2>/dev/null | grep -q 'Map State: IsViewable'; then
        echo "$wid"
        return 0
      fi
    done
    sleep 0.01
  done
  return 1
}

tap() {  # window, x, y in window pixels
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# Taps random points of a rectangle about three times a second for the stretch.
tapping() {
  local wid="$1" x0="$2" y0="$3" w="$4" h="$5"
  local end=$((SECONDS + seconds))
  RANDOM=42
  while [ "$SECONDS" -lt "$end" ]; do
    tap "$wid" $((x0 + RANDOM % w)) $((y0 + RANDOM % h))
    sleep 0.35
  done
}

# Seconds from the start to the visible window, to two places.
since() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN {printf "%.2f", b - a}'; }

row() { echo "| $1 | $2 | $3 | $4 | $5 | $6 | $7 |"; }

echo "Xvfb 1920x1200x24, Mesa $(dpkg-query -W -f='${Version}' libgl1-mesa-dri 2>/dev/null || echo '?'), ${seconds} s a stretch (system calls: ${trace_seconds} s under strace), $(nproc) cores; each cell: CPU in % of one core (the X server's in brackets) · wake-ups a second · system calls a second; RSS in MB at the end of play"
echo
row "program" "start to window (s)" "intro" "settled main menu" "high scores" "playing (taps ~3/s)" "RSS (MB)"
row "---" "---" "---" "---" "---" "---" "---"

for entry in "${games[@]}"; do
  label="Tessarock"
  case "$entry" in *=*) label="${entry%%=*}"; entry="${entry#*=}" ;; esac
  game="${entry%%,*}"
  environment=()
  [ "$game" != "$entry" ] && IFS=',' read -r -a environment <<<"${entry#*,}"
  [ -x "$game" ] || { echo "$0: no game at $game (build it first)" >&2; exit 2; }
  game="$(realpath "$game")"
  folder="$work/game-$label"
  mkdir -p "$folder"
  cp "$game" "$folder/tessarock"
  for data in game menu audio video; do
    [ -e "$(dirname "$game")/$data" ] && ln -sfn "$(dirname "$game")/$data" "$folder/$data"
  done
  for scale in $scales; do
    for run in $(seq "$runs"); do
      rm -f "$folder/Tessarock.dat"
      rm -rf "$XDG_CONFIG_HOME/tessarock" "$XDG_DATA_HOME/tessarock"
      start="$(date +%s.%N)"
      env "${environment[@]}" "$folder/tessarock" --scale "$scale" >"$work/game.log" 2>&1 &
      app_pid=$!
      wid="$(find_window --name '^Tessarock$')" || { echo "$label did not open its window:" >&2; cat "$work/game.log" >&2; exit 1; }
      up="$(since "$start")"
      sleep 2
      read -r intro intro_x _ intro_w intro_s intro_n <<<"$(measure "$app_pid" sleep "$seconds")"
      tap "$wid" $((120 * scale)) $((160 * scale))
      sleep 4
      read -r menu menu_x _ menu_w menu_s menu_n <<<"$(measure "$app_pid" sleep "$seconds")"
      tap "$wid" $((120 * scale)) $((167 * scale))  # HIGH SCORES
      sleep 4
      read -r high high_x _ high_w high_s high_n <<<"$(measure "$app_pid" sleep "$seconds")"
      tap "$wid" $((120 * scale)) $((297 * scale))  # Back
      sleep 4
      tap "$wid" $((120 * scale)) $((92 * scale))  # START
      sleep 3
      # Taps anywhere on the field, above the waiting line.
      read -r play play_x rss play_w play_s play_n <<<"$(measure "$app_pid" tapping "$wid" $((8 * scale)) $((20 * scale)) $((224 * scale)) $((216 * scale)))"
      row "$label, scale $scale" "$up" "$(cell "$intro" "$intro_x" "$intro_w" "$intro_s")" \
        "$(cell "$menu" "$menu_x" "$menu_w" "$menu_s")" "$(cell "$high" "$high_x" "$high_w" "$high_s")" \
        "$(cell "$play" "$play_x" "$play_w" "$play_s")" "$rss"
      note "$label, scale $scale, intro" "$intro_n"
      note "$label, scale $scale, main menu" "$menu_n"
      note "$label, scale $scale, high scores" "$high_n"
      note "$label, scale $scale, playing" "$play_n"
      kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
      app_pid=""
    done
  done
done

# The peers open on a game waiting for its first click: their still screen, and their play.
peer_run() {  # label, window class name, program
  local label="$1" class="$2" program="$3"
  for run in $(seq "$runs"); do
    rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" && mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
    start="$(date +%s.%N)"
    # A KDE program ends at once without a session bus; Xvfb has none of its own.
    if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
      dbus-run-session -- "$program" >"$work/peer.log" 2>&1 &
    else
      "$program" >"$work/peer.log" 2>&1 &
    fi
    runner=$!
    wid="$(find_window --classname "^$class\$")" || { echo "$label did not open its window:" >&2; cat "$work/peer.log" >&2; exit 1; }
    up="$(since "$start")"
    app_pid="$(pgrep -P "$runner" -x "$(basename "$program" | cut -c1-15)" || echo "$runner")"
    sleep 4
    read -r still still_x _ still_w still_s still_n <<<"$(measure "$app_pid" sleep "$seconds")"
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    read -r play play_x rss play_w play_s play_n <<<"$(measure "$app_pid" tapping "$wid" $((WIDTH / 5)) $((HEIGHT / 4)) $((WIDTH * 3 / 5)) $((HEIGHT / 2)))"
    row "$label" "$up" "$(cell "$still" "$still_x" "$still_w" "$still_s")" "(same screen)" "(none)" \
      "$(cell "$play" "$play_x" "$play_w" "$play_s")" "$rss"
    note "$label, still" "$still_n"
    note "$label, playing" "$play_n"
    kill "$app_pid" 2>/dev/null || true
    wait "$runner" 2>/dev/null || true
    app_pid=""
  done
}

# A peer is a Debian package in /usr/games; Debian's version names it.
peer_program() { command -v "$1" 2>/dev/null || { [ -x "/usr/games/$1" ] && echo "/usr/games/$1"; } || true; }
missing=()
if [ "$peer" -eq 1 ]; then
  for entry in "Swell Foop:swell-foop:swell-foop" "Klickety:klickety:klickety"; do
    IFS=':' read -r name class package <<<"$entry"
    program="$(peer_program "$package")"
    if [ -n "$program" ]; then
      peer_run "$name $(dpkg-query -W -f='${Version}' "$package" 2>/dev/null)" "$class" "$program"
    else
      missing+=("$package")
    fi
  done
fi
if [ ${#notes[@]} -gt 0 ]; then
  echo
  echo "The most frequent system calls a second:"
  echo
  for line in "${notes[@]}"; do echo "- $line"; done
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo
  echo "(Not installed: ${missing[*]}; apt-get install ${missing[*]} to measure them beside the game.)"
fi
