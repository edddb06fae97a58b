// The decoding threads themselves, and the runners that hand out the jobs; these tests also
// run under the thread sanitizer.
#include "picture/DecodePool.h"
#include "picture/InlineRunner.h"
#include "picture/ReadAhead.h"
#include "platform/core/Trace.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowSystem.h"
#include "tests/picture/PictureTesting.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <latch>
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
        ASSERT_TRUE(ChooseDecodeMode(DecodeMode::Threads));
    }
    void TearDown() override
    {
        Settle();
        EXPECT_TRUE(ChooseDecodeMode(DecodeMode::Inline));
    }
    // Every job handed to the threads is done and its result delivered.
    static void Settle(DecodeRunner& runner = TheDecodeRunner())
    {
        runner.WaitUntilIdle();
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
        TheDecodeRunner().Submit(jobs.back(), DecodePriority::Preview, [&, i](const std::shared_ptr<DecodeJob>&) {
            ++delivered[i];
            allOnInterfaceThread = allOnInterfaceThread && std::this_thread::get_id() == interfaceThread;
        });
    }
    Settle();
    EXPECT_EQ(delivered, std::vector<int>(paths.size(), 1));
    EXPECT_TRUE(allOnInterfaceThread);
    EXPECT_GE(TheDecodeRunner().ThreadCount(), 1);
    EXPECT_LE(TheDecodeRunner().ThreadCount(), 8);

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
    TheDecodeRunner().Submit(abandoned, DecodePriority::Picture,
                             [&](const std::shared_ptr<DecodeJob>&) { delivered = true; });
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

// The mode is the start-up's: another is refused while a job someone may wait for is queued
// or running, on either runner; abandoned ones hold nothing back.
TEST_F(DecodeThreads, TheModeChangesOnlyWhileNoJobIsUnderWay)
{
    const std::string path = Solid("p.jpg", 64, 64, 255, 0, 0);
    for (int turn = 0; turn < 2; ++turn) {
        DecodeRunner& holder = TheDecodeRunner();
        const DecodeMode own = holder.IsInline() ? DecodeMode::Inline : DecodeMode::Threads;
        const DecodeMode other = holder.IsInline() ? DecodeMode::Threads : DecodeMode::Inline;
        SCOPED_TRACE(holder.IsInline() ? "inline to threads" : "threads to inline");
        int delivered = 0;
        auto job = std::make_shared<DecodeJob>(path, Request());
        holder.Submit(job, DecodePriority::Picture, [&delivered](const std::shared_ptr<DecodeJob>&) { ++delivered; });
        EXPECT_FALSE(ChooseDecodeMode(other));
        EXPECT_EQ(&TheDecodeRunner(), &holder);
        EXPECT_TRUE(ChooseDecodeMode(own));
        job->abandoned = true;
        EXPECT_TRUE(ChooseDecodeMode(other));
        EXPECT_NE(&TheDecodeRunner(), &holder);
        // The job still ends on the runner that has it, without a decode.
        Settle(holder);
        EXPECT_EQ(delivered, 1);
        EXPECT_EQ(job->bitmap.pBits, nullptr);
    }
}

// Queued previews never delay the picture to be shown or one read ahead: a picture job
// submitted after them runs first, inline as on one thread.
TEST_F(DecodeThreads, PictureJobsRunBeforeQueuedPreviews)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 4; ++i)
        paths.push_back(Solid(NameOf(i), 64, 64, static_cast<std::uint8_t>(60 * i), 0, 0));
    InlineRunner inlineRunner;
    DecodePool oneThread(1);
    for (DecodeRunner* runner : {static_cast<DecodeRunner*>(&inlineRunner), static_cast<DecodeRunner*>(&oneThread)}) {
        SCOPED_TRACE(runner->IsInline() ? "inline" : "one thread");
        std::vector<std::string> order;
        const auto finished = [&order](const std::shared_ptr<DecodeJob>& job) { order.push_back(job->path); };
        for (int i = 0; i < 3; ++i)
            runner->Submit(std::make_shared<DecodeJob>(paths[i], Request()), DecodePriority::Preview, finished);
        runner->Submit(std::make_shared<DecodeJob>(paths[3], Request()), DecodePriority::Picture, finished);
        Settle(*runner);
        EXPECT_EQ(order, (std::vector<std::string>{paths[3], paths[0], paths[1], paths[2]}));
    }
}

// Every piece runs exactly once: asked for from the interface thread, and from inside a job
// on every thread at once, when no thread is free to help and each caller runs its own.
TEST_F(DecodeThreads, RunTogetherRunsEveryPieceOnce)
{
    constexpr int kPieces = 64;
    for (const int threads : {0, 1, 4}) {
        SCOPED_TRACE(threads == 0 ? "inline" : std::to_string(threads) + " threads");
        const int jobs = std::max(threads, 1);
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>((jobs + 1) * kPieces));
        const auto pieces = [&runs](int set) {
            return [&runs, set](int piece) { ++runs[static_cast<std::size_t>(set * kPieces + piece)]; };
        };
        std::latch allInJobs(jobs);
        DecodeRunner* runner = nullptr;
        const JobWork work = [&](DecodeJob& job, PictureDecoder&, const RunPieces*) {
            allInJobs.arrive_and_wait();
            runner->RunTogether(kPieces, pieces(std::stoi(job.path)));
        };
        std::unique_ptr<DecodeRunner> made;
        if (threads == 0)
            made = std::make_unique<InlineRunner>(work);
        else
            made = std::make_unique<DecodePool>(threads, work);
        runner = made.get();

        runner->RunTogether(kPieces, pieces(jobs));
        for (int i = 0; i < jobs; ++i)
            runner->Submit(std::make_shared<DecodeJob>(std::to_string(i), Request()), DecodePriority::Picture,
                           [](const std::shared_ptr<DecodeJob>&) {});
        Settle(*runner);
        for (std::size_t i = 0; i < runs.size(); ++i)
            ASSERT_EQ(runs[i].load(), 1) << "piece " << i % kPieces << " of set " << i / kPieces;
    }
}

// A large picture is decoded in bands on the program's threads, with or without restart
// markers, into the bitmap of a decode on one thread; the trace says so.
TEST_F(DecodeThreads, ALargePictureIsDecodedInBandsOnTheThreads)
{
    const bool bands = std::thread::hardware_concurrency() > 1;
    const char* const traced = std::getenv("TAVILON_DEBUG");
    const std::string before = traced ? traced : "";
    setenv("TAVILON_DEBUG", "jobs", 1);
    StartTrace();
    for (int restartInterval : {0, 19}) {
        SCOPED_TRACE(restartInterval ? "restart markers" : "no markers");
        JpegOptions options;
        options.restartInterval = restartInterval;
        const std::string path = WriteJpeg(m_dir / "large.jpg", 3000, 2000, JpegColor::Rgb, PhotoLike(3000, 2000),
                                           options);
        auto job = std::make_shared<DecodeJob>(path, Request());
        testing::internal::CaptureStderr();
        TheDecodeRunner().Submit(job, DecodePriority::Picture, [](const std::shared_ptr<DecodeJob>&) {});
        TheDecodeRunner().Wait(*job);
        Settle();
        const std::string trace = testing::internal::GetCapturedStderr();
        // ", 1024x682, in N bands: " with N above 1.
        EXPECT_EQ(trace.find(", 1024x682, in ") != std::string::npos && trace.find(" bands: ") != std::string::npos,
                  bands)
            << trace;
        PictureDecoder whole;
        std::FILE* file = OpenRegularStream(path.c_str());
        const DecodedBitmap expected = whole.Decode(file, Request());
        std::fclose(file);
        ASSERT_TRUE(job->bitmap.pBits && expected.pBits);
        ASSERT_EQ(job->bitmap.nWidth, expected.nWidth);
        ASSERT_EQ(job->bitmap.nHeight, expected.nHeight);
        EXPECT_TRUE(SamePixels(job->bitmap.pBits.get(), expected.pBits.get(), expected.nWidth, expected.nHeight));
    }
    if (traced)
        setenv("TAVILON_DEBUG", before.c_str(), 1);
    else
        unsetenv("TAVILON_DEBUG");
    StartTrace();
}

// At the end of the program a queued job is abandoned and finished without a run, a running
// one is asked to stop, and no result is handed over any more.
TEST_F(DecodeThreads, TheEndAbandonsEveryJob)
{
    std::atomic<bool> begun{false};
    DecodePool pool(1, [&begun](DecodeJob& job, PictureDecoder&, const RunPieces*) {
        begun = true;
        while (!job.abandoned)
            std::this_thread::yield();
    });
    auto running = std::make_shared<DecodeJob>("running", Request());
    auto queued = std::make_shared<DecodeJob>("queued", Request());
    int delivered = 0;
    for (const std::shared_ptr<DecodeJob>& job : {running, queued})
        pool.Submit(job, DecodePriority::Picture, [&delivered](const std::shared_ptr<DecodeJob>&) { ++delivered; });
    pool.WakeNow();
    while (!begun)
        std::this_thread::yield();
    pool.End();
    EXPECT_TRUE(running->abandoned);
    EXPECT_TRUE(queued->abandoned);
    EXPECT_TRUE(pool.IsFinished(*queued));
    PumpUntilIdle();
    EXPECT_EQ(delivered, 0);
    // Lets the thread go, should the end not have asked it to stop.
    running->abandoned = true;
}

// A restarted window system drops the idle task that was to run the jobs; the next job posts
// another, which runs both.
TEST_F(DecodeThreads, AnIdleTaskDroppedByARestartHoldsNoJobBack)
{
    InlineRunner runner;
    int delivered = 0;
    const auto finished = [&delivered](const std::shared_ptr<DecodeJob>&) { ++delivered; };
    const std::string path = Solid("p.jpg", 64, 64, 0, 0, 255);
    auto dropped = std::make_shared<DecodeJob>(path, Request());
    runner.Submit(dropped, DecodePriority::Preview, finished);
    RestartWindowSystem();
    PumpUntilIdle();
    EXPECT_EQ(delivered, 0);
    auto next = std::make_shared<DecodeJob>(path, Request());
    runner.Submit(next, DecodePriority::Preview, finished);
    PumpUntilIdle();
    EXPECT_EQ(delivered, 2);
    EXPECT_NE(dropped->bitmap.pBits, nullptr);
    EXPECT_NE(next->bitmap.pBits, nullptr);
}
}  // namespace
