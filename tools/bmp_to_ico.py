#!/usr/bin/env python3
"""Makes the Windows program's icon file from its images: uncompressed BMP pictures, and PNG
pictures, which Windows Vista and later read in an icon as they are (the usual form of a 256-pixel
image, which as a bitmap would take 256 KiB).

A bitmap image is the BMP's own header and pixels with the height doubled, followed by an AND
mask; the mask is all zeros, so every pixel is opaque, as the pictures are. The images are stored
from the smallest up, whatever order they are given in.

  tools/bmp_to_ico.py icon.ico icon_16.bmp icon_32.bmp icon.bmp icon_256.png
"""
import struct
import sys

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def bitmap_image(bmp):
    """The icon image of a BMP file, with its width, height and bits per pixel."""
    if bmp[:2] != b"BM" or len(bmp) < 54:
        raise ValueError("not a BMP file")
    pixels_at = struct.unpack_from("<I", bmp, 10)[0]
    header_size, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", bmp, 14)
    if header_size < 40 or compression != 0 or bits not in (24, 32) or not 0 < width <= 256 or not 0 < height <= 256:
        raise ValueError("an icon image must be an uncompressed 24- or 32-bit BMP of at most 256x256 pixels")
    row_bytes = (width * bits // 8 + 3) // 4 * 4
    pixels = bmp[pixels_at:pixels_at + row_bytes * height]
    if len(pixels) != row_bytes * height:
        raise ValueError("the BMP file is cut short")
    if struct.unpack_from("<i", bmp, 22)[0] < 0:
        raise ValueError("a top-down BMP cannot be an icon")
    info = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits, 0, 0, 0, 0, 0, 0)
    mask = bytes((width + 31) // 32 * 4 * height)
    return info + pixels + mask, width, height, bits


def png_image(png):
    """A PNG file as an icon image: itself, once its header says it is one Windows reads."""
    if png[:8] != PNG_SIGNATURE or len(png) < 33 or png[12:16] != b"IHDR":
        raise ValueError("not a PNG file")
    width, height, depth, colour_type = struct.unpack_from(">IIBB", png, 16)
    if depth != 8 or colour_type != 6 or not 0 < width <= 256 or not 0 < height <= 256:
        raise ValueError("an icon image in PNG must be 8-bit RGBA of at most 256x256 pixels")
    return png, width, height, 32


def image_of(picture):
    return png_image(picture) if picture.startswith(PNG_SIGNATURE) else bitmap_image(picture)


def icon_file(images):
    images = sorted(images, key=lambda image: image[1])
    sizes = [(width, height) for _, width, height, _ in images]
    if len(set(sizes)) != len(sizes):
        raise ValueError("two images of the same size")
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    for data, width, height, bits in images:
        # A size of 256 is written as 0 in the entry's byte.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, bits, len(data), offset)
        offset += len(data)
    return header + entries + b"".join(image[0] for image in images)


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: bmp_to_ico.py icon.ico picture.bmp|picture.png...")
    images = []
    for name in sys.argv[2:]:
        try:
            with open(name, "rb") as source:
                images.append(image_of(source.read()))
        except (OSError, ValueError) as problem:
            sys.exit(f"bmp_to_ico.py: {name}: {problem}")
    try:
        icon = icon_file(images)
    except ValueError as problem:
        sys.exit(f"bmp_to_ico.py: {problem}")
    with open(sys.argv[1], "wb") as target:
        target.write(icon)


if __name__ == "__main__":
    main()
