#!/usr/bin/env bash
# Installs what is missing, builds the programs and opens the bundled sample report in the viewer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake --preset dev
cmake --build --preset dev -j "$(nproc)"
viewer=build/dev/viewer/OrvanReportViewer
sample=examples/sample-13-lead.tuq
if [ ! -x "$viewer" ]; then
  echo "The build did not make $viewer." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display to show the viewer on; to run it headless: QT_QPA_PLATFORM=offscreen $viewer $sample" >&2
  exit 1
fi
exec "$viewer" "$sample" "$@"
