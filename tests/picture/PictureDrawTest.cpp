#include "tests/picture/PictureTesting.h"

using PictureDrawTest = PictureTest;

// Fitting and centring into the area (0, 0, 800, 600) unless a case says otherwise.
TEST_F(PictureDrawTest, FitsAndCentres)
{
    struct Case {
        int width, height;
        bool actualSize;
        int areaWidth, positionX, positionY;
        Box drawn;
    };
    const Case cases[] = {
        {1024, 768, false, 800, 0, 0, {0, 0, 800, 600}},        // products equal: the height governs
        {1024, 500, false, 800, 0, 0, {0, 105, 800, 495}},      // the width governs: 800 x 390
        {640, 480, false, 800, 0, 0, {80, 60, 720, 540}},       // never enlarged
        {500, 1000, false, 800, 0, 0, {250, 0, 550, 600}},      // 300 x 600
        {1000, 300, true, 800, 0, 0, {0, 150, 1000, 450}},      // a panorama at its own size, from the left
        {200, 700, true, 800, 0, 0, {300, 0, 500, 700}},        // a tall one from the top
        {900, 700, true, 800, 0, 0, {14, 0, 785, 600}},         // any other picture is fitted still
        {1200, 500, true, 800, 0, 0, {0, 133, 800, 466}},       // also when only one side is too large
        {800, 600, false, 801, 0, 0, {0, 0, 800, 600}},         // half of 1 rounds down
        {640, 480, false, 800, 100, 50, {180, 110, 820, 590}},  // the position moves it
        {2000, 2, false, 800, 0, 0, {0, 299, 800, 300}},        // thin: one row, not nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        m_surface.Resize(1100, 800, Grey);
        std::string path = Solid("p.jpg", c.width, c.height, 0, 0, 255);
        TestPicture picture;
        Ready(picture, c.areaWidth, 600);
        picture.SetPosition(c.positionX, c.positionY);
        picture.SetActualSize(c.actualSize);
        picture.Show(path.c_str());
        EXPECT_EQ(Changed(), c.drawn);
        EXPECT_EQ(Find(0, 0, 255), c.drawn);
        EXPECT_EQ(picture.m_nOffsetX, c.drawn.left - c.positionX);
        EXPECT_EQ(picture.m_nOffsetY, c.drawn.top - c.positionY);
    }
}

// An empty area draws the mark and loads nothing: the previous bitmap stays.
TEST_F(PictureDrawTest, EmptyAreaDrawsTheMarkOnly)
{
    std::string first = Solid("first.jpg", 640, 480, 0, 0, 255);
    std::string second = Solid("second.jpg", 320, 240, 0, 255, 0);
    TestPicture picture;
    Ready(picture);
    picture.Show(first.c_str());
    BYTE* bits = picture.GetBits();
    m_surface.Resize(1100, 800, Grey);
    picture.SetArea(0, 0, 0, 600);
    picture.Show(second.c_str());
    EXPECT_EQ(picture.m_strFile, second.c_str());
    EXPECT_EQ(picture.GetBits(), bits);
    EXPECT_EQ(picture.m_nWidth, 640u);
    EXPECT_EQ(picture.m_nOffsetX, 80);
    EXPECT_FALSE(picture.IsCached(second));
    // The mark's cell starts at (-5, 290): its left part lies beyond the surface.
    Box changed = Changed();
    EXPECT_EQ(changed.left, 0);
    EXPECT_EQ(changed.top, 290);
    EXPECT_LT(changed.right, 20);
    EXPECT_NE(Find(255, 0, 0), (Box{0, 0, 0, 0}));
}

TEST_F(PictureDrawTest, UndecodableFileDrawsTheMarkInTheMiddle)
{
    std::string path = m_dir.WriteFile("text.jpg", "not a picture");
    TestPicture picture;
    Ready(picture);
    m_dc.SetTextColor(RGB(0, 0, 0));
    m_dc.SetBkColor(RGB(0, 0, 0));
    picture.Show(path.c_str());
    Box changed = Changed();
    EXPECT_EQ(changed.left, 395);
    EXPECT_EQ(changed.top, 290);
    EXPECT_TRUE(Near(m_surface.Pixel(395, 290), 255, 255, 255, 0));  // opaque white cell
    Box mark = Find(255, 0, 0);
    EXPECT_TRUE(mark.left > 395 && mark.right < 415 && mark.top > 290 && mark.bottom < 312) << mark;
    EXPECT_EQ(m_dc.GetTextColor(), RGB(255, 0, 0));
    EXPECT_EQ(m_dc.GetBkColor(), RGB(255, 255, 255));
}

// In preview mode the same mark is drawn, in the middle of the cell at its position.
TEST_F(PictureDrawTest, PreviewMarkFollowsThePosition)
{
    TestPicture picture;
    picture.SetPreviewMode(true);
    picture.SetActualSize(true);
    EXPECT_FALSE(picture.m_bActualSize);
    picture.SetDC(&m_dc);
    picture.SetArea(0, 0, 99, 66);
    picture.SetPosition(200, 10);
    picture.Show((m_dir / "missing.jpg").c_str());
    EXPECT_EQ(Changed().left, 200 + 49 - 5);
    EXPECT_EQ(Changed().top, 10 + 33 - 10);
}

// Without a device context nothing is drawn and nothing breaks.
TEST_F(PictureDrawTest, NoDeviceContext)
{
    std::string path = Solid("p.jpg", 64, 64, 0, 0, 255);
    TestPicture picture;
    picture.SetArea(0, 0, 800, 600);
    picture.Show(path.c_str());
    picture.Show((m_dir / "missing.jpg").c_str());
    EXPECT_EQ(picture.GetBits(), nullptr);
    EXPECT_EQ(Changed(), (Box{0, 0, 0, 0}));
}
