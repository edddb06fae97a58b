// Gives a JPEG file an EXIF block with a thumbnail, as a camera writes it, for tests.
#pragma once

#include <string>

// The JPEG with an EXIF segment after its start: the thumbnail's bytes, and the pixel
// dimensions the camera recorded.
std::string WithExifThumbnail(const std::string& jpeg, const std::string& thumbnail, int pixelWidth, int pixelHeight);
