# Shared by the Wine test and the Wine benchmark (sourced, not run): finds
# Wine, makes a private prefix and links a COM port name to a device.
#
#   wine_find            sets WINE and WINESERVER; false when Wine is missing
#   wine_prefix DIR      a fresh prefix in DIR (exported as WINEPREFIX), its
#                        wineserver kept running until wine_stop
#   wine_link_port N DEV dosdevices/comN -> DEV
#   wine_stop            ends this prefix's wineserver (nobody else's)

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
  # No Mono or Gecko installer prompts: a console program needs neither.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
  mkdir -p "$WINEPREFIX"
  "$WINESERVER" -p  # persistent: one server for every command of the run
  "$WINE" wineboot -i >/dev/null 2>&1 || true
  [ -f "$WINEPREFIX/system.reg" ]
}

wine_link_port() {
  ln -sfn "$2" "$WINEPREFIX/dosdevices/com$1"
}

wine_stop() {
  [ -n "${WINEPREFIX:-}" ] && [ -n "${WINESERVER:-}" ] && "$WINESERVER" -k 2>/dev/null || true
}
