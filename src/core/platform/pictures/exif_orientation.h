#pragma once

#include <cstddef>
#include <cstdint>

/// The Exif (TIFF) Orientation tag of a photo: how to turn the stored pixels to show the picture
/// upright. Cameras store a portrait photo as a landscape picture and this tag.
///   1 as stored                 5 transposed (mirrored, then turned a quarter anticlockwise)
///   2 mirrored left to right    6 turned a quarter clockwise
///   3 turned half way           7 transversed (mirrored, then turned a quarter clockwise)
///   4 mirrored top to bottom    8 turned a quarter anticlockwise
constexpr int kOrientationAsStored = 1;

/// Whether an orientation swaps the picture's width and height.
constexpr bool OrientationSwapsSides(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

/// The Orientation tag of an APP1 segment's content (which starts with "Exif\0\0" when it is
/// Exif; XMP and others share the marker). Only the first image directory's tag counts, as
/// viewers read it. Anything else - another segment, a damaged one, no tag, a value outside
/// 1..8 - is kOrientationAsStored: the picture is shown as stored, never refused.
int ExifOrientation(const std::uint8_t* data, std::size_t size);
