#!/usr/bin/env bash
# Builds the installation kit from the program directory:
#   scripts/make-kit.sh [BIN_DIR [KIT_DIR]]        (defaults: build/bin and build/kit)
# The kit holds setup, the forms installer FORMINST.EXE, the agreement LIZENZ.RTF, TARNOVW.001 (every
# program file of BIN_DIR, packed with "-lh5-") and FORMS.001 (the form and Excel templates, which
# the forms installer brings into the program directory). The packer is build/tools/bin/lhapack
# beside BIN_DIR unless LHAPACK names another. Install from the kit with KIT_DIR/setup.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(cd "${1:-$root/build/bin}" && pwd)"
kit="${2:-$root/build/kit}"
lhapack="${LHAPACK:-$bin/../tools/bin/lhapack}"
for f in "$bin/setup" "$bin/FORMINST.EXE" "$lhapack"; do
  [ -x "$f" ] || { echo "make-kit: $f is missing; build it first (ninja -C build setup forminst lhapack)" >&2; exit 1; }
done

rm -rf "$kit"
mkdir -p "$kit"
cd "$bin"
programs=()
forms=()
while IFS= read -r -d '' f; do
  case "${f,,}" in
    setup | forminst.exe) ;;
    *.frm | *.xfr) forms+=("$f") ;;
    *) programs+=("$f") ;;
  esac
done < <(find . -type f -printf '%P\0' | LC_ALL=C sort -z)

"$lhapack" "$kit/TARNOVW.001" "$bin" ${programs[@]+"${programs[@]}"}
"$lhapack" "$kit/FORMS.001" "$bin" ${forms[@]+"${forms[@]}"}
cp "$bin/setup" "$bin/FORMINST.EXE" "$kit/"
cp "$root/src/setup/kit/LIZENZ.RTF" "$kit/"
echo "make-kit: ${#programs[@]} program files and ${#forms[@]} templates in $kit"
