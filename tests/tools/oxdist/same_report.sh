#!/usr/bin/env bash
# oxdist.exe (the i686 Windows build, under Wine) gives the same report and exit status as
# the native oxdist, command by command: check on the sample distribution and on broken
# ones (one whose folder name the ANSI code page cannot hold: the command line reaches
# oxdist.exe whole; controls, undefined bytes and decomposed accents; an empty setup.ini; a
# cut SETUP.EXE), make on product trees it refuses and on ones it makes (to the same bytes,
# with the same SETUP.EXE by default), msi on the sample distribution (to the same package)
# and on a broken one, check on the package, and the command line itself (--help of each
# command, an option a command does not take, --log for a package, --ca files that cannot be
# used).
# Links, named pipes and names that are no UTF-8 exist only on the native side's file
# system; the native tests cover them.
# Usage: same_report.sh NATIVE_OXDIST OXDIST_EXE WINE_RUN SAMPLE_DIST WORK
set -u
native=$1 exe=$2 winerun=$3 sample=$4 work=$5
rm -rf "$work" && mkdir -p "$work" || exit 1
setup="$sample/SETUP.EXE"

# A folder of files: dist NAME then "path=content" pairs (a path ending in / is a folder).
layout() {
  local root=$1 item
  shift
  mkdir -p "$root"
  for item in "$@"; do
    case $item in
      */) mkdir -p "$root/$item" ;;
      *) mkdir -p "$root/$(dirname "${item%%=*}")" && printf '%s' "${item#*=}" >"$root/${item%%=*}" ;;
    esac
  done
}
# A distribution: its folder, setup.ini's bytes (printf format), then its files.
dist() {
  local root=$1 manifest=$2
  shift 2
  layout "$root" "$@"
  cp "$setup" "$root/SETUP.EXE"
  printf "$manifest" >"$root/setup.ini"
}

broken="$work/"$'broken-\xd0\x94'
dist "$broken" '3\r\nD\r\nd doc\r\n1 OXBARROW.EXE\r\n1 doc\\French\\Soci\xe9t\xe9.htm\r\n1 missing.exe\r\n1 ..\\up.exe\n\r\n\x1aend' \
  OXBARROW.EXE=x $'doc/French/Soci\xc3\xa9t\xc3\xa9.htm=x' $'\xd0\x94.txt=x' notes.txt=x
dist "$work/prediction" '5\r\n1 OXBARROW.EXE\r\nD\r\n1 DOC/English/contents.htm\r\nD Oxbarrow.exe\r\n1 Oxbarrow.exe\r\n1 doc\\\\English\\\\contents.htm\r\n1 .\\Samples\\notify.exe\r\nD .\r\nD doc\\..\\..\\Outside\r\n1 OXBARROW.EXE:stream\r\n1 UNINSTAL.EXE\r\n' \
  OXBARROW.EXE=x DOC/English/contents.htm=page Samples/notify.exe=x UNINSTAL.EXE=x
dist "$work/names" '4\r\nD\r\n1 nul.txt\r\n1 Com1.log\r\n1 aux\\x.txt\r\n1 a.txt\r\n1 A.TXT\r\n' a.txt=x A.TXT=y nul.txt=x
dist "$work/budget" "2\r\nD\r\n1 $(printf 'a%.0s' {1..100})\\\\$(printf 'b%.0s' {1..122})\r\nD $(printf 'c%.0s' {1..211})\r\n" \
  "$(printf 'a%.0s' {1..100})/$(printf 'b%.0s' {1..122})=x"
dist "$work/grouped" '6\r\nD\r\nD Plugins\r\n1 Plugins\\a.dll\r\n1 Plugins\\b.dll\r\n1 Plugins\\c.dll\r\n1 Plugins\\d.dll\r\n' \
  Plugins/a.dll=x Plugins/b.dll=x Plugins/c.dll=x Plugins/d.dll=x Plugins/e.dll=x Plugins/f.dll=x Plugins/g.dll=x Plugins/h.dll=x
dist "$work/bom" '\xef\xbb\xbf0\r\nD\r\n'
dist "$work/utf16" '\xff\xfe0\0\r\0\n\0D\0\r\0\n\0'
dist "$work/empty" ''
# Controls written out; a byte Windows-1252 leaves undefined; a Mac's decomposed accent in
# setup.ini and in a name of the folder.
dist "$work/controls" '3\r\nD\r\n1\x01OXBARROW.EXE\r\n1 q\x81.txt\r\n1 a\x7f.txt\n1 b.txt\r\n1 Cafe\xcc\x81.htm\r\n' \
  OXBARROW.EXE=x $'a\x7f.txt=x' $'Cafe\xcc\x81.htm=x'
dist "$work/cut" '0\r\nD\r\n'
head -c 1000 "$setup" >"$work/cut/SETUP.EXE"
mkdir "$work/folder.pem" && : >"$work/empty.pem" && printf -- '-----BEGIN CERTIFICATE-----\nMIIB\n' >"$work/cut.pem"
printf 'no package' >"$work/oxbarrow.msi"

product="$work/product"
layout "$product" Oxbarrow.exe=program OXBARROW.INI=settings doc/English/contents.htm=page
layout "$work/refused" Oxbarrow.exe=program OXBARROW.INI=settings nul.txt=x Com1.log=x AUX/readme.txt=x a.txt=x \
  A.TXT=y Data/x.txt=x DATA=y uninstal.exe=x "$(printf 'a%.0s' {1..100})/$(printf 'b%.0s' {1..122})=x"
layout "$work/refused-masks" Oxbarrow.exe=program OXBARROW.INI=settings
# Paths too long for the default destination, in a folder with a short path: oxdist.exe
# reads a tree with Windows' own limit of 259 characters.
short=$(mktemp -d /tmp/oxr.XXXXXX) || exit 1
trap 'rm -rf "$short"' EXIT
layout "$short/over-budget" Oxbarrow.exe=program "$(printf 'a%.0s' {1..100})/$(printf 'b%.0s' {1..122})=x" \
  "$(printf 'c%.0s' {1..211})/"
printf 'no program' >"$work/not-a-program.exe"

failed=0
# compare LABEL ARGS...: runs both builds; arguments that are absolute paths reach oxdist.exe
# as Wine's Z: paths, and its output names them back as native paths. A make's output
# folder is named per build (@OUT@), and the two folders must hold the same bytes.
compare() {
  local label=$1 arg native_status exe_status
  shift
  local native_args=() exe_args=()
  for arg in "$@"; do
    case $arg in
      @OUT@) native_args+=("$work/out-native-$label"); exe_args+=("Z:$(printf '%s' "$work/out-exe-$label" | tr / '\\')") ;;
      /*) native_args+=("$arg"); exe_args+=("Z:$(printf '%s' "$arg" | tr / '\\')") ;;
      *) native_args+=("$arg"); exe_args+=("$arg") ;;
    esac
  done
  "$native" "${native_args[@]}" >"$work/native.txt" 2>"$work/native.err"
  native_status=$?
  "$winerun" "$exe" "${exe_args[@]}" >"$work/exe.raw" 2>"$work/exe.err.raw"
  exe_status=$?
  # A Windows program ends its lines with CR LF; Wine's loader adds a line of its own.
  tr -d '\r' <"$work/exe.raw" | sed -e 's#Z:/#/#g' -e "s#out-exe-#out-native-#g" >"$work/exe.txt"
  tr -d '\r' <"$work/exe.err.raw" | grep -v '^wine-run: ' | sed 's#Z:/#/#g' >"$work/exe.err"
  if cmp -s "$work/native.txt" "$work/exe.txt" && cmp -s "$work/native.err" "$work/exe.err" &&
    [ $native_status -eq $exe_status ]; then
    echo "same for $label (status $native_status):"
    cat "$work/native.txt" "$work/native.err"
  else
    echo "DIFFERENT for $label: native $native_status, oxdist.exe $exe_status"
    diff "$work/native.txt" "$work/exe.txt"
    diff "$work/native.err" "$work/exe.err"
    failed=1
  fi
  if [ -d "$work/out-native-$label" ] || [ -d "$work/out-exe-$label" ]; then
    diff -r "$work/out-native-$label" "$work/out-exe-$label" >/dev/null ||
      { echo "DIFFERENT distributions made for $label"; failed=1; }
  fi
}

for dist in "$sample" "$broken" "$work/prediction" "$work/names" "$work/budget" "$work/grouped" "$work/bom" "$work/utf16" \
  "$work/empty" "$work/controls" "$work/cut"; do
  compare "check-$(basename "$dist")" check "$dist"
  compare "check-strict-$(basename "$dist")" check "$dist" --strict
done
compare check-log check "$work/prediction" --log
compare check-log-controls check "$work/controls" --log
compare check-package-log check "$work/oxbarrow.msi" --log
compare make-refused make "$work/refused" @OUT@ --setup "$setup"
compare make-over-budget make "$short/over-budget" "$short/dist" --setup "$setup"
compare make-masks make "$work/refused-masks" @OUT@ --setup "$setup" --user-owned OXBAROW.INI --user-owned ''
compare make-not-a-program make "$product" @OUT@ --setup "$work/not-a-program.exe"
compare make make "$product" @OUT@ --setup "$setup" --user-owned '*.ini'
# Without --setup both ship the 32-bit build: oxdist.exe the one beside it, the native
# oxdist of a 64-bit tree its build's.
compare make-default make "$product" @OUT@ --user-owned '*.ini'
compare msi msi "$sample" @OUT@ --version 1.0.0
cmp -s "$work/out-native-msi" "$work/out-exe-msi" || { echo "DIFFERENT packages made"; failed=1; }
compare msi-refused msi "$broken" @OUT@ --version 1.0.0
compare check-package check "$work/out-native-msi"
compare help --help
for command in make check sign msi; do compare "command-help-$command" "$command" --help; done
compare unknown-command-help nothing --help
compare option-not-taken check "$sample" --user-owned '*.INI'
# The --ca file as given, named back as given: from the work folder.
cd "$work" || exit 1
for ca in folder.pem empty.pem cut.pem; do compare "ca-$ca" check "$sample" --ca "$ca"; done
exit $failed
