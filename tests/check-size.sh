#!/usr/bin/env bash
# Fails when the shipped program outgrows its budget: it is copied into every installation
# as the uninstaller. Usage: check-size.sh FILE MAX_BYTES
set -u
file=$1 budget=$2
[ -f "$file" ] || { echo "missing: $file"; exit 1; }
size=$(stat -c %s "$file")
echo "$file: $size bytes (budget $budget)"
[ "$size" -le "$budget" ]
