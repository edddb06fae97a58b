/*
 * Checks the layout read from a JPEG's headers against the library's own decode of the same bytes.
 * Each table row is encoded, read by ReadJpegLayout and decoded whole; the layout's scan start and
 * MCU height then cut out a band that must decode to the same rows. A second test feeds in files
 * that must give no layout.
 */
#include "picture/JpegLayout.h"
#include "tests/support/BandCheck.h"
#include "tests/support/JpegWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {
// The span only points into the string, which must outlive it.
std::span<const BYTE> Bytes(const std::string& s) { return {reinterpret_cast<const BYTE*>(s.data()), s.size()}; }

struct LayoutCase {
    const char* name;
    int width, height;
    JpegColor color;
    JpegSampling sampling;
    int restartInterval;
    // The expected MCU in pixels, 8 times the largest sampling factor on each axis: 4:2:0 gives 16
    // x 16, 4:1:1 gives 32 x 8.
    int mcuWidth, mcuHeight;
};

// No width or height is a multiple of its MCU side, so the counts must round up: 301 pixels in
// MCUs of 16 make 19, the last holding 13. The interval 19 in "420" thus restarts at each row's
// end, the 5 in "422" within a row.
const LayoutCase Cases[] = {
    {"444", 301, 203, JpegColor::Rgb, JpegSampling::S444, 0, 8, 8},
    {"422", 301, 203, JpegColor::Rgb, JpegSampling::S422, 5, 16, 8},
    {"420", 301, 203, JpegColor::Rgb, JpegSampling::S420, 19, 16, 16},
    {"440", 301, 203, JpegColor::Rgb, JpegSampling::S440, 0, 8, 16},
    {"411", 301, 203, JpegColor::Rgb, JpegSampling::S411, 3, 32, 8},
    {"gray", 301, 203, JpegColor::Gray, JpegSampling::Default, 7, 8, 8},
    {"cmyk", 150, 99, JpegColor::Cmyk, JpegSampling::Default, 0, 8, 8},
    {"ycck", 150, 99, JpegColor::Ycck, JpegSampling::S420, 2, 16, 16},
};
}

// The layout's MCUs are the library's, and a band made of the file's header, its own height
// and the coded data decodes to the picture's rows.
TEST(JpegLayoutTest, MatchesTheLibraryAndMakesBandsOfItsOwn)
{
    for (const LayoutCase& c : Cases) {
        SCOPED_TRACE(c.name);
        JpegOptions options;
        options.sampling = c.sampling;
        options.restartInterval = c.restartInterval;
        const std::string file = EncodeJpeg(c.width, c.height, c.color, PhotoLike(c.color, c.width, c.height), options);
        const std::optional<JpegLayout> layout = ReadJpegLayout(Bytes(file));
        ASSERT_TRUE(layout);
        const std::optional<LibraryDecode> decodedWhole = DecodeWithLibrary(Bytes(file));
        ASSERT_TRUE(decodedWhole);
        const LibraryDecode& whole = *decodedWhole;
        EXPECT_EQ(layout->width, c.width);
        EXPECT_EQ(layout->height, c.height);
        EXPECT_EQ(layout->mcuWidth, c.mcuWidth);
        EXPECT_EQ(layout->mcuHeight, c.mcuHeight);
        EXPECT_EQ(layout->mcusPerRow, whole.mcusPerRow);
        EXPECT_EQ(layout->mcuRows, whole.mcuRows);
        EXPECT_EQ(layout->restartInterval, c.restartInterval);
        EXPECT_EQ(static_cast<BYTE>(file[layout->scanStart - 1]), 0);  // the scan header's last byte

        // The top two MCU rows as a picture of their own: all but the last MCU row, whose
        // upsampling looks at the rows below, are the picture's.
        std::vector<BYTE> band = JpegBandHeader(*layout, 2 * layout->mcuHeight, layout->restartInterval);
        // Coded data for the whole picture follows, though the header claims just two MCU rows;
        // the claimed height is what ends the decode.
        band.insert(band.end(), file.begin() + static_cast<std::ptrdiff_t>(layout->scanStart), file.end());
        const std::optional<LibraryDecode> top = DecodeWithLibrary(band);
        ASSERT_TRUE(top);
        // For "420" this is 16 rows of bytes: the band holds 32 rows and the first 16 are
        // compared.
        const std::size_t kept = static_cast<std::size_t>(layout->mcuHeight) * whole.rowBytes;
        ASSERT_EQ(top->pixels.size(), 2 * kept);
        EXPECT_TRUE(std::equal(top->pixels.begin(), top->pixels.begin() + static_cast<std::ptrdiff_t>(kept),
                               whole.pixels.begin()));
    }
}

TEST(JpegLayoutTest, RefusesWhatIsNotOneHuffmanCodedScan)
{
    JpegOptions progressive;
    progressive.progressive = true;
    JpegOptions arithmetic;
    arithmetic.arithmetic = true;
    const std::string good = EncodeJpeg(64, 48, JpegColor::Rgb, PhotoLike(64, 48));
    // The accepted file shows that its cut copies below are refused for the cut, and its scanStart
    // tells where the scan header ends.
    const std::optional<JpegLayout> layout = ReadJpegLayout(Bytes(good));
    ASSERT_TRUE(layout);
    const std::string refused[] = {
        EncodeJpeg(64, 48, JpegColor::Rgb, PhotoLike(64, 48), progressive),
        EncodeJpeg(64, 48, JpegColor::Rgb, PhotoLike(64, 48), arithmetic),
        good.substr(0, layout->scanStart - 1),  // cut short in the scan's header
        good.substr(1),
        std::string(),
    };
    for (const std::string& file : refused)
        EXPECT_FALSE(ReadJpegLayout(Bytes(file)));
}
