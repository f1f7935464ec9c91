#!/usr/bin/env bash
# Lays out a practice folder: Fitox.ini, Dati/ (databases), Report/ (templates
# and instruction manuals), Stampe/, Sfondi/, Documentazione/. With --demo the
# databases hold the demo content.
# Refuses to touch a folder that already holds a Fitox.ini.
set -euo pipefail
die() { echo "make-practice: $*" >&2; exit 1; }

demo=()
[ "${1:-}" = "--demo" ] && { demo=(--demo); shift; }
[ $# -eq 1 ] || { echo "usage: $0 [--demo] DIR" >&2; exit 2; }

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mkdir -p "$1" || die "cannot create $1"
dir=$(cd "$1" && pwd)
[ -e "$dir/Fitox.ini" ] && die "$dir already holds a practice (Fitox.ini exists)"

"$root/scripts/make-databases.sh" "${demo[@]}" "$dir/Dati"
for sub in Report Stampe Sfondi Documentazione; do
    mkdir -p "$dir/$sub"
    if [ -d "$root/install/$sub" ]; then
        cp -R "$root/install/$sub/." "$dir/$sub/" || die "cannot copy install/$sub"
    fi
done

# The instruction manuals, one per language, from the HTML guides.
"$root/scripts/make-manuals.sh" "$root/install/Documentazione" "$dir/Report" \
    || die "cannot write the instruction manuals"

# Written last, through a temporary name: a practice without Fitox.ini is
# one that was not finished, and the next run makes it again.
cat > "$dir/Fitox.ini.tmp" <<INI
[Install]
DirPrg=$dir
DirData=$dir/Dati
DirReport=$dir/Report
DirStampe=$dir/Stampe
DirSfondi=$dir/Sfondi
Skin=fitonex.ini
Sfondo=sfondo.png
NomeLogo=$dir/Sfondi/splash.png
Server=
FileGdb=DBFitox.gdb
FileGdbRic=DBFxRicette.gdb
DbUser=SYSDBA

[Azienda]
RagSocDitta=Studio di Fitoterapia Demo
RagSocDott=Dott.ssa Laura Bianchi
Indirizzo=Via Roma 12
CAP=40121
Citta=Bologna
Provincia=BO

[BsSkMemo]
Line1=Assumere i rimedi lontano dai pasti.
Line2=In caso di dubbi contattare lo studio.
INI
mv "$dir/Fitox.ini.tmp" "$dir/Fitox.ini"
echo "make-practice: practice ready in $dir"
