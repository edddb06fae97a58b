#include "picture/ExifThumbnail.h"

#include <cstdint>
#include <cstring>

namespace {
struct FrameSize {
    UINT width = 0;
    UINT height = 0;
};

// A start-of-frame marker: C0 to CF but for C4 (tables), C8 (reserved) and CC (arithmetic
// conditioning).
bool IsFrameMarker(BYTE marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the markers from the start of the image up to the frame; every read stays inside
// data. The EXIF segment's payload, if any, goes to exif.
bool ReadHeaders(const BYTE* data, std::size_t size, FrameSize& frame, const BYTE** exif, std::size_t* exifSize)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    std::size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF)
            return false;
        const BYTE marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const std::size_t length = std::size_t{data[at + 2]} << 8 | data[at + 3];
        if (length < 2 || at + 2 + length > size)
            return false;
        const BYTE* payload = data + at + 4;
        const std::size_t payloadSize = length - 2;
        if (IsFrameMarker(marker)) {
            if (payloadSize < 5)
                return false;
            frame.height = UINT{payload[1]} << 8 | payload[2];
            frame.width = UINT{payload[3]} << 8 | payload[4];
            return frame.width != 0 && frame.height != 0;
        }
        if (marker == 0xE1 && exif && !*exif && payloadSize > 6 && std::memcmp(payload, "Exif\0\0", 6) == 0) {
            *exif = payload;
            *exifSize = payloadSize;
        }
        at += 2 + length;
    }
    return false;
}

// Within 2 %: |tw / th - w / h| <= 0.02 * w / h.
bool SameProportions(const FrameSize& thumbnail, const FrameSize& picture)
{
    const std::uint64_t a = std::uint64_t{thumbnail.width} * picture.height;
    const std::uint64_t b = std::uint64_t{thumbnail.height} * picture.width;
    return 50 * (a > b ? a - b : b - a) <= b;
}
}

ExifContents UsableExifThumbnail(const BYTE* head, std::size_t size, UINT cellWidth, UINT cellHeight, bool autoRotate)
{
    FrameSize frame;
    const BYTE* exif = nullptr;
    std::size_t exifSize = 0;
    if (!ReadHeaders(head, size, frame, &exif, &exifSize) || !exif)
        return ExifContents();
    ExifContents contents = ReadExif(exif, exifSize, true);
    if (!autoRotate)
        contents.orientation = 1;
    // The thumbnail fills the cell as it is shown, turned like the picture.
    const bool swapped = SwapsSides(contents.orientation);
    FrameSize small;
    if (contents.thumbnail.empty() || contents.pixelWidth != frame.width || contents.pixelHeight != frame.height ||
        !ReadHeaders(reinterpret_cast<const BYTE*>(contents.thumbnail.data()), contents.thumbnail.size(), small,
                     nullptr, nullptr) ||
        (swapped ? small.height : small.width) < cellWidth || (swapped ? small.width : small.height) < cellHeight ||
        !SameProportions(small, frame))
        contents.thumbnail.clear();
    return contents;
}
