# Shared shell functions: the 64-bit Wine loader, a private prefix, a private X display.
# Sourced by the build, the test runner and the main-job script; defines functions only.

OX_WINE_DIR=/usr/lib/wine
OX_WINE64="$OX_WINE_DIR/wine64"
OX_WINESERVER="$OX_WINE_DIR/wineserver64"
[ -x "$OX_WINESERVER" ] || OX_WINESERVER="$OX_WINE_DIR/wineserver"

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# ox_use_prefix DIR: every later Wine call in this shell uses DIR as its prefix.
ox_use_prefix() {
  export WINEPREFIX="$1"
}

# ox_init_prefix: makes the prefix once (about 12 s); a stamp file marks it done.
ox_init_prefix() {
  [ -f "$WINEPREFIX/.ox-ready" ] && return 0
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    [ -f "$WINEPREFIX/.ox-ready" ] && exit 0
    "$OX_WINE64" wineboot -i </dev/null >/dev/null 2>&1 || true
    # Debian's Wine does not find its own fonts (MS Sans Serif, Tahoma ...) unless they lie
    # in the prefix's Fonts folder; without them every face falls back to DejaVu Sans.
    ln -sf /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    # No window manager under Xvfb: let Wine draw captions and frames itself.
    "$OX_WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
    "$OX_WINESERVER" -k </dev/null >/dev/null 2>&1 || true
    "$OX_WINESERVER" -w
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
# program with no handles brings them up.
ox_ensure_wineserver() {
  if "$OX_WINESERVER" -p </dev/null >/dev/null 2>&1; then
    "$OX_WINE64" cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
  fi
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
