#!/bin/bash
# Runs two builds of tarnovw side by side on the same batch jobs and compares every output byte for
# byte: the report, the result file "~auto.001" and the settings files the job leaves. Used to show
# that a faster build writes exactly what the earlier one wrote.
#
#   bash bench/compare_outputs.sh REFERENCE/bin/tarnovw build/bin/tarnovw [RECORDS]
#
# The jobs: every demo data file with every shipped form (refused combinations included: their
# result files and messages must agree too), and data files of RECORDS records (default 3000) made
# by cycling the records of each demo file with fresh identifiers.
set -u
ref=$(realpath "$1") new=$(realpath "$2") records=${3:-3000}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tnv_compare_XXXXXX")
trap 'rm -rf "$work"' EXIT

# n records cycled from a demo file, each with its own identifier in field 27.
python3 - "$here/demodata" "$work/data" "$records" <<'EOF'
import os, sys
demo, out, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
os.makedirs(out, exist_ok=True)
for name in sorted(os.listdir(demo)):
    if name.endswith('.md'):
        continue
    raw = open(os.path.join(demo, name), 'rb').read()
    open(os.path.join(out, name), 'wb').write(raw)
    lines = [l for l in raw.replace(b'\r\n', b'\n').split(b'\n') if l]
    body = [lines[0]]
    for i in range(n):
        rec = lines[1 + i % (len(lines) - 1)]
        tokens = rec.split(b'\0')
        tokens = [t for t in tokens if not t.startswith(b'27,')]
        tokens.insert(0, b'27,WZ-%06d' % i)
        body.append(b'\0'.join(tokens))
    base, ext = os.path.splitext(name)
    open(os.path.join(out, '%s_%d%s' % (base, n, ext)), 'wb').write(b'\r\n'.join(body) + b'\r\n')
EOF

run() {  # run PROGRAM SIDE DATA FORM: one batch job in a private world, at the same path for both sides
  local program=$1 side=$2 data=$3 form=$4
  local name="$(basename "$data")-$(basename "$form" .frm)" dir="$work/run"
  rm -rf "$dir"
  mkdir -p "$dir/home" "$dir/tmp" "$dir/config/tarnovw" "$dir/job" "$work/$side"
  cp "$data" "$form" "$dir/job/"
  (cd "$dir/job" && HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/tmp" TMPDIR="$dir/tmp" \
     TARNOVW_UI=headless TARNOVW_ANSWERS= timeout 600 "$program" -a "$(basename "$data")" "$(basename "$form")" \
     > "$dir/stdout" 2>&1; echo "exit $?" >> "$dir/stdout")
  rm -f "$dir/job/$(basename "$data")" "$dir/job/$(basename "$form")"
  # The dump log carries times and process numbers; the rest must agree.
  find "$dir/config" -name '*.log' -delete
  mv "$dir" "$work/$side/$name"
}

failed=0 jobs=0
for data in "$work"/data/*; do
  for form in "$here"/templates/*.frm; do
    run "$ref" ref "$data" "$form"
    run "$new" new "$data" "$form"
    jobs=$((jobs + 1))
  done
done
if ! diff -r "$work/ref" "$work/new" > "$work/diff.txt"; then
  failed=1
  head -50 "$work/diff.txt"
fi
echo "$jobs jobs compared: $( [ $failed = 0 ] && echo 'all outputs identical' || echo 'OUTPUTS DIFFER')"
find "$work/new" -iname '*.rtf' -printf '%s %p\n' | sed "s|$work/||" | sort -k2 | head -40
exit $failed
