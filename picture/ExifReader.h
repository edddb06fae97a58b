// What a JPEG's EXIF segment (APP1) says, read with libexif in one load for both the decode and
// the previews. The segment is outside input: whatever in it is malformed reads as absent.
#pragma once

#include "platform/core/Types.h"

#include <cstddef>
#include <string>

// The largest payload a segment can carry.
constexpr std::size_t ExifSegmentMaxSize = 0xFFFF - 2;

struct ExifContents {
    // How the stored pixels are turned and mirrored to stand upright (1 to 8); 1, as stored,
    // when the segment names none, or one it cannot have.
    int orientation = 1;
    // The camera's small JPEG, when it was asked for and is there.
    std::string thumbnail;
    // The size of the picture as the camera recorded it; 0 when it did not.
    UINT pixelWidth = 0;
    UINT pixelHeight = 0;
    // The camera's convention for Adobe RGB (1998): colour space "uncalibrated" with the
    // interoperability index "R03".
    bool adobeRgb = false;
};

// Whether the orientation turns the picture a quarter, so that its sides change places.
inline bool SwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// segment: the payload, which begins "Exif\0\0".
ExifContents ReadExif(const BYTE* segment, std::size_t size, bool withThumbnail);
