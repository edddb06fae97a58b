#include "picture/ExifThumbnail.h"
#include "tests/picture/PictureTesting.h"
#include "tests/support/ExifWriter.h"

namespace {

using ExifThumbnailTest = PictureTest;

// A preview comes from the camera's thumbnail only when it may stand for the picture: large
// enough, in the picture's proportions, and recorded for a frame of the picture's own size;
// on the decoding threads and in the picture object alike.
TEST_F(ExifThumbnailTest, OnlyAThumbnailThatStandsForThePictureMakesThePreview)
{
    struct Case {
        const char* name;
        int thumbnailWidth, thumbnailHeight;
        int exifWidth, exifHeight;
        bool fromExif;  // the setting
        bool used;
    };
    const Case cases[] = {
        {"usable", 160, 120, 1200, 900, true, true},
        {"proportions within 2 %", 160, 122, 1200, 900, true, true},
        {"setting off", 160, 120, 1200, 900, false, false},
        {"smaller than the cell", 96, 72, 1200, 900, true, false},
        {"other proportions", 160, 90, 1200, 900, true, false},
        {"cropped after it was taken", 160, 120, 1600, 1200, true, false},
        {"resized after it was taken", 160, 120, 2400, 1800, true, false},
    };
    const std::string picture = EncodeJpeg(1200, 900, JpegColor::Rgb, SolidRgb(255, 0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string thumbnail = EncodeJpeg(c.thumbnailWidth, c.thumbnailHeight, JpegColor::Rgb,
                                                 SolidRgb(0, 0, 255));
        const std::string path = m_dir.WriteFile("p.jpg",
                                                 WithExifThumbnail(picture, thumbnail, c.exifWidth, c.exifHeight));
        const DecodedBitmap bitmap = DecodePreview(path, c.fromExif);
        ASSERT_NE(bitmap.pBits, nullptr);
        const std::uint32_t middle = BitmapPixel(bitmap, bitmap.nWidth / 2, bitmap.nHeight / 2);
        EXPECT_EQ((middle & 0xFF) > 128, c.used);  // blue
        EXPECT_EQ((middle >> 16) > 128, !c.used);
        EXPECT_EQ(bitmap.nWidth, c.used ? UINT(c.thumbnailWidth) : 150u);
        // The picture object's own decode, as when a changed file is decoded again for its
        // cell, makes the same preview.
        TestPicture preview;
        preview.SetPreviewMode(true);
        preview.SetPreviewsFromExif(c.fromExif);
        preview.SetMaxSize(99, 66);
        preview.SetArea(0, 0, 99, 66);
        preview.Show(path.c_str());
        ASSERT_NE(preview.GetBits(), nullptr);
        EXPECT_EQ(preview.m_nWidth, bitmap.nWidth);
        EXPECT_EQ(preview.m_nHeight, bitmap.nHeight);
        EXPECT_TRUE(preview.m_nWidth == bitmap.nWidth &&
                    SamePixels(preview.GetBits(), bitmap.pBits.get(), bitmap.nWidth, bitmap.nHeight));
    }
}

// Headers that end early, lie about their lengths or carry no frame give no thumbnail.
TEST_F(ExifThumbnailTest, BrokenHeadersGiveNone)
{
    const std::string good = WithExifThumbnail(EncodeJpeg(1200, 900, JpegColor::Rgb, SolidRgb(9, 9, 9)),
                                               EncodeJpeg(160, 120, JpegColor::Rgb, SolidRgb(0, 0, 255)), 1200, 900);
    auto usable = [](const std::string& bytes) {
        return !UsableExifThumbnail(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), 99, 66, true)
                    .thumbnail.empty();
    };
    EXPECT_TRUE(usable(good));
    std::string longer = good;
    longer[4] = static_cast<char>(0x7F);  // the EXIF segment claims more than there is
    for (const std::string& bytes :
         {good.substr(0, 400), good.substr(0, 40), std::string("\xFF\xD8"), std::string(), longer})
        EXPECT_FALSE(usable(bytes)) << bytes.size();
}
}  // namespace
