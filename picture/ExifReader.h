// What the decode takes from a JPEG's EXIF segment (APP1), read with libexif. The segment is
// outside input: whatever in it is malformed reads as absent.
#pragma once

#include <cstddef>

// The largest payload a segment can carry.
constexpr std::size_t ExifSegmentMaxSize = 0xFFFF - 2;

// The orientation of the picture (1 to 8) from a segment's payload, which begins "Exif\0\0":
// how its stored pixels are turned and mirrored to stand upright. 1, as stored, when the
// segment names none, or one it cannot have.
int ExifOrientation(const unsigned char* segment, std::size_t size);
