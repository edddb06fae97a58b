// What a picture decoded in bands holds while it decodes. The allocations of the whole program
// are counted, which is why these tests are a program of their own.
#include "picture/PictureDecoder.h"
#include "platform/files/Descriptor.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/Pieces.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include <malloc.h>

namespace {
std::atomic<std::size_t> g_liveBytes{0};
std::atomic<std::size_t> g_peakBytes{0};

void* Allocate(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (p) {
        const std::size_t live = g_liveBytes += malloc_usable_size(p);
        std::size_t peak = g_peakBytes;
        while (live > peak && !g_peakBytes.compare_exchange_weak(peak, live)) {
        }
    }
    return p;
}

// Out of line, so that the compiler does not pair this free() with operator new and warn.
[[gnu::noinline]] void Release(void* p)
{
    if (p) {
        g_liveBytes -= malloc_usable_size(p);
        std::free(p);
    }
}
}

void* operator new(std::size_t size)
{
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

// A file read whole for its bands is held once: the bands' bytes are made from its own as
// they are decoded, not copied beside it. With restart markers and without, the peak of the
// decode of a large file into a small bitmap is not much more than the file.
TEST(BandMemoryTest, HoldsTheFileOnceWhileItsBandsDecode)
{
    const TempDir dir;
    const RunPieces threads = PiecesOnThreads(4);
    constexpr int width = 2400, height = 1600;
    for (const int interval : {0, width / 16}) {
        SCOPED_TRACE(interval ? "restart markers" : "no markers");
        JpegOptions options;
        options.quality = 98;
        options.sampling = JpegSampling::S420;
        options.restartInterval = interval;
        const std::string jpeg = EncodeJpeg(width, height, JpegColor::Rgb, PhotoLike(width, height), options);
        const std::string path = dir.WriteFile("photo.jpg", jpeg);

        PictureDecoder decoder;
        decoder.SetBandPolicy({0, 4});
        DecodeRequest request;
        request.maxWidth = width / 8;
        request.maxHeight = height / 8;
        request.run = &threads;
        std::FILE* file = OpenRegularStream(path.c_str());
        ASSERT_TRUE(file);
        const std::size_t before = g_liveBytes;
        g_peakBytes = before;
        const DecodedBitmap bitmap = decoder.Decode(file, request);
        const std::size_t peak = g_peakBytes - before;
        std::fclose(file);

        ASSERT_TRUE(bitmap.pBits);
        EXPECT_EQ(decoder.Bands(), 4);
        const std::size_t pixels = std::size_t{bitmap.nWidth} * bitmap.nHeight * 3;
        // The file, the reading buffer, the split's index of the stuffed bytes and the bitmap:
        // a copy of the coded data beside them would come to more than twice the file.
        EXPECT_LT(peak, jpeg.size() * 7 / 4 + pixels) << "file " << jpeg.size() << ", bitmap " << pixels;
    }
}
