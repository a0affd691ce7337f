#!/usr/bin/env bash
# Starts a simulator and shows what the tools can do against it.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "Nothing to show yet."
