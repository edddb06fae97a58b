// Previews come from the camera's thumbnail as the setting says, whether the decoding
// threads or the interface thread decode them.
#include "tests/support/app/AppTest.h"

#include "tests/support/ExifWriter.h"
#include "tests/support/JpegWriter.h"

TEST_F(AppTest, PreviewsFromTheThumbnailFollowTheSettingWithOrWithoutReadAhead)
{
    // The photo and its thumbnail differ in colour, so a cell's colour tells which of the two its
    // preview was made from.
    const COLORREF picture = RGB(0, 200, 0);
    const COLORREF thumbnail = RGB(0, 0, 200);
    const std::string photo = WithExifThumbnail(EncodeJpeg(1200, 900, JpegColor::Rgb, SolidRgb(0, 200, 0)),
                                                EncodeJpeg(160, 120, JpegColor::Rgb, SolidRgb(0, 0, 200)), 1200, 900);
    for (int readAhead : {0, 1})
        for (int fromExif : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "ReadAhead " << readAhead << ", PreviewsFromExif " << fromExif);
            // A dword takes eight hex digits: seven zeros and the loop's 0 or 1.
            WriteSettings("\"ReadAhead\"=dword:0000000" + std::to_string(readAhead) +
                          "\n\"PreviewsFromExif\"=dword:0000000" + std::to_string(fromExif) + "\n");
            WritePictures(0);
            home.WriteFile("Pics/p001.jpg", photo);
            ASSERT_TRUE(Start({"path", "$DIR"}));
            Pump();
            // Both colours are checked, so a cell that is still empty fails in either setting:
            // with fromExif 1 blue must be there and green must not.
            EXPECT_EQ(CellHas(0, thumbnail), fromExif == 1);
            EXPECT_EQ(CellHas(0, picture), fromExif == 0);
            TearDown();
        }
}
