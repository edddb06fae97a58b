#include "tests/picture/PictureTesting.h"

#include <filesystem>
#include <vector>

using PictureCacheTest = PictureTest;

// A hit never touches the file: a picture changed or removed on disk keeps its cached look.
TEST_F(PictureCacheTest, SamePathDecodesOnce)
{
    std::string path = Solid("p.jpg", 64, 64, 255, 0, 0);
    TestPicture picture;
    Ready(picture);
    picture.Show(path.c_str());
    BYTE* bits = picture.GetBits();
    Solid("p.jpg", 64, 64, 0, 0, 255);
    m_surface.Resize(1100, 800, Grey);
    picture.Show(path.c_str());
    EXPECT_EQ(picture.GetBits(), bits);
    EXPECT_EQ(Find(255, 0, 0), (Box{368, 268, 432, 332}));
    std::filesystem::remove(path);
    m_surface.Resize(1100, 800, Grey);
    picture.Show(path.c_str());
    EXPECT_EQ(Find(255, 0, 0), (Box{368, 268, 432, 332}));
    EXPECT_EQ(WaitCursorDepth(), 0);
}

// Least recently used goes first; a hit counts as a use.
TEST_F(PictureCacheTest, EvictsTheLeastRecentlyUsed)
{
    struct Case {
        const char* order;
        const char* kept;
        const char* gone;
    };
    const Case cases[] = {
        {"ABCDE", "BCDE", "A"},
        {"ABCDAE", "ACDE", "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        TestPicture picture;
        Ready(picture);
        for (const char* name = c.order; *name; ++name)
            picture.Show(Solid(std::string(1, *name) + ".jpg", 16, 16, 0, 0, 255).c_str());
        EXPECT_EQ(picture.m_mapCache.GetCount(), 4);
        for (const char* name = c.kept; *name; ++name)
            EXPECT_TRUE(picture.IsCached(m_dir / (std::string(1, *name) + ".jpg"))) << *name;
        EXPECT_FALSE(picture.IsCached(m_dir / (std::string(c.gone) + ".jpg")));
    }
}

// Capacity 0 keeps just the bitmap that is being drawn; each new picture replaces it.
TEST_F(PictureCacheTest, CapacityZeroKeepsThePictureBeingDrawn)
{
    TestPicture picture;
    picture.SetCacheSize(0);
    Ready(picture);
    const struct {
        const char* name;
        std::uint8_t r, g, b;
    } pictures[] = {{"red.jpg", 255, 0, 0}, {"green.jpg", 0, 255, 0}, {"red.jpg", 255, 0, 0}};
    for (const auto& p : pictures) {
        m_surface.Resize(1100, 800, Grey);
        std::string path = Solid(p.name, 64, 64, p.r, p.g, p.b);
        picture.Show(path.c_str());
        EXPECT_EQ(Find(p.r, p.g, p.b), (Box{368, 268, 432, 332})) << p.name;
        EXPECT_EQ(picture.m_mapCache.GetCount(), 1);
        EXPECT_TRUE(picture.IsCached(path));
    }
}

// Paths are keys as given: names that differ in case are different pictures.
TEST_F(PictureCacheTest, PathsAreCaseSensitive)
{
    std::string upper = Solid("Photo.jpg", 64, 64, 255, 0, 0);
    std::string lower = Solid("photo.jpg", 64, 64, 0, 0, 255);
    TestPicture picture;
    Ready(picture);
    picture.Show(upper.c_str());
    EXPECT_NE(Find(255, 0, 0), (Box{0, 0, 0, 0}));
    picture.Show(lower.c_str());
    EXPECT_EQ(Find(255, 0, 0), (Box{0, 0, 0, 0}));
    EXPECT_EQ(picture.m_mapCache.GetCount(), 2);
}

// Loading ahead fills the cache and draws nothing; a file that cannot be read leaves no entry;
// the picture shown last stays the current one.
TEST_F(PictureCacheTest, PreloadCachesWithoutDrawing)
{
    std::string path = Solid("ahead.jpg", 64, 64, 0, 255, 0);
    std::string broken = m_dir.WriteFile("broken.jpg", "no picture");
    std::string shown = Solid("shown.jpg", 32, 16, 0, 0, 255);
    TestPicture picture;
    picture.SetArea(0, 0, 800, 600);
    picture.Show(shown.c_str());
    const BYTE* shownBits = picture.GetBits();
    Ready(picture);
    picture.Preload(path.c_str());
    picture.Preload(broken.c_str());
    EXPECT_EQ(Changed(), (Box{0, 0, 0, 0}));
    EXPECT_TRUE(picture.IsCached(path));
    EXPECT_FALSE(picture.IsCached(broken));
    EXPECT_EQ(picture.m_strFile, shown.c_str());
    EXPECT_EQ(picture.GetBits(), shownBits);
    EXPECT_EQ(picture.m_nWidth, 32u);

    std::filesystem::remove(path);
    picture.Show(path.c_str());
    EXPECT_EQ(Find(0, 255, 0), (Box{368, 268, 432, 332}));
}
