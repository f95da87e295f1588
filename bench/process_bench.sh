#!/usr/bin/env bash
# The process benchmark: the real game under Xvfb (Mesa's software GL, as on virtual machines and
# remote desktops), with the whole process's CPU (utime + stime of all its threads, from /proc) and
# its RSS over a stretch of seconds on the intro, on the settled main menu and in a scripted game,
# at scales 1 and 3; the X server's own CPU in the same stretch beside it; then the same for KDE's
# Klickety when it is installed (a Debian package, for comparison only). Prints a Markdown table.
#
#   bench/process_bench.sh [--seconds N] [--runs N] [--scales "1 3"] [--no-peer] [GAME ...]
#
# Each GAME is a tessarock executable, as PATH or LABEL=PATH, optionally followed by ,VAR=VALUE
# for its environment (LABEL=PATH,TESSAROCK_PRESENT=texture); the default is
# build/Tessarock/tessarock of this repository. Each is copied into a fresh folder with links to its
# data, so no saved game, score or remembered window choice of the player's is read or written.
# Needs Xvfb, xdotool and xwininfo (apt-get install xvfb xdotool x11-utils).
set -euo pipefail

top="$(cd "$(dirname "$0")/.." && pwd)"
seconds=20
runs=1
scales="1 3"
peer=1
games=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --scales) scales="$2"; shift 2 ;;
    --no-peer) peer=0; shift ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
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

# Runs "$@" (a tapping script, or sleep) for the stretch and prints "cpu% x-server-cpu% rss-MB".
measure() {
  local pid="$1"
  shift
  local a x
  a="$(cpu_ticks "$pid")"
  x="$(cpu_ticks "$xvfb_pid")"
  "$@"
  local b y
  b="$(cpu_ticks "$pid")"
  y="$(cpu_ticks "$xvfb_pid")"
  awk -v a="$a" -v b="$b" -v x="$x" -v y="$y" -v t="$ticks" -v s="$seconds" -v r="$(rss_mb "$pid")" \
    'BEGIN {printf "%.2f %.2f %s", (b - a) * 100 / t / s, (y - x) * 100 / t / s, r}'
}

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

row() { echo "| $1 | $2 | $3 | $4 | $5 | $6 |"; }

echo "Xvfb 1920x1200x24, Mesa $(dpkg-query -W -f='${Version}' libgl1-mesa-dri 2>/dev/null || echo '?'), ${seconds} s a stretch, $(nproc) cores; CPU in % of one core (the X server's in brackets), RSS in MB at the stretch's end"
echo
row "program" "start to window (s)" "intro" "settled main menu" "playing (taps ~3/s)" "RSS (MB)"
row "---" "---" "---" "---" "---" "---"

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
      read -r intro intro_x _ <<<"$(measure "$app_pid" sleep "$seconds")"
      tap "$wid" $((120 * scale)) $((160 * scale))
      sleep 4
      read -r menu menu_x _ <<<"$(measure "$app_pid" sleep "$seconds")"
      tap "$wid" $((120 * scale)) $((92 * scale))  # START
      sleep 3
      # Taps anywhere on the field, above the waiting line.
      read -r play play_x rss <<<"$(measure "$app_pid" tapping "$wid" $((8 * scale)) $((20 * scale)) $((224 * scale)) $((216 * scale)))"
      row "$label, scale $scale" "$up" "$intro ($intro_x)" "$menu ($menu_x)" "$play ($play_x)" "$rss"
      kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
      app_pid=""
    done
  done
done

klickety="$(command -v klickety || true)"
[ -z "$klickety" ] && [ -x /usr/games/klickety ] && klickety=/usr/games/klickety
if [ "$peer" -eq 1 ] && [ -n "$klickety" ]; then
  for run in $(seq "$runs"); do
    rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" && mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
    start="$(date +%s.%N)"
    # A KDE program ends at once without a session bus; Xvfb has none of its own.
    if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
      dbus-run-session -- "$klickety" >"$work/peer.log" 2>&1 &
    else
      "$klickety" >"$work/peer.log" 2>&1 &
    fi
    runner=$!
    wid="$(find_window --classname '^klickety$')" || { echo "Klickety did not open its window:" >&2; cat "$work/peer.log" >&2; exit 1; }
    up="$(since "$start")"
    app_pid="$(pgrep -P "$runner" -x klickety || echo "$runner")"
    sleep 4
    # Klickety opens on a game waiting for its first click: its still screen and its play.
    read -r still still_x _ <<<"$(measure "$app_pid" sleep "$seconds")"
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    read -r play play_x rss <<<"$(measure "$app_pid" tapping "$wid" $((WIDTH / 5)) $((HEIGHT / 4)) $((WIDTH * 3 / 5)) $((HEIGHT / 2)))"
    row "Klickety $(dpkg-query -W -f='${Version}' klickety 2>/dev/null)" "$up" "$still ($still_x)" "(same screen)" "$play ($play_x)" "$rss"
    kill "$app_pid" 2>/dev/null || true
    wait "$runner" 2>/dev/null || true
    app_pid=""
  done
elif [ "$peer" -eq 1 ]; then
  echo
  echo "(Klickety is not installed: apt-get install klickety to measure it beside the game.)"
fi
