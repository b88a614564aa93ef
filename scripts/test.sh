#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the tests offscreen.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ensure_packages
check_format
build_suite
cd "$BUILD"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$JOBS" "$@"
