#!/usr/bin/env bash
# Installs the build into a staging prefix and checks what a user or a package gets: the layout,
# the desktop entry and the AppStream metadata against their validators, the installed programs
# (orbitra, started through its bin/ link, plays its default alert sound from the installed
# Sounds/ folder), and the Debian package CPack makes. Runs in a private home (cmake/run-test.sh);
# nothing outside it is written.
#   test_install.sh BUILD_DIR APP_ID VERSION TEST_DATA_DIR CMAKE CPACK
set -euo pipefail
build=$1 app_id=$2 version=$3 data=$4 cmake=$5 cpack=$6
work=$PWD
stage=$work/stage

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A developer without a validator gets a skip; CI must have them all (scripts/setup-deps).
for tool in desktop-file-validate appstreamcli dpkg-deb dpkg-shlibdeps python3 groff; do
  command -v "$tool" >/dev/null && continue
  [ "${CI:-}" = true ] && fail "$tool is missing (scripts/setup-deps installs it)"
  echo "SKIP: $tool is not installed"
  exit 77
done

echo "== cmake --install into $stage"
"$cmake" --install "$build" --prefix "$stage" >install.log || { cat install.log; fail "cmake --install failed"; }

echo "== layout"
program=$stage/lib/orbitra/orbitra
desktop=$stage/share/applications/$app_id.desktop
icon=$stage/share/icons/hicolor/scalable/apps/$app_id.svg
metainfo=$stage/share/metainfo/$app_id.metainfo.xml
[ -L "$stage/bin/orbitra" ] || fail "bin/orbitra is not a link"
[ "$(readlink "$stage/bin/orbitra")" = ../lib/orbitra/orbitra ] || fail "bin/orbitra points at $(readlink "$stage/bin/orbitra")"
for f in "$program" "$stage/bin/orbitra-cli"; do
  [[ -f "$f" && -x "$f" ]] || fail "${f#"$stage"/} is missing or not executable"
done
for n in 1 2 3 4 5 6 7; do
  sound=$stage/lib/orbitra/Sounds/alert$n.wav
  [ "$(head -c 4 "$sound" 2>/dev/null)" = RIFF ] || fail "lib/orbitra/Sounds/alert$n.wav is missing or no wave file"
done
for f in "$desktop" "$icon" "$metainfo" "$stage/share/doc/orbitra/copyright"; do
  [ -s "$f" ] || fail "${f#"$stage"/} is missing"
done
# The newest changelog entry is this version.
changelog=$stage/share/doc/orbitra/changelog.gz
[ -s "$changelog" ] || fail "share/doc/orbitra/changelog.gz is missing"
gzip -dc "$changelog" >changelog
newest=$(dpkg-parsechangelog -l changelog -S Version) || fail "dpkg-parsechangelog cannot read the changelog"
[ "$newest" = "$version" ] || fail "the newest changelog entry is $newest, not $version"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry does not name the icon $app_id"
grep -qx "Exec=orbitra" "$desktop" || fail "the desktop entry does not start orbitra"
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo id is not $app_id"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"

echo "== validators"
desktop-file-validate "$desktop" >validate.log 2>&1 || { cat validate.log; fail "desktop-file-validate"; }
# Hints are advice; errors and warnings are not.
grep -Eq ": (error|warning): " validate.log && { cat validate.log; fail "desktop-file-validate"; }
# validate-tree also checks that the metainfo's launchable and the desktop entry's icon are there.
# Both end non-zero on errors and warnings; pedantic notes are only shown.
for check in "validate --no-net --pedantic $metainfo" "validate-tree --no-net --pedantic $stage"; do
  # shellcheck disable=SC2086  # the words of the command
  appstreamcli $check >validate.log 2>&1 || { cat validate.log; fail "appstreamcli $check"; }
  grep "^ *[IP]: " validate.log || true
done

echo "== manual pages"
for page in orbitra orbitra-cli; do
  man=$stage/share/man/man1/$page.1.gz
  [ -s "$man" ] || fail "share/man/man1/$page.1.gz is missing"
  # -ww: every groff warning, so a mistyped request or escape shows up here.
  gzip -dc "$man" | groff -man -ww -z -Tutf8 >groff.log 2>&1 || { cat groff.log; fail "groff on $page.1"; }
  [ -s groff.log ] && { cat groff.log; fail "groff warns on $page.1"; }
  # Whole texts, not pipes into grep -q: under pipefail an early grep could fail the writer.
  source=$(gzip -dc "$man")
  shown=$(groff -man -Tutf8 -P-cbou <<<"$source" 2>/dev/null)
  grep -q "^ *$page .*--version" <<<"$shown" || fail "$page.1 shows no --version"
  grep -q "^\\.TH .*\"Orbitra $version\"" <<<"$source" || fail "$page.1 does not carry version $version"
done

echo "== installed programs"
[ "$("$stage/bin/orbitra" --version)" = "Orbitra $version" ] || fail "orbitra --version: $("$stage/bin/orbitra" --version)"
[ "$("$stage/bin/orbitra-cli" --version)" = "orbitra-cli $version" ] || fail "orbitra-cli --version"

# A profile whose five occupied bays fill a five-bay hold: the first poll raises the slots-used
# alert, whose default sound is Sounds/alert1.wav in the program's folder.
profile=$work/profile
appdata=$work/appdata
mkdir -p "$profile" "$appdata"
awk 'NR == 78 { sub(/^6/, "5") } { print }' "$data/savedata.txt" >"$profile/savedata.txt"
[ "$(sed -n 78p "$profile/savedata.txt" | tr -d '\r')" = 5 ] || fail "the fixture's bay limit moved"
"$stage/bin/orbitra-cli" state "$profile" >state.json || fail "orbitra-cli state"
grep -q '"PilotName": "Mara Quillon"' state.json || fail "orbitra-cli state printed no pilot"
printf '[Directories]\r\nLegacyProfile=%s/\r\n' "$profile" >"$appdata/Orbitra.cfg"

# Which files of the installed Sounds/ folder get opened (inotify, through ctypes).
python3 -u - "$stage/lib/orbitra/Sounds" >opens.log <<'PY' &
import ctypes, os, struct, sys
libc = ctypes.CDLL(None, use_errno=True)
fd = libc.inotify_init1(0)
IN_OPEN = 0x20
if fd < 0 or libc.inotify_add_watch(fd, os.fsencode(sys.argv[1]), IN_OPEN) < 0:
    sys.exit("inotify: " + os.strerror(ctypes.get_errno()))
print("ready")
while True:
    events = os.read(fd, 65536)
    at = 0
    while at < len(events):
        _, _, _, size = struct.unpack_from("iIII", events, at)
        print(events[at + 16:at + 16 + size].rstrip(b"\0").decode())
        at += 16 + size
PY
watcher=$!
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  kill "$watcher" 2>/dev/null
  wait 2>/dev/null
  return 0
}
trap cleanup EXIT

wait_for() {  # wait_for WHAT FILE LINE PID: until FILE holds LINE, while PID runs, at most 60 s
  for _ in $(seq 600); do
    grep -qx "$3" "$2" 2>/dev/null && return 0
    kill -0 "$4" 2>/dev/null || fail "$1: the process ended"
    sleep 0.1
  done
  fail "$1: nothing after 60 s"
}
wait_for "inotify watcher" opens.log ready "$watcher"

echo "== offscreen start of bin/orbitra"
"$stage/bin/orbitra" --data-dir "$appdata" >orbitra.log 2>&1 &
app=$!
wait_for "the slots-used alert sound (see $work/orbitra.log)" opens.log alert1.wav "$app"
kill -TERM "$app"
status=0
wait "$app" || status=$?
app=""
[ "$status" = 0 ] || { cat orbitra.log; fail "orbitra ended with $status after SIGTERM"; }
# The shutdown save ran.
grep -q "^CashGoal=" "$appdata/Orbitra.cfg" || fail "no shutdown save in Orbitra.cfg"
echo "orbitra opened: $(grep -vx ready opens.log | sort -u | tr '\n' ' ')"

echo "== Debian package"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >cpack.log 2>&1 || { cat cpack.log; fail "cpack"; }
debs=("$work"/package/orbitra_"$version"_*.deb)
[ -f "${debs[0]}" ] || { ls "$work/package"; fail "no orbitra_${version}_*.deb"; }
deb=${debs[0]}
dpkg-deb -c "$deb" | awk '{ name = $6; for (i = 7; i <= NF; i++) name = name " " $i; print name }' >contents.log
for entry in "./usr/bin/orbitra -> ../lib/orbitra/orbitra" ./usr/bin/orbitra-cli ./usr/lib/orbitra/orbitra \
  ./usr/lib/orbitra/Sounds/alert1.wav ./usr/lib/orbitra/Sounds/alert7.wav "./usr/share/applications/$app_id.desktop" \
  "./usr/share/icons/hicolor/scalable/apps/$app_id.svg" "./usr/share/metainfo/$app_id.metainfo.xml" \
  ./usr/share/doc/orbitra/copyright ./usr/share/doc/orbitra/changelog.gz ./usr/share/man/man1/orbitra.1.gz ./usr/share/man/man1/orbitra-cli.1.gz; do
  grep -qxF "$entry" contents.log || { cat contents.log; fail "the package lacks $entry"; }
done
[ "$(dpkg-deb -f "$deb" Package)" = orbitra ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "package section"
depends=$(dpkg-deb -f "$deb" Depends)
# One library dpkg-shlibdeps finds, and the SVG plugins the icons need.
for dep in libqt6widgets6 libqt6svg6; do
  [[ "$depends" == *"$dep"* ]] || fail "Depends lacks $dep: $depends"
done
# Each package once: dpkg-shlibdeps' list and the packages named in the build must not overlap.
repeated=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }' | sort | uniq -d)
[ -z "$repeated" ] || fail "Depends names $(echo $repeated) more than once: $depends"
echo "package: ${deb##*/}, Depends: $depends"
echo "PASS"
