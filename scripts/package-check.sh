#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh, which fails on any lintian error, from the
# tree OVICRAFT_PACKAGE_PRESET names, release by default) and checks it: the package holds
# every file an installed Ovicraft needs and nothing that runs at install time, and the program
# unpacked from it into a temporary root runs --version, scan, compile and inspect on the
# sample breed with the resources it was installed with. (The desktop entry and the AppStream
# metadata are validated once, by the Packaging tests of the build tree.)
# Ends with "package checks: N passed, M failed"; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/package.sh

readonly APP_ID=com.quillfern.ovicraft
arch=$(dpkg --print-architecture)
tree=build/${OVICRAFT_PACKAGE_PRESET:-release}
# cached NAME: a value the build tree's cache holds (a list with its items apart); the script
# stops when it is not there, rather than expect nothing of it.
cached() {
  local value
  value=$(sed -n "s/^$1:[A-Z]*=//p" "$tree/CMakeCache.txt" | tr ';' ' ')
  [[ -n $value ]] || { echo "package-check.sh: no $1 in $tree/CMakeCache.txt" >&2; exit 1; }
  echo "$value"
}
version=$(cached CMAKE_PROJECT_VERSION)
genomes=$(cached OVICRAFT_BUILT_IN_GENOMES)
icon_sizes=$(cached OVICRAFT_ICON_SIZES)
deb=build/package/ovicraft_${version}_${arch}.deb
sample=$PWD/$tree/sample-breed

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
dpkg-deb -x "$deb" "$root"
dpkg-deb -c "$deb" | awk '{print $1, $2, $6}' | sed 's| \./| /|' >"$work/contents"
# A home of its own: the program may write its settings and logs there.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME"
ovicraft=$root/usr/bin/ovicraft
window=$root/usr/lib/ovicraft/ovicraft-window

passed=0
failed=0
# check NAME COMMAND...: runs one check, its output shown only when it fails.
check() {
  local name=$1
  shift
  if "$@" >"$work/output" 2>&1; then
    passed=$((passed + 1))
    echo "ok      $name"
  else
    failed=$((failed + 1))
    echo "FAILED  $name"
    sed 's/^/        /' "$work/output"
  fi
}

expected_files() {
  echo /usr/bin/ovicraft
  echo /usr/lib/ovicraft/ovicraft-window
  for genome in $genomes; do echo "/usr/share/ovicraft/resources/genomes/$genome.gen"; done
  echo "/usr/share/applications/$APP_ID.desktop"
  echo "/usr/share/icons/hicolor/scalable/apps/$APP_ID.svg"
  for size in $icon_sizes; do echo "/usr/share/icons/hicolor/${size}x$size/apps/$APP_ID.png"; done
  echo "/usr/share/metainfo/$APP_ID.metainfo.xml"
  echo /usr/share/man/man1/ovicraft.1.gz
  echo /usr/share/bash-completion/completions/ovicraft
  echo /usr/share/doc/ovicraft/copyright
  echo /usr/share/doc/ovicraft/changelog.gz
}

holds_every_file() {
  local missing=0 path
  while read -r path; do
    if ! grep -q -x -F -- "-rw-r--r-- root/root $path" "$work/contents" &&
      ! { [[ $path == /usr/bin/* || $path == /usr/lib/ovicraft/* ]] &&
        grep -q -x -F -- "-rwxr-xr-x root/root $path" "$work/contents"; }; then
      echo "missing, or not root's with the usual mode: $path"
      missing=1
    fi
  done < <(expected_files)
  return $missing
}

# Only files and folders: no links, devices or set-id bits, every folder 0755.
holds_only_plain_files() {
  ! grep -v -E '^(-rw-r--r--|-rwxr-xr-x|drwxr-xr-x) root/root ' "$work/contents"
}

# dpkg refuses a file another package owns; with no maintainer scripts and no conffiles,
# nothing else is written at install time.
runs_nothing_at_install() {
  local files
  files=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
  echo "control files: $files"
  [[ $files == "control md5sums " ]]
}

depends_on_its_libraries() {
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  local names
  names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
  for library in libc6 libstdc++6 libgtk-3-0 libwebkit2gtk-4.0-37 libsoup2.4-1 libsodium23 libbrotli1; do
    grep -q -x -F "$library" <<<"$names" || { echo "no $library"; return 1; }
  done
}

# Free software under the GPL, version 3 or later, said alike by the package and its metadata.
declares_gpl3_or_later() {
  grep -x -F 'License: GPL-3+' "$root/usr/share/doc/ovicraft/copyright" &&
    grep -F '<project_license>GPL-3.0-or-later</project_license>' "$root/usr/share/metainfo/$APP_ID.metainfo.xml" &&
    cmp -s LICENSE /usr/share/common-licenses/GPL-3
}

# Commands print what they saw, for the report of a failing check.
stripped() { ! readelf -S "$ovicraft" "$window" | grep -F -e .symtab -e .debug_; }

# The command line never loads the window's libraries: the loader lists all it loads.
loads_no_window_library() {
  local out
  out=$(LD_DEBUG=libs "$ovicraft" --version 2>&1) || return 1
  grep -c 'calling init' <<<"$out"
  ! grep -E 'lib(gtk-3|gdk-3|webkit2gtk|javascriptcoregtk|soup-2)' <<<"$out"
}

# Without its window part the command line says so in one line, and its commands still work.
works_without_its_window() {
  local copy=$work/without-window out
  cp -a "$root" "$copy"
  rm "$copy/usr/lib/ovicraft/ovicraft-window"
  if out=$("$copy/usr/bin/ovicraft" 2>&1); then echo "started without a window: $out"; return 1; fi
  echo "$out"
  [[ $out == "ovicraft: the window is not installed (no $copy/usr/lib/ovicraft/ovicraft-window); "* ]] &&
    prints 0z "$copy/usr/bin/ovicraft" scan "$sample"
}

# Runs COMMAND..., prints its output, and succeeds when the command does and its output
# holds TEXT.
prints() {
  local text=$1 out
  shift
  out=$("$@") || return 1
  echo "$out"
  grep -q -F -- "$text" <<<"$out"
}

shows_version() { prints "$version" "$ovicraft" --version; }

scans_sample() { prints 0z "$ovicraft" scan "$sample"; }

compiles_sample() {
  "$ovicraft" compile "$sample" --name "Sample Norn" --genome cfe -o "$work/egg/Sample_Norn.agents" &&
    [[ -s "$work/egg/Sample_Norn.agents" ]]
}

inspects_egg() { prints EGGS "$ovicraft" inspect "$work/egg/Sample_Norn.agents"; }

# The program takes its resources from beside itself whenever that folder exists, not from
# the build tree it was made in: without the installed cfe genome the same compile fails.
reads_installed_resources() {
  local copy=$work/without-genome
  cp -a "$root" "$copy"
  rm "$copy/usr/share/ovicraft/resources/genomes/cfe.gen"
  [[ -f $tree/resources/genomes/cfe.gen ]] || { echo "the build tree has no cfe genome to fall back on"; return 1; }
  local out
  if out=$("$copy/usr/bin/ovicraft" compile "$sample" --name "Sample Norn" --genome cfe -o "$work/other.agents" 2>&1); then
    echo "compiled without the installed genome: the program read another resource folder"
    return 1
  fi
  echo "$out"
  grep -q -F 'genomes/cfe.gen' <<<"$out" && [[ ! -e "$work/other.agents" ]]
}

mkdir -p "$work/egg"
check "package holds every installed file" holds_every_file
check "package holds only plain files and folders" holds_only_plain_files
check "package runs nothing at install" runs_nothing_at_install
check "package declares the GPL, version 3 or later" declares_gpl3_or_later
check "package depends on the program's libraries" depends_on_its_libraries
check "installed program is stripped" stripped
check "installed program shows its version" shows_version
check "installed command line loads no window library" loads_no_window_library
check "installed command line works without its window" works_without_its_window
check "installed program scans the sample breed" scans_sample
check "installed program compiles the sample breed" compiles_sample
check "installed program inspects the egg" inspects_egg
check "installed program reads its installed resources" reads_installed_resources

echo "package checks: $passed passed, $failed failed"
((failed == 0))
