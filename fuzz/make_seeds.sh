#!/usr/bin/env bash
# Writes the binary seed files of the fuzz targets into the folder given (one subfolder
# per target). Text seeds are committed under fuzz/corpus/.
set -euo pipefail
out=$1
mkdir -p "$out/dds"

# Little-endian 32-bit value as raw bytes.
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }

# dds FILE FOURCC WIDTH HEIGHT LINEARSIZE DATABYTES [LEVELS]: magic, the 124-byte header
# (size, flags, height, width, linear size, mip count when LEVELS is given, pixel format with
# its code) and patterned data.
dds() {
  local file=$1 fourcc=$2 width=$3 height=$4 linear=$5 bytes=$6 levels=${7:-}
  {
    printf 'DDS '
    le32 124; le32 $((${levels:-0} ? 0xA1007 : 0x81007)); le32 "$height"; le32 "$width"; le32 "$linear"
    le32 0; le32 "${levels:-0}"    # depth, mip-map count
    head -c 44 /dev/zero           # reserved words
    le32 32; le32 4; printf '%s' "$fourcc"
    head -c 40 /dev/zero           # rest of the pixel format, capabilities, reserved
    head -c "$bytes" /dev/zero | tr '\0' '\125'
  } > "$out/dds/$file"
}

dds dxt1-1x1.dds DXT1 1 1 8 8
dds dxt1-5x3.dds DXT1 5 3 16 16
dds dxt3-8x8.dds DXT3 8 8 64 64
dds dxt5-16x4.dds DXT5 16 4 64 64
dds dxt5-mips.dds DXT5 8 8 64 96     # stored mip levels after level 0, not counted
dds dxt1-chain.dds DXT1 8 8 32 56 4  # a counted chain down to 1 x 1
dds dxt1-short.dds DXT1 8 8 32 16    # data shorter than the header says
dds rgba.dds 'RGBA' 4 4 64 64        # uncompressed: rejected

# Replays: header ("OVUR", version 2, a checksum the fuzz target seals, 3.0 minutes, the tick
# count), the state hashes, then the control runs.
mkdir -p "$out/replay"
replay() { # replay FILE TICKS HASHES CONTROLS (hashes and controls as printf escapes)
  { printf 'OVUR'; le32 2; le32 0; le32 0; printf '\x00\x00\x00\x00\x00\x00\x08\x40'; le32 "$2"; le32 0
    printf "$3$4"; } > "$out/replay/$1"
}
hash='\x11\x22\x33\x44\x55\x66\x77\x88'
replay empty.ovureplay 0 "$hash" ''
# 40 ticks of blue throttle, then 60 more with the red car steering left.
replay two-runs.ovureplay 100 "$hash$hash" '\x28\x01\x7f\x3c\x10\x81'
# 130 ticks (a two-byte length) with every field set, jump and upright, both throttles, a
# ball command.
replay all-fields.ovureplay 200 "$hash$hash$hash$hash" \
  '\x82\x01\x3f\x7f\x81\x01\x40\xc0\x18\x1e\x04\x06\x14\x09\x00\x7f\x14\x20\x08'

# Network messages: a Hello (protocol 1, 3.0 minutes), an Input with two ticks of controls
# and a hash of tick 60, an Again.
mkdir -p "$out/net"
printf '\x01OVUN\x01\x00\x11\x22\x33\x44\x55\x66\x77\x88\x00\x00\x00\x00\x00\x00\x08\x40' > "$out/net/hello"
{ printf '\x02'; le32 6; le32 4; printf '\xfe'; le32 60; printf '\x11\x22\x33\x44\x55\x66\x77\x88'; le32 3
  printf '\x02\x7f\x81\x05\x00\x00\x1a'; } > "$out/net/input"
{ printf '\x03'; le32 2; } > "$out/net/again"
