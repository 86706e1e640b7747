#!/bin/sh
# The page script's tests under Node's own test runner; skipped without Node.
# Usage: run.sh <source resources/assets> <test file>...
command -v node > /dev/null || { echo "no node: skipped"; exit 77; }
ZOX_ASSETS=$1
export ZOX_ASSETS
shift
exec node --test "$@"
