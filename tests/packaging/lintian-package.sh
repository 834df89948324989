#!/bin/sh
# Builds the Debian package with CPack into a temporary folder and checks it
# with lintian, which must report no errors.
#
#   lintian-package.sh CPACK BUILD_DIR
set -eu
cpack=$1
build=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    exit 1
fi
set -- "$out"/ternvall_*.deb
dpkg-deb --info "$1"
lintian --fail-on error --tag-display-limit 0 "$1"
