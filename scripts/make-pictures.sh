#!/usr/bin/env bash
# Draws the demo practice's pictures with ImageMagick and the DejaVu fonts:
#   install/Sfondi/sfondo.png  background behind the windows (1600 x 1000)
#   install/Sfondi/splash.png  splash picture (711 x 466)
# Usage: scripts/make-pictures.sh [OUTDIR]   (default: install/Sfondi)
set -euo pipefail
die() { echo "make-pictures: $*" >&2; exit 1; }

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:-$root/install/Sfondi}
command -v convert >/dev/null || die "ImageMagick (convert) is not installed"
fonts=/usr/share/fonts/truetype/dejavu
serif_bold=$fonts/DejaVuSerif-Bold.ttf
sans=$fonts/DejaVuSans.ttf
sans_oblique=$fonts/DejaVuSans-Oblique.ttf
for f in "$serif_bold" "$sans" "$sans_oblique"; do
    [ -f "$f" ] || die "font $f missing (package fonts-dejavu-core / fonts-dejavu-extra)"
done
mkdir -p "$out"

# The house greens.
dark='#69874B'
mid='#A9C191'
light='#B8CCA4'

# One leaf as ImageMagick draw primitives, appended to the array named ARRAY:
# a pointed blade along -y from the origin and its midrib,
# placed at X,Y and rotated by ANGLE degrees.
# leaf ARRAY X Y LENGTH HALFWIDTH ANGLE FILL RIB
leaf() {
    local -n into=$1
    local x=$2 y=$3 len=$4 w=$5 angle=$6 fill=$7 rib=$8
    local q1=$((len / 4)) q3=$((len * 3 / 4))
    into+=(-draw "translate $x,$y rotate $angle fill $fill stroke none
path 'M 0,0 C $w,-$q1 $w,-$q3 0,-$len C -$w,-$q3 -$w,-$q1 0,0 Z'")
    into+=(-draw "translate $x,$y rotate $angle fill none stroke $rib
stroke-width $((len / 110 + 1)) line 0,0 0,-$((len - len / 8))")
}

# --- background: a pale green wash, darker to the right, with a few large,
# faint leaves in two corners
leaves=()
leaf leaves 1450 980 520 130 -28 'rgba(105,135,75,0.10)' 'rgba(105,135,75,0.10)'
leaf leaves 1560 900 380 95 -62 'rgba(105,135,75,0.08)' 'rgba(105,135,75,0.08)'
leaf leaves 1300 1010 300 80 8 'rgba(169,193,145,0.22)' 'rgba(105,135,75,0.10)'
leaf leaves 120 -10 420 105 160 'rgba(105,135,75,0.07)' 'rgba(105,135,75,0.10)'
leaf leaves 40 60 300 75 118 'rgba(169,193,145,0.20)' 'rgba(105,135,75,0.08)'
leaf leaves 820 1040 260 70 -12 'rgba(105,135,75,0.05)' 'rgba(105,135,75,0.07)'

convert -size 1000x1600 gradient:'#F6F9F2'-'#DDE8D2' -rotate -90 \
    "${leaves[@]}" \
    -strip -depth 8 -define png:compression-level=9 "$out/sfondo.png"

# --- splash: dark-to-mid green, a leaf sprig, the name and the subtitle
sprig=()
leaf sprig 140 330 190 52 -38 "$mid" "$dark"
leaf sprig 140 330 230 60 2 "$light" "$dark"
leaf sprig 140 330 170 46 40 "$mid" "$dark"

convert -size 466x711 gradient:"$dark"-'#8FAA73' -rotate -90 \
    -fill 'rgba(255,255,255,0.06)' -stroke none -draw "circle 140,250 140,20" \
    -fill none -stroke "$light" -strokewidth 5 -draw "path 'M 140,420 Q 150,380 140,330'" \
    "${sprig[@]}" \
    -fill none -stroke 'rgba(255,255,255,0.55)' -strokewidth 2 -draw "line 282,262 642,262" \
    -stroke none -fill white -font "$serif_bold" -pointsize 84 \
    -annotate +274+230 'Fitonex' \
    -fill 'rgba(255,255,255,0.92)' -font "$sans" -pointsize 19 \
    -annotate +282+298 'Fitoterapia · prescrizioni per patologia' \
    -fill 'rgba(255,255,255,0.70)' -font "$sans_oblique" -pointsize 15 \
    -annotate +282+330 'Rimedi naturali, frasi e schede paziente' \
    -strip -depth 8 -define png:compression-level=9 "$out/splash.png"

ls -l "$out/sfondo.png" "$out/splash.png"
