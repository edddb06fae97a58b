// Reads arbitrary bytes as the start of a JPEG file for its EXIF thumbnail.
#include "picture/ExifThumbnail.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string thumbnail = UsableExifThumbnail(data, size, 16, 16);
    // What comes back is a copy that must be wholly readable.
    volatile unsigned sum = 0;
    for (const char byte : thumbnail)
        sum = sum + static_cast<unsigned char>(byte);
    return 0;
}
