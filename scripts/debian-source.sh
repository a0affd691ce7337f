#!/usr/bin/env bash
# debian-source.sh PACKAGE DEST: unpacks the Debian source package PACKAGE
# (of this machine's Debian suite) into DEST with `apt-get source`, and
# prints the folder it made. When apt knows no source packages yet, a
# deb-src entry for the same mirror and suite is added first, beside the
# machine's own list (deb822 .sources or one-line sources.list alike).
set -euo pipefail
package=$1
dest=$2
mkdir -p "$dest"

existing=$(find "$dest" -mindepth 1 -maxdepth 1 -type d -name "${package}-*" | sort | tail -1)
if [ -n "$existing" ]; then
  echo "$existing"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if ! apt-get source --print-uris -qq "$package" >/dev/null 2>&1; then
  . /etc/os-release
  suite=${VERSION_CODENAME:?no Debian suite in /etc/os-release}
  mirror=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    mirror=$(awk '/^URIs:/ && $2 ~ /debian\/?$/ {print $2; exit}' "$f")
    [ -n "$mirror" ] && break
  done
  if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
    mirror=$(awk '$1 == "deb" && $0 !~ /security/ {for (i = 2; i <= NF; i++) if ($i ~ /^(https?|file):/) {print $i; exit}}' /etc/apt/sources.list)
  fi
  mirror=${mirror:-http://deb.debian.org/debian}
  echo "Adding the source packages of $suite from $mirror" >&2
  $SUDO tee /etc/apt/sources.list.d/vesk-debian-src.sources >/dev/null <<SOURCES
Types: deb-src
URIs: $mirror
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  $SUDO apt-get update -qq >&2
fi

# dpkg-source (dpkg-dev) unpacks and patches the sources.
(cd "$dest" && apt-get source -qq "$package") >&2
find "$dest" -mindepth 1 -maxdepth 1 -type d -name "${package}-*" | sort | tail -1
