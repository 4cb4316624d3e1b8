#!/usr/bin/env bash
# Writes the seed corpora in fuzz/corpus/ (kept in the repository; rerun only to change them).
# Needs ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$0")/corpus"
mkdir -p bmp_decoder jpeg_to_screen cover_geometry picture_list
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

src="$tmp/src.ppm"
convert -size 7x5 gradient:red-blue "$src"

# BMP: every depth and header the reader takes, bottom-up and top-down.
convert "$src" -type palette -colors 2 BMP3:bmp_decoder/depth1.bmp
convert "$src" -type palette -colors 16 BMP3:bmp_decoder/depth4.bmp
convert "$src" -type palette BMP3:bmp_decoder/depth8.bmp
convert "$src" BMP3:bmp_decoder/depth24.bmp
convert "$src" -define bmp:subtype=RGB565 BMP:bmp_decoder/depth16-565.bmp
convert "$src" -alpha on BMP:bmp_decoder/depth32-v5.bmp
convert "$src" BMP2:bmp_decoder/os2-core.bmp
# Top-down: the same 24-bit file with the height negated.
python3 - bmp_decoder/depth24.bmp bmp_decoder/topdown24.bmp <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], 'rb').read())
h = struct.unpack_from('<i', data, 22)[0]
struct.pack_into('<i', data, 22, -h)
open(sys.argv[2], 'wb').write(data)
PY

# JPEG, behind the 5-byte prefix: monitor width, height (little-endian) and pixel layout.
jpeg_seed() # name, layout, monitor w, monitor h, convert options...
{
    local name=$1 layout=$2 w=$3 h=$4
    shift 4
    convert -size 24x16 gradient:yellow-navy "$@" "$tmp/seed.jpg"
    python3 -c 'import struct,sys; sys.stdout.buffer.write(struct.pack("<HHB", *map(int, sys.argv[1:])))' \
        "$w" "$h" "$layout" >"jpeg_to_screen/$name"
    cat "$tmp/seed.jpg" >>"jpeg_to_screen/$name"
}
jpeg_seed baseline-420 0 12 8 -sampling-factor 2x2 -quality 80
jpeg_seed baseline-444-msb 1 40 30 -sampling-factor 1x1
jpeg_seed progressive-565 2 5 9 -interlace JPEG
jpeg_seed grey-packed24 3 24 16 -colorspace Gray
jpeg_seed cmyk-deep 4 3 3 -colorspace CMYK
jpeg_seed restart-markers 0 7 7 -define jpeg:restart-interval=1

# Photos with an Exif orientation (APP1 right after SOI), in both byte orders, and one whose
# directory is cut short.
exif_seed() # name, source seed, orientation, byte order (II or MM), bytes to keep of the segment
{
    python3 - "jpeg_to_screen/$2" "jpeg_to_screen/$1" "$3" "$4" "$5" <<'PY'
import struct, sys
src, dst, value, order, keep = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], int(sys.argv[5])
e = '<' if order == 'II' else '>'
tiff = order.encode() + struct.pack(e + 'HI', 42, 8) + struct.pack(e + 'H', 1)
tiff += struct.pack(e + 'HHIHH', 0x0112, 3, 1, value, 0) + struct.pack(e + 'I', 0)
segment = (b'Exif\0\0' + tiff)[:keep]
data = open(src, 'rb').read()
prefix, jpeg = data[:5], data[5:]
app1 = b'\xff\xe1' + struct.pack('>H', len(segment) + 2) + segment
open(dst, 'wb').write(prefix + jpeg[:2] + app1 + jpeg[2:])
PY
}
exif_seed exif-6-intel baseline-420 6 II 100
exif_seed exif-3-motorola baseline-444-msb 3 MM 100
exif_seed exif-8-progressive progressive-565 8 II 100
exif_seed exif-5-cut baseline-420 5 MM 20

# Geometry: picture width, height, monitor width, height as 32-bit little-endian integers.
geometry_seed() # name w h W H
{
    python3 -c 'import struct,sys; sys.stdout.buffer.write(struct.pack("<iiii", *map(int, sys.argv[1:])))' \
        "${@:2}" >"cover_geometry/$1"
}
geometry_seed wide-on-43 1920 1080 1024 768
geometry_seed tall-on-wide 600 4000 2560 1080
geometry_seed one-pixel 1 1 3840 2160
geometry_seed line-on-square 60000 1 100 100
geometry_seed zero-monitor 640 480 0 0
geometry_seed negative -5 10 10 -5
geometry_seed largest 1000000 100 2147483647 2147483647

# Trees: a flags byte (1 = subfolders, 2 = JPEGs), then 4-byte steps (kind, where, what, extra).
tree_seed() # name bytes...
{
    local name=$1
    shift
    printf "$(printf '\\x%02x' "$@")" >"picture_list/$name"
}
tree_seed flat 3   1 0 0 0  1 0 1 2  1 0 2 1  1 0 5 0  1 0 3 4
tree_seed nested-loop 3   0 0 1 5  0 1 0 5  1 2 0 0  2 2 3 1  3 1 0 5  1 1 1 2
tree_seed odd-entries 3   6 0 0 0  7 0 1 0  5 0 3 0  4 0 0 1  0 0 4 5  1 1 6 2
tree_seed unreadable 1   0 0 0 5  1 1 1 2  8 1 0 1  1 0 2 2
