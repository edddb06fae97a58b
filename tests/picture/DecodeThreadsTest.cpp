// The decoding threads themselves; these tests also run under the thread sanitizer.
#include "picture/ReadAhead.h"
#include "platform/window/MessageLoop.h"
#include "tests/picture/PictureTesting.h"

#include <cstdio>
#include <functional>
#include <thread>

namespace {

std::string NameOf(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "p%d.jpg", i);
    return name;
}

class DecodeThreads : public PictureTest {
protected:
    void SetUp() override
    {
        PictureTest::SetUp();
        DecodeWorkers::The().SetInline(false);
    }
    void TearDown() override
    {
        Settle();
        DecodeWorkers::The().SetInline(true);
    }
    // Every job handed to the threads is done and its result delivered.
    static void Settle()
    {
        DecodeWorkers::The().WaitUntilIdle();
        PumpUntilIdle();
    }
    DecodeRequest Request() const
    {
        DecodeRequest request;
        request.maxWidth = 1024;
        request.maxHeight = 768;
        request.screenWidth = 1024;
        request.screenHeight = 768;
        return request;
    }
};

// Jobs decoded on the threads give the bitmaps of the interface thread's own decoder, and
// each result comes back once, on the interface thread, also for a file that is no picture.
TEST_F(DecodeThreads, TheThreadsDecodeAsTheInterfaceThreadDoes)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i) {
        const std::string name = NameOf(i);
        if (i == 5)
            paths.push_back(m_dir.WriteFile(name, "no picture"));
        else
            paths.push_back(WriteJpeg(m_dir / name, 800 + 100 * i, 600 + 50 * i,
                                      i % 3 == 0 ? JpegColor::Gray : JpegColor::Rgb,
                                      [i](int x, int y, std::uint8_t* out) {
                                          out[0] = static_cast<std::uint8_t>(x + i);
                                          if (i % 3 != 0) {
                                              out[1] = static_cast<std::uint8_t>(y);
                                              out[2] = static_cast<std::uint8_t>(x ^ y);
                                          }
                                      }));
    }
    std::vector<std::shared_ptr<DecodeJob>> jobs;
    std::vector<int> delivered(paths.size(), 0);
    const std::thread::id interfaceThread = std::this_thread::get_id();
    bool allOnInterfaceThread = true;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        jobs.push_back(std::make_shared<DecodeJob>(paths[i], Request()));
        DecodeWorkers::The().Submit(jobs.back(), [&, i](const std::shared_ptr<DecodeJob>&) {
            ++delivered[i];
            allOnInterfaceThread = allOnInterfaceThread && std::this_thread::get_id() == interfaceThread;
        });
    }
    Settle();
    EXPECT_EQ(delivered, std::vector<int>(paths.size(), 1));
    EXPECT_TRUE(allOnInterfaceThread);
    EXPECT_GE(DecodeWorkers::The().ThreadCount(), 1);
    EXPECT_LE(DecodeWorkers::The().ThreadCount(), 8);

    PictureDecoder decoder;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        std::FILE* file = OpenRegularStream(paths[i].c_str());
        ASSERT_NE(file, nullptr);
        const DecodedBitmap own = decoder.Decode(file, Request());
        std::fclose(file);
        const DecodedBitmap& threads = jobs[i]->bitmap;
        ASSERT_EQ(threads.pBits == nullptr, i == 5);
        if (own.pBits) {
            EXPECT_EQ(threads.nWidth, own.nWidth);
            EXPECT_EQ(threads.nHeight, own.nHeight);
            EXPECT_TRUE(SamePixels(threads.pBits.get(), own.pBits.get(), own.nWidth, own.nHeight));
        }
    }
}

// A step waits for the read-ahead under way (or decodes a queued one itself) and takes its
// bitmap; abandoned work ends without one.
TEST_F(DecodeThreads, AStepWaitsForTheReadAheadUnderWay)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i)
        paths.push_back(WriteJpeg(m_dir / NameOf(i), 2400, 1800, JpegColor::Rgb, PhotoLike(2400, 1800)));
    TestPicture picture;
    picture.SetMaxSize(1024, 768);
    Ready(picture);
    PictureReadAhead readAhead;
    for (std::size_t i = 0; i + 1 < paths.size(); ++i) {
        readAhead.Start(paths[i].c_str(), paths[i + 1].c_str(), picture, picture.Request(1024, 768));
        readAhead.Use(paths[i].c_str(), picture, picture.Request(1024, 768), paths[i + 1].c_str(), CString());
        EXPECT_TRUE(picture.IsCached(paths[i]));
        picture.Show(paths[i].c_str());
        EXPECT_EQ(picture.m_nWidth, 1024u);
    }

    auto abandoned = std::make_shared<DecodeJob>(paths[0], Request());
    abandoned->abandoned = true;
    bool delivered = false;
    DecodeWorkers::The().Submit(abandoned, [&](const std::shared_ptr<DecodeJob>&) { delivered = true; });
    Settle();
    EXPECT_TRUE(delivered);
    EXPECT_EQ(abandoned->bitmap.pBits, nullptr);
}

// With threads a picture that reads no file of its own still shows the file as it is at the
// step, as a picture that reads it itself does: one changed since its read ahead is read
// again by the threads, one gone gets its mark.
TEST_F(DecodeThreads, AStepReadsAChangedFileAgainOnTheThreads)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change;
        bool cached;
    };
    const Case cases[] = {
        {"kept", [](const std::string&) {}, true},
        {"rewritten", [](const std::string& path) { WriteJpeg(path, 64, 64, JpegColor::Rgb, SolidRgb(0, 0, 255)); },
         true},
        {"removed", [](const std::string& path) { std::remove(path.c_str()); }, false},
    };
    const auto shown = [this](CPicture& picture, const std::string& path) {
        m_surface.Resize(1100, 800, Grey);
        picture.Show(path.c_str());
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < m_surface.Height(); ++y)
            for (int x = 0; x < m_surface.Width(); ++x)
                pixels.push_back(m_surface.Pixel(x, y));
        return pixels;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string next = Solid("next.jpg", 100, 100, 255, 0, 0);
        TestPicture picture;
        picture.SetMaxSize(1024, 768);
        Ready(picture);
        picture.SetReadsFiles(false);
        PictureReadAhead readAhead;
        readAhead.Start(next.c_str(), CString(), picture, picture.Request(1024, 768));
        Settle();
        c.change(next);
        EXPECT_TRUE(readAhead.Use(next.c_str(), picture, picture.Request(1024, 768), CString(), CString()));
        EXPECT_EQ(picture.IsCached(next.c_str()), c.cached);
        TestPicture reading;
        reading.SetMaxSize(1024, 768);
        Ready(reading);
        EXPECT_TRUE(shown(picture, next) == shown(reading, next));
        std::remove(next.c_str());
    }
}
}  // namespace
