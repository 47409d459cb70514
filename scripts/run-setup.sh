#!/usr/bin/env bash
# Main job: installs what is missing, builds, and starts SETUP.EXE of the sample distribution.
# With a display the setup window is yours to use; without one it runs on a private Xvfb and
# a screenshot of the window is saved (its path is printed).
set -euo pipefail
. "$(dirname "$0")/prepare.sh"
dist="$build/dist"
setup="$dist/SETUP.EXE"
[ -f "$setup" ] || setup="$build/SETUP.EXE"
ox_init_prefix
if [ -n "${DISPLAY:-}" ]; then
  ox_ensure_wineserver
  exec "$OX_WINE64" "$setup" "$@"
fi
export OX_SCREEN=${OX_SCREEN:-1024x768x24}
"$OX_WINESERVER" -k </dev/null >/dev/null 2>&1 || true  # Wine's desktop then takes this display's size
ox_ensure_display "$build/xvfb-main"
ox_ensure_wineserver
"$OX_WINE64" "$setup" "$@" </dev/null >/dev/null 2>&1 &
pid=$!
sleep "${OX_SHOT_DELAY:-6}"
shot="$build/setup-window.png"
import -display "$DISPLAY" -window root "$shot"
echo "The setup window is running on the private display $DISPLAY (no screen here)."
echo "Screenshot: $shot"
kill "$pid" 2>/dev/null || true
ox_stop "$build/xvfb-main"
