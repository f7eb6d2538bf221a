#!/usr/bin/env bash
# Installs what is missing, builds what running needs (the viewer, the conversion library, the page writer ReportPages
# and the saver ReportExport that the README names, optimised, no tests) in build/run and opens the bundled sample
# report in the viewer. Without a display the viewer says so in one line and names the command that writes the
# sample's pages as PNG images and a PDF.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
echo "Building the viewer in build/run; the first build takes a while (see README), later ones are quick."
cmake --preset run
cmake --build --preset run -j "$(nproc)"
viewer=build/run/viewer/OrvanReportViewer
sample="$PWD/examples/sample-13-lead.tuq"
if [ ! -x "$viewer" ]; then
  echo "The build did not make $viewer." >&2
  exit 1
fi
exec "$viewer" "$sample" "$@"
