#!/usr/bin/env bash
# Builds the Debian package of TARNOVW from the tree: the program directory under /opt/tarnovw,
# the user-facing programs in /usr/bin, the desktop entry, icon, MIME types, AppStream metadata,
# manual page and copyright file. Runtime dependencies come from the built binaries
# (dpkg-shlibdeps); LibreOffice is recommended, not required.
#
#   scripts/make-deb.sh [OUT_DIR]        # default: build/deb; builds build/ first
#
# Prints the path of the package. A tree with uncommitted changes says so in the version
# ("10.0+412.g80268ac.dirty").
set -euo pipefail
cd "$(dirname "$0")/.."
out_dir=$(realpath -m "${1:-build/deb}")
bin_dir=build/bin

bash scripts/build.sh >/dev/null

upstream=$(sed -n 's/^project(tarnovw VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
version=$upstream
if git rev-parse --git-dir >/dev/null 2>&1; then
  version="$upstream+$(git rev-list --count HEAD).g$(git rev-parse --short=7 HEAD)"
  [ -z "$(git status --porcelain 2>/dev/null)" ] || version="$version.dirty"
fi
arch=$(dpkg --print-architecture)

stage=$(mktemp -d "${TMPDIR:-/tmp}/tnv-deb.XXXXXX")
trap 'rm -rf "$stage"' EXIT
root=$stage/root
opt=$root/opt/tarnovw
install -d "$opt" "$root/usr/bin" "$root/usr/share/applications" "$root/usr/share/mime/packages" \
  "$root/usr/share/metainfo" "$root/usr/share/man/man1" "$root/usr/share/doc/tarnovw" \
  "$root/usr/share/icons/hicolor/scalable/apps" "$root/usr/share/lintian/overrides" "$root/DEBIAN"

# The program directory as the build lays it out; programs and libraries stripped.
cp -a "$bin_dir"/. "$opt"/
elves=()
while IFS= read -r -d '' f; do
  if [ "$(head -c4 "$f" | od -An -c | tr -d ' ')" = '177ELF' ]; then
    strip --strip-unneeded --remove-section=.comment --remove-section=.note "$f"
    elves+=("$f")
    # A library loaded by name (no program interpreter) is no program of its own.
    readelf -lW "$f" | grep -q 'Requesting program interpreter' || chmod 0644 "$f"
  fi
done < <(find "$opt" -type f -print0)
find "$opt" -type d -exec chmod 0755 {} +
find "$opt" -type f -exec chmod go-w {} +

# The programs a user starts by name; they find their program directory through /proc/self/exe.
for p in tarnovw tnvmon testersim tnvdde; do
  [ -x "$opt/$p" ] && ln -s "/opt/tarnovw/$p" "$root/usr/bin/$p"
done

install -m0644 packaging/tarnovw.desktop "$root/usr/share/applications/tarnovw.desktop"
install -m0644 packaging/tarnovw-mime.xml "$root/usr/share/mime/packages/tarnovw.xml"
install -m0644 packaging/de.velmark.tarnovw.metainfo.xml "$root/usr/share/metainfo/"
install -m0644 packaging/tarnovw.svg "$root/usr/share/icons/hicolor/scalable/apps/tarnovw.svg"
install -m0644 packaging/copyright "$root/usr/share/doc/tarnovw/copyright"
install -m0644 packaging/lintian-overrides "$root/usr/share/lintian/overrides/tarnovw"
for page in tarnovw testersim tnvmon tnvdde; do
  gzip -9n <"packaging/$page.1" >"$root/usr/share/man/man1/$page.1.gz"
done
{
  echo "tarnovw ($version) unstable; urgency=medium"
  echo
  echo "  * Package built from the TARNOVW tree."
  echo
  echo " -- VELMARK <service@velmark.example>  $(date -R -d @"${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}")"
} | gzip -9n >"$root/usr/share/doc/tarnovw/changelog.gz"
find "$root/usr" -type d -exec chmod 0755 {} +

# Dependencies of every ELF file, libraries in the program directory resolved there.
mkdir -p "$stage/src/debian"
printf 'Source: tarnovw\n\nPackage: tarnovw\nArchitecture: any\n' >"$stage/src/debian/control"
depends=$(cd "$stage/src" && dpkg-shlibdeps -O --ignore-missing-info -l"$opt" "${elves[@]}" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')

installed_size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
cat >"$root/DEBIAN/control" <<CONTROL
Package: tarnovw
Version: $version
Architecture: $arch
Maintainer: VELMARK <service@velmark.example>
Installed-Size: $installed_size
Depends: $depends
Recommends: libreoffice-writer-nogui | libreoffice-writer, xdg-utils
Section: electronics
Priority: optional
Homepage: https://velmark.example/tarnovw
Description: documentation system for electrical safety tests
 TARNOVW reads the stored measurements out of installation and appliance
 testers (serial and USB-serial ports, export files), checks them against the
 limits of the standards, completes them, and turns them into test reports
 (RTF forms), spreadsheets and data files. A test station runs guided on-line
 appliance tests.
 .
 The program directory is /opt/tarnovw; settings and data live in each
 user's folders. Reading a tester needs membership of the group that owns
 the serial devices (usually "dialout").
CONTROL
(cd "$root" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | sort -z | xargs -0 md5sum) \
  >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

mkdir -p "$out_dir"
deb="$out_dir/tarnovw_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
