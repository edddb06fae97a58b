#include "tests/picture/PictureTesting.h"

#include <sys/stat.h>

#include <set>

namespace {
// Rewrites the frame size in a JPEG's start-of-frame marker (baseline or progressive).
std::string WithClaimedSize(std::string jpeg, int width, int height)
{
    for (size_t i = 2; i + 8 < jpeg.size(); ++i) {
        auto byte = [&](size_t at) { return static_cast<unsigned char>(jpeg[at]); };
        if (byte(i) == 0xFF && (byte(i + 1) == 0xC0 || byte(i + 1) == 0xC2)) {
            jpeg[i + 5] = static_cast<char>(height >> 8);
            jpeg[i + 6] = static_cast<char>(height & 0xFF);
            jpeg[i + 7] = static_cast<char>(width >> 8);
            jpeg[i + 8] = static_cast<char>(width & 0xFF);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame marker";
    return jpeg;
}

// Top half red, bottom half blue.
void RedOverBlue(int, int y, std::uint8_t* out)
{
    out[0] = y < 128 ? 255 : 0;
    out[1] = 0;
    out[2] = y < 128 ? 0 : 255;
}
}

using PictureLoadTest = PictureTest;

// Sizes after the decoder's reduction and the screen's, on a 1024 x 768 screen.
TEST_F(PictureLoadTest, ReducesForTheScreen)
{
    struct Case {
        int width, height;
        UINT maxWidth, maxHeight;
        UINT bitmapWidth, bitmapHeight;
    };
    const Case cases[] = {
        {1024, 768, 1024, 768, 1024, 768},  // exactly the screen
        {1500, 700, 1024, 768, 1500, 700},  // wider only: no reduction
        {900, 1200, 0, 0, 900, 1200},       // taller only, no limits
        // 4:3 at three times the limits: d = 3, factor 2 (1536 x 1152), then fitted to the height.
        {3072, 2304, 1024, 768, 1024, 768},
        {1024, 768, 128, 96, 128, 96},       // d = 8
        {2047, 1535, 1024, 768, 1024, 767},  // d = 1, relatively wide: fitted to the width
        {1300, 2400, 1024, 768, 650, 1200},  // d = 3 from the height (650 x 1200), then one side only
        {2000, 2000, 0, 0, 768, 768},        // relatively tall: fitted to the height
        {1200, 6000, 0, 0, 1024, 5120},      // tall panorama: fitted to the width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        std::string path = WriteJpeg(m_dir / "p.jpg", c.width, c.height, JpegColor::Rgb, SolidRgb(0, 0, 255));
        TestPicture decoder;
        decoder.SetMaxSize(c.maxWidth, c.maxHeight);
        decoder.m_strFile = path.c_str();
        EXPECT_NE(decoder.Decode().pBits, nullptr);
        EXPECT_EQ(decoder.m_nWidth, c.bitmapWidth);
        EXPECT_EQ(decoder.m_nHeight, c.bitmapHeight);

        // Loading alone: without a device context nothing is drawn.
        TestPicture picture;
        picture.SetMaxSize(c.maxWidth, c.maxHeight);
        picture.SetArea(0, 0, 800, 600);
        picture.Show(path.c_str());
        EXPECT_TRUE(picture.IsCached(path));
        EXPECT_EQ(picture.m_nWidth, c.bitmapWidth);
        EXPECT_EQ(picture.m_nHeight, c.bitmapHeight);
        EXPECT_EQ(WaitCursorDepth(), 0);
    }
}

// A wide panorama is decoded in full and fitted to the screen's height; with a higher ratio
// setting the same picture is an ordinary one, reduced by its wider side.
TEST_F(PictureLoadTest, PanoramaFollowsTheOwnersRatio)
{
    std::string path = WriteJpeg(m_dir / "wide.jpg", 6000, 1000, JpegColor::Rgb, SolidRgb(255, 0, 0));
    int ratio = 2;
    TestPicture picture;
    picture.SetPanoramaRatio(&ratio);
    picture.SetMaxSize(1024, 768);
    Ready(picture, 1024, 768);
    picture.SetActualSize(true);
    picture.Show(path.c_str());
    EXPECT_EQ(picture.m_nWidth, 4608u);
    EXPECT_EQ(picture.m_nHeight, 768u);
    EXPECT_TRUE(picture.IsPanorama());
    // At its own size it hangs from the area's corner and runs past the surface.
    EXPECT_EQ(Find(255, 0, 0), (Box{0, 0, 1100, 768}));
    ratio = 6;
    EXPECT_FALSE(picture.IsPanorama());

    TestPicture ordinary;
    ordinary.SetPanoramaRatio(&ratio);
    ordinary.SetMaxSize(1024, 768);
    ordinary.m_strFile = path.c_str();
    ordinary.Decode();
    EXPECT_EQ(ordinary.m_nWidth, 1500u);  // d = 5, factor 4
    EXPECT_EQ(ordinary.m_nHeight, 250u);
}

TEST_F(PictureLoadTest, PanoramaTest)
{
    struct Case {
        UINT width, height;
        bool preview;
        bool expected;
    };
    const Case cases[] = {
        {900, 300, false, true}, {600, 300, false, false}, {300, 900, false, true},
        {900, 300, true, false}, {0, 300, false, false},   {900, 0, false, false},
    };
    for (const Case& c : cases) {
        TestPicture picture;
        picture.m_nWidth = c.width;
        picture.m_nHeight = c.height;
        picture.SetPreviewMode(c.preview);
        EXPECT_EQ(picture.IsPanorama(), c.expected) << c.width << " x " << c.height;
    }
}

TEST_F(PictureLoadTest, GrayscaleGivesEqualBytes)
{
    std::string path = WriteJpeg(m_dir / "gray.jpg", 64, 48, JpegColor::Gray, [](int x, int y, std::uint8_t* out) {
        out[0] = static_cast<std::uint8_t>(x * 4 + y);
    });
    TestPicture picture;
    Ready(picture);
    picture.Show(path.c_str());
    ASSERT_EQ(picture.m_nWidth, 64u);
    const BYTE* bits = picture.GetBits();
    for (int i = 0; i < 64 * 48; ++i) {
        const BYTE* p = bits + i * 3;
        ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << i;
    }
    std::set<std::uint32_t> levels;
    for (int x = 0; x < 64; ++x) {
        std::uint32_t p = m_surface.Pixel((800 - 64) / 2 + x, (600 - 48) / 2 + 10);
        EXPECT_EQ(p, (p & 0xFF) * 0x010101u) << x;
        levels.insert(p);
    }
    EXPECT_GT(levels.size(), 32u);  // the gradient came through
}

// Rows are padded to four bytes and stored bottom-up: a picture whose rows differ comes out
// row for row at its own size.
TEST_F(PictureLoadTest, RowStride)
{
    const int levels[4] = {0, 80, 160, 240};
    for (int width : {1, 5}) {
        SCOPED_TRACE(width);
        std::string path = WriteJpeg(
            m_dir / "rows.jpg", width, 4, JpegColor::Gray,
            [&](int, int y, std::uint8_t* out) { out[0] = static_cast<std::uint8_t>(levels[y]); }, {100, false});
        TestPicture picture;
        Ready(picture);
        picture.Show(path.c_str());
        ASSERT_EQ(picture.m_nWidth, static_cast<UINT>(width));
        int stride = width == 1 ? 4 : 16;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < width; ++x) {
                EXPECT_NEAR(picture.GetBits()[(3 - y) * stride + x * 3], levels[y], 8) << x << ", " << y;
                std::uint32_t p = m_surface.Pixel((800 - width) / 2 + x, 298 + y);
                EXPECT_TRUE(Near(p, levels[y], levels[y], levels[y], 8)) << x << ", " << y;
            }
    }
}

// Four-component files are shown in their colours; the writer stores Adobe's inverted inks.
TEST_F(PictureLoadTest, FourComponentColours)
{
    struct Case {
        JpegColor color;
        std::uint8_t stored[4];
        int red, green, blue;
    };
    const Case cases[] = {
        {JpegColor::Cmyk, {255, 0, 0, 255}, 255, 0, 0},      // magenta and yellow ink: red
        {JpegColor::Cmyk, {255, 255, 0, 128}, 128, 128, 0},  // yellow ink with half black
        {JpegColor::Ycck, {0, 255, 255, 255}, 0, 255, 255},  // cyan ink
        {JpegColor::Ycck, {255, 255, 255, 0}, 0, 0, 0},      // black
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.red) << ", " << int(c.green) << ", " << int(c.blue));
        std::string path = WriteJpeg(m_dir / "ink.jpg", 40, 30, c.color,
                                     [&](int, int, std::uint8_t* out) { std::copy(c.stored, c.stored + 4, out); });
        TestPicture picture;
        Ready(picture);
        picture.Show(path.c_str());
        ASSERT_EQ(picture.m_nWidth, 40u);
        EXPECT_EQ(Find(c.red, c.green, c.blue), (Box{380, 285, 420, 315}));
    }
}

// Files that cannot be decoded: a red mark, no bitmap, nothing cached.
TEST_F(PictureLoadTest, UndecodableFiles)
{
    std::string jpeg = EncodeJpeg(64, 64, JpegColor::Rgb, SolidRgb(0, 0, 255));
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"text.jpg", "this is not a picture\n"},
        {"empty.jpg", ""},
        {"start-only.jpg", "\xFF\xD8"},
        {"header-only.jpg", jpeg.substr(0, jpeg.find("\xFF\xDA"))},  // tables and frame, no scan
        // A frame of 65,535 x 65,535 with no tables and no scan.
        {"garbage.jpg",
         std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\xFF\xFF\xFF\xFF\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 21)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_surface.Resize(1100, 800, Grey);
        std::string path = m_dir.WriteFile(c.name, c.bytes);
        TestPicture picture;
        Ready(picture);
        picture.Show(path.c_str());
        EXPECT_EQ(picture.m_nWidth, 0u);
        EXPECT_EQ(picture.m_nHeight, 0u);
        EXPECT_EQ(picture.GetBits(), nullptr);
        EXPECT_FALSE(picture.IsCached(path));
        EXPECT_FALSE(picture.IsPanorama());
        EXPECT_EQ(WaitCursorDepth(), 0);
        Box mark = Find(255, 0, 0);
        EXPECT_TRUE(mark.left >= 395 && mark.right <= 420 && mark.top >= 290 && mark.bottom <= 315) << mark;
        EXPECT_NE(mark, (Box{0, 0, 0, 0}));
    }
    // Names that are no regular file: none may be read, and a fifo must not be waited on.
    std::string fifo = m_dir / "fifo.jpg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {m_dir / "missing.jpg", m_dir.MakeDir("folder.jpg"), fifo}) {
        SCOPED_TRACE(path);
        TestPicture picture;
        Ready(picture);
        picture.Show(path.c_str());
        EXPECT_EQ(picture.GetBits(), nullptr);
        EXPECT_FALSE(picture.IsCached(path));
    }
}

// Premature end of data is a warning: what was decoded is shown and cached.
TEST_F(PictureLoadTest, TruncatedFileShowsWhatWasDecoded)
{
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive);
        m_surface.Resize(1100, 800, Grey);
        std::string jpeg = EncodeJpeg(256, 256, JpegColor::Rgb, RedOverBlue, {90, progressive});
        std::string path = m_dir.WriteFile("cut.jpg", jpeg.substr(0, jpeg.size() * 6 / 10));
        TestPicture picture;
        Ready(picture);
        picture.Show(path.c_str());
        ASSERT_EQ(picture.m_nWidth, 256u);
        EXPECT_TRUE(picture.IsCached(path));
        std::uint32_t top = m_surface.Pixel(272 + 128, 172 + 40);
        EXPECT_TRUE(Near(top, 255, 0, 0, 40)) << std::hex << top;
    }
}

// A picture whose buffers cannot be had ends in the error line, never in a crash; in preview
// mode nothing is written.
TEST_F(PictureLoadTest, FailedAllocationWritesTheErrorLine)
{
    std::string small = EncodeJpeg(64, 64, JpegColor::Rgb, SolidRgb(0, 0, 255));
    std::string progressive = EncodeJpeg(64, 64, JpegColor::Rgb, SolidRgb(0, 0, 255), {90, true});
    struct Case {
        const char* name;
        std::string bytes;
        UINT maxWidth, maxHeight;
        std::uint64_t limit;
    };
    const Case cases[] = {
        // The header claims 65,500 x 65,500: a decoded buffer of 12.9 GB.
        {"huge.jpg", WithClaimedSize(small, 65500, 65500), 0, 0, std::uint64_t{1} << 30},
        // Decoded buffer 5 x 5 x 3 = 75 bytes fits; the bitmap (5 rows of 16) does not.
        {"bitmap.jpg", EncodeJpeg(5, 5, JpegColor::Rgb, SolidRgb(0, 0, 255)), 0, 0, 75},
        // Small decoded picture, but the library's coefficient buffers are over the bound.
        {"coefficients.jpg", WithClaimedSize(progressive, 20000, 20000), 1024, 768, 64u << 20},
    };
    for (const Case& c : cases) {
        for (bool preview : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (preview ? " in preview mode" : ""));
            m_surface.Resize(1100, 800, Grey);
            std::string path = m_dir.WriteFile(c.name, c.bytes);
            TestPicture picture;
            picture.SetPreviewMode(preview);
            picture.SetMaxSize(c.maxWidth, c.maxHeight);
            // A picture shown before must not leave its bitmap behind with the new size.
            std::string before = m_dir.WriteFile("before.jpg", EncodeJpeg(4, 4, JpegColor::Rgb, SolidRgb(0, 0, 255)));
            picture.SetArea(0, 0, 800, 600);
            picture.Show(before.c_str());
            ASSERT_NE(picture.GetBits(), nullptr);
            picture.m_nBufferLimit = c.limit;
            Ready(picture);
            picture.Show(path.c_str());
            EXPECT_TRUE(picture.IsCached(before));
            EXPECT_EQ(picture.GetBits(), nullptr);
            EXPECT_EQ(picture.m_nWidth, 0u);
            EXPECT_FALSE(picture.IsCached(path));
            EXPECT_EQ(WaitCursorDepth(), 0);
            EXPECT_EQ(Find(255, 0, 0), (Box{0, 0, 0, 0}));  // no failure mark
            if (preview) {
                EXPECT_EQ(Changed(), (Box{0, 0, 0, 0}));
                continue;
            }
            Box line = Find(128, 0, 0);
            EXPECT_TRUE(line.left >= 5 && line.top >= 20 && line.bottom <= 34 && line.right > 100) << line;
            EXPECT_TRUE(Near(m_surface.Pixel(5, 20), 255, 255, 255, 0));  // the text cell starts there
            EXPECT_TRUE(Near(m_surface.Pixel(4, 20), 128, 128, 128, 0));
        }
    }
}
