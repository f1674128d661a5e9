#!/usr/bin/env bash
# Soak run: the real program on the simulated instrument under Xvfb for MINUTES minutes (default
# 10) while bench/soak_drive.py changes its settings through the accessibility bus; prints the
# resident memory and file descriptors over the run and fails on growth.
#   bench/soak.sh [MINUTES] [path/to/kamre]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
minutes=${1:-10}
exe=${2:-$here/../build/kamre}
export KAMRE_ATSPI_DRIVER=$here/soak_drive.py
export KAMRE_ATSPI_BUDGET=$((minutes * 60))
exec "$here/../tests/e2e/run_atspi.sh" "$exe"
