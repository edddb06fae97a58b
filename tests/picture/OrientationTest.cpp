// Photos turned upright by their EXIF orientation, and EXIF segments that must not be trusted.
#include "picture/ExifReader.h"
#include "tests/picture/PictureTesting.h"
#include "tests/support/ExifWriter.h"

#include <cstdint>

namespace {
// From a buffer of exactly the segment's size, so that the sanitizer sees any read beyond it.
int OrientationOf(const std::string& segment)
{
    const std::vector<BYTE> bytes(segment.begin(), segment.end());
    return ReadExif(bytes.data(), bytes.size(), false).orientation;
}
}  // namespace

TEST(ExifReader, ReadsTheOrientationInEitherByteOrderAndNothingElse)
{
    for (bool bigEndian : {false, true})
        for (int orientation = 0; orientation <= 9; ++orientation) {
            SCOPED_TRACE(testing::Message() << orientation << (bigEndian ? " big-endian" : ""));
            const std::string segment = OrientationSegment(orientation, bigEndian);
            const int expected = orientation >= 1 && orientation <= 8 ? orientation : 1;
            EXPECT_EQ(OrientationOf(segment), expected);
        }
    // As a LONG, or in the thumbnail's directory, it is not the picture's orientation.
    ExifWriter asLong;
    asLong.AddDirectory({{OrientationTag, 4, 1, 6}});
    ExifWriter inThumbnail;
    const std::uint32_t first = inThumbnail.AddDirectory({{0x010F, 2, 1, 0}});
    inThumbnail.SetNext(first, inThumbnail.AddDirectory({{OrientationTag, 3, 1, 6}}));
    for (const std::string& segment :
         {asLong.Payload(), inThumbnail.Payload(), std::string("Exif\0\0", 6), std::string("JFIF\0\0II*\0", 10)})
        EXPECT_EQ(OrientationOf(segment), 1);
}

// No fault reads outside the segment: a tag the fault reaches is ignored, a good tag beside
// it still counts.
TEST(ExifReader, HostileSegmentsAreIgnored)
{
    struct Case {
        const char* what;
        std::string segment;
        int orientation;
    };
    std::vector<Case> cases;
    {
        ExifWriter w;
        w.AddDirectory({{OrientationTag, 3, 1, 6}});
        w.FirstDirectory(0xFFFFFFF0);
        cases.push_back({"first directory past the end", w.Payload(), 1});
    }
    {
        ExifWriter w;
        w.AddDirectory({{0x010F, 2, 100, 0x7FFFFFF0}, {OrientationTag, 3, 1, 6}});
        w.Truncate(w.Size() - 10);
        cases.push_back({"directory cut in its second entry", w.Payload(), 1});
    }
    {
        ExifWriter w;
        w.AddDirectory({{OrientationTag, 3, 0xFFFFFFFF, 8}});
        cases.push_back({"orientation with a count of 2^32-1", w.Payload(), 1});
    }
    {
        ExifWriter w;
        w.AddDirectory({{OrientationTag, 3, 2, 0xFFFFFFFE}});
        cases.push_back({"orientation values past the end", w.Payload(), 1});
    }
    {
        ExifWriter w;
        // A count of 2^32-1 before the tag; its size overflows 32 bits.
        w.AddDirectory({{0x010F, 4, 0xFFFFFFFF, 8}, {OrientationTag, 3, 1, 6}});
        cases.push_back({"a neighbour's count of 2^32-1", w.Payload(), 6});
    }
    for (bool bigEndian : {false, true}) {
        ExifWriter w(bigEndian);
        // The EXIF directory is the first one again, and so is the next directory.
        w.AddDirectory({{OrientationTag, 3, 1, 6}, {0x8769, 4, 1, 8}}, 8);
        cases.push_back({bigEndian ? "loop of directories, big-endian" : "loop of directories", w.Payload(), 6});
    }
    {
        ExifWriter w;
        // Two directories that name each other, the tag in neither.
        w.AddDirectory({{0x8769, 4, 1, 26}}, 26);
        w.AddDirectory({{0x8769, 4, 1, 8}}, 8);
        cases.push_back({"two directories in a loop", w.Payload(), 1});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OrientationOf(c.segment), c.orientation);
    }
}

using OrientationTest = PictureTest;

// The red mark lands in the top left corner of a picture of the upright size, whatever the
// orientation, in the picture view's window and full screen and in a preview.
TEST_F(OrientationTest, MarkedCornerStandsTopLeft)
{
    struct Mode {
        const char* name;
        bool preview, actualSize;
        int area;           // square
        int width, height;  // as drawn
        int mark;
    };
    // An upright 48 x 80 picture with a 16-pixel mark; a preview cell fits it to 40 x 66.
    const Mode modes[] = {
        {"window", false, false, 600, 48, 80, 16},
        {"full screen", false, true, 1024, 48, 80, 16},
        {"strip", true, false, 66, 39, 66, 13},
    };
    for (const Mode& mode : modes)
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(testing::Message() << mode.name << ", orientation " << orientation);
            const std::string path = m_dir.WriteFile("p.jpg", MarkedPhoto(orientation, 48, 80, 16));
            m_surface.Resize(1100, 800, Grey);
            CPicture picture;
            Ready(picture, mode.area, mode.area);
            picture.SetPreviewMode(mode.preview);
            picture.SetActualSize(mode.actualSize);
            if (mode.preview)
                picture.SetMaxSize(99, 66);
            picture.Show(path.c_str());
            const Box drawn = Changed();
            EXPECT_EQ(drawn.right - drawn.left, mode.width);
            EXPECT_EQ(drawn.bottom - drawn.top, mode.height);
            const Box mark = Find(255, 0, 0);
            EXPECT_NEAR(mark.left, drawn.left, 1);
            EXPECT_NEAR(mark.top, drawn.top, 1);
            EXPECT_NEAR(mark.right - mark.left, mode.mark, 2);
            EXPECT_NEAR(mark.bottom - mark.top, mode.mark, 2);
        }
}

// On a 1024 x 768 screen, the decoder's reduction and the screen reduction see the turned size.
TEST_F(OrientationTest, TurnedSizeIsWhatTheReductionsSee)
{
    struct Case {
        int storedWidth, storedHeight, orientation;
        UINT maxWidth, maxHeight;
        UINT bitmapWidth, bitmapHeight;
    };
    const Case cases[] = {
        // Shown 3072 x 2304, three times the limits: decoded at 1/2, fitted to the screen.
        {2304, 3072, 6, 1024, 768, 1024, 768},
        // Shown 1300 x 2400: decoded at 1/2 for its height, no screen reduction.
        {2400, 1300, 8, 1024, 768, 650, 1200},
        // A tall panorama shown 1200 x 6000: fitted to the screen's width.
        {6000, 1200, 5, 0, 0, 1024, 5120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.storedWidth << " x " << c.storedHeight << ", " << c.orientation);
        const std::string jpeg = EncodeJpeg(c.storedWidth, c.storedHeight, JpegColor::Rgb, SolidRgb(0, 0, 255));
        const std::string path = m_dir.WriteFile("p.jpg", WithApp1(jpeg, OrientationSegment(c.orientation)));
        CPicture picture;
        Ready(picture);
        picture.SetMaxSize(c.maxWidth, c.maxHeight);
        picture.Show(path.c_str());
        EXPECT_EQ(picture.m_nWidth, c.bitmapWidth);
        EXPECT_EQ(picture.m_nHeight, c.bitmapHeight);
    }
}

// A portrait photo that the camera stored as landscape fills the height of the picture view,
// and without AutoRotate it is shown as stored, filling the width.
TEST_F(OrientationTest, PortraitStoredAsLandscapeFillsTheHeight)
{
    const std::string path = m_dir.WriteFile("portrait.jpg", MarkedPhoto(6, 1200, 1600, 320));
    for (bool autoRotate : {true, false}) {
        SCOPED_TRACE(autoRotate ? "turned" : "as stored");
        m_surface.Resize(1100, 800, Grey);
        CPicture picture;
        picture.SetAutoRotate(autoRotate);
        Ready(picture, 800, 600);
        picture.SetMaxSize(1024, 768);
        picture.Show(path.c_str());
        EXPECT_EQ(Changed(), autoRotate ? (Box{175, 0, 625, 600}) : (Box{0, 0, 800, 600}));
        // The mark, 320 pixels of 1600 upright, is in the stored picture's bottom left corner.
        const Box mark = Find(255, 0, 0);
        EXPECT_EQ(mark.left, autoRotate ? 175 : 0);
        EXPECT_EQ(mark.bottom, autoRotate ? 120 : 600);
        EXPECT_NEAR(mark.right - mark.left, autoRotate ? 120 : 160, 2);
    }
}

// The camera's thumbnail is stored like the picture, so a preview made from it is turned as
// the picture's segment says, and as stored without AutoRotate.
TEST_F(OrientationTest, PreviewFromTheThumbnailIsTurnedLikeThePicture)
{
    // Upright 120 x 160, stored 160 x 120, for a green picture stored 1200 x 900.
    const std::string thumbnail = MarkedPhoto(6, 120, 160, 32, false);
    const std::string path = m_dir.WriteFile(
        "p.jpg",
        WithExifThumbnail(EncodeJpeg(1200, 900, JpegColor::Rgb, SolidRgb(0, 255, 0)), thumbnail, 1200, 900, 6));
    struct Case {
        bool autoRotate;
        UINT width, height;
        UINT redX, redY, blueX, blueY;
    };
    // Turned, its 160 rows are over twice the cell's 66: decoded at 1/2.
    const Case cases[] = {{true, 60, 80, 4, 4, 50, 70}, {false, 160, 120, 4, 115, 150, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.autoRotate ? "turned" : "as stored");
        const DecodedBitmap bitmap = DecodePreview(path, true, c.autoRotate);
        ASSERT_NE(bitmap.pBits, nullptr);
        EXPECT_EQ(bitmap.nWidth, c.width);
        EXPECT_EQ(bitmap.nHeight, c.height);
        EXPECT_TRUE(Near(BitmapPixel(bitmap, c.redX, c.redY), 255, 0, 0, 40));
        EXPECT_TRUE(Near(BitmapPixel(bitmap, c.blueX, c.blueY), 0, 0, 255, 40));
    }
}

// Other APP1 segments (XMP) before the EXIF one are passed over, and the tag is still read.
TEST_F(OrientationTest, ExifSegmentIsFoundBehindOtherApp1Segments)
{
    const std::string xmp = std::string("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 41);
    const std::string path = m_dir.WriteFile("p.jpg", WithApp1(MarkedPhoto(6, 48, 80, 16), xmp));
    CPicture picture;
    Ready(picture);
    picture.Show(path.c_str());
    EXPECT_EQ(picture.m_nWidth, 48u);
    EXPECT_EQ(picture.m_nHeight, 80u);
    const Box drawn = Changed();
    const Box mark = Find(255, 0, 0);
    EXPECT_NEAR(mark.left, drawn.left, 1);
    EXPECT_NEAR(mark.top, drawn.top, 1);
}
