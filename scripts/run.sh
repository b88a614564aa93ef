#!/usr/bin/env bash
# Builds the suite, prepares the program folder with the demo database and
# starts one program as the demo administrator: scripts/run.sh [PROGRAM]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

PROGRAM="${1:-Velmora}"

ensure_packages
build_suite
# The suite's programs, as CMake lists them.
if ! grep -qxF -- "$PROGRAM" "$BUILD/programs.txt"; then
  echo "Unknown program: $PROGRAM"
  echo "Programs: $(paste -sd " " "$BUILD/programs.txt")"
  exit 2
fi

BIN="$BUILD/bin"
mkdir -p "$BIN"

# The configuration file as the suite writes it: ten ANSI lines ended by CR LF.
if [ ! -f "$BIN/Feldrin.DSN" ]; then
  printf '%s\r\n' "[ODBC]" "DRIVER=SQL Server" "UID=$(id -un)" "Trusted_Connection=Yes" \
    "Database=" "WSID=$(hostname -s | tr '[:lower:]' '[:upper:]' | cut -c1-15)" "CONNECT=0" \
    "SERVER=(local)" "DBQ=$BIN/Feldrin.mdb" "Site=S" > "$BIN/Feldrin.DSN"
fi
if [ ! -f "$BIN/Feldrin.ini" ]; then
  printf '[Database]\nEngine=sqlite\nFile=Feldrin.db\n' > "$BIN/Feldrin.ini"
  # It may come to hold the SQL Server password.
  chmod 600 "$BIN/Feldrin.ini"
fi
# The demo database and Zandrel's import folder (scripts/demo.sh), made from
# this moment: today's punches are those before it.
source "$ROOT/scripts/demo.sh"
MOMENT="$(date '+%Y-%m-%d %H:%M:%S')"
prepare_demo_database "$BIN/Feldrin.db" "$MOMENT" "$BUILD/tools/demo_holidays" || exit 1

# The sound the two kiosks play on a swipe.
if [ ! -f "$BIN/答對音效.wav" ]; then
  cp "$ROOT/database/答對音效.wav" "$BIN/答對音效.wav"
fi

# Zandrel's demo import folder lives beside the programs: the demo settings'
# placeholder folder is pointed there.
IMPORT_DIR="$BIN/timeclock"
sqlite3 "$BIN/Feldrin.db" \
  "UPDATE 系統設定 SET 設定3 = '${IMPORT_DIR//\'/\'\'}/' WHERE 設定3 = '/tmp/timeclock/';"
prepare_demo_import_folder "$IMPORT_DIR" "$MOMENT" "$DEMO_DATABASE_MADE"

# Photos of a few demo employees for the clock-in kiosk, named by employee
# code in the jpg folder; one the user has replaced is kept.
mkdir -p "$BIN/jpg"
for photo in "$ROOT"/database/photos/*.jpg; do
  [ -e "$BIN/jpg/$(basename "$photo")" ] || cp "$photo" "$BIN/jpg/"
done

if [ ! -x "$BIN/$PROGRAM" ]; then
  echo "$PROGRAM is not part of the suite yet: it has not been built. Nothing to start."
  exit 1
fi

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found (DISPLAY is empty). Start an X server, e.g.: Xvfb :99 & export DISPLAY=:99"
  command -v Xvfb >/dev/null || echo "Xvfb is in the package xvfb: sudo apt-get install -y xvfb"
  exit 1
fi

if [ "$PROGRAM" = Feldrin ]; then
  # A client workstation and the shared folder it follows, made afresh at each
  # run so that the shared main screen is always the newer one.
  DEMO="$BUILD/feldrin-demo"
  rm -rf "$DEMO"
  mkdir -p "$DEMO/shared/pic" "$DEMO/workstation"
  stub_main_screen() {
    printf '#!/bin/sh\n# Stand-in for the main screen, version %s.\n' "$2" > "$1"
    printf 'echo "Sarvoth %s (main screen stand-in) started from $(dirname "$0")"\n' "$2" >> "$1"
    chmod 755 "$1"
  }
  stub_main_screen "$DEMO/shared/Sarvoth" 2
  cp "$BIN/Velmora" "$DEMO/shared/Velmora"
  printf 'logo\n' > "$DEMO/shared/pic/logo.png"
  cp "$BIN/Feldrin" "$DEMO/workstation/Feldrin"
  stub_main_screen "$DEMO/workstation/Sarvoth" 1
  touch -d '2 days ago' "$DEMO/workstation/Sarvoth"
  printf '%s\r\n' "[ODBC]" "DRIVER=SQL Server" "UID=$(id -un)" "Trusted_Connection=Yes" \
    "Database=" "WSID=$(hostname -s | tr '[:lower:]' '[:upper:]' | cut -c1-15)" "CONNECT=0" \
    "SERVER=(local)" "DBQ=$DEMO/shared/Feldrin.mdb" "Site=C" > "$DEMO/workstation/Feldrin.DSN"
  echo "Workstation $DEMO/workstation follows the shared folder $DEMO/shared"
  status=0
  "$DEMO/workstation/Feldrin" || status=$?
  sleep 0.5
  echo "Feldrin ended with status $status; the workstation now holds:"
  ls -l --time-style=+%F\ %T "$DEMO/workstation" "$DEMO/workstation/pic" 2>/dev/null || true
  exit "$status"
fi

ADMIN="$(sed -n 's/^-- demo-admin: *//p' "$ROOT/database/demo.sql" | head -n1)"
ADMIN_ID="$(sed -n 's/^-- demo-admin-id: *//p' "$ROOT/database/demo.sql" | head -n1)"
cd "$BIN"
exec "./$PROGRAM" ATTSUITE "-AD=$ADMIN" "-NAME=$ADMIN" "-ID=$ADMIN_ID"
