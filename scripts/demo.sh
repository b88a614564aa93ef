# The demo database and the demo import folder, made for run.sh from the
# moment they are made ("YYYY-MM-DD HH:MM:SS", local time), so that none of
# their punches lies after it.
# shellcheck shell=bash

DEMO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# The moment's date as a ROC date (yyyMMdd).
demo_roc_date() {
  printf '%03d%s' $((10#${1:0:4} - 1911)) "${1:5:2}${1:8:2}"
}

# The tables database/schema.sql makes, one a line.
demo_suite_tables() {
  { cat "$DEMO_ROOT/database/schema.sql"
    echo "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name;"; } | sqlite3 :memory:
}

# The running processes that hold FILE, its journal or its shared memory open,
# whether the file is still there or was deleted, one "NAME (process PID)" a
# line; only the user's own processes can be seen.
demo_database_holders() {
  local file="$1" folder pid name
  folder="$(cd "$(dirname "$file")" 2>/dev/null && pwd -P)" || return 0
  # Processes that end meanwhile or belong to others make find complain.
  { find /proc/[0-9]*/fd -mindepth 1 -maxdepth 1 -type l -printf '%h\t%l\n' 2>/dev/null || true; } |
    FILE="$folder/$(basename "$file")" awk -F '\t' '{
      sub(/ \(deleted\)$/, "", $2)
      f = ENVIRON["FILE"]
      if ($2 == f || $2 == f "-wal" || $2 == f "-shm" || $2 == f "-journal") { split($1, p, "/"); print p[3] }
    }' | sort -un | while read -r pid; do
    name="$(cat "/proc/$pid/comm" 2>/dev/null)" || continue
    printf '%s (process %s)\n' "$name" "$pid"
  done
}

# prepare_demo_database FILE MOMENT HOLIDAY_TOOL
# Makes FILE the demo database of MOMENT when it is missing, or when it is an
# empty file (a command run before the first run.sh leaves one); keeps the
# suite's database, saying when it was made on an earlier day; stops with
# status 1 on any other file, which it leaves as it is, and before making one
# while a program still holds the old file open. HOLIDAY_TOOL fills the
# holiday calendar (build/tools/demo_holidays). Sets DEMO_DATABASE_MADE to 1
# when it made the database, else 0.
prepare_demo_database() {
  local file="$1" moment="$2" holidays="$3"
  DEMO_DATABASE_MADE=0
  if [[ ! "$moment" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9]{2}:[0-9]{2}:[0-9]{2}$ ]]; then
    echo "prepare_demo_database: the moment must read YYYY-MM-DD HH:MM:SS, not: $moment" >&2
    return 2
  fi
  local today objects held missing making holders
  today="$(demo_roc_date "$moment")"
  if [ -e "$file" ] || [ -L "$file" ]; then
    if [ ! -f "$file" ] || ! objects="$(sqlite3 "$file" \
      "SELECT name FROM sqlite_master WHERE type = 'table'" 2>/dev/null)"; then
      echo "$file is not the suite's database (not an SQLite file it can read): move it away or delete it, then run this again."
      return 1
    fi
    if [ -z "$(sqlite3 "$file" "SELECT name FROM sqlite_master" 2>/dev/null)" ]; then
      making="$file is empty (it holds none of the suite's tables): making the demo database in its place."
    else
      held="$(grep -Fxc -f <(demo_suite_tables) <<<"$objects" || true)"
      if [ "$held" = 0 ]; then
        echo "$file holds none of the suite's tables (another program's database?): move it away or delete it, then run this again."
        return 1
      fi
      missing="$(demo_suite_tables | grep -Fxv -f <(printf '%s\n' "$objects") | paste -sd ' ' || true)"
      if [ -n "$missing" ]; then
        echo "$file lacks tables of the suite ($missing): move it away or delete it, then run this again."
        return 1
      fi
      local made_on
      made_on="$(sqlite3 "$file" "PRAGMA user_version" 2>/dev/null || true)"
      if [ -n "$made_on" ] && [ "$made_on" != 0 ] && [ "$made_on" -lt "$((10#$today))" ]; then
        echo "The demo database was made on $(printf '%07d' "$made_on") (today is $today)."
        echo "For today's demo data, delete $file and run this again."
      fi
      return 0
    fi
  else
    making="Creating the demo database $file"
  fi
  # A program still on the old file would go on writing to it, deleted or
  # replaced, and what it writes would be lost.
  holders="$(demo_database_holders "$file" | paste -sd ',' | sed 's/,/, /g')"
  if [ -n "$holders" ]; then
    echo "Programs still hold the old $file: $holders. End them first (what they write goes to the old file and is lost), then run this again."
    return 1
  fi
  echo "$making"

  local new="$file.new"
  rm -f "$new" "$new-wal" "$new-shm"
  sqlite3 -bail "$new" <"$DEMO_ROOT/database/schema.sql" || return 1
  # demo.sql dates its clock records from the moment (this morning and the
  # three working days before), kept for it in a temporary table.
  { printf "CREATE TEMP TABLE demo_moment (moment TEXT NOT NULL); INSERT INTO demo_moment VALUES ('%s');\n" "$moment"
    cat "$DEMO_ROOT/database/demo.sql"; } | sqlite3 -bail "$new" || return 1
  "$holidays" "$new" "${moment%% *}" || return 1
  # The day it was made is kept in the database's header (user_version), so a
  # swipe of a later day cannot hide how old the demo is.
  sqlite3 "$new" "PRAGMA user_version = $((10#$today));" 'PRAGMA journal_mode=WAL;' >/dev/null || return 1
  # An empty file's journal belongs to no database that is kept.
  rm -f "$file-wal" "$file-shm"
  mv "$new" "$file" || return 1
  DEMO_DATABASE_MADE=1
}

# prepare_demo_import_folder FOLDER MOMENT MADE
# Zandrel's demo import folder: made afresh when the demo database was just
# made (MADE is 1; its files, logs and progress marks belonged to the old
# one) or when it is missing, with the time clock's sample log file of the
# moment's day (ANSI, CR LF) holding the lines logged by the moment.
prepare_demo_import_folder() {
  local folder="$1" moment="$2" made="$3"
  if [ "$made" = 1 ] && [ -d "$folder" ]; then
    rm -rf "$folder"
  fi
  [ -d "$folder" ] && return 0
  mkdir -p "$folder"
  local day="${moment:0:4}${moment:5:2}${moment:8:2}" seconds lines
  seconds=$((10#${moment:11:2} * 3600 + 10#${moment:14:2} * 60 + 10#${moment:17:2}))
  lines="$(awk -F, -v now="$seconds" -v day="$day" '{
      split($2, t, ":")
      if (t[1] * 3600 + t[2] * 60 + t[3] <= now) { sub(/^yyyyMMdd,/, day ","); print }
    }' "$DEMO_ROOT/database/demo_timeclock.txt")"
  if [ -z "$lines" ]; then
    echo "Demo import folder $folder is empty: the time clock logs its first punch of the day at 07:41."
    echo "For its sample log file, delete the folder after then and run this again."
    return 0
  fi
  printf '%s\n' "$lines" | iconv -f UTF-8 -t CP950 | sed 's/$/\r/' >"$folder/$day.txt"
  echo "Demo import folder $folder holds the sample log file $day.txt ($(printf '%s\n' "$lines" | wc -l) lines logged by ${moment:11:5})"
}
