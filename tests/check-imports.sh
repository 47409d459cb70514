#!/usr/bin/env bash
# Fails when an executable imports a DLL that is not part of Windows itself.
set -u
allowed='^(kernel32|user32|gdi32|comctl32|comdlg32|shell32|ole32|oleaut32|advapi32|msvcrt)\.dll$'
status=0
for exe in "$@"; do
  if [ ! -f "$exe" ]; then echo "missing: $exe"; status=1; continue; fi
  dlls=$(objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
  [ -n "$dlls" ] || { echo "$exe: no import table found"; status=1; }
  for dll in $dlls; do
    if ! echo "$dll" | tr 'A-Z' 'a-z' | grep -qE "$allowed"; then
      echo "$exe imports $dll, which is not a system DLL"
      status=1
    fi
  done
  echo "$exe:" $dlls
done
exit $status
