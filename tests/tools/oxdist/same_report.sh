#!/usr/bin/env bash
# oxdist.exe (the i686 Windows build, under Wine) gives the same report and exit status as
# the native oxdist on the same folders: the sample distribution and a broken one, whose
# folder name the ANSI code page cannot hold (the command line reaches oxdist.exe whole).
# Usage: same_report.sh NATIVE_OXDIST OXDIST_EXE WINE_RUN SAMPLE_DIST WORK
set -u
native=$1 exe=$2 winerun=$3 sample=$4 work=$5
broken="$work/"$'broken-\xd0\x94'
rm -rf "$work" && mkdir -p "$broken/doc/French" || exit 1
cp "$sample/SETUP.EXE" "$broken/"
printf 'x' >"$broken/OXBARROW.EXE"
printf 'x' >"$broken/doc/French/"$'Soci\xc3\xa9t\xc3\xa9.htm'
printf 'x' >"$broken/"$'\xd0\x94.txt'
printf 'x' >"$broken/notes.txt"
printf '3\r\nD\r\nd doc\r\n1 OXBARROW.EXE\r\n1 doc\\French\\Soci\xe9t\xe9.htm\r\n1 missing.exe\r\n1 ..\\up.exe\n\r\n\x1aend' \
  >"$broken/setup.ini"

failed=0
for dist in "$sample" "$broken"; do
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
