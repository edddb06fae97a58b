/*
 * Compares the interchangeable row kernels with the plain loops, bit for bit, on the same
 * pseudo-random bytes, offsets and weights. The first test takes one route from source bytes to
 * pixels: blendRows makes 16-bit sums, resampleRow turns them into 32-bit pixels, and convertRow
 * is checked apart on an unscaled row. The second takes the other: reduceRows shrinks two rows at
 * once and blendSums mixes such rows into pixels. Fixed seeds make a failure repeat with the same
 * data.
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
    std::mt19937 random(7);
    for (int taps : {1, 2, 3, 4, 7}) {
        for (size_t count : {1u, 5u, 8u, 11u, 13u, 67u}) {
            const size_t pixels = count + static_cast<size_t>(taps) + 3;
            std::vector<std::uint8_t> source(pixels * 3 * static_cast<size_t>(taps));
            for (auto& b : source)
                b = static_cast<std::uint8_t>(random());
            std::vector<const std::uint8_t*> rows;
            // The weights must add up to exactly 1 << kRowShift, so the first row takes the
            // division's remainder. With one tap its weight is the whole 1 << kRowShift, which has
            // to fit 16 signed bits.
            std::vector<std::int16_t> rowWeights(taps, static_cast<std::int16_t>((1 << kRowShift) / taps));
            rowWeights[0] = static_cast<std::int16_t>(rowWeights[0] + (1 << kRowShift) % taps);
            for (int t = 0; t < taps; ++t)
                rows.push_back(&source[t * pixels * 3]);

            std::vector<int> first(count);
            // Byte offsets of the windows' first pixels, some skipping a pixel. For count 5 the
            // last is 4 * 8 / 5 = 6, byte 18; its window ends at pixel 6 + taps, inside the 8 +
            // taps of a row.
            for (size_t k = 0; k < count; ++k)
                first[k] = 3 * static_cast<int>(std::min(k * (pixels - taps) / count, pixels - taps));
            // Weights are grouped by four output pixels: sixteen per tap, four equal lanes for
            // each pixel. With three taps, pixel 5 and tap 1 start at (1 * 3 + 1) * 16 + 4 = 68.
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
                kernels[i]->resampleRow(out.data(), sums.data(), first.data(), weights.data(), taps, count);
                EXPECT_EQ(out, expected) << kernels[i]->name << " taps " << taps << " count " << count;
            }
            // Conversion at own size, ending exactly at the end of the source bytes.
            const std::uint8_t* tail = source.data() + source.size() - 3 * count;
            std::vector<std::uint32_t> converted(count);
            plain.convertRow(converted.data(), tail, count, tail);
            // Ties the plain loop itself to the pixel format, since the other comparisons only
            // show agreement: bytes 0x11, 0x22, 0x33 must give 0x332211.
            EXPECT_EQ(converted[0], static_cast<std::uint32_t>(tail[2] << 16 | tail[1] << 8 | tail[0]));
            for (int i = 0; i < usable; ++i) {
                std::vector<std::uint32_t> out(count);
                kernels[i]->convertRow(out.data(), tail, count, tail);
                EXPECT_EQ(out, converted) << kernels[i]->name << " count " << count;
            }
        }
    }
}

// The same for the reduction by up to two: groups with every step, rows whose last window
// ends exactly at the end of the bytes, and blends of one to three reduced rows.
TEST(DibKernels, ReductionMatchesThePlainLoops)
{
    const DibKernels* kernels[4];
    const int usable = UsableDibKernels(kernels, 4);
    const DibKernels& plain = PlainDibKernels();
    std::mt19937 random(11);
    for (size_t count : {1u, 4u, 7u, 8u, 13u, 64u, 67u}) {
        std::vector<ReduceGroup> groups((count + 3) / 4);
        int offset = 0;
        for (size_t k = 0; k < count; ++k) {
            ReduceGroup& group = groups[k / 4];
            const auto p = static_cast<int>(k % 4);
            const int step = 3 * static_cast<int>(random() % 3);
            offset += k ? step : 0;
            // steps packs two distances, pixel 1 from low in ones and pixel 3 from high in eights;
            // neither exceeds 6, so they cannot collide. Offsets 0, 3, 9, 15 give low 0, high 9
            // and steps 3 + 6 * 8 = 51.
            if (p == 0)
                group.low = offset;
            else if (p == 2)
                group.high = offset;
            else
                group.steps += (offset - (p == 1 ? group.low : group.high)) * (p == 1 ? 1 : 8);
            // Each weight below 256, the three summing to 256.
            const auto w0 = static_cast<std::uint8_t>(1 + random() % 255);
            // w0 is at least 1 so that the third weight never reaches 256, which a byte cannot
            // hold. For w0 = 1, w1 goes up to 255; for w0 = 255 it is 0 or 1, leaving 1 or 0.
            const auto w1 = static_cast<std::uint8_t>(random() % std::min(256, 257 - w0));
            group.weights[2 * p] = w0;
            group.weights[2 * p + 1] = w1;
            group.weights[8 + 2 * p] = static_cast<std::uint8_t>(256 - w0 - w1);
        }
        // The last pixel's three taps end the bytes.
        std::vector<std::uint8_t> source(static_cast<size_t>(offset) + 9);
        for (auto& b : source)
            b = static_cast<std::uint8_t>(random());

        // Two rows: the source and the same bytes reversed.
        std::vector<std::uint8_t> reversed(source.rbegin(), source.rend());
        const std::uint8_t* const bgr[2] = {source.data(), reversed.data()};
        std::vector<std::vector<std::uint16_t>> expected(3, std::vector<std::uint16_t>(4 * count));
        {
            std::uint16_t* const sums[2] = {expected[0].data(), expected[1].data()};
            plain.reduceRows(sums, bgr, source.size(), groups.data(), count, bgr);
        }
        for (int i = 0; i < usable; ++i) {
            // A version may leave this kernel null; the plain one is called unchecked and must
            // have it.
            if (!kernels[i]->reduceRows)
                continue;
            std::vector<std::uint16_t> first(4 * count);
            std::vector<std::uint16_t> second(4 * count);
            std::uint16_t* const sums[2] = {first.data(), second.data()};
            kernels[i]->reduceRows(sums, bgr, source.size(), groups.data(), count, bgr);
            EXPECT_EQ(first, expected[0]) << kernels[i]->name << " count " << count;
            EXPECT_EQ(second, expected[1]) << kernels[i]->name << " count " << count;
        }

        // Any sums a reduction can give, up to 255 * 256, the fourth lane of each pixel 0.
        for (auto& row : expected)
            for (size_t i = 0; i < row.size(); ++i)
                row[i] = static_cast<std::uint16_t>(i % 4 == 3 ? 0 : random() % (255 * 256 + 1));
        // From here expected is only input for the blend. Its reduced rows are overwritten, so the
        // reduceRows comparisons have to come first.
        const std::uint16_t* rows[3] = {expected[0].data(), expected[1].data(), expected[2].data()};
        for (int taps = 1; taps <= kMaxBlendTaps; ++taps) {
            // One tap gets 65535, the most 16 bits hold; two or three add up to 65536. Draws of
            // 20000 and 10000 leave 35536 for a third tap; with two taps the second draw is
            // replaced by 45536.
            std::uint16_t weights[3] = {65535, 0, 0};
            if (taps > 1) {
                weights[0] = static_cast<std::uint16_t>(random() % 30000 + 1);
                weights[1] = static_cast<std::uint16_t>(random() % 30000 + 1);
                weights[taps - 1] = static_cast<std::uint16_t>(65536 - weights[0] - (taps == 3 ? weights[1] : 0));
            }
            std::vector<std::uint32_t> pixels(count);
            plain.blendSums(pixels.data(), rows, weights, taps, count);
            for (int i = 0; i < usable; ++i) {
                if (!kernels[i]->blendSums)
                    continue;
                std::vector<std::uint32_t> out(count);
                kernels[i]->blendSums(out.data(), rows, weights, taps, count);
                EXPECT_EQ(out, pixels) << kernels[i]->name << " taps " << taps << " count " << count;
            }
        }
    }
}
}
