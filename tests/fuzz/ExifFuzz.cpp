// Reads arbitrary bytes as the start of a JPEG file for its EXIF thumbnail, and as the payload
// of an EXIF segment.
#include "picture/ExifReader.h"
#include "picture/ExifThumbnail.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ExifContents usable = UsableExifThumbnail(data, size, 16, 16, true);
    // What comes back is a copy that must be wholly readable.
    volatile unsigned sum = 0;
    for (const char byte : usable.thumbnail)
        sum = sum + static_cast<unsigned char>(byte);
    if (size <= ExifSegmentMaxSize) {
        // A buffer of exactly the input's size, so that any read beyond it is seen.
        const std::vector<BYTE> segment(data, data + size);
        const ExifContents contents = ReadExif(segment.data(), segment.size(), true);
        if (contents.orientation < 1 || contents.orientation > 8)
            std::abort();
    }
    return 0;
}
