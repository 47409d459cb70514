#!/usr/bin/env bash
# Draws res/setup.ico, the program's icon: the small network of the side picture, cyan nodes
# and teal links on a navy tile. Run by hand after a change (needs ImageMagick's convert);
# the build uses the committed file.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# draw SIZE NODES LINKS: nodes as "x,y" in a 100 x 100 square, links as "a-b" index pairs.
# Drawn eight times larger and scaled down, so lines and circles are smoothed.
draw() {
  local size=$1 nodes=($2) links=($3)
  local k=8 big=$(($1 * 8))
  local pad=$((big / 8)) span=$((big - 2 * (big / 8)))
  local radius=$((big / 14)) hub=$((big / 10)) line=$((big / 28))
  [ "$size" -le 16 ] && { radius=$((big / 10)); hub=$((big / 8)); line=$((big / 16)); }
  [ "$line" -lt "$k" ] && line=$k
  local xs=() ys=() ops=() n
  for n in "${nodes[@]}"; do
    xs+=($((pad + span * ${n%,*} / 100)))
    ys+=($((pad + span * ${n#*,} / 100)))
  done
  local l a b
  for l in "${links[@]}"; do
    a=${l%-*}; b=${l#*-}
    ops+=(-draw "line ${xs[a]},${ys[a]} ${xs[b]},${ys[b]}")
  done
  local nodeOps=() i r
  for i in "${!xs[@]}"; do
    r=$radius; [ "$i" -eq 0 ] && r=$hub
    nodeOps+=(-draw "circle ${xs[i]},${ys[i]} $((xs[i] + r)),${ys[i]}")
  done
  local corner=$((big / 6))
  convert -size "${big}x${big}" gradient:"rgb(0,40,110)-rgb(0,0,40)" \
    \( -size "${big}x${big}" xc:black -fill white -draw "roundrectangle 0,0 $((big - 1)),$((big - 1)) $corner,$corner" \) \
    -alpha off -compose copy_opacity -composite \
    -compose over -stroke 'rgb(0,140,160)' -strokewidth "$line" -fill none "${ops[@]}" \
    -stroke 'rgb(0,255,255)' -strokewidth "$line" -fill 'rgb(0,60,90)' "${nodeOps[@]}" \
    -filter Lanczos -resize "${size}x${size}" "PNG32:$work/$size.png"
}

# The hub (index 0) is the node the others meet at; fewer nodes where pixels are few.
small_nodes="52,50 12,30 30,88 88,14 90,80"
small_links="0-1 0-2 0-3 0-4 1-3"
large_nodes="52,48 8,50 30,14 34,84 74,10 82,72 96,38 60,96"
large_links="1-2 1-3 2-0 3-0 0-4 0-5 4-6 5-6 3-7 5-7 2-4"
draw 16 "$small_nodes" "$small_links"
draw 24 "$small_nodes" "$small_links"
draw 32 "$large_nodes" "$large_links"
draw 48 "$large_nodes" "$large_links"
convert "$work/16.png" "$work/24.png" "$work/32.png" "$work/48.png" "$here/setup.ico"
echo "wrote $here/setup.ico"
