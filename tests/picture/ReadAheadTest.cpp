/*
 * Checks that a picture decoded ahead of a step reaches the picture's cache only while its file
 * and its request still match. Each test starts a read-ahead, may then change the file or the
 * settings, and calls Use before Show: Use can hand the finished slot to the cache, and Show then
 * draws onto the shared m_surface. The outcome is read from IsCached, from the pixels on the
 * surface or from the picture's width.
 */
#include "picture/ReadAhead.h"
#include "platform/window/MessageLoop.h"
#include "tests/picture/PictureTesting.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace {

class ReadAheadTest : public PictureTest {
protected:
    DecodeRequest RequestOf(const CPicture& picture) const { return picture.Request(1024, 768); }

    // What a picture object without read-ahead shows for the path as it is now.
    std::vector<std::uint32_t> ShownAfresh(const std::string& path)
    {
        // Back to plain grey first, or what an earlier picture drew outside the new one's box
        // would end up in the returned pixels.
        m_surface.Resize(1100, 800, Grey);
        TestPicture fresh;
        fresh.SetMaxSize(1024, 768);
        Ready(fresh);
        fresh.Show(path.c_str());
        return Pixels();
    }
    std::vector<std::uint32_t> Pixels() const
    {
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < m_surface.Height(); ++y)
            pixels.insert(pixels.end(), m_surface.Row(y), m_surface.Row(y) + m_surface.Width());
        return pixels;
    }
};

// Whatever happened to the file after it was read ahead, the step shows it as it is then.
TEST_F(ReadAheadTest, AStepShowsTheFileAsItIsAtTheStep)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change;
        bool slotUsed;
    };
    // slotUsed is what IsCached must say between Use and Show; only the untouched file may keep
    // its slot.
    const Case cases[] = {
        {"kept", [](const std::string&) {}, true},
        {"replaced",
         [](const std::string& path) {
             // Written beside the file and renamed over it, so that the path comes to name another
             // file; the next case writes to the path itself.
             WriteJpeg(path + ".new", 300, 200, JpegColor::Rgb, SolidRgb(0, 0, 255));
             std::filesystem::rename(path + ".new", path);
         },
         false},
        {"rewritten in place",
         [](const std::string& path) { WriteJpeg(path, 300, 200, JpegColor::Rgb, SolidRgb(255, 255, 0)); }, false},
        {"removed", [](const std::string& path) { std::filesystem::remove(path); }, false},
        {"truncated", [](const std::string& path) { ASSERT_EQ(truncate(path.c_str(), 2000), 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shown = Solid("shown.jpg", 100, 100, 0, 255, 0);
        const std::string next = WriteJpeg(m_dir / "next.jpg", 1600, 1200, JpegColor::Rgb, PhotoLike(1600, 1200));
        TestPicture picture;
        picture.SetMaxSize(1024, 768);
        Ready(picture);
        picture.Show(shown.c_str());
        PictureReadAhead readAhead;
        readAhead.Start(next.c_str(), CString(), picture, RequestOf(picture));
        PumpUntilIdle();
        // Finishing a read-ahead does not fill the cache by itself; that is left to Use.
        EXPECT_FALSE(picture.IsCached(next));

        c.change(next);
        // Taken after the change but before Use. It draws on the same surface, which is why that
        // is greyed again below.
        const std::vector<std::uint32_t> expected = ShownAfresh(next);
        m_surface.Resize(1100, 800, Grey);
        readAhead.Use(next.c_str(), picture, RequestOf(picture), CString(), CString());
        EXPECT_EQ(picture.IsCached(next), c.slotUsed);
        picture.Show(next.c_str());
        EXPECT_TRUE(Pixels() == expected);
        // After the removed case there is nothing left to delete; remove then returns false and
        // does not throw.
        std::filesystem::remove(next);
    }
}

// A step that must wait for its slot reads the next picture ahead before it waits; that slot
// too is used only while its file is unchanged.
TEST_F(ReadAheadTest, AStepThatWaitsReadsTheNextAheadAtOnce)
{
    for (const bool rewritten : {false, true}) {
        SCOPED_TRACE(rewritten ? "rewritten" : "kept");
        const std::string shown = Solid("shown.jpg", 100, 100, 0, 255, 0);
        const std::string next = Solid("next.jpg", 100, 100, 255, 0, 0);
        TestPicture picture;
        picture.SetMaxSize(1024, 768);
        Ready(picture);
        PictureReadAhead readAhead;
        readAhead.Start(shown.c_str(), CString(), picture, RequestOf(picture));
        // No messages are pumped since Start, so this call has to wait for the slot of shown. Its
        // fourth argument names the picture to read ahead meanwhile.
        readAhead.Use(shown.c_str(), picture, RequestOf(picture), next.c_str(), CString());
        EXPECT_TRUE(picture.IsCached(shown));
        // Lets the read-ahead of next finish before the file is rewritten, so that the slot holds
        // the old red picture.
        PumpUntilIdle();

        if (rewritten)
            WriteJpeg(next, 64, 64, JpegColor::Rgb, SolidRgb(0, 0, 255));
        readAhead.Use(next.c_str(), picture, RequestOf(picture), CString(), CString());
        EXPECT_EQ(picture.IsCached(next), !rewritten);
        m_surface.Resize(1100, 800, Grey);
        picture.Show(next.c_str());
        // The size tells the two apart as well as the colour. Centred in the 800 x 600 area, 64 x
        // 64 starts at (800 - 64) / 2 = 368 and (600 - 64) / 2 = 268; 100 x 100 starts at 350 and
        // 250.
        if (rewritten)
            EXPECT_EQ(Find(0, 0, 255), (Box{368, 268, 432, 332}));
        else
            EXPECT_EQ(Find(255, 0, 0), (Box{350, 250, 450, 350}));
    }
}

// A read-ahead that failed is not remembered: the file mended before the step is shown, and
// a slot for other settings (another screen) is not used.
TEST_F(ReadAheadTest, AFailedOrMismatchedReadAheadIsNotUsed)
{
    const std::string next = m_dir.WriteFile("next.jpg", "not yet a picture");
    TestPicture picture;
    picture.SetMaxSize(1024, 768);
    Ready(picture);
    PictureReadAhead readAhead;
    readAhead.Start(next.c_str(), CString(), picture, RequestOf(picture));
    PumpUntilIdle();
    WriteJpeg(next, 64, 64, JpegColor::Rgb, SolidRgb(255, 0, 255));
    readAhead.Use(next.c_str(), picture, RequestOf(picture), CString(), CString());
    picture.Show(next.c_str());
    EXPECT_EQ(Find(255, 0, 255), (Box{368, 268, 432, 332}));

    const std::string wide = WriteJpeg(m_dir / "wide.jpg", 2000, 1000, JpegColor::Rgb, SolidRgb(0, 0, 255));
    // Requested for a screen of 640 x 480, while Use below asks for 1024 x 768.
    readAhead.Start(wide.c_str(), CString(), picture, picture.Request(640, 480));
    PumpUntilIdle();
    readAhead.Use(wide.c_str(), picture, RequestOf(picture), CString(), CString());
    picture.Show(wide.c_str());
    // The 2000 pixels of width are brought down to the 1024 of SetMaxSize, not to the 640 of the
    // mismatched request.
    EXPECT_EQ(picture.m_nWidth, 1024u);
}
}  // namespace
