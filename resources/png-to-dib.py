#!/usr/bin/env python3
"""Turns an 8-bit RGBA PNG into a packed DIB that the program draws as it is.

    png-to-dib.py IN.png OUT.dib

The output is a BITMAPINFOHEADER (top-down, 32 bits, BI_RGB; biSizeImage the
pixels' size) followed by the pixels in premultiplied BGRA, the format
AlphaBlend takes with AC_SRC_ALPHA, compressed in the LZNT1 format that the
system expands with RtlDecompressBuffer (no codec, no COM). Each colour is
premultiplied as (c * a + 127) // 255 (rounded to nearest), the values the
system's imaging component gives for its 32bppPBGRA format, so the picture
on screen is the one the PNG decodes to. Only the standard library is used
(zlib for the PNG's image data), so the build needs nothing beyond python3.
"""
import struct
import sys
import zlib


def fail(message):
    sys.exit(f"png-to-dib.py: {message}")


def read_png(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("not a PNG file")
    pos, header, idat = 8, None, []
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]:
            fail(f"bad checksum in chunk {kind!r}")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        pos += 12 + length
    if header is None:
        fail("no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        fail("only 8-bit RGBA, non-interlaced PNGs are handled")
    raw = zlib.decompress(b"".join(idat))
    stride = width * 4
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + predictor) & 0xFF
            elif kind != 0:
                fail(f"unknown row filter {kind}")
        rows.append(line)
        previous = line
    return width, height, rows


def lznt1_chunk(data):
    """One LZNT1 chunk's data (up to 4096 bytes): groups of a flag byte and
    eight items, each a literal byte (flag bit 0) or a 16-bit back reference
    (flag bit 1) whose split between distance and length depends on how far
    into the chunk it stands."""
    out, pos, seen = bytearray(), 0, {}
    while pos < len(data):
        flags, group = 0, bytearray()
        for bit in range(8):
            if pos >= len(data):
                break
            length_bits, p = 12, pos - 1
            while p >= 0x10:
                length_bits, p = length_bits - 1, p >> 1
            max_length, max_distance = (1 << length_bits) + 2, 1 << (16 - length_bits)
            best_length = best_distance = 0
            for earlier in reversed(seen.get(bytes(data[pos:pos + 3]), [])[-64:]):
                distance = pos - earlier
                if distance > max_distance:
                    break
                length = 0
                while length < max_length and pos + length < len(data) and data[earlier + length] == data[pos + length]:
                    length += 1
                if length > best_length:
                    best_length, best_distance = length, distance
                if length == max_length:
                    break
            step = best_length if best_length >= 3 else 1
            if step > 1:
                group += struct.pack("<H", ((best_distance - 1) << length_bits) | (best_length - 3))
                flags |= 1 << bit
            else:
                group.append(data[pos])
            for _ in range(step):
                if pos + 3 <= len(data):
                    seen.setdefault(bytes(data[pos:pos + 3]), []).append(pos)
                pos += 1
        out.append(flags)
        out += group
    return out


def lznt1(data):
    """Chunks of 4096 bytes, each with a header: 0xB000 | (size - 1) when
    compressed, 0x3000 | 4095 when stored as it is."""
    out = bytearray()
    for start in range(0, len(data), 4096):
        chunk = data[start:start + 4096]
        packed = lznt1_chunk(chunk)
        if len(packed) < len(chunk):
            out += struct.pack("<H", 0xB000 | (len(packed) - 1)) + packed
        else:
            out += struct.pack("<H", 0x3000 | (len(chunk) - 1)) + chunk
    return out


def main():
    if len(sys.argv) != 3:
        fail("usage: png-to-dib.py IN.png OUT.dib")
    with open(sys.argv[1], "rb") as f:
        width, height, rows = read_png(f.read())
    pixels = bytearray()
    for line in rows:
        for x in range(0, len(line), 4):
            r, g, b, a = line[x:x + 4]
            pixels += bytes(((b * a + 127) // 255, (g * a + 127) // 255, (r * a + 127) // 255, a))
    # BITMAPINFOHEADER: negative height is a top-down bitmap.
    header = struct.pack("<IiiHHIIiiII", 40, width, -height, 1, 32, 0, len(pixels), 0, 0, 0, 0)
    with open(sys.argv[2], "wb") as f:
        f.write(header + lznt1(pixels))


if __name__ == "__main__":
    main()
