// Reads arbitrary bytes as the payload of a picture's EXIF segment.
#include "picture/ExifReader.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > ExifSegmentMaxSize)
        return 0;
    // A buffer of exactly the input's size, so that any read beyond it is seen.
    std::vector<unsigned char> segment(data, data + size);
    int orientation = ExifOrientation(segment.data(), segment.size());
    if (orientation < 1 || orientation > 8)
        std::abort();
    return 0;
}
