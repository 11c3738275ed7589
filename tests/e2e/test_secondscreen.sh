#!/usr/bin/env bash
# tests/e2e/test_secondscreen.sh ORBITRA GAMESIM CLI
# The second screen as a player sees it: the real Orbitra with the server on, the game simulator,
# and the page in headless Chromium. Checked from the rendered page: the cash shown follows the
# simulator's file, the price book's rows are shown, the page says when the game stops writing, and
# /api/state is what orbitra-cli prints for the same file.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../tools/e2e-session.sh
source "$root/tools/e2e-session.sh"

e2e_init secondscreen "${1:?usage: test_secondscreen.sh ORBITRA GAMESIM CLI}" "${2:?}"
cli=$(realpath "${3:?usage: test_secondscreen.sh ORBITRA GAMESIM CLI}")
command -v chromium >/dev/null || e2e_fail "chromium is missing (scripts/setup-deps installs it)"
browser=("$E2E_PYTHON" "$root/tools/secondscreen/browser.py")

e2e_start_x
e2e_start_pulse
e2e_start_gamesim --interval 500 --seed 23
# Every cash value the game's file holds from now on, for the page's values to be found in.
"$E2E_PYTHON" - "$E2E_PROFILE/savedata.txt" "$E2E_WORK/file-cash.txt" "$E2E_WORK/stop-recording" <<'PY' &
import os, re, sys, time
seen = set()
end = time.time() + 120
while time.time() < end and not os.path.exists(sys.argv[3]):
    try:
        with open(sys.argv[1], "rb") as f:
            lines = f.read().split(b"\n")
        seen.add(re.sub(rb"[^0-9]", b"", lines[2]).decode())  # the game writes "1,234,567"
    except (OSError, IndexError):
        pass
    time.sleep(0.05)
open(sys.argv[2], "w").write("\n".join(sorted(seen)) + "\n")
PY
recorder=$!
port=$("$E2E_PYTHON" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
e2e_write_config SecondScreen/Enabled=1 "SecondScreen/Port=$port"
e2e_start_orbitra "$E2E_WORK/orbitra.log"
url=http://127.0.0.1:$port/

fetch() {
  "$E2E_PYTHON" - "$1" <<'PY'
import sys, urllib.request
with urllib.request.urlopen(sys.argv[1], timeout=10) as r:
    sys.stdout.buffer.write(r.read())
PY
}
e2e_wait 30 "the second screen does not answer at $url" fetch "${url}api/state"
e2e_note "the second screen answers on port $port"

file_cash() { sed -n 3p "$E2E_PROFILE/savedata.txt" | tr -dc 0-9; }
shown_cash() { "${browser[@]}" "$url" eval "document.getElementById('cash').dataset.cash" \
  --wait-for "document.getElementById('cash').dataset.cash !== ''" | tr -dc 0-9; }

# --- the cash on the page follows the game's file -------------------------------------------------
# One browser stays on the page while the simulator runs: the cash it shows must take at least three
# different values, each of them a value the file held.
"${browser[@]}" "$url" watch "document.getElementById('cash').dataset.cash" 15 \
  --wait-for "document.getElementById('cash').dataset.cash !== ''" >"$E2E_WORK/shown-cash.txt" \
  || e2e_fail "the page never showed the cash"
touch "$E2E_WORK/stop-recording"
wait "$recorder"
shown=$(tr -dc '0-9\n' <"$E2E_WORK/shown-cash.txt" | sort -u | grep -c .) || true
[ "$shown" -ge 3 ] || e2e_fail "the page showed only $shown different cash values in 15 s"
while read -r value; do
  value=$(tr -dc 0-9 <<<"$value")
  [ -n "$value" ] || continue
  grep -qx "$value" "$E2E_WORK/file-cash.txt" || e2e_fail "the page showed cash $value, which the file never held"
done <"$E2E_WORK/shown-cash.txt"
e2e_note "the page followed the file: $shown cash values, each one the file held"

# --- the price book's rows: what the tools publish through the host ---------------------------------
# The simulator flies between its markets: the page shows a best sale for the hold and a best buy
# here, each a text of its own.
rows_js="[...document.getElementById('featureCard').children].map(e => e.tagName === 'H2' ? '# ' + e.textContent"
rows_js+=" : e.dataset.caption + ': ' + e.lastChild.textContent).join('\\n')"
rows=$("${browser[@]}" "$url" eval "$rows_js" \
  --wait-for "document.querySelectorAll('#featureCard .row').length === 2" \
  | "$E2E_PYTHON" -c 'import json, sys; print(json.loads(sys.stdin.read()))') || e2e_fail "the page shows no price book rows"
[ "$(sed -n 1p <<<"$rows")" = "# Price Book" ] || e2e_fail "the rows are not under the price book's heading: $rows"
grep -q '^Best sale for your hold: .' <<<"$rows" || e2e_fail "no \"Best sale for your hold\" row: $rows"
grep -q '^Best buy here: .' <<<"$rows" || e2e_fail "no \"Best buy here\" row: $rows"
e2e_note "the page shows the price book's rows: $(tr '\n' ';' <<<"$rows")"

# --- the game stops: the page shows the last cash and says so -------------------------------------
kill -STOP "$E2E_GAMESIM_PID"
sleep 2.5  # two polls at 500 ms and more
[ "$(shown_cash)" = "$(file_cash)" ] || e2e_fail "the page shows $(shown_cash), the file holds $(file_cash)"
e2e_note "with the game paused the page shows the file's cash $(file_cash)"

# --- /api/state is orbitra-cli state on the same file ---------------------------------------------
fetch "${url}api/state" >"$E2E_WORK/api-state.json"
"$cli" state "$E2E_PROFILE/savedata.txt" >"$E2E_WORK/cli-state.json" || e2e_fail "orbitra-cli state failed"
# Orbitra names the file as the profile setting gives it; the rest must be the same bytes.
"$E2E_PYTHON" - "$E2E_WORK/api-state.json" "$E2E_WORK/cli-state.json" <<'PY' || e2e_fail "/api/state differs from orbitra-cli state"
import json, os, sys
api, cli = (json.load(open(p)) for p in sys.argv[1:])
assert os.path.realpath(api.pop("Path")) == os.path.realpath(cli.pop("Path"))
assert api == cli
PY
e2e_note "/api/state equals orbitra-cli state on the same file"

sleep 14  # past the page's 15 s without a new export
notice=$("${browser[@]}" "$url" eval "document.getElementById('notice').textContent" \
  --wait-for "document.getElementById('notice').textContent.includes('not running')") \
  || e2e_fail "the page does not say that the game is not running"
e2e_note "the page says: $notice"
kill -CONT "$E2E_GAMESIM_PID"

# --- Orbitra goes and comes back: the page says so, and reconnects by itself ------------------------
# One page stays open throughout; the script below waits for each step's marker file.
marks=$E2E_WORK/marks
mkdir -p "$marks"
"$E2E_PYTHON" - "$root/tools/secondscreen/browser.py" "$url" "$marks" <<'PY' >"$E2E_WORK/restart.txt" 2>&1 &
import os, sys, time
sys.path.insert(0, os.path.dirname(sys.argv[1]))
import browser
marks = sys.argv[3]
def mark(name):
    open(os.path.join(marks, name), "w").close()
def after(name):
    while not os.path.exists(os.path.join(marks, name)):
        time.sleep(0.1)
page = browser.Page()
try:
    page.open(sys.argv[2])
    if not page.wait_for("document.getElementById('link').textContent === 'live'", 30):
        sys.exit("never live")
    mark("open")
    after("stopped")
    if not page.wait_for("document.getElementById('notice').textContent.includes('not reachable')", 30):
        sys.exit("no word that Orbitra is gone")
    print(page.eval("document.getElementById('notice').textContent"))
    mark("told")
    after("restarted")
    if not page.wait_for("document.getElementById('link').textContent === 'live' && "
                         "!document.getElementById('notice').textContent.includes('not reachable')", 60):
        sys.exit("did not reconnect")
    print("reconnected")
finally:
    page.close()
PY
watcher=$!
e2e_wait 60 "the page did not go live" test -e "$marks/open"
e2e_stop_orbitra "$E2E_ORBITRA_PID"
touch "$marks/stopped"
e2e_wait 60 "the page did not say that Orbitra is gone" test -e "$marks/told"
e2e_note "Orbitra ended; the page says: $(head -n 1 "$E2E_WORK/restart.txt")"
e2e_start_orbitra "$E2E_WORK/orbitra-restart.log"
touch "$marks/restarted"
wait "$watcher" || e2e_fail "after the restart: $(tail -n 1 "$E2E_WORK/restart.txt")"
e2e_note "Orbitra started again; the page reconnected by itself"
e2e_stop_orbitra "$E2E_ORBITRA_PID"

# --- other devices allowed: the settings' QR address pairs the browser, its history keeps no key --
# The configuration is written readable by all, as an older Orbitra left it: holding the token, it
# must end up readable by its owner only.
token=00112233445566778899aabbccddeeff
e2e_write_config SecondScreen/Enabled=1 "SecondScreen/Port=$port" SecondScreen/AllowNetwork=1 "SecondScreen/Token=$token"
chmod 644 "$E2E_DATA/Orbitra.cfg"
e2e_start_orbitra "$E2E_WORK/orbitra-network.log"
e2e_wait 30 "the second screen does not answer with its token" fetch "${url}api/state?token=$token"

# The address the settings page shows, as its "Copy" button puts it on the clipboard: the settings
# from the tray icon's middle click, the page chosen by typing its name in the tree.
settings_address() {
  local icon_x icon_y dlg WIDTH HEIGHT X Y SCREEN WINDOW
  read -r icon_x icon_y < <(e2e_tray_icon_centre) || return 1
  xdotool mousemove "$icon_x" "$icon_y" click 2
  for _ in $(seq 100); do
    dlg=$(xdotool search --onlyvisible --name '^Orbitra Configuration$' 2>/dev/null | sed -n 1p || true)
    [ -n "$dlg" ] && break
    sleep 0.1
  done
  [ -n "$dlg" ] || return 1
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$dlg")"
  # With no window manager the keyboard goes to the window under the pointer: the tree.
  xdotool mousemove --window "$dlg" 60 16 click 1
  sleep 0.3
  xdotool type --delay 40 "Second"
  sleep 0.5
  xdotool mousemove --window "$dlg" $((WIDTH - 49)) 111 click 1  # "Copy", right of the address
  sleep 0.3
  "$E2E_PYTHON" -c 'import tkinter; r = tkinter.Tk(); r.withdraw(); print(r.clipboard_get())' || true
  # Closed with Escape (Cancel): while it is open Orbitra does not read the game's file.
  xdotool mousemove --window "$dlg" 5 5
  sleep 0.2
  xdotool key Escape
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Orbitra Configuration$' >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  echo "the settings dialog did not close" >&2
  return 1
}
qr=
for attempt in 1 2 3; do
  qr=$(settings_address 2>>"$E2E_WORK/clipboard.log") && [[ $qr =~ ^http://[^/]+:$port/pair\?code=[0-9a-f]{32}$ ]] && break
  qr=
  sleep 1
done
[ -n "$qr" ] || e2e_fail "the settings page's \"Copy\" gave no pairing address: $(tail -n 2 "$E2E_WORK/clipboard.log")"
[[ $qr != *"$token"* ]] || e2e_fail "the settings' address holds the token: $qr"
# The address names this computer on its network; the test speaks to loopback only.
qr_local="http://127.0.0.1:$port/${qr#http://*/}"
"$E2E_PYTHON" - "$root/tools/secondscreen/browser.py" "$qr_local" "$E2E_WORK/History" <<'PY' >"$E2E_WORK/token.txt" 2>&1 \
  || e2e_fail "with the pairing address: $(tail -n 1 "$E2E_WORK/token.txt")"
import os, sys, time
sys.path.insert(0, os.path.dirname(sys.argv[1]))
import browser
live = ("document.getElementById('link').textContent === 'live' && "
        "document.getElementById('cash').dataset.cash !== ''")
cash = "document.getElementById('cash').dataset.cash"
page = browser.Page()
try:
    page.open(sys.argv[2])
    if not page.wait_for(live, 30):
        sys.exit("never live")
    href = page.eval("location.href")
    if "code" in href or "token" in href:
        sys.exit("the address bar still holds the code or a token: " + href)
    seen = set()
    end = time.time() + 10
    while time.time() < end and len(seen) < 2:
        seen.add(page.eval(cash))
        time.sleep(0.2)
    if len(seen) < 2:
        sys.exit("the page stopped following the game after pairing")
    # A reload (or a bookmark) of the plain address: the cookie opens the page.
    page.eval("location.reload()")
    time.sleep(1)
    if not page.wait_for(live, 30):
        sys.exit("the plain address does not open the page")
    print(href)
finally:
    page.quit(keep_history=sys.argv[3])
PY
e2e_note "the pairing address led to $(head -n 1 "$E2E_WORK/token.txt"); the page streams and reloads through its cookie"
# What the browser keeps: no token anywhere in its history, and the code it holds opens nothing now.
history=$(sqlite3 -readonly "$E2E_WORK/History" "SELECT url FROM urls") || e2e_fail "the browser's history cannot be read"
grep -q "pair?code=" <<<"$history" || e2e_fail "the history does not hold the pairing address: $history"
sqlite3 -readonly "$E2E_WORK/History" .dump | grep -q "$token" && e2e_fail "the browser's history holds the token"
for code in $(grep -o 'code=[0-9a-f]*' <<<"$history" | cut -d= -f2 | sort -u); do
  status=$("$E2E_PYTHON" - "${url}pair?code=$code" <<'PY'
import sys, urllib.error, urllib.request
class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args):
        return None
try:
    urllib.request.build_opener(NoRedirect).open(sys.argv[1], timeout=10)
    print(200)
except urllib.error.HTTPError as e:
    print(e.code)
PY
)
  [ "$status" = 403 ] || e2e_fail "the code in the browser's history still works: $status"
done
e2e_note "the browser's history holds no token, and its pairing code is refused now"
e2e_stop_orbitra "$E2E_ORBITRA_PID"
mode=$(stat -c %a "$E2E_DATA/Orbitra.cfg")
[ "$mode" = 600 ] || e2e_fail "Orbitra.cfg holds the token and is left with mode $mode"
grep -q "readable by its owner only" "$E2E_WORK/orbitra-network.log" \
  || e2e_fail "Orbitra did not say that it made Orbitra.cfg private"
e2e_note "Orbitra.cfg, holding the token, is now readable by its owner only"
