#!/usr/bin/env bash
# The main job: installs what is missing, builds, and fills the shipped demo data file into the
# shipped report template (batch form fill, as an administrator's script would run it). Arguments
# replace the demo: scripts/run-demo.sh DATAFILE FORM.frm
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
bin="$PWD/build/bin"
data="${1:-$bin/demo-kalorin-c.pp}"
form="${2:-$bin/Pruefprotokoll-Installation.frm}"
if [ ! -f "$data" ] || [ ! -f "$form" ]; then
  echo "run-demo: no demo data or template in this build; starting the program instead"
  exec "$bin/tarnovw"
fi
report="${form%.*}.RTF"
echo "run-demo: filling $data into $form"
TARNOVW_UI=headless "$bin/tarnovw" -a "$data" "$form"
if [ -f "$(dirname "$data")/~auto.001" ]; then
  echo "run-demo: result file says: $(head -n1 "$(dirname "$data")/~auto.001" | tr -d '\r')"
fi
if [ -f "$report" ]; then
  echo "run-demo: report written to $report"
else
  echo "run-demo: no report was written" >&2
  exit 1
fi
