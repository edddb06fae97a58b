#include "tests/support/app/AppTest.h"

#include "tests/support/JpegWriter.h"

#include <filesystem>

namespace {

class StepsWithReadAhead : public AppTest {
protected:
    // Pictures of every kind the view shows differently: a photograph larger than the screen,
    // a wide panorama, gray, CMYK, a file that is no picture, a small one.
    void WriteKinds()
    {
        std::filesystem::remove_all(Folder());
        home.MakeDir("Pics");
        WriteJpeg(PicturePath(1), 1600, 1200, JpegColor::Rgb, PhotoLike(1600, 1200));
        WriteJpeg(PicturePath(2), 4000, 600, JpegColor::Rgb, PhotoLike(4000, 600));
        WriteJpeg(PicturePath(3), 900, 700, JpegColor::Gray,
                  [](int x, int y, std::uint8_t* out) { out[0] = static_cast<std::uint8_t>(x ^ y); });
        WriteJpeg(PicturePath(4), 700, 500, JpegColor::Cmyk, [](int x, int y, std::uint8_t* out) {
            out[0] = static_cast<std::uint8_t>(x);
            out[1] = static_cast<std::uint8_t>(y);
            out[2] = 40;
            out[3] = 200;
        });
        Unreadable(5);
        WriteJpeg(PicturePath(6), 64, 48, JpegColor::Rgb, SolidRgb(200, 30, 90));
    }

    struct Run {
        std::vector<std::vector<std::uint32_t>> screens;
        std::vector<bool> cached;
    };
    // Starts with the setting, presses each burst of keys back to back, faster than the
    // pictures decode, and keeps the screen after each burst, then which pictures the picture
    // cache holds.
    Run Steps(int readAhead, const std::vector<std::string>& words, const std::vector<std::vector<UINT>>& bursts)
    {
        WriteSettings("\"ReadAhead\"=dword:0000000" + std::to_string(readAhead) +
                      "\n\"PictureCacheSize\"=dword:00000002\n");
        WriteKinds();
        std::vector<std::string> all = {"path", "$DIR"};
        all.insert(all.end(), words.begin(), words.end());
        Run run;
        if (!Start(all))
            return run;
        if (words.empty())
            Click(InputEvent::Left, ViewCentre());  // the keys go to the picture view
        for (const std::vector<UINT>& burst : bursts) {
            for (const UINT key : burst)
                screen->Key(key);
            Pump();
            const Surface& shown = screen->Framebuffer();
            std::vector<std::uint32_t> pixels;
            for (int y = 0; y < shown.Height(); ++y)
                pixels.insert(pixels.end(), shown.Row(y), shown.Row(y) + shown.Width());
            run.screens.push_back(std::move(pixels));
        }
        for (int i = 1; i <= 6; ++i)
            run.cached.push_back(Frame().m_Picture.IsCached(CString(PicturePath(i).c_str())));
        TearDown();
        return run;
    }
};

// Every step shows the same pixels with the read-ahead as without, in the window and in full
// screen, forward and back, one key at a time or keys back to back, and the picture cache ends
// with the same pictures.
TEST_F(StepsWithReadAhead, EveryStepShowsWhatItShowsWithout)
{
    const std::vector<std::vector<UINT>> oneByOne = {{' '}, {' '}, {' '},     {' '},     {' '},
                                                     {' '}, {' '}, {VK_BACK}, {VK_BACK}, {VK_BACK}};
    const std::vector<std::vector<UINT>> backToBack = {
        {' ', ' ', ' '}, {' ', ' '}, {VK_BACK, VK_BACK, VK_BACK}, {' ', VK_BACK, ' ', ' '}};
    for (const auto& words : {std::vector<std::string>{}, std::vector<std::string>{"viewmode", "fullscreen"}})
        for (const auto* bursts : {&oneByOne, &backToBack}) {
            SCOPED_TRACE(words.empty() ? "window" : "full screen");
            SCOPED_TRACE(bursts == &oneByOne ? "one by one" : "back to back");
            const Run with = Steps(1, words, *bursts);
            const Run without = Steps(0, words, *bursts);
            ASSERT_EQ(with.screens.size(), bursts->size());
            ASSERT_EQ(without.screens.size(), bursts->size());
            for (std::size_t i = 0; i < bursts->size(); ++i)
                EXPECT_TRUE(with.screens[i] == without.screens[i]) << "burst " << i + 1;
            EXPECT_EQ(with.cached, without.cached);
        }
}

// Keys pressed faster than the pictures decode all count, and the last one decides.
TEST_F(StepsWithReadAhead, KeysFasterThanTheDecodesEndOnTheRightPicture)
{
    WriteSettings();
    StartWithPictures(12, {}, 1600, 1200);
    for (int i = 0; i < 7; ++i)
        screen->Key(' ');
    screen->Key(VK_BACK);
    Pump();
    EXPECT_EQ(Shown(), 7);
    EXPECT_EQ(Frame().m_nCurrent, 6);
    EXPECT_TRUE(Near(ScreenColour(ViewCentre().x, ViewCentre().y), ColourOf(6)));
}
}  // namespace
