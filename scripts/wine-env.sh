# Shared shell functions: the Wine loaders, a private prefix, a private X display.
# Sourced by the build, the test runner and the main-job script; defines functions only.

OX_WINE_DIR=/usr/lib/wine
OX_WINE64="$OX_WINE_DIR/wine64"
OX_WINESERVER="$OX_WINE_DIR/wineserver64"
[ -x "$OX_WINESERVER" ] || OX_WINESERVER="$OX_WINE_DIR/wineserver"

OX_WINE32=""  # set by ox_use_loaders when 32-bit programs can run here
OX_QEMU_I386=$(command -v qemu-i386 || true)

export WINEDEBUG=-all
# No Mono or Gecko prompts; and no desktop-menu builder, which Wine starts for every
# shortcut written under the desktop or Start menu and which holds those files open while
# it reads them (a removal right after would then fail now and then). The one test that
# reads its desktop entries asks for it with OX_MENU_BUILDER=on: a Wine program takes this
# variable from the Linux environment it was started in, not from its parent's Windows one.
if [ "${OX_MENU_BUILDER:-}" = on ]; then
  export WINEDLLOVERRIDES="mscoree,mshtml="
else
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
fi

# ox_use_prefix DIR: every later Wine call in this shell uses DIR as its prefix.
ox_use_prefix() {
  export WINEPREFIX="$1"
}

# ox_wine32_available: true when 32-bit Windows programs can run here: Wine's 32-bit loader
# and a qemu-user of version 8 or later (Debian 12's own 7.2 takes close to a minute per
# process and cannot start child processes).
ox_wine32_available() {
  [ -n "$OX_QEMU_I386" ] && [ -f "$OX_WINE_DIR/wine" ] || return 1
  local major
  major=$("$OX_QEMU_I386" --version | sed -n '1s/.* version \([0-9]*\)\..*/\1/p')
  [ "${major:-0}" -ge 8 ]
}

# ox_use_loaders DIR: when qemu-user and Wine's 32-bit loader are installed, makes DIR a
# private copy of Wine's loader folder (DIR/lib/wine, beside links to Wine's libraries, laid
# out like /usr) and points OX_WINE64 and OX_WINE32 at it. The kernel here runs no 32-bit
# code, and Wine starts every 32-bit process, the children of other processes too, as
# "<folder of the running loader>/wine-preloader <32-bit loader> args": the copy's
# wine-preloader hands that to qemu. So "$OX_WINE64" prog.exe runs a 32-bit program too.
# Without both packages it leaves the 64-bit loader alone.
ox_use_loaders() {
  local dir="$1" lib="$1/lib/wine"
  ox_wine32_available || return 0
  local preloader="#!/bin/sh
# Runs Wine's 32-bit loader under qemu: this machine runs no 32-bit Linux code itself.
WINELOADERNOEXEC=1 exec $OX_QEMU_I386 \"\$@\""
  _ox_loaders_current() {
    cmp -s "$OX_WINE_DIR/wine" "$lib/wine" && cmp -s "$OX_WINE_DIR/wine64" "$lib/wine64" &&
      [ "$(cat "$lib/wine-preloader" 2>/dev/null)" = "$preloader" ]
  }
  if ! _ox_loaders_current; then
    mkdir -p "$dir"
    (
      flock 9
      _ox_loaders_current && exit 0
      rm -rf "$dir/lib" "$dir/share"
      mkdir -p "$lib" "$dir/share"
      # Copies, not links: Wine takes the folder of the loader's real path as its own.
      cp "$OX_WINE_DIR/wine" "$OX_WINE_DIR/wine64" "$lib/"
      ln -s "$OX_WINESERVER" "$lib/wineserver"
      local arch
      for arch in x86_64-linux-gnu i386-linux-gnu; do
        mkdir -p "$dir/lib/$arch"
        ln -s "/usr/lib/$arch/wine" "$dir/lib/$arch/wine"
      done
      ln -s /usr/share/wine "$dir/share/wine"
      printf '%s\n' "$preloader" >"$lib/wine-preloader"
      chmod +x "$lib/wine-preloader"
    ) 9>"$dir.lock"
  fi
  OX_WINE64="$lib/wine64"
  OX_WINE32="$lib/wine"
}

# The user's folders that Wine links to the Linux home folder when it makes a prefix (or
# first needs one that is missing): anything written there would land in the home of whoever
# runs the tests or the setup.
OX_USER_FOLDERS="Desktop Documents Downloads Music Pictures Videos"

# _ox_user_folders_real: true when no user of the prefix has one of those folders as a link
# or lacks it. (Public's folders are Wine's own plain folders.)
_ox_user_folders_real() {
  local profile name
  for profile in "$WINEPREFIX"/drive_c/users/*/; do
    [ -d "$profile" ] && [ "$profile" != "$WINEPREFIX/drive_c/users/Public/" ] || continue
    for name in $OX_USER_FOLDERS; do
      [ -d "$profile$name" ] && [ ! -L "$profile$name" ] || return 1
    done
  done
}

# _ox_make_user_folders_real: puts a plain folder of the prefix in place of each such link
# (the link goes, never what it points at). Wine leaves a folder that exists alone, updates
# of the prefix included.
_ox_make_user_folders_real() {
  local profile name
  for profile in "$WINEPREFIX"/drive_c/users/*/; do
    [ -d "$profile" ] && [ "$profile" != "$WINEPREFIX/drive_c/users/Public/" ] || continue
    for name in $OX_USER_FOLDERS; do
      [ -L "$profile$name" ] && rm -f "$profile$name"
      mkdir -p "$profile$name"
    done
  done
}

# ox_init_prefix: makes the prefix once (about 20 s); a stamp file marks it done. With the
# 32-bit loader in use, a prefix made before it was installed gets its syswow64 filled. The
# user's folders are made plain folders of the prefix, in a prefix made earlier too.
ox_init_prefix() {
  _ox_prefix_ready() {
    [ -f "$WINEPREFIX/.ox-ready" ] &&
      { [ -z "$OX_WINE32" ] || [ -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]; } &&
      _ox_user_folders_real
  }
  _ox_prefix_ready && return 0
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    _ox_prefix_ready && exit 0
    booted=""
    if [ ! -f "$WINEPREFIX/.ox-ready" ]; then
      "$OX_WINE64" wineboot -i </dev/null >/dev/null 2>&1 || true
      # Debian's Wine does not find its own fonts (MS Sans Serif, Tahoma ...) unless they lie
      # in the prefix's Fonts folder; without them every face falls back to DejaVu Sans.
      ln -sf /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
      # No window manager under Xvfb: let Wine draw captions and frames itself.
      "$OX_WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
      booted=yes
    elif [ -n "$OX_WINE32" ] && [ ! -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]; then
      # Wine updates a prefix only when its stamp differs from Wine's own.
      rm -f "$WINEPREFIX/.update-timestamp"
      "$OX_WINE64" wineboot -u </dev/null >/dev/null 2>&1 || true
      booted=yes
    fi
    _ox_make_user_folders_real
    if [ -n "$booted" ]; then
      "$OX_WINESERVER" -k </dev/null >/dev/null 2>&1 || true
      "$OX_WINESERVER" -w
    fi
    touch "$WINEPREFIX/.ox-ready"
  ) 9>"$WINEPREFIX.lock"
}

# ox_ensure_display STATE_DIR: keeps DISPLAY if set, else starts (or reuses) a private Xvfb
# whose display number and pid live in STATE_DIR.
ox_ensure_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  local dir="$1"
  mkdir -p "$dir"
  exec 8>"$dir/xvfb.lock"
  flock 8
  if [ -f "$dir/xvfb.pid" ] && kill -0 "$(cat "$dir/xvfb.pid")" 2>/dev/null && [ -s "$dir/xvfb.display" ]; then
    :
  else
    rm -f "$dir/xvfb.display"
    setsid Xvfb -displayfd 7 -screen 0 "${OX_SCREEN:-1024x768x24}" -nolisten tcp \
      7>"$dir/xvfb.display" </dev/null >/dev/null 2>&1 &
    echo $! >"$dir/xvfb.pid"
    local i
    for i in $(seq 1 100); do [ -s "$dir/xvfb.display" ] && break; sleep 0.1; done
  fi
  export DISPLAY=":$(head -n1 "$dir/xvfb.display")"
  flock -u 8
  exec 8>&-
}

# ox_ensure_wineserver: a persistent server makes each program start in ~0.1 s. A fresh
# server starts the prefix's services with the standard handles of the first program, and
# they would keep a caller's pipe open (CTest and Ninja wait for it to close), so a first
# program with no handles brings them up. The lock keeps a second caller (CTest starts two
# tests at once) from sending its program in while the services are still coming up.
ox_ensure_wineserver() {
  (
    flock 9
    # The server and the services live on: they must not hold the lock.
    if "$OX_WINESERVER" -p </dev/null >/dev/null 2>&1 9>&-; then
      "$OX_WINE64" cmd /c exit 0 </dev/null >/dev/null 2>&1 9>&- || true
    fi
  ) 9>"$WINEPREFIX.lock"
}

# ox_stop STATE_DIR: ends the prefix's server and the private Xvfb, if any.
ox_stop() {
  local dir="$1"
  "$OX_WINESERVER" -k </dev/null >/dev/null 2>&1 || true
  if [ -f "$dir/xvfb.pid" ]; then
    kill "$(cat "$dir/xvfb.pid")" 2>/dev/null || true
    rm -f "$dir/xvfb.pid" "$dir/xvfb.display"
  fi
}
