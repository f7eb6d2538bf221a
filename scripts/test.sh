#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs every test. A compiler warning in our code fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Compiler cache hits across clones in other folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
jobs=$(nproc)
cmake --preset asan -DORVAN_WERROR=ON
cmake --build --preset asan -j "$jobs"
# The optimiser warns where the test build does not: the programs and benchmarks once more as the run command and the
# benchmarks build them (Release), warnings as errors, in a folder of their own so that build/run and build/bench never
# fail on a warning.
cmake --preset bench -B build/strict -DORVAN_WERROR=ON
cmake --build build/strict -j "$jobs"
ctest --preset asan -j "$jobs"
