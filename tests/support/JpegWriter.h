// Encodes JPEG files for tests and benchmarks, so that no picture has to be committed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

enum class JpegColor { Rgb, Gray, Cmyk, Ycck };

// Sampling of the colour components against the first one (rows x columns of it).
enum class JpegSampling { Default, S444, S422, S420, S440, S411 };

struct JpegOptions {
    int quality = 90;
    bool progressive = false;
    // A restart marker after every this many MCUs; 0: none.
    int restartInterval = 0;
    JpegSampling sampling = JpegSampling::Default;
    // Huffman tables made for the picture, not the standard ones.
    bool optimize = false;
    bool arithmetic = false;
};

// Fills the components of pixel (x, y): red, green, blue; gray; or the four stored CMYK values
// (for Cmyk and Ycck the library writes Adobe's marker, so they are read as inverted inks).
using JpegPixel = std::function<void(int x, int y, std::uint8_t* components)>;
// Fills the width pixels of row y at once: much faster for large pictures.
using JpegRow = std::function<void(std::uint8_t* row, int y, int width)>;

std::string EncodeJpeg(int width, int height, JpegColor color, const JpegRow& row, const JpegOptions& options = {});
std::string EncodeJpeg(int width, int height, JpegColor color, const JpegPixel& pixel, const JpegOptions& options = {});
// Encodes and writes to path; returns path.
std::string WriteJpeg(const std::string& path, int width, int height, JpegColor color, const JpegRow& row,
                      const JpegOptions& options = {});
std::string WriteJpeg(const std::string& path, int width, int height, JpegColor color, const JpegPixel& pixel,
                      const JpegOptions& options = {});

// One colour everywhere.
JpegRow SolidRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// Smooth gradients with fine detail on top, compressing about like a photograph.
JpegRow PhotoLike(int width, int height);
// The same in every component of the colour space.
JpegRow PhotoLike(JpegColor color, int width, int height);
// Flat colours that grow slowly down the picture: small DC differences, large DC values.
JpegRow Slopes(JpegColor color, int height);
