#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine.
# Idempotent: when every package is present it only checks and returns.
set -euo pipefail

packages=(
  cmake ninja-build make
  g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  wine64
  fonts-wine xvfb xauth imagemagick
  openssl osslsigncode
  msitools
  googletest
  clang libclang-rt-dev
  locales
)
# The shipped 32-bit program runs in the tests through Wine's 32-bit loader under qemu-user,
# since the kernel here runs no 32-bit Linux code. Debian 12's own qemu-user takes close to a
# minute per process and cannot start children; the one from backports is fast enough.
i386_packages=(wine32:i386)
backports_packages=(qemu-user)

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}
# Wine takes its code pages from the Linux locale, and only from one that exists: the tests
# of Japanese folder names run under ja_JP.UTF-8 (code page 932).
has_japanese_locale() {
  locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'
}

missing=()
for p in "${packages[@]}" "${i386_packages[@]}"; do
  installed "$p" || missing+=("$p")
done
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
backports="$codename-backports"
missing_backports=()
for p in "${backports_packages[@]}"; do
  # Debian 12's own qemu-user (7.x) does not count.
  if ! installed "$p" || dpkg --compare-versions "$(dpkg-query -W -f='${Version}' "$p")" lt 1:8; then
    missing_backports+=("$p")
  fi
done
[ ${#missing[@]} -gt 0 ] || [ ${#missing_backports[@]} -gt 0 ] || ! has_japanese_locale || exit 0

sudo=""
[ "$(id -u)" = 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
generate_locale() {
  has_japanese_locale || $sudo localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
}
if [ ${#missing[@]} -eq 0 ] && [ ${#missing_backports[@]} -eq 0 ]; then
  generate_locale
  exit 0
fi

# The backports suite: a copy of the machine's own Debian entry with another suite, so the
# same mirror (and its keys) serve it.
add_backports() {
  local list=/etc/apt/sources.list.d
  grep -rqsw -- "$backports" /etc/apt/sources.list "$list" && return 0
  if [ -f "$list/debian.sources" ]; then
    # deb822: the stanza whose Suites holds the release itself.
    awk -v release="$codename" -v suite="$backports" '
      BEGIN { RS = ""; ORS = "\n\n" }
      {
        n = split($0, lines, "\n"); hit = 0
        for (i = 1; i <= n; i++)
          if (lines[i] ~ /^Suites:/ && (" " lines[i] " ") ~ (" " release " ")) hit = 1
        if (!hit || done) next
        done = 1; out = ""
        for (i = 1; i <= n; i++) {
          if (lines[i] ~ /^#/) continue
          if (lines[i] ~ /^Suites:/) lines[i] = "Suites: " suite
          out = out lines[i] "\n"
        }
        printf "%s", out
      }' "$list/debian.sources" | $sudo tee "$list/$backports.sources" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    # One-line format: the first "deb" line of the release itself.
    awk -v release="$codename" -v suite="$backports" '
      $1 == "deb" && !done {
        for (i = 2; i <= NF; i++) if ($i == release) { $i = suite; print; done = 1; break }
      }' /etc/apt/sources.list | $sudo tee "$list/$backports.list" >/dev/null
  fi
  if [ ! -s "$list/$backports.sources" ] && [ ! -s "$list/$backports.list" ]; then
    echo "install-deps: found no Debian $codename entry in the apt sources to copy for $backports" >&2
    exit 1
  fi
}

if [ ${#missing_backports[@]} -gt 0 ]; then
  add_backports
fi
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
# Without recommends: qemu-user-binfmt, say, would register handlers with the kernel.
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" "${missing_backports[@]/%//$backports}" >/dev/null
generate_locale
