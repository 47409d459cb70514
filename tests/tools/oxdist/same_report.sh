#!/usr/bin/env bash
# oxdist.exe (the i686 Windows build, under Wine) gives the same report and exit status as
# the native oxdist on the same folders: the sample distribution and a broken one.
# Usage: same_report.sh NATIVE_OXDIST OXDIST_EXE WINE_RUN SAMPLE_DIST WORK
set -u
native=$1 exe=$2 winerun=$3 sample=$4 work=$5
rm -rf "$work" && mkdir -p "$work/broken/doc/French" || exit 1
cp "$sample/SETUP.EXE" "$work/broken/"
printf 'x' >"$work/broken/OXBARROW.EXE"
printf 'x' >"$work/broken/doc/French/"$'Soci\xc3\xa9t\xc3\xa9.htm'
printf 'x' >"$work/broken/"$'\xd0\x94.txt'
printf 'x' >"$work/broken/notes.txt"
printf '3\r\nD\r\nd doc\r\n1 OXBARROW.EXE\r\n1 doc\\French\\Soci\xe9t\xe9.htm\r\n1 missing.exe\r\n1 ..\\up.exe\n\r\n\x1aend' \
  >"$work/broken/setup.ini"

failed=0
for dist in "$sample" "$work/broken"; do
  for strict in "" --strict; do
    "$native" check "$dist" $strict >"$work/native.txt" 2>&1
    native_status=$?
    "$winerun" "$exe" check "Z:$(printf '%s' "$dist" | tr / '\\')" $strict >"$work/exe.txt" 2>"$work/exe.err"
    exe_status=$?
    # A Windows program ends its lines with CR LF.
    tr -d '\r' <"$work/exe.txt" >"$work/exe-lf.txt"
    if ! cmp -s "$work/native.txt" "$work/exe-lf.txt" || [ $native_status -ne $exe_status ]; then
      echo "DIFFERENT for $dist $strict: native $native_status, oxdist.exe $exe_status"
      diff "$work/native.txt" "$work/exe-lf.txt"
      cat "$work/exe.err"
      failed=1
    else
      echo "same for $dist $strict (status $native_status):"
      cat "$work/native.txt"
    fi
  done
done
exit $failed
