#!/usr/bin/env bash
# Builds the Debian package from a configured and built build folder into a
# scratch folder and checks that it holds the programs and their data and
# that its dependencies were computed.
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >cpack.log 2>&1 ||
  { cat cpack.log; exit 1; }
deb=$(ls "$scratch"/*.deb)
dpkg-deb --contents "$deb" >contents.txt
status=0
for path in ./usr/bin/vesk ./usr/bin/vesk-sim \
  ./usr/share/vesk-configurator/zelvo_devs.xml ./usr/share/vesk-configurator/MBrep.fr3 \
  ./usr/share/applications/vesk-configurator.desktop \
  ./usr/share/icons/hicolor/64x64/apps/vesk-configurator.png \
  ./usr/share/mime/packages/vesk-configurator.xml \
  ./usr/share/man/man1/vesk.1 ./usr/share/man/man1/vesk-sim.1 \
  ./usr/share/bash-completion/completions/vesk \
  ./usr/share/vesk-configurator/guide/index.html ./usr/share/vesk-configurator/guide/guide.css \
  ./usr/share/vesk-configurator/guide/messages.html \
  ./usr/share/vesk-configurator/guide/command-line.html \
  ./usr/share/vesk-configurator/guide/pictures/device-page.png; do
  if ! awk '{print $6}' contents.txt | grep -qx -- "$path"; then
    echo "missing from the package: $path"
    status=1
  fi
done
if [ -x "$build/vesk-configurator" ]; then
  for path in ./usr/bin/vesk-configurator ./usr/share/man/man1/vesk-configurator.1; do
    if ! awk '{print $6}' contents.txt | grep -qx -- "$path"; then
      echo "missing from the package: $path"
      status=1
    fi
  done
fi
# The desktop entry opens the three file types the MIME file declares, the
# file passed as its one argument.
dpkg-deb -x "$deb" unpacked
desktop=unpacked/usr/share/applications/vesk-configurator.desktop
mime=unpacked/usr/share/mime/packages/vesk-configurator.xml
grep -qx 'Exec=vesk-configurator %f' "$desktop" || { echo "the desktop entry does not pass the file"; status=1; }
types=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' ' ')
for extension in kr5 ke5 kf5; do
  type=$(grep -B4 "pattern=\"\*\.$extension\"" "$mime" | sed -n 's/.*mime-type type="\([^"]*\)".*/\1/p')
  if [ -z "$type" ]; then
    echo "the MIME file declares no type for .$extension"
    status=1
  elif ! grep -qw -- "$type" <<<"$types"; then
    echo "the desktop entry does not open $type (.$extension)"
    status=1
  fi
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
if ! grep -q 'libqt6core6' <<<"$depends"; then
  echo "the dependencies were not computed from the programs"
  status=1
fi
exit $status
