// ICC profiles for the colour tests, and LittleCMS's own JPEG program as their reference.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A profile of the system's colour folder, e.g. "colord/SwappedRedAndGreen.icc"; empty when
// it is not installed.
std::string SystemProfile(const std::string& name);
// Gray of gamma 1.0: a stored 128 means half the light, which sRGB writes as about 188.
std::string LinearGrayProfile();

// The top-down red, green, blue pixels of a JPEG.
struct RgbPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    const std::uint8_t* At(int x, int y) const { return rgb.data() + (std::size_t(y) * width + x) * 3; }
};
RgbPixels DecodeRgb(const std::string& jpeg);
// What jpgicc makes of the JPEG (written into folder) for an sRGB display, with the perceptual
// intent and black-point compensation; no pixels when it fails.
RgbPixels ReferenceInSrgb(const std::string& jpeg, const std::string& folder);

// Blue, green, red pixels from the picture's profile to the display's (empty: sRGB) as
// LittleCMS computes them unoptimised, perceptual with black-point compensation.
std::vector<std::uint8_t> ExactTransform(const std::string& pictureIcc, const std::string& displayIcc,
                                         const std::vector<std::uint8_t>& bgr);

// The JPEG with the profile in APP2 segments right after its start marker, in pieces as
// large as a segment holds.
std::string WithIccProfile(const std::string& jpeg, const std::string& icc);
