// Photograph-like pictures as dense as a camera writes them: about 2.9 bits a pixel.
#pragma once

#include "tests/support/JpegWriter.h"

#include <string>

inline std::string CameraPhoto(int width, int height)
{
    return EncodeJpeg(width, height, JpegColor::Rgb, PhotoLike(width, height), JpegOptions{94});
}
