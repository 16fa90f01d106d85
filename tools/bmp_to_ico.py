#!/usr/bin/env python3
"""Makes the Windows program's icon file from the menu's icon picture (an uncompressed BMP).

An icon image is the BMP's own header and pixels with the height doubled, followed by an AND
mask; the mask is all zeros, so every pixel is opaque, as the picture is.

  tools/bmp_to_ico.py icon.bmp icon.ico
"""
import struct
import sys


def bmp_to_ico(bmp):
    if bmp[:2] != b"BM" or len(bmp) < 54:
        raise ValueError("not a BMP file")
    pixels_at = struct.unpack_from("<I", bmp, 10)[0]
    header_size, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", bmp, 14)
    if header_size < 40 or compression != 0 or bits not in (24, 32) or not 0 < width <= 256 or not 0 < height <= 256:
        raise ValueError("the icon must be an uncompressed 24- or 32-bit BMP of at most 256x256 pixels")
    row_bytes = (width * bits // 8 + 3) // 4 * 4
    pixels = bmp[pixels_at:pixels_at + row_bytes * height]
    if len(pixels) != row_bytes * height:
        raise ValueError("the BMP file is cut short")
    if struct.unpack_from("<i", bmp, 22)[0] < 0:
        raise ValueError("a top-down BMP cannot be an icon")
    info = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits, 0, 0, 0, 0, 0, 0)
    mask = bytes((width + 31) // 32 * 4 * height)
    image = info + pixels + mask
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, bits, len(image), 6 + 16)
    return struct.pack("<HHH", 0, 1, 1) + entry + image


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: bmp_to_ico.py icon.bmp icon.ico")
    try:
        with open(sys.argv[1], "rb") as source:
            icon = bmp_to_ico(source.read())
    except (OSError, ValueError) as problem:
        sys.exit(f"bmp_to_ico.py: {sys.argv[1]}: {problem}")
    with open(sys.argv[2], "wb") as target:
        target.write(icon)


if __name__ == "__main__":
    main()
