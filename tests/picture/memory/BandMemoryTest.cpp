// What a picture decoded in bands holds while it decodes. The allocations of the whole program
// are counted, which is why these tests are a program of their own.
#include "picture/PictureDecoder.h"
#include "platform/files/Descriptor.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/Pieces.h"
#include "tests/support/TempDir.h"
#include "tests/support/counting/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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
        DecodedBitmap bitmap;
        const std::size_t peak = PeakAllocatedDuring([&] { bitmap = decoder.Decode(file, request); });
        std::fclose(file);

        ASSERT_TRUE(bitmap.pBits);
        EXPECT_EQ(decoder.Bands(), 4);
        const std::size_t pixels = std::size_t{bitmap.nWidth} * bitmap.nHeight * 3;
        // The file, the reading buffer, the split's index of the stuffed bytes and the bitmap:
        // a copy of the coded data beside them would come to more than twice the file.
        EXPECT_LT(peak, jpeg.size() * 7 / 4 + pixels) << "file " << jpeg.size() << ", bitmap " << pixels;
    }
}
