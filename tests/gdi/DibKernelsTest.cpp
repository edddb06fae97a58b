/*
 * Feeds the same random bytes to the plain loops and to each usable set of kernels, and compares
 * the results exactly. Blending turns several source rows into one row of 16-bit sums, which
 * resampling turns into 32-bit pixels; conversion takes source bytes straight to such pixels. The
 * plain results are the reference, made anew for each pair of taps and count.
 */
#include "platform/gdi/DibKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {
// Every SIMD version this processor runs gives exactly the plain loops' results, for tap
// counts with and without their own code and for row lengths that leave remainders.
TEST(DibKernels, EveryVersionMatchesThePlainLoops)
{
    const DibKernels* kernels[4];
    const int usable = UsableDibKernels(kernels, 4);
    const DibKernels& plain = PlainDibKernels();
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int taps : {1, 2, 3, 4, 7}) {
        for (size_t count : {1u, 5u, 8u, 11u, 13u, 67u}) {
            const size_t pixels = count + static_cast<size_t>(taps) + 3;
            std::vector<std::uint8_t> source(pixels * 3 * static_cast<size_t>(taps));
            for (auto& b : source)
                b = static_cast<std::uint8_t>(random());
            std::vector<const std::uint8_t*> rows;
            std::vector<std::int16_t> rowWeights(taps, static_cast<std::int16_t>((1 << kRowShift) / taps));
            // The first weight takes the division's remainder, so that the weights add up to
            // exactly 1 << kRowShift.
            rowWeights[0] = static_cast<std::int16_t>(rowWeights[0] + (1 << kRowShift) % taps);
            for (int t = 0; t < taps; ++t)
                rows.push_back(&source[t * pixels * 3]);

            // Byte offsets at which each output pixel's taps begin, kept inside the row: for count
            // 5 and taps 3, the last begins at pixel 4 * 8 / 5 = 6 of 11, byte 18.
            std::vector<int> first(count);
            for (size_t k = 0; k < count; ++k)
                first[k] = 3 * static_cast<int>(std::min(k * (pixels - taps) / count, pixels - taps));
            // Blocks of four output pixels hold 16 weights per tap, four equal ones for each
            // pixel. With 3 taps, pixel 5 and tap 1 begin at (1 * 3 + 1) * 16 + 1 * 4 = 68. Slots
            // of an incomplete last block stay zero.
            std::vector<std::uint16_t> weights((count + 3) / 4 * taps * 16);
            for (size_t k = 0; k < count; ++k)
                for (int t = 0; t < taps; ++t)
                    std::fill_n(&weights[((k / 4) * taps + t) * 16 + (k % 4) * 4], 4,
                                static_cast<std::uint16_t>(65535 / taps));

            std::vector<std::uint16_t> expectedSums(pixels * 3 + 1);
            plain.blendRows(expectedSums.data(), rows.data(), rowWeights.data(), taps, pixels * 3);
            std::vector<std::uint32_t> expected(count);
            plain.resampleRow(expected.data(), expectedSums.data(), first.data(), weights.data(), taps, count);
            for (int i = 0; i < usable; ++i) {
                std::vector<std::uint16_t> sums(pixels * 3 + 1);
                kernels[i]->blendRows(sums.data(), rows.data(), rowWeights.data(), taps, pixels * 3);
                EXPECT_EQ(sums, expectedSums) << kernels[i]->name << " taps " << taps << " count " << count;
                std::vector<std::uint32_t> out(count);
                // Resamples this version's own sums, so a difference in blending can fail here
                // again.
                kernels[i]->resampleRow(out.data(), sums.data(), first.data(), weights.data(), taps, count);
                EXPECT_EQ(out, expected) << kernels[i]->name << " taps " << taps << " count " << count;
            }
            // Conversion at own size, ending exactly at the end of the source bytes.
            const std::uint8_t* tail = source.data() + source.size() - 3 * count;
            std::vector<std::uint32_t> converted(count);
            plain.convertRow(converted.data(), tail, count);
            // Checks the plain loop itself, which the comparisons take as given: bytes 1, 2, 3
            // make 0x030201.
            EXPECT_EQ(converted[0], static_cast<std::uint32_t>(tail[2] << 16 | tail[1] << 8 | tail[0]));
            for (int i = 0; i < usable; ++i) {
                std::vector<std::uint32_t> out(count);
                kernels[i]->convertRow(out.data(), tail, count);
                EXPECT_EQ(out, converted) << kernels[i]->name << " count " << count;
            }
        }
    }
}
}
