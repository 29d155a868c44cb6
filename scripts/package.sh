#!/usr/bin/env bash
# Builds the Debian package build/package/ovicraft_<version>_<arch>.deb from a release build
# installed into a staging root, with the texts of packaging/debian/, then has lintian check
# it (any error fails the script).
# Install it with: sudo apt-get install ./build/package/ovicraft_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/deps.sh

readonly MAINTAINER="Quillfern <ovicraft@quillfern.com>"
readonly PACKAGE=ovicraft
readonly TEXTS=packaging/debian
# The tree the package is made from: the release build, or (for the test script, so that
# nothing is compiled twice) the CI build, which build.sh compiles with the same Debian flags.
preset=${OVICRAFT_PACKAGE_PRESET:-release}
tree=build/$preset

# fill TEMPLATE NAME=VALUE...: the template's text with every @NAME@ replaced by its value.
fill() {
  local template=$1 text
  text=$(<"$template")
  shift
  for pair in "$@"; do text=${text//"@${pair%%=*}@"/"${pair#*=}"}; done
  if [[ $text =~ @[A-Z_]+@ ]]; then
    echo "package.sh: ${BASH_REMATCH[0]} of $template is not filled" >&2
    return 1
  fi
  printf '%s\n' "$text"
}

bash scripts/build.sh "$preset"

# The staging root sits where dpkg-shlibdeps expects a package's files.
out=build/package
stage=$out/debian/$PACKAGE
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$tree/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb=$out/${PACKAGE}_${version}_${arch}.deb
[[ -n "$version" ]] || { echo "package.sh: no project version in $tree/CMakeCache.txt" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$stage"
DESTDIR="$PWD/$stage" cmake --install "$tree" --prefix /usr >/dev/null

# The command line and, in the package's own folder, the window program it starts.
readonly programs=("usr/bin/$PACKAGE" "usr/lib/$PACKAGE/$PACKAGE-window")
for program in "${programs[@]}"; do
  strip --strip-unneeded --remove-section=.comment --remove-section=.note "$stage/$program"
done
if [[ -f "$stage/usr/share/man/man1/$PACKAGE.1" ]]; then
  gzip -9n "$stage/usr/share/man/man1/$PACKAGE.1"
fi

# The copyright and changelog carry the date of the last commit, so that one source gives
# one package. The team packages its own source: a native package, whose changelog is
# changelog.gz.
if stamp=$(git log -1 --format=%ct 2>/dev/null) && [[ -n "$stamp" ]]; then :; else stamp=$(date +%s); fi
doc=$stage/usr/share/doc/$PACKAGE
mkdir -p "$doc"
fill "$TEXTS/copyright.in" MAINTAINER="$MAINTAINER" YEAR="$(date -u -d "@$stamp" +%Y)" >"$doc/copyright"
fill "$TEXTS/changelog.in" PACKAGE="$PACKAGE" VERSION="$version" MAINTAINER="$MAINTAINER" \
  DATE="$(LC_ALL=C date -u -R -d "@$stamp")" | gzip -9n >"$doc/changelog.gz"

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
fill "$TEXTS/control.in" PACKAGE="$PACKAGE" VERSION="$version" ARCH="$arch" MAINTAINER="$MAINTAINER" \
  INSTALLED_SIZE="$installed_size" DEPENDS="$depends" >"$stage/DEBIAN/control"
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
