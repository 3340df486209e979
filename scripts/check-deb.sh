#!/usr/bin/env bash
# Builds the Debian package and checks it as a user would meet it: lintian without errors, valid
# desktop entry and AppStream metadata, then installs it with apt, runs the main job from the
# installed program as a user other than root with a fresh home (nothing below /opt/tarnovw is
# opened for writing), checks the file manager's association, and removes the package again,
# leaving no file behind. Needs root (it installs the package); the test command runs it in CI.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "check-deb: needs root (it installs the package)"; exit 1; }

fail() { echo "check-deb: FAILED: $*" >&2; exit 1; }
deb=$(bash scripts/make-deb.sh)
echo "check-deb: built $deb"

# Errors fail the check; warnings and notes are shown (lintian also notes that it runs as root).
lintian_rc=0
lintian --fail-on error --tag-display-limit 0 "$deb" || lintian_rc=$?
[ "$lintian_rc" -eq 0 ] || fail "lintian"
desktop-file-validate packaging/tarnovw.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic packaging/de.velmark.tarnovw.metainfo.xml || fail "appstreamcli validate"

dpkg-query -W tarnovw >/dev/null 2>&1 && apt-get remove -y -qq tarnovw >/dev/null
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "$(realpath "$deb")" >/dev/null || fail "apt-get install"
mapfile -t owned < <(dpkg -L tarnovw | sort)

user=tnvcheck
home=$(mktemp -d /tmp/tnvcheck-home.XXXXXX)
cleanup() {
  userdel "$user" >/dev/null 2>&1 || true
  rm -rf "$home"
}
trap cleanup EXIT
id "$user" >/dev/null 2>&1 || useradd -M -d "$home" -s /bin/sh "$user"
chown "$user:" "$home"
as_user() {
  runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 TARNOVW_UI=headless \
    XDG_RUNTIME_DIR="$home/run" TMPDIR="$home/tmp" "$@"
}
as_user mkdir -p "$home/run" "$home/tmp" "$home/work"
chmod 0700 "$home/run"

version=$(as_user tarnovw --version) || fail "tarnovw --version"
echo "check-deb: $version"
as_user tarnovw --help | grep -q '^Usage: tarnovw' || fail "tarnovw --help"

demo=$(find /opt/tarnovw -name Kalorin_C_Verwaltung.pt | head -n1)
form=/opt/tarnovw/0100_Pruefprotokoll.frm
[ -n "$demo" ] && [ -f "$form" ] || fail "demo file or form missing below /opt/tarnovw"

# A report beside the form in the read-only program directory is refused with the system's text.
refused=$(cd "$home/work" && as_user tarnovw -a "$demo" "$form" 2>&1 || true)
grep -q "kann nicht geschrieben werden" <<<"$refused" || fail "the read-only report path was not refused: $refused"

# The same job on copies in the user's folder writes the report; nothing below /opt is written.
cp "$demo" "$form" "$home/work/"
chown -R "$user:" "$home/work"
trace=$home/strace.log
(cd "$home/work" && as_user strace -f -qq -o "$trace" \
  -e trace=open,openat,creat,mkdir,mkdirat,rename,renameat,renameat2,unlink,unlinkat,truncate,link,symlink \
  tarnovw -a "$home/work/$(basename "$demo")" "$home/work/0100_Pruefprotokoll.frm") 2>&1 || true
[ -s "$home/work/0100_Pruefprotokoll.RTF" ] || fail "the main job wrote no report"
grep -q '^OK' "$home/work/~auto.001" || fail "the main job's result file does not say OK"
grep -q '"/opt/tarnovw/VT100STR."' "$trace" || fail "the trace did not see the program read its directory"
writes=$(grep '/opt/tarnovw' "$trace" |
  grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|creat\(|mkdir|rename|unlink|truncate|link\(|symlink' || true)
[ -z "$writes" ] || fail "wrote below /opt/tarnovw: $writes"

# The file manager opens data files with the program (asked as a GNOME desktop asks, through the
# shared MIME database); a PostScript file named "*.ps" stays PostScript.
printf 'VDE0101,4.01\r\n' >"$home/work/anlage.pt"
printf 'VDE0701\r\n' >"$home/work/werkstatt.ps"
printf '%%!PS-Adobe-3.0\n' >"$home/work/brief.ps"
chown "$user:" "$home"/work/*
for pair in anlage.pt:application/x-tarnovw-data werkstatt.ps:application/x-tarnovw-data \
  brief.ps:application/postscript; do
  type=$(as_user XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$home/work/${pair%%:*}")
  [ "$type" = "${pair#*:}" ] || fail "${pair%%:*} is $type, not ${pair#*:}"
done
default=$(as_user xdg-mime query default application/x-tarnovw-data)
[ "$default" = tarnovw.desktop ] || fail "the default application of data files is '$default'"
man -w tarnovw >/dev/null || fail "no manual page"

apt-get remove -y -qq tarnovw >/dev/null || fail "apt-get remove"
left=()
for f in "${owned[@]}"; do
  [ "$f" = / ] || [ ! -e "$f" ] || [ -d "$f" ] || left+=("$f")
done
[ ${#left[@]} -eq 0 ] || fail "left behind: ${left[*]}"
[ ! -e /opt/tarnovw ] || fail "left behind: $(find /opt/tarnovw | head)"
echo "check-deb: passed (lintian, desktop entry, AppStream, install, main job as $user, MIME default, removal)"
