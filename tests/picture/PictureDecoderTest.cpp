#include "tests/picture/PictureTesting.h"
#include "tests/support/ExifWriter.h"

namespace {
struct OwnedBitmap {
    DecodedBitmap bitmap;
    ~OwnedBitmap() { delete[] bitmap.pBits; }
};
}

using PictureDecoderTest = PictureTest;

// The decode from an open file, from bytes in memory and the picture object's own loading
// give the same bitmap, for every kind of file the picture object reads.
TEST_F(PictureDecoderTest, FileBytesAndThePictureObjectGiveTheSameBitmap)
{
    struct Case {
        const char* name;
        JpegColor color;
        bool progressive;
        bool preview;
        int orientation;  // 0: no EXIF segment
    };
    const Case cases[] = {
        {"rgb", JpegColor::Rgb, false, false, 0},
        {"gray", JpegColor::Gray, false, false, 0},
        {"cmyk", JpegColor::Cmyk, false, false, 0},
        {"progressive preview", JpegColor::Rgb, true, true, 0},
        {"turned right", JpegColor::Rgb, false, false, 6},
        {"turned and mirrored preview", JpegColor::Rgb, false, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int components = c.color == JpegColor::Gray ? 1 : 4;
        const JpegPixel pixel = [components](int x, int y, std::uint8_t* out) {
            for (int i = 0; i < components; ++i)
                out[i] = static_cast<std::uint8_t>(x * (i + 1) + y * (3 - i));
        };
        std::string bytes = c.color == JpegColor::Rgb
                                ? EncodeJpeg(2500, 1700, c.color, PhotoLike(2500, 1700), {90, c.progressive})
                                : EncodeJpeg(2500, 1700, c.color, pixel, {90, c.progressive});
        if (c.orientation != 0)
            bytes = WithApp1(bytes, OrientationSegment(c.orientation));
        const std::string path = m_dir.WriteFile("p.jpg", bytes);

        TestPicture picture;
        picture.SetPreviewMode(c.preview);
        c.preview ? picture.SetMaxSize(99, 66) : picture.SetMaxSize(1024, 768);
        picture.SetArea(0, 0, 800, 600);
        picture.Show(path.c_str());
        ASSERT_NE(picture.GetBits(), nullptr);

        PictureDecoder decoder;
        const DecodeRequest request = picture.Request(1024, 768);
        std::FILE* file = OpenPictureFile(path.c_str());
        ASSERT_NE(file, nullptr);
        OwnedBitmap fromFile{decoder.Decode(file, request)};
        std::fclose(file);
        OwnedBitmap fromBytes{decoder.Decode(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), request)};

        for (const DecodedBitmap* bitmap : {&fromFile.bitmap, &fromBytes.bitmap}) {
            ASSERT_NE(bitmap->pBits, nullptr);
            EXPECT_EQ(bitmap->nWidth, picture.m_nWidth);
            EXPECT_EQ(bitmap->nHeight, picture.m_nHeight);
            EXPECT_TRUE(SamePixels(bitmap->pBits, picture.GetBits(), bitmap->nWidth, bitmap->nHeight));
        }
    }
}

// The request alone decides: the window system's screen, its wait cursor and the picture
// object play no part, and bytes that are no picture give no bitmap.
TEST_F(PictureDecoderTest, TheRequestAloneDecides)
{
    const std::string bytes = EncodeJpeg(2000, 1000, JpegColor::Rgb, SolidRgb(0, 0, 255));
    PictureDecoder decoder;
    DecodeRequest request;
    request.screenWidth = 640;
    request.screenHeight = 480;
    OwnedBitmap bitmap{decoder.Decode(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), request)};
    EXPECT_EQ(bitmap.bitmap.nWidth, 640u);
    EXPECT_EQ(bitmap.bitmap.nHeight, 320u);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(WaitCursorDepth(), 0);

    const std::string broken = "no picture at all";
    for (std::size_t size : {broken.size(), std::size_t{0}}) {
        OwnedBitmap none{decoder.Decode(reinterpret_cast<const BYTE*>(broken.data()), size, request)};
        EXPECT_EQ(none.bitmap.pBits, nullptr);
        EXPECT_EQ(none.bitmap.nWidth, 0u);
    }
}
