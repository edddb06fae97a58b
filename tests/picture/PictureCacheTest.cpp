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

// A bitmap decoded elsewhere enters the cache as a decode of Show would, newest, evicting
// the least recently used; it is then drawn from the cache, even when the file has gone.
TEST_F(PictureCacheTest, AnAdoptedBitmapCountsAsADecode)
{
    std::string ahead = Solid("ahead.jpg", 64, 64, 0, 255, 0);
    std::string first = Solid("first.jpg", 32, 16, 0, 0, 255);
    std::string second = Solid("second.jpg", 32, 16, 255, 0, 0);
    TestPicture picture;
    picture.SetCacheSize(2);
    picture.SetArea(0, 0, 800, 600);
    picture.Show(first.c_str());
    picture.Show(second.c_str());

    PictureDecoder decoder;
    std::FILE* file = OpenRegularStream(ahead.c_str());
    ASSERT_NE(file, nullptr);
    picture.Adopt(ahead.c_str(), decoder.Decode(file, picture.Request(1024, 768)));
    std::fclose(file);
    EXPECT_FALSE(picture.IsCached(first));
    EXPECT_TRUE(picture.IsCached(second));
    EXPECT_TRUE(picture.IsCached(ahead));

    std::filesystem::remove(ahead);
    Ready(picture);
    picture.Show(ahead.c_str());
    EXPECT_EQ(Find(0, 255, 0), (Box{368, 268, 432, 332}));
}
