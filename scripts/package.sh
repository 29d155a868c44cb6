#!/usr/bin/env bash
# Builds the Debian package build/package/ovicraft_<version>_<arch>.deb from a release build
# installed into a staging root, then has lintian check it (any error fails the script).
# Install it with: sudo apt-get install ./build/package/ovicraft_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/deps.sh

readonly MAINTAINER="Quillfern <ovicraft@quillfern.com>"
readonly PACKAGE=ovicraft

# Debian's build flags with all its hardening (stack protector, fortified functions, full
# RELRO) on top of the preset's optimisation; the staging root sits where dpkg-shlibdeps
# expects a package's files.
out=build/package
stage=$out/debian/$PACKAGE
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cmake --preset release \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build/release

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/release/CMakeCache.txt)
arch=$(dpkg --print-architecture)
deb=$out/${PACKAGE}_${version}_${arch}.deb
[[ -n "$version" ]] || { echo "package.sh: no project version in build/release/CMakeCache.txt" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$stage"
DESTDIR="$PWD/$stage" cmake --install build/release --prefix /usr >/dev/null

# The command line and, in the package's own folder, the window program it starts.
readonly programs=("usr/bin/$PACKAGE" "usr/lib/$PACKAGE/$PACKAGE-window")
for program in "${programs[@]}"; do
  strip --strip-unneeded --remove-section=.comment --remove-section=.note "$stage/$program"
done
if [[ -f "$stage/usr/share/man/man1/$PACKAGE.1" ]]; then
  gzip -9n "$stage/usr/share/man/man1/$PACKAGE.1"
fi

# The copyright and changelog carry the date of the last commit, so that one source gives
# one package.
if stamp=$(git log -1 --format=%ct 2>/dev/null) && [[ -n "$stamp" ]]; then :; else stamp=$(date +%s); fi
doc=$stage/usr/share/doc/$PACKAGE
mkdir -p "$doc"
cat >"$doc/copyright" <<EOF
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Ovicraft
Upstream-Contact: $MAINTAINER

Files: *
Copyright: $(date -u -d "@$stamp" +%Y) Quillfern
License: GPL-3+
 This program is free software: you can redistribute it and/or modify it under the
 terms of the GNU General Public License as published by the Free Software Foundation,
 either version 3 of the License, or (at your option) any later version.
 .
 This program is distributed in the hope that it will be useful, but WITHOUT ANY
 WARRANTY; without even the implied warranty of MERCHANTABILITY or FITNESS FOR A
 PARTICULAR PURPOSE. See the GNU General Public License for more details.
 .
 On Debian systems, the complete text of the GNU General Public License version 3
 can be found in "/usr/share/common-licenses/GPL-3".
EOF
# The team packages its own source: a native package, whose changelog is changelog.gz.
cat <<EOF | gzip -9n >"$doc/changelog.gz"
$PACKAGE ($version) unstable; urgency=medium

  * Release $version.

 -- $MAINTAINER  $(LC_ALL=C date -u -R -d "@$stamp")
EOF

# Every file 0644 and folder 0755 whatever the umask, the one program 0755; dpkg-deb makes
# root their owner.
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
for program in "${programs[@]}"; do chmod 0755 "$stage/$program"; done

# The run-time libraries as Debian names them, read from the program's own dynamic links
# (dpkg-shlibdeps knows a package's folder by its DEBIAN folder).
mkdir -p "$stage/DEBIAN"
cat >"$out/debian/control" <<EOF
Source: $PACKAGE

Package: $PACKAGE
Architecture: any
EOF
depends=$(cd "$out" && dpkg-shlibdeps -O "${programs[@]/#/-edebian/$PACKAGE/}" | sed -n 's/^shlibs:Depends=//p')
[[ -n "$depends" ]] || { echo "package.sh: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

# No maintainer scripts and no conffiles: installing writes the listed files and nothing
# else, and dpkg refuses any file another package owns.
installed_size=$(du -k -s --apparent-size --exclude=DEBIAN "$stage" | cut -f1)
cat >"$stage/DEBIAN/control" <<EOF
Package: $PACKAGE
Version: $version
Architecture: $arch
Maintainer: $MAINTAINER
Installed-Size: $installed_size
Depends: $depends
Section: graphics
Priority: optional
Description: egg agent maker for Creatures 3 breeds
 Ovicraft turns a Creatures 3 breed project folder (C16 body-part sprites,
 ATT body-data files and a genome) into one .agents egg agent that players
 install. It retargets the genome to the chosen breed slot and genus, renders
 the male and female egg glyphs as C16 sprites and writes the PRAY file whose
 EGGS block names them, with every file attached.
 .
 It is both a desktop window (GTK with a WebKitGTK view) and a command line:
 ovicraft inspect, scan, compile, genome, glyph and sprite.
EOF
(cd "$stage" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "Built $deb"

# lintian's verdict: errors fail the build. What it still says, and why it stays:
#   W uses-dpkg-database-directly: the window's update check reads dpkg's file lists
#     (/var/lib/dpkg/info/*.list) to refuse replacing a program the package manager owns;
#     asking dpkg-query would mean starting a process from the window for one lookup.
#   I spelling-error-in-binary: words inside the compressed table of the page's assets.
lintian --fail-on error --display-info "$deb"
