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
  ./usr/share/bash-completion/completions/vesk; do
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
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
if ! grep -q 'libqt6core6' <<<"$depends"; then
  echo "the dependencies were not computed from the programs"
  status=1
fi
exit $status
