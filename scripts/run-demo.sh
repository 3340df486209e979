#!/usr/bin/env bash
# The main job: installs what is missing, builds, and fills the shipped demo data file into the
# shipped report template (batch form fill, as an administrator's script would run it). Arguments
# replace the demo: scripts/run-demo.sh DATAFILE FORM.frm
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
bin="$PWD/build/bin"
# The demo works on copies in build/demo/, so the shipped files stay as they are.
work="$PWD/build/demo"
mkdir -p "$work"
if [ $# -ge 2 ]; then
  data="$1"
  form="$2"
else
  cp "$bin/Luxator_Lager.pm" "$bin/LX5_Geraeteliste.frm" "$work/"
  data="$work/Luxator_Lager.pm"
  form="$work/LX5_Geraeteliste.frm"
fi
# A private settings folder for the demo unless the caller has one of their own.
export XDG_CONFIG_HOME="${XDG_CONFIG_HOME:-$work/config}"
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
