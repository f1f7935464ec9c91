#!/usr/bin/env bash
# Writes the instruction manuals istruzioni_ita.pdf, istruzioni_eng.pdf,
# istruzioni_fra.pdf, istruzioni_spa.pdf and istruzioni_ola.pdf from the HTML
# guides (DOCDIR/ITA/sommario.htm ...) with the word processor, headless.
#   scripts/make-manuals.sh DOCDIR OUTDIR
set -euo pipefail
die() { echo "make-manuals: $*" >&2; exit 1; }

[ $# -eq 2 ] || { echo "usage: $0 DOCDIR OUTDIR" >&2; exit 2; }
docs=$(cd "$1" && pwd) || die "no guides in $1"
mkdir -p "$2" || die "cannot create $2"
out=$(cd "$2" && pwd)
soffice=$(command -v soffice) || die "LibreOffice (soffice) is missing: run scripts/setup.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each guide under the manual's name, so one run converts all five; the
# guides hold no pictures or links to other files.
names=()
for tag in ITA ENG FRA SPA OLA; do
    name="istruzioni_${tag,,}"
    cp "$docs/$tag/sommario.htm" "$work/$name.htm" || die "no guide $docs/$tag/sommario.htm"
    names+=("$work/$name.htm")
done
# Read as a text document (not a web page), which lays the guide out on A4
# pages from the first one.
"$soffice" --headless "-env:UserInstallation=file://$work/profile" \
    --infilter="HTML (StarWriter)" --convert-to pdf:writer_pdf_Export \
    --outdir "$work" "${names[@]}" >/dev/null 2>&1 \
    || die "the word processor could not write the manuals"
for tag in ita eng fra spa ola; do
    [ -s "$work/istruzioni_$tag.pdf" ] || die "istruzioni_$tag.pdf was not written"
    mv "$work/istruzioni_$tag.pdf" "$out/istruzioni_$tag.pdf"
done
