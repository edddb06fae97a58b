// Writes a folder of sample pictures to look at Tavilon with: photographs in landscape and
// portrait, two of 24 megapixels, a wide and a tall panorama, a grey one and a broken file.
#include "tests/support/JpegWriter.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace {
// The photograph-like picture in other colours, so that two pictures of one size differ.
JpegRow Evening(int width, int height)
{
    const JpegRow photo = PhotoLike(width, height);
    return [photo](std::uint8_t* row, int y, int count) {
        photo(row, y, count);
        for (int x = 0; x < count; ++x, row += 3)
            std::swap(row[0], row[2]);
    };
}

// Rings of grey on a slope.
JpegRow GreyRings()
{
    return [](std::uint8_t* row, int y, int width) {
        for (int x = 0; x < width; ++x)
            row[x] = static_cast<std::uint8_t>(x / 8 + (((x - 800) * (x - 800) + (y - 600) * (y - 600)) >> 11) % 64);
    };
}
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    struct Sample {
        const char* name;
        int width;
        int height;
        bool evening;
    };
    const Sample photos[] = {
        {"Beach.jpg", 1600, 1067, false},          {"harbour.jpg", 2400, 1600, true},
        {"tower.jpg", 1067, 1600, false},          {"Forest path.jpeg", 1200, 1800, true},
        {"mountains-24mp.jpg", 6000, 4000, false}, {"valley-24mp.JPG", 6000, 4000, true},
        {"panorama-wide.jpg", 6000, 1000, false},  {"panorama-tall.jpg", 1000, 4000, true},
    };
    try {
        std::filesystem::create_directories(folder);
        for (const Sample& photo : photos)
            WriteJpeg((folder / photo.name).string(), photo.width, photo.height, JpegColor::Rgb,
                      photo.evening ? Evening(photo.width, photo.height) : PhotoLike(photo.width, photo.height));
        WriteJpeg((folder / "grey.jpg").string(), 1600, 1200, JpegColor::Gray, GreyRings());
        // The first half of a picture: it shows as the red mark of a picture that cannot be read.
        const std::string whole = EncodeJpeg(800, 600, JpegColor::Rgb, PhotoLike(800, 600));
        std::ofstream((folder / "broken.jpg").string(), std::ios::binary).write(whole.data(), 200);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
