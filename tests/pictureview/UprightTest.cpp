// Photos stand upright by their EXIF orientation in the picture view and the strip, through
// the picture object, the read-ahead and the decoding of previews alike.
#include "tests/support/app/AppTest.h"

#include "strip/PreView.h"
#include "tests/support/ExifWriter.h"

namespace {
bool IsMark(std::uint32_t pixel) { return ((pixel >> 16) & 0xFF) > 180 && (pixel & 0xFF) < 80; }
bool IsPicture(std::uint32_t pixel) { return IsMark(pixel) || (((pixel >> 16) & 0xFF) < 80 && (pixel & 0xFF) > 180); }

// The bounding box on screen of the pixels that pass the test, within r.
template <class Test>
CRect BoxOf(const HeadlessBackend& screen, const CRect& r, Test test)
{
    CRect box(r.right, r.bottom, r.left, r.top);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (test(screen.Framebuffer().Pixel(x, y))) {
                box.left = std::min<int>(box.left, x);
                box.top = std::min<int>(box.top, y);
                box.right = std::max<int>(box.right, x + 1);
                box.bottom = std::max<int>(box.bottom, y + 1);
            }
    return box;
}
}  // namespace

class UprightTest : public AppTest {
protected:
    // p001.jpg to p008.jpg: an upright 48 x 80 photo with a 16-pixel mark, with orientations 1 to 8.
    void WriteMarkedPhotos()
    {
        WritePictures(0);
        for (int orientation = 1; orientation <= 8; ++orientation)
            home.WriteFile("Pics/" + PicturePath(orientation).substr(Folder().size() + 1),
                           MarkedPhoto(orientation, 48, 80, 16));
    }

    // The mark is the top left corner of a picture of the upright proportions within r.
    void ExpectUpright(const CRect& r, int width, int height, int mark)
    {
        const CRect picture = BoxOf(*screen, r, IsPicture);
        EXPECT_EQ(picture.Width(), width);
        EXPECT_EQ(picture.Height(), height);
        const CRect marked = BoxOf(*screen, r, IsMark);
        EXPECT_NEAR(marked.left, picture.left, 1);
        EXPECT_NEAR(marked.top, picture.top, 1);
        EXPECT_NEAR(marked.Width(), mark, 2);
        EXPECT_NEAR(marked.Height(), mark, 2);
    }
};

TEST_F(UprightTest, MarkedCornerStandsTopLeftInTheWindowFullScreenAndStrip)
{
    WriteMarkedPhotos();
    ASSERT_TRUE(Start({"path", "$DIR", "viewmode", "withpreview"}));
    const CPreView& strip = *Frame().m_pPreView;
    ASSERT_EQ(strip.m_nVisibleCells, 8);
    const CRect stripRect = strip.ClientRectOnScreen();
    for (int cell = 0; cell < 8; ++cell) {
        SCOPED_TRACE(testing::Message() << "strip, orientation " << cell + 1);
        const int left = stripRect.left + 20 + cell * 109;
        // 48 x 80 fitted into the 99 x 66 cell.
        ExpectUpright(CRect(left, stripRect.top + 14, left + 99, stripRect.top + 80), 39, 66, 13);
    }
    // Each step after the first shows a picture decoded ahead.
    for (const bool windowed : {true, false}) {
        if (!windowed)
            Key(VK_F11);
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(testing::Message()
                         << (windowed ? "window" : "full screen") << ", orientation " << orientation);
            ASSERT_EQ(Shown(), orientation);
            ExpectUpright(View().ClientRectOnScreen(), 48, 80, 16);
            Key(VK_SPACE);
        }
    }
}

TEST_F(UprightTest, AutoRotateOffShowsTheStoredPixels)
{
    WriteMarkedPhotos();
    WriteSettings("\"AutoRotate\"=dword:00000000\n");
    ASSERT_TRUE(Start({"path", "$DIR", "viewmode", "withpreview"}));
    for (int i = 0; i < 5; ++i)
        Key(VK_SPACE);
    ASSERT_EQ(Shown(), 6);
    // Stored sideways, 80 x 48, the mark in the bottom left corner.
    const CRect r = View().ClientRectOnScreen();
    const CRect picture = BoxOf(*screen, r, IsPicture);
    EXPECT_EQ(picture.Size(), CSize(80, 48));
    const CRect marked = BoxOf(*screen, r, IsMark);
    EXPECT_NEAR(marked.left, picture.left, 1);
    EXPECT_NEAR(marked.bottom, picture.bottom, 1);
    const CRect stripRect = Frame().m_pPreView->ClientRectOnScreen();
    const int left = stripRect.left + 20 + 5 * 109;
    EXPECT_EQ(BoxOf(*screen, CRect(left, stripRect.top + 14, left + 99, stripRect.top + 80), IsPicture).Size(),
              CSize(80, 48));
}

// Upright 400 x 3000, stored 3000 x 400: a tall panorama, which the down key moves down.
TEST_F(UprightTest, PanoramaTurnedUprightPansVertically)
{
    WritePictures(0);
    home.WriteFile("Pics/p001.jpg", OrientedPhoto(8, 400, 3000, [](int, int y, std::uint8_t* rgb) {
                       rgb[0] = static_cast<std::uint8_t>(y / 12);
                       rgb[1] = 0;
                       rgb[2] = 0;
                   }));
    ASSERT_TRUE(Start({"path", "$DIR", "viewmode", "fullscreen"}));
    ASSERT_EQ(View().ClientRectOnScreen(), CRect(0, 0, 1024, 768));
    EXPECT_EQ(Frame().m_Picture.m_nWidth, 400u);
    EXPECT_EQ(Frame().m_Picture.m_nHeight, 3000u);
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_RIGHT);
    EXPECT_EQ(View().m_nPanX, 0);
    EXPECT_EQ(View().m_nPanY, 140);
    // The top row of the screen shows the upright picture's row 140.
    EXPECT_TRUE(Near(ScreenColour(512, 0), RGB(140 / 12, 0, 0)));
    EXPECT_TRUE(Near(ScreenColour(512, 767), RGB((140 + 767) / 12, 0, 0)));
}
