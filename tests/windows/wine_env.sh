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
