#!/usr/bin/env bash
# tests/e2e/test_e2e.sh ORBITRA GAMESIM
# The real program on a real (virtual) desktop, checked only from outside the process: Orbitra runs
# under Xvfb with trayer as its tray host and a PulseAudio null sink as its sound card, against the
# game simulator, with its own data folder and real timers (UpdateSpeed 500).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../tools/e2e-session.sh
source "$root/tools/e2e-session.sh"

e2e_init e2e "${1:?usage: test_e2e.sh ORBITRA GAMESIM}" "${2:?usage: test_e2e.sh ORBITRA GAMESIM}"
e2e_start_x
e2e_start_pulse
recording=$E2E_WORK/sink.raw
e2e_record_sink "$recording"
e2e_wait 30 "nothing is recorded from the null sink's monitor" test -s "$recording"
[ "$(e2e_loud_seconds "$recording")" = "0.000" ] || e2e_fail "the null sink is not silent before Orbitra starts"

e2e_start_gamesim --interval 500 --seed 11
cfg=$E2E_DATA/Orbitra.cfg
bak=$E2E_DATA/Orbitra.bak
# Pilot 1, so what is saved and what the backup holds are told apart from the defaults; the shortest
# idle time after which a flight counts as ended.
e2e_write_config Options/CurrentPilot=1 Retention/AfterFlightIdleMinutes=1
e2e_start_orbitra "$E2E_WORK/orbitra.log"
first=$E2E_ORBITRA_PID

# --- the configuration backup appears ---------------------------------------------------------
e2e_wait 30 "no configuration backup (Orbitra.bak) after start-up" test -f "$bak"
[ "$(e2e_ini "$bak" Options UpdateSpeed)" = 500 ] || e2e_fail "Orbitra.bak is not a copy of Orbitra.cfg"
e2e_note "configuration backup made"
e2e_wait 30 "no tray icon in trayer" eval '[ -n "$(e2e_tray_icon_centre)" ]'
# The splash (512x256) goes when start-up is over and the timers run.
splash_shown() {
  local w
  for w in $(e2e_windows orbitra); do
    [ "$(e2e_window_size "$w")" = "512 256" ] && return 0
  done
  return 1
}
e2e_wait 30 "the splash window did not close" eval '! splash_shown'
e2e_alive "$first" || e2e_fail "Orbitra ended during start-up"

# --- a second Orbitra ends, the first keeps running --------------------------------------------
e2e_start_orbitra "$E2E_WORK/orbitra-second.log"
second=$E2E_ORBITRA_PID
e2e_wait 30 "a second Orbitra did not end while the first runs" eval '! e2e_alive '"$second"
status=0
wait "$second" || status=$?
[ "$status" -eq 0 ] || e2e_fail "the second Orbitra ended with status $status"
e2e_alive "$first" || e2e_fail "the first Orbitra ended when a second one started"
e2e_note "a second instance ended at once; the first runs on"

# --- "Cargo Full" reaches the sound card ---------------------------------------------------------
# Wait for a hold that fills while Orbitra polls, then for fresh sound after that moment.
e2e_wait 60 "the simulated hold never filled up" eval '! e2e_hold_full'
e2e_wait 60 "the simulated hold never filled up" e2e_hold_full
filled_at=$(stat -c %s "$recording")
loud_after() { awk -v s="$(e2e_loud_seconds "$recording" "$filled_at")" 'BEGIN { exit !(s >= 0.2) }'; }
e2e_wait 20 "no \"Cargo Full\" sound reached the null sink after the hold filled" loud_after
e2e_note "cargo full: $(e2e_loud_seconds "$recording" "$filled_at") s of sound reached the sink"

# --- an on-demand backup from the tray menu ------------------------------------------------------
archive=$E2E_DATA/Backups/ProfileBU_Pilot1.zip
menu_open() {
  local w width height
  for w in $(e2e_windows orbitra); do
    read -r width height < <(e2e_window_size "$w") || continue
    [ "$height" -gt 200 ] && [ "$width" -lt 500 ] && return 0
  done
  return 1
}
for attempt in 1 2 3; do
  read -r icon_x icon_y < <(e2e_tray_icon_centre)
  xdotool key --clearmodifiers Escape Escape 2>/dev/null || true
  xdotool mousemove "$icon_x" "$icon_y" click 3
  for _ in $(seq 50); do menu_open && break; sleep 0.1; done
  menu_open || continue
  # From the bottom of the menu: Exit, Settings, About, Help Documents, Tools, Backups; in
  # Backups: Perodic, Daily, then (past a separator) On Demand Profile Backup.
  xdotool key --delay 120 Up Up Up Up Up Up Right Down Down Return
  for _ in $(seq 100); do [ -f "$archive" ] && break 2; sleep 0.1; done
done
[ -f "$archive" ] || e2e_fail "no on-demand archive ($archive) after choosing it in the tray menu"
unzip -t "$archive" >"$E2E_WORK/unzip.log" 2>&1 || e2e_fail "unzip -t rejects the on-demand archive"
# Whole listing first: grep -q would stop reading early and, under pipefail, unzip's SIGPIPE
# would count as a missing file.
entries=$(unzip -Z1 "$archive") || e2e_fail "unzip cannot list the on-demand archive"
grep -qx 'pilot1se.sw' <<<"$entries" || e2e_fail "the on-demand archive lacks pilot 1's file"
e2e_note "on-demand backup from the tray menu: $(wc -l <<<"$entries") files, unzip -t accepts it"

# --- the trading ledger holds the simulator's trades, as sqlite3 reads it --------------------------
ledger=$E2E_DATA/Database/Ledger.sqlite
ledger_count() { sqlite3 -readonly "$ledger" "$1" 2>/dev/null || echo 0; }
e2e_wait 60 "no sale in the trading ledger" eval '[ "$(ledger_count "SELECT COUNT(*) FROM trades WHERE kind = '"'sell'"'")" -ge 1 ]'
# The simulator stops below: wait for a bounty too, which the ledger must hold as income.
e2e_wait 60 "no bounty in the trading ledger" eval '[ "$(ledger_count "SELECT COUNT(*) FROM events WHERE kind = '"'income'"'")" -ge 1 ]'

# --- the game stops: an archive of the flight ----------------------------------------------------
# The simulator stops here for good, so the cash stays put for the restart below.
kill -TERM "$E2E_GAMESIM_PID"
e2e_wait 30 "the game simulator did not stop" eval '! e2e_alive '"$E2E_GAMESIM_PID"
flight_archives() { compgen -G "$E2E_DATA/Backups/ProfileBU_AfterFlight1 (*).zip" || true; }
e2e_wait 120 "no after-flight archive a minute after the game stopped" eval '[ -n "$(flight_archives)" ]'
flight=$(flight_archives)
unzip -t "$flight" >"$E2E_WORK/unzip-flight.log" 2>&1 || e2e_fail "unzip -t rejects the after-flight archive"
entries=$(unzip -Z1 "$flight") || e2e_fail "unzip cannot list the after-flight archive"
grep -qx 'pilot1se.sw' <<<"$entries" || e2e_fail "the after-flight archive lacks pilot 1's file"
e2e_note "the game stopped: $(basename "$flight"), unzip -t accepts it"

# --- SIGTERM saves the history and CurrentPilot --------------------------------------------------
e2e_alive "$first" || e2e_fail "Orbitra ended on its own"
e2e_stop_orbitra "$first"
[ "$(sqlite3 "$ledger" "PRAGMA user_version")" = 5 ] || e2e_fail "the ledger has no schema version"
buys=$(sqlite3 "$ledger" "SELECT COUNT(*) FROM trades WHERE kind = 'buy' AND pilot = 'Kestrel Vance' AND value > 0")
sells=$(sqlite3 "$ledger" "SELECT COUNT(*) FROM trades WHERE kind = 'sell' AND place LIKE 'Sector %'")
bounties=$(sqlite3 "$ledger" "SELECT COUNT(*) FROM events WHERE kind = 'income' AND cash_after - cash_before = 3500")
[ "$buys" -ge 1 ] || e2e_fail "no purchase of the simulator's pilot in the ledger"
[ "$sells" -ge 1 ] || e2e_fail "no sale in the ledger"
[ "$bounties" -ge 1 ] || e2e_fail "no bounty (income of 3,500) in the ledger"
[ "$(sqlite3 "$ledger" "SELECT closed FROM sessions ORDER BY id DESC LIMIT 1")" = 1 ] ||
  e2e_fail "the session did not end with Orbitra"
e2e_note "ledger: $buys purchases, $sells sales, $bounties bounties, the session ended with Orbitra"
# The price book saw the markets of the places the pilot sold at, each with its 18 price lines.
places=$(sqlite3 "$ledger" "SELECT COUNT(*) FROM places WHERE name LIKE 'Sector %'")
lines=$(sqlite3 "$ledger" "SELECT COUNT(*) FROM market_prices WHERE observation_id = (SELECT MAX(id) FROM market_observations)")
[ "$places" -ge 2 ] || e2e_fail "the price book holds $places places of the simulator's (two at least: a sale is made at the next)"
[ "$lines" = 18 ] || e2e_fail "the price book's latest market has $lines price lines, not 18"
e2e_note "price book: $places places"
[ "$(e2e_ini "$cfg" Options CurrentPilot)" = 1 ] || e2e_fail "CurrentPilot was not kept at 1 after SIGTERM"
[ "$(e2e_ini "$cfg" Options UpdateSpeed)" = 500 ] || e2e_fail "UpdateSpeed was lost"
history=()
for i in $(seq 0 50); do
  history+=("$(e2e_ini "$cfg" Graph "Value$i")") || e2e_fail "Graph/Value$i was not saved at SIGTERM"
done
e2e_ini "$cfg" Graph TopValue >/dev/null || e2e_fail "Graph/TopValue was not saved at SIGTERM"
changes=0
for i in $(seq 0 49); do [ "${history[i]}" != 0 ] && changes=$((changes + 1)); done
[ "${history[50]}" != 0 ] || e2e_fail "the newest history point is 0 after a run with cash"
[ "$changes" -ge 3 ] || e2e_fail "only $changes cash changes in the saved history"
e2e_note "SIGTERM saved CurrentPilot and the history (${history[50]} newest, $changes older points)"

# --- a restart loads the history again -----------------------------------------------------------
# The simulator has stopped, so the cash stays put and the history of the second run is the first's.
cash=$(sed -n 3p "$E2E_PROFILE/savedata.txt" | tr -dc 0-9)
rm -f "$bak"
e2e_start_orbitra "$E2E_WORK/orbitra-restart.log"
third=$E2E_ORBITRA_PID
e2e_wait 30 "no configuration backup after the restart" test -f "$bak"
[ "$(e2e_ini "$bak" Graph Value49)" = "${history[49]}" ] || e2e_fail "Orbitra.bak is not the saved configuration"
e2e_wait 30 "the splash window did not close after the restart" eval '! splash_shown'
# Start-up is over and the polling timer runs; let one poll pass (650 ms) before the stop.
sleep 1.5
e2e_stop_orbitra "$third"
for i in $(seq 0 49); do
  value=$(e2e_ini "$cfg" Graph "Value$i") || e2e_fail "Graph/Value$i missing after the restart"
  [ "$value" = "${history[i]}" ] || e2e_fail "history point $i is $value after the restart, was ${history[i]}"
done
newest=$(e2e_ini "$cfg" Graph Value50)
[ "$newest" = "${history[50]}" ] || [ "$newest" = "$cash" ] ||
  e2e_fail "newest history point $newest after the restart; expected ${history[50]} or the game's $cash"
e2e_note "the restart loaded the history again"
# One archive for the one flight: none when the game stayed idle, none at a start with the game idle.
[ "$(flight_archives | wc -l)" = 1 ] || e2e_fail "more than one after-flight archive: $(flight_archives)"
e2e_note "PASS"
