# Shared by run.sh and test.sh: the packages the suite needs and the build.
# shellcheck shell=bash

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# BUILD_DIR picks another build folder, JOBS the number of compile jobs.
BUILD="${BUILD_DIR:-$ROOT/build}"
JOBS="${JOBS:-$(nproc)}"

PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libxcb1-dev
  qt6-multimedia-dev libqt6sql6-sqlite libqt6sql6-odbc unixodbc-dev tdsodbc
  libfontconfig-dev fonts-arphic-uming fonts-arphic-ukai sqlite3 libsqlite3-dev clang-format
)

ensure_packages() {
  local missing=()
  local pkg
  for pkg in "${PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q >/dev/null
    apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "Missing packages: ${missing[*]}"
    echo "Install them with:"
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}"
    exit 1
  fi
}

# CI (any CI value but "", 0 or false) builds with warnings as errors.
ci_build() {
  case "${CI:-}" in "" | 0 | false) return 1 ;; *) return 0 ;; esac
}

build_suite() {
  local werror=OFF
  if ci_build; then werror=ON; fi
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_WERROR="$werror" >/dev/null
  cmake --build "$BUILD" -j"$JOBS"
}

# The C++ sources as .clang-format lays them out: lists the files that differ
# and the command that formats them, and fails.
check_format() {
  local files=() differ=()
  if git -C "$ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git -C "$ROOT" ls-files -- '*.cpp' '*.h')
  else
    mapfile -t files < <(cd "$ROOT" && find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||')
  fi
  mapfile -t differ < <(cd "$ROOT" && printf '%s\0' "${files[@]}" |
    xargs -0 -n 8 -P "$JOBS" sh -c 'for f; do clang-format --style=file "$f" | cmp -s - "$f" || echo "$f"; done' sh |
    sort)
  [ ${#differ[@]} -eq 0 ] && return 0
  echo "These files are not laid out as .clang-format says:"
  printf '  %s\n' "${differ[@]}"
  echo "Format them with:"
  echo "  (cd $ROOT && clang-format -i ${differ[*]})"
  return 1
}
