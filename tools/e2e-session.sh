# tools/e2e-session.sh: sourced (bash) by the end-to-end test and by tools/soak.
# Runs the real Orbitra the way a player's desktop does, but privately: a virtual X server with
# trayer as its tray host, a PulseAudio server with a null sink, the game simulator in a profile
# folder of its own, and Orbitra with its own data folder. Everything lives in one temporary
# folder, so several copies (two checkouts, two build folders) can run side by side, and every
# process started here is ended when the calling script exits, however it exits.
#
#   e2e_init NAME ORBITRA GAMESIM   first: checks the tools, makes the work folder, sets the trap
#   e2e_start_x                     Xvfb on a free display (the server picks it) + trayer
#   e2e_start_pulse                 PulseAudio with the null sink "e2e"; exports PULSE_SERVER
#   e2e_start_gamesim [ARGS...]     orbitra-gamesim in $E2E_PROFILE
#   e2e_write_config [S/KEY=VAL...] Orbitra.cfg in $E2E_DATA: the profile, UpdateSpeed 500, no
#                                   sound but "Cargo Full", and the given keys (section/key=value)
#   e2e_start_orbitra [LOG]         Orbitra on $E2E_DATA; its pid in E2E_ORBITRA_PID
#   e2e_stop_orbitra PID            SIGTERM, then waits for a clean end
#   e2e_wait SECONDS WHAT CMD...    polls CMD every 0.1 s; fails the run with WHAT on time-out
#   e2e_record_sink FILE, e2e_loud_seconds FILE [OFFSET]   what reached the null sink
#   e2e_hold, e2e_hold_full         the simulated hold as the game's export file shows it
#   e2e_tray_icon_centre            where to click Orbitra's tray icon (xdotool)
#   e2e_ini FILE SECTION KEY        a value of an INI file
#
# E2E_KEEP=1 keeps the work folder (logs, data, profile, recording) for a look afterwards.
# A peer that cannot start (no X server, no tray, no sound server) is a failure, never a skip.

E2E_PIDS=()

e2e_fail() {
  echo "$E2E_NAME: FAIL: $*" >&2
  exit 1
}

e2e_note() { echo "$E2E_NAME: $*"; }

e2e_cleanup() {
  local status=$? p i
  trap - EXIT
  # Newest first: Orbitra before the servers it talks to.
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    p=${E2E_PIDS[i]}
    kill -TERM "$p" 2>/dev/null || true
  done
  for p in "${E2E_PIDS[@]}"; do
    for _ in $(seq 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  if [ "$status" -ne 0 ] && [ -d "${E2E_WORK:-}" ]; then
    for log in "$E2E_WORK"/*.log; do
      [ -s "$log" ] || continue
      echo "--- $(basename "$log") (last lines) ---" >&2
      tail -n 25 "$log" >&2
    done
  fi
  [ -n "${E2E_KEEP:-}" ] && echo "$E2E_NAME: kept $E2E_WORK" >&2 || rm -rf "${E2E_WORK:?}"
  exit "$status"
}

# Starts a process in the background and remembers it for the clean-up.
e2e_spawn() {
  local log=$1
  shift
  "$@" >>"$log" 2>&1 &
  E2E_PIDS+=($!)
  E2E_LAST_PID=$!
}

e2e_wait() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  while :; do
    "$@" >/dev/null 2>&1 && return 0
    [ "$SECONDS" -lt "$deadline" ] || break
    sleep 0.1
  done
  e2e_fail "$what (waited ${seconds} s)"
}

e2e_alive() { kill -0 "$1" 2>/dev/null; }

e2e_init() {
  E2E_NAME=$1
  [ -x "$2" ] || e2e_fail "no Orbitra executable at $2 (build it first)"
  [ -x "$3" ] || e2e_fail "no game simulator at $3 (build it first)"
  E2E_ORBITRA=$(realpath "$2")
  E2E_GAMESIM=$(realpath "$3")
  local tool
  for tool in Xvfb trayer xdotool pulseaudio pactl parec unzip python3 sqlite3; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is missing (scripts/setup-deps installs it)"
  done
  # The system's Python (scripts/setup-deps installs it) starts at once; a version manager's shim
  # in PATH may take seconds, too slow for a polling loop.
  E2E_PYTHON=python3
  [ -x /usr/bin/python3 ] && E2E_PYTHON=/usr/bin/python3
  E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/orbitra-$E2E_NAME.XXXXXX")
  trap e2e_cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  E2E_DATA=$E2E_WORK/data
  E2E_PROFILE=$E2E_WORK/EvochronLegacySE
  mkdir -p "$E2E_DATA" "$E2E_WORK/home/.config" "$E2E_WORK/home/.local/share" "$E2E_WORK/home/.cache"
  mkdir -m 700 -p "$E2E_WORK/run"
  # A private home and runtime folder: the single-instance lock, Qt's and PulseAudio's files stay
  # in here, and the developer's own Orbitra (or another copy of this run) is never seen.
  export HOME=$E2E_WORK/home XDG_RUNTIME_DIR=$E2E_WORK/run
  export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
  export LANG=C.UTF-8 LC_ALL=C.UTF-8
  # A real X server, not the offscreen platform; balloons drawn by Qt itself, as on a plain X tray.
  export QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY ORBITRA_DATA_DIR
  # No session bus (so none is launched on the quiet and left behind): Qt uses the X tray.
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_WORK/no-session-bus
}

# Window ids of a class that are mapped.
e2e_windows() { xdotool search --onlyvisible --class "$1" 2>/dev/null; }

# "WIDTH HEIGHT" of window ID; nothing when it is gone.
e2e_window_size() {
  local geometry
  geometry=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null) || return 0
  awk -F= '$1 == "WIDTH" { w = $2 } $1 == "HEIGHT" { h = $2 } END { if (w != "") print w, h }' <<<"$geometry"
}

e2e_start_x() {
  local fdfile=$E2E_WORK/display
  # -displayfd: the server takes the first free display number and writes it down; E2E_DISPLAY
  # (a number) asks for that one instead, where several runs share a machine.
  # -noreset: by default the server starts over when its last client leaves, and the tray host
  # that connects right after the check below may find it mid-reset ("cannot open display").
  if [ -n "${E2E_DISPLAY:-}" ]; then
    echo "$E2E_DISPLAY" >"$fdfile"
    Xvfb ":$E2E_DISPLAY" -screen 0 1280x800x24 -nolisten tcp -noreset >>"$E2E_WORK/xvfb.log" 2>&1 &
  else
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$fdfile" >>"$E2E_WORK/xvfb.log" 2>&1 &
  fi
  E2E_PIDS+=($!)
  local xvfb=$!
  e2e_wait 30 "Xvfb did not start" eval '[ -s "$fdfile" ] || ! e2e_alive '"$xvfb"
  e2e_alive "$xvfb" || e2e_fail "Xvfb did not start"
  export DISPLAY=:$(tr -dc 0-9 <"$fdfile")
  e2e_wait 30 "Xvfb on $DISPLAY does not answer" xdotool getdisplaygeometry
  e2e_spawn "$E2E_WORK/trayer.log" trayer --edge top --align right --widthtype pixel --width 120 \
    --heighttype pixel --height 32 --SetDockType true --transparent false --tint 0x203040
  E2E_TRAYER_PID=$E2E_LAST_PID
  e2e_wait 30 "trayer did not start" e2e_windows trayer
  e2e_note "X server $DISPLAY with trayer"
}

e2e_start_pulse() {
  local dir=$E2E_WORK/pulse
  mkdir -m 700 -p "$dir"
  E2E_PULSE_SOCKET=$dir/native
  printf 'autospawn = no\n' >"$dir/client.conf"
  e2e_spawn "$E2E_WORK/pulseaudio.log" env HOME="$dir" XDG_RUNTIME_DIR="$dir" XDG_CONFIG_HOME="$dir" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
    -L "module-null-sink sink_name=e2e rate=44100 channels=2" \
    -L "module-native-protocol-unix socket=$E2E_PULSE_SOCKET auth-anonymous=1"
  E2E_PULSE_PID=$E2E_LAST_PID
  export PULSE_SERVER=unix:$E2E_PULSE_SOCKET PULSE_CLIENTCONFIG=$dir/client.conf
  # The socket is there before the server serves it: wait for an answer.
  e2e_wait 30 "the PulseAudio server did not start" eval \
    'pactl info >/dev/null 2>&1 || ! e2e_alive '"$E2E_PULSE_PID"
  e2e_alive "$E2E_PULSE_PID" || e2e_fail "the PulseAudio server did not start"
  e2e_note "PulseAudio at $PULSE_SERVER, null sink e2e"
}

# Records the null sink's monitor (mono, 8000 Hz, signed 16 bit) into FILE until the run ends.
e2e_record_sink() {
  e2e_spawn "$E2E_WORK/parec.log" parec --device=e2e.monitor --raw --format=s16le --rate=8000 --channels=1 \
    --latency-msec=50 --file-format=raw "$1"
  E2E_PAREC_PID=$E2E_LAST_PID
}

# Seconds of sound (samples louder than a whisper) in a recording made by e2e_record_sink, from
# byte OFFSET on (default: the beginning).
e2e_loud_seconds() {
  "$E2E_PYTHON" - "$1" "${2:-0}" <<'EOF'
import array, sys
with open(sys.argv[1], "rb") as f:
    f.seek(int(sys.argv[2]) // 2 * 2)
    data = f.read()
samples = array.array("h")
samples.frombytes(data[: len(data) // 2 * 2])
print("%.3f" % (sum(1 for s in samples if abs(s) > 300) / 8000.0))
EOF
}

e2e_start_gamesim() {
  e2e_spawn "$E2E_WORK/gamesim.log" "$E2E_GAMESIM" "$E2E_PROFILE" "$@"
  E2E_GAMESIM_PID=$E2E_LAST_PID
  e2e_wait 30 "the game simulator wrote no savedata.txt" test -s "$E2E_PROFILE/savedata.txt"
}

# Units in the simulated hold and its capacity (25 per bay), from the game's export file.
e2e_hold() {
  awk 'NR >= 4 && NR <= 13 && / - / { split($0, a, " - "); units += a[2] }
       NR == 78 { slots = $0 + 0 }
       END { print units + 0, slots * 25 }' "$E2E_PROFILE/savedata.txt" 2>/dev/null
}

e2e_hold_full() {
  local units capacity
  read -r units capacity < <(e2e_hold) || return 1
  [ "$capacity" -gt 0 ] && [ "$units" -eq "$capacity" ]
}

e2e_write_config() {
  local sounds
  sounds=$(dirname "$E2E_ORBITRA")/Sounds
  # Only the cargo-full alert sounds, so whatever reaches the sink is that alert.
  "$E2E_PYTHON" - "$E2E_DATA/Orbitra.cfg" "Options/UpdateSpeed=500" "Directories/LegacyProfile=$E2E_PROFILE/" \
    "Sounds/SlotFull=" "Sounds/CargoFull=$sounds/alert2.wav" "Sounds/CashGoalReached=" "Sounds/BackupCreated=" \
    "Sounds/ApproachWaypoint=" "Sounds/DailyBackup=" "Sounds/QuestBackup=" "Orbitra/Left=40" "Orbitra/Top=60" \
    "$@" <<'EOF'
import sys
sections = {}
for entry in sys.argv[2:]:
    section, _, rest = entry.partition("/")
    key, _, value = rest.partition("=")
    sections.setdefault(section, {})[key] = value
with open(sys.argv[1], "w", newline="") as f:
    for section, keys in sections.items():
        f.write("[%s]\r\n" % section)
        for key, value in keys.items():
            f.write("%s=%s\r\n" % (key, value))
        f.write("\r\n")
EOF
}

e2e_start_orbitra() {
  local log=${1:-$E2E_WORK/orbitra.log}
  e2e_spawn "$log" "$E2E_ORBITRA" --data-dir "$E2E_DATA"
  E2E_ORBITRA_PID=$E2E_LAST_PID
}

# Orbitra's tray icon: the smallest of its mapped windows (trayer embeds it).
e2e_tray_icon_centre() {
  local w
  for w in $(e2e_windows orbitra); do
    xdotool getwindowgeometry --shell "$w" | tr '\n' ' '
    echo
  done | awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
                if (v["WIDTH"] > 0 && v["WIDTH"] <= 64) print v["WIDTH"] * v["HEIGHT"], v["X"] + int(v["WIDTH"] / 2), v["Y"] + int(v["HEIGHT"] / 2) }' |
    sort -n | sed -n 1p | cut -d' ' -f2-
}

# The value of KEY in SECTION of an INI file (sections and keys without regard to case).
e2e_ini() {
  awk -v s="$2" -v k="$3" '
    { sub(/\r$/, "") }
    /^\[.*\]$/ { inside = (tolower($0) == "[" tolower(s) "]"); next }
    inside { n = index($0, "="); if (n && tolower(substr($0, 1, n - 1)) == tolower(k)) { print substr($0, n + 1); found = 1; exit } }
    END { exit !found }' "$1"
}

# Sends SIGTERM to Orbitra and waits for it to end; fails when it does not end or ends badly.
e2e_stop_orbitra() {
  local pid=$1 status
  kill -TERM "$pid" 2>/dev/null || e2e_fail "Orbitra (pid $pid) was already gone"
  e2e_wait 30 "Orbitra did not end after SIGTERM" eval '! e2e_alive '"$pid"
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || e2e_fail "Orbitra ended with status $status after SIGTERM"
}
