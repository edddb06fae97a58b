#include "platform/gdi/ShaperKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {
// Tables whose neighbouring steps differ, so that a step off by one shows, and whose input
// numbers from 248 up land on the edges of the output tables' ranges.
ShaperTables EdgyTables(const float (&matrix)[3][3])
{
    ShaperTables tables{};
    const float edges[] = {0.0f,
                           1e-7f,
                           std::nextafter(kShaperDark, 0.0f),
                           kShaperDark,
                           std::nextafter(kShaperDark, 1.0f),
                           std::nextafter(1.0f, 0.0f),
                           1.0f,
                           0.5f / kShaperSteps};
    for (int c = 0; c < 3; ++c) {
        for (int v = 0; v < 256; ++v)
            tables.linear[c][v] = v < 248 ? std::pow(v / 255.0f, 2.2f) : edges[v - 248];
        for (int i = 0; i < kShaperTableSize; ++i)
            tables.encoded[c][i] = static_cast<std::uint8_t>(i * 37 + c * 11 + i / 256);
        for (int r = 0; r < 3; ++r)
            tables.matrix[c][r] = matrix[c][r];
    }
    return tables;
}

// Every version this processor runs gives the plain loop's bytes: through a matrix that
// passes the edges on unchanged and one that sends colours out of gamut on both sides, for
// rows that leave remainders, with padded strides and in place.
TEST(ShaperKernels, EveryVersionMatchesThePlainLoop)
{
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const float wide[3][3] = {{1.3f, -0.2f, -0.1f}, {-0.05f, 1.1f, -0.05f}, {0.0f, -0.3f, 1.3f}};
    const ShaperKernels* kernels[4];
    const int usable = UsableShaperKernels(kernels, 4);
    const ShaperKernels& plain = PlainShaperKernels();
    std::mt19937 random(5);
    for (const auto* matrix : {&identity, &wide}) {
        const ShaperTables tables = EdgyTables(*matrix);
        for (std::size_t count : {1u, 7u, 8u, 9u, 16u, 23u, 250u, 1u << 16}) {
            SCOPED_TRACE(count);
            const std::size_t rows = count > 250 ? 16 : 3;
            const std::size_t stride = 3 * count + 5;
            // The last row ends the buffer, as the bitmap's last row may.
            std::vector<std::uint8_t> in(stride * (rows - 1) + 3 * count);
            for (std::size_t i = 0; i < in.size(); ++i)
                in[i] = static_cast<std::uint8_t>(i % 2 ? 248 + random() % 8 : random());
            std::vector<std::uint8_t> expected(in.size());
            plain.rows(tables, in.data(), stride, expected.data(), stride, count, rows);
            for (int k = 0; k < usable; ++k) {
                SCOPED_TRACE(kernels[k]->name);
                std::vector<std::uint8_t> out(in.size());
                kernels[k]->rows(tables, in.data(), stride, out.data(), stride, count, rows);
                std::vector<std::uint8_t> inPlace = in;
                kernels[k]->rows(tables, inPlace.data(), stride, inPlace.data(), stride, count, rows);
                for (std::size_t at = 0; at < in.size(); ++at) {
                    // Between the rows nothing is written.
                    const bool pixel = at % stride < 3 * count;
                    ASSERT_EQ(out[at], pixel ? expected[at] : 0) << "byte " << at;
                    ASSERT_EQ(inPlace[at], pixel ? expected[at] : in[at]) << "in place, byte " << at;
                }
            }
        }
    }
}
}  // namespace
