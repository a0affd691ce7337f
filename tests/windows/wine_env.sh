# Shared by the Wine test and the Wine benchmark (sourced, not run): finds
# Wine, makes a private prefix and links a COM port name to a device.
#
#   wine_find            sets WINE and WINESERVER; false when Wine is missing
#   wine_prefix DIR      a fresh prefix in DIR (exported as WINEPREFIX), its
#                        wineserver kept running until wine_stop
#   wine_link_port N DEV dosdevices/comN -> DEV
#   wine_stop            ends this prefix's wineserver (nobody else's)
#   wine_only_port N     no serial port in the prefix but COM N
#   wine_sans_font       a sans face with Cyrillic as the prefix's system font
#   xvfb_start/xvfb_stop a virtual screen of its own (DISPLAY)
# and, for the tests:
#   fail TEXT            prints "FAIL: TEXT" and counts it in $failures
#   seconds_since T      seconds since T (a `date +%s.%N`)
#   finish_checks TEXT   exits 1 when a check failed, else prints TEXT

wine_find() {
  WINE=$(command -v wine64 || command -v wine || true)
  [ -z "$WINE" ] && [ -x /usr/lib/wine/wine64 ] && WINE=/usr/lib/wine/wine64
  WINESERVER=$(command -v wineserver || true)
  [ -z "$WINESERVER" ] && [ -x /usr/lib/wine/wineserver64 ] && WINESERVER=/usr/lib/wine/wineserver64
  [ -n "$WINE" ] && [ -n "$WINESERVER" ]
}

wine_prefix() {
  export WINEPREFIX=$1
  export WINEDEBUG=-all
  # No Mono or Gecko installer prompts (a console program needs neither)
  # and no menu entries in the home folder.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export WINEARCH=win64
  mkdir -p "$WINEPREFIX"
  # Persistent: one server for every command of the run.
  "$WINESERVER" -p >/dev/null 2>&1
  "$WINE" wineboot -i >/dev/null 2>&1 || true
  [ -d "$WINEPREFIX/drive_c/windows/system32" ]  # the registry reaches the disk later
}

wine_link_port() {
  ln -sfn "$2" "$WINEPREFIX/dosdevices/com$1"
}

wine_stop() {
  [ -n "${WINEPREFIX:-}" ] && [ -n "${WINESERVER:-}" ] && "$WINESERVER" -k >/dev/null 2>&1 || true
}

# wine_only_port N: the prefix lists no serial port but COM N (linked
# later): the ports Wine found on this machine (/dev/ttyS*) are unlinked, so
# that the automatic port choice takes the simulator's.
wine_only_port() {
  local link
  for link in "$WINEPREFIX"/dosdevices/com*; do
    [ -L "$link" ] && [ "$(basename "$link")" != "com$1" ] && rm -f "$link"
  done
  "$WINE" reg delete 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /va /f >/dev/null 2>&1 || true
}

# wine_sans_font: the prefix gets a sans face with Cyrillic (DejaVu Sans,
# fonts-dejavu-core) as its system font: Wine's own Tahoma is not installed
# here, and its dialog font would fall back to a serif face for Cyrillic.
wine_sans_font() {
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" face
  mkdir -p "$fonts"
  for face in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
    [ -f "/usr/share/fonts/truetype/dejavu/$face" ] && cp "/usr/share/fonts/truetype/dejavu/$face" "$fonts/"
  done
  for face in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI"; do
    "$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d "DejaVu Sans" /f >/dev/null 2>&1
  done
}

# xvfb_start: a virtual screen of its own (DISPLAY exported) for Wine's
# windows; xvfb_stop ends it.
xvfb_pid=
xvfb_start() {
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
      [ -e "/tmp/.X11-unix/X$n" ] && { export DISPLAY=":$n"; return 0; }
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.05
    done
    kill "$xvfb_pid" 2>/dev/null
    xvfb_pid=
  done
  return 1
}

xvfb_stop() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  xvfb_pid=
}

fail() {
  echo "FAIL: $*"
  failures=$((${failures:-0} + 1))
}

seconds_since() { echo "$(date +%s.%N) - $1" | bc; }

finish_checks() {
  if [ "${failures:-0}" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "$1"
}
