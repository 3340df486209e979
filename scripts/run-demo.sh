#!/usr/bin/env bash
# The main job: installs what is missing, builds, and fills the shipped demo data file into the
# shipped report template (batch form fill, as an administrator's script would run it): the
# KALORIN C installation test into the DIN VDE 0100-600 report. With LibreOffice installed the
# report is also written as PDF beside it. Arguments replace the demo:
# scripts/run-demo.sh DATAFILE FORM.frm
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
bin="$PWD/build/bin"
data="${1:-$bin/Kalorin_C_Verwaltung.pt}"
form="${2:-$bin/0100_Pruefprotokoll.frm}"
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
if command -v soffice >/dev/null 2>&1; then
  pdf="${report%.*}.pdf"
  if soffice --headless --convert-to pdf --outdir "$(dirname "$report")" "$report" >/dev/null 2>&1 && [ -f "$pdf" ]; then
    echo "run-demo: PDF written to $pdf"
  else
    echo "run-demo: LibreOffice could not write the PDF" >&2
  fi
fi
