#!/usr/bin/env bash
# Starts a private CUPS scheduler for the printing tests: its own configuration, spool and socket in
# DIR, one queue "TNV_Test" (the default) whose backend writes every job to DIR/out/printed.pdf.
# Prints "CUPS_SERVER=<socket> PID=<pid>" and exits 0, or exits 1 when no scheduler can run here.
set -euo pipefail
dir=${1:?usage: private_cups.sh DIR}
command -v cupsd >/dev/null 2>&1 || [ -x /usr/sbin/cupsd ] || exit 1
command -v lpadmin >/dev/null 2>&1 || exit 1
[ "$(id -u)" -eq 0 ] || exit 1   # the scheduler keeps its files as root
mkdir -p "$dir"/etc "$dir"/spool/tmp "$dir"/cache "$dir"/state "$dir"/log "$dir"/out "$dir"/bin/backend
chmod 755 "$dir"; chmod 777 "$dir"/out
for x in /usr/lib/cups/*; do n=$(basename "$x"); [ "$n" = backend ] || ln -sfn "$x" "$dir/bin/$n"; done
cat > "$dir/bin/backend/tnvfile" <<'BACKEND'
#!/bin/sh
# Writes each job into the file its device URI names.
if [ $# -eq 0 ]; then echo 'direct tnvfile "Unknown" "TARNOVW test file"'; exit 0; fi
out="${DEVICE_URI#tnvfile:}"
if [ -n "$6" ]; then cat "$6" > "$out.tmp"; else cat > "$out.tmp"; fi && mv "$out.tmp" "$out"
BACKEND
chmod 700 "$dir/bin/backend/tnvfile"
cat > "$dir/etc/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
WebInterface No
Browsing No
<Location />
  Order allow,deny
  Allow all
</Location>
CONF
cat > "$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerBin $dir/bin
DataDir /usr/share/cups
CONF
/usr/sbin/cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" >/dev/null 2>&1 &
pid=$!
export CUPS_SERVER="$dir/cups.sock"
for _ in $(seq 1 50); do [ -S "$CUPS_SERVER" ] && break; sleep 0.1; done
if ! lpadmin -p TNV_Test -v "tnvfile:$dir/out/printed.pdf" -m raw -E >/dev/null 2>&1 || ! lpadmin -d TNV_Test; then
  kill "$pid" 2>/dev/null || true
  exit 1
fi
echo "CUPS_SERVER=$CUPS_SERVER PID=$pid"
