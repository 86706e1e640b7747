#!/bin/sh
# The channel's page script under Node's own test runner; skipped without Node.
# Usage: run.sh <test file>...
command -v node > /dev/null || { echo "no node: skipped"; exit 77; }
exec node --test "$@"
