#!/usr/bin/env bash
# An installed copy as a player gets it: `cmake --install` into a temporary prefix, the desktop
# entry and the metainfo validated, the prefix made read-only; then the installed program answers
# --version and --help, starts and ends cleanly on a signal, and a scripted game played on its
# folder is saved in the player's folder. Last, the Debian package made from the same rules.
#   install_test.sh <build folder> <installed_play> <app id> [deb]
set -euo pipefail
build="$1"
play="$2"
id="$3"
what="${4:-install}"

# A run of the built game leaves its lock beside the data file; it is the player's, never installed.
[ -e "$build/Tessarock/Tessarock.lock" ] || touch "$build/Tessarock/Tessarock.lock"

tmp="$(mktemp -d)"
trap 'chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
need() {
  command -v "$1" >/dev/null || fail "$1 is missing (scripts/setup.sh installs it)"
}

if [ "$what" = deb ]; then
  need dpkg-deb
  need dpkg-shlibdeps
  (cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1) ||
    { cat "$tmp/cpack.log"; fail "cpack"; }
  deb="$(ls "$tmp"/pkg/tessarock_*.deb)"
  info="$(dpkg-deb -f "$deb" Package Version Architecture Depends Section)"
  echo "$info"
  depends="$(dpkg-deb -f "$deb" Depends)"
  for lib in libsdl2 libmikmod libpng16 libjpeg62-turbo libc6; do
    grep -q "$lib" <<<"$depends" || fail "the package does not depend on $lib: $depends"
  done
  contents="$(dpkg-deb -c "$deb")"
  for f in ./usr/games/tessarock ./usr/lib/games/tessarock/tessarock ./usr/lib/games/tessarock/menu/font.png \
           ./usr/lib/games/tessarock/tessarock.installed ./usr/share/doc/tessarock/copyright ./usr/share/doc/tessarock/changelog.gz "./usr/share/applications/$id.desktop" \
           "./usr/share/metainfo/$id.metainfo.xml" ./usr/share/icons/hicolor/48x48/apps/tessarock.png \
           ./usr/share/man/man6/tessarock.6.gz; do
    grep -q " $f\( \|$\)" <<<"$contents" || fail "$f is not in the package"
  done
  grep -qE "Tessarock\.(dat|lock|replays)" <<<"$contents" && fail "the package carries a player's file"
  # What a distribution would ask of it: no error from lintian, pedantic tags shown.
  need lintian
  lintian --pedantic "$deb" >"$tmp/lintian.log" 2>&1 || true
  cat "$tmp/lintian.log"
  grep -q '^E: ' "$tmp/lintian.log" && fail "lintian finds errors in the package"
  echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes"
  exit 0
fi

need desktop-file-validate
need appstreamcli
need file
prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "cmake --install"; }
for f in games/tessarock lib/games/tessarock/tessarock lib/games/tessarock/menu/font.png lib/games/tessarock/audio/music.xm \
         lib/games/tessarock/tessarock.installed "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
         share/man/man6/tessarock.6.gz; do
  [ -e "$prefix/$f" ] || fail "$f was not installed"
done
[ -L "$prefix/games/tessarock" ] || fail "games/tessarock is not a link to the game folder's executable"
ls "$prefix/lib/games/tessarock" | grep -q '^Tessarock\.' && fail "a player's file was installed"
for size in 16 22 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/tessarock.png"
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "no $size x $size icon: $(file "$icon")"
done
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
grep -q '^Actions=.*phone' "$prefix/share/applications/$id.desktop" || fail "the desktop entry offers no devices"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
gzip -dc "$prefix/share/man/man6/tessarock.6.gz" | grep -q '^\.TH TESSAROCK 6 ' || fail "the manual page does not read back"

chmod -R a-w "$prefix"
export HOME="$tmp/home"
export XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset XDG_DATA_HOME
player="$HOME/.local/share/tessarock"

"$prefix/games/tessarock" --version | grep -q '^Tessarock [0-9]' || fail "--version"
help="$("$prefix/games/tessarock" --help)"
grep -q "F12" <<<"$help" || fail "--help lists no keys"
grep -q "This copy: $player/Tessarock.dat" <<<"$help" || fail "--help does not name the player's file: $help"
refused=0
said="$("$prefix/games/tessarock" --size 176x208 2>&1)" || refused=$?
[ "$refused" = 2 ] && grep -q "smallest size .* works is 176x220" <<<"$said" || fail "176x208 was not refused: $said"

SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$prefix/games/tessarock" 2>"$tmp/stderr" &
pid=$!
sleep 2
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { cat "$tmp/stderr"; fail "the installed game ended with $status"; }
ls "$prefix/lib/games/tessarock" | grep -q '^Tessarock\.' && fail "the installed game wrote into its own folder"

"$play" "$prefix/lib/games/tessarock" "$player" || fail "the scripted game on the installed copy"
echo "installed copy in $prefix: started, played and saved in $player"
