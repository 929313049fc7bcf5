#!/usr/bin/env bash
# Installs every dependency, builds, checks the formatting and runs every test
# (unit, integration, ui, e2e). Needs no sound card, display or network.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
bash scripts/check-format.sh
cd build
ctest --output-on-failure --timeout 600 -j2
