#!/bin/sh
# run-test.sh HOME COMMAND...: runs a test inside a fresh, private home.
set -e
home=$1; shift
rm -rf "$home"
mkdir -p "$home/.local/share" "$home/.config" "$home/.cache" "$home/Documents" "$home/run"
chmod 700 "$home/run"
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
  XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" XDG_DOCUMENTS_DIR="$home/Documents"
cd "$home"
exec "$@"
