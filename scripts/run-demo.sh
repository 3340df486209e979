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
# The demo works on copies in build/demo/, so the shipped files stay as they are.
work="$PWD/build/demo"
mkdir -p "$work"
if [ $# -ge 2 ]; then
  data="$1"
  form="$2"
else
  cp "$bin/Kalorin_C_Verwaltung.pt" "$bin/0100_Pruefprotokoll.frm" "$work/"
  data="$work/Kalorin_C_Verwaltung.pt"
  form="$work/0100_Pruefprotokoll.frm"
fi
# A private settings folder for the demo unless the caller has one of their own; it gets a data
# folder (remembered as the folder of data files, so no first-start question comes) and the company
# header lines of an example company for the report's head.
if [ -z "${XDG_CONFIG_HOME:-}" ]; then
  export XDG_CONFIG_HOME="$work/config"
  keys="$XDG_CONFIG_HOME/tarnovw/HKCU.keys"
  if [ ! -f "$keys" ]; then
    mkdir -p "$(dirname "$keys")"
    printf '[Software\\TNV_TNV\\TARNOVW]\n1 "datapath" "%s"\n1 "lfn_PP" "%s/"\n1 "Firma0" "Elektro M\\xfcller GmbH"\n1 "Firma1" "Hauptstra\\xdfe 12, 83022 Rosenheim"\n1 "Firma2" "Telefon 08031 4711-0"\n' \
      "$work" "$work" > "$keys"
  fi
fi
report="${form%.*}.RTF"
echo "run-demo: filling $data into $form"
status=0
TARNOVW_UI=headless "$bin/tarnovw" -a "$data" "$form" || status=$?
if [ -f "$(dirname "$data")/~auto.001" ]; then
  echo "run-demo: result file says: $(head -n1 "$(dirname "$data")/~auto.001" | tr -d '\r')"
fi
if [ "$status" -ne 0 ]; then
  echo "run-demo: the job failed (exit code $status)" >&2
  exit "$status"
fi
if [ -f "$report" ]; then
  echo "run-demo: report written to $report"
else
  echo "run-demo: no report was written" >&2
  exit 1
fi
if command -v soffice >/dev/null 2>&1; then
  pdf="${report%.*}.pdf"
  if HOME="$work" soffice --headless --convert-to pdf --outdir "$(dirname "$report")" "$report" >/dev/null 2>&1 &&
    [ -f "$pdf" ]; then
    echo "run-demo: PDF written to $pdf"
  else
    echo "run-demo: LibreOffice could not write the PDF" >&2
  fi
fi
