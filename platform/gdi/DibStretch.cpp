// The resampling is separable: for each destination row a vertical pass blends the source
// rows under it into one row of 16-bit sums, then a horizontal pass with a fixed number of
// taps per destination pixel gives the finished pixels. Weights are fixed-point and each
// pixel's set sums exactly to one, so a flat colour stays exactly itself.
#include "platform/gdi/DibStretch.h"

#include "platform/gdi/DibKernels.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
// For each destination pixel of [from, to): the first source pixel and taps weights.
struct AxisFilter {
    int taps = 1;
    std::vector<int> first;
    std::vector<std::uint32_t> weights;
};

void BuildAxisFilter(AxisFilter& filter, long long source, long long dest, long long from, long long to,
                     bool average, int shift)
{
    const auto count = static_cast<size_t>(to - from);
    filter.first.resize(count);
    if (!average || dest >= source) {
        // Replication: each destination pixel takes the source pixel under its centre.
        filter.taps = 1;
        filter.weights.assign(count, 1u << shift);
        // Unsigned: (2i + 1) * source can reach 2^63.
        for (size_t k = 0; k < count; ++k) {
            auto centre = 2 * static_cast<std::uint64_t>(from + static_cast<long long>(k)) + 1;
            filter.first[k] = static_cast<int>(centre * static_cast<std::uint64_t>(source) /
                                               (2 * static_cast<std::uint64_t>(dest)));
        }
        return;
    }
    // In units where a source pixel is dest long and a destination pixel source long.
    const auto taps = static_cast<int>(std::min(source, (source + dest - 1) / dest + 1));
    filter.taps = taps;
    filter.weights.assign(count * static_cast<size_t>(taps), 0);
    for (size_t k = 0; k < count; ++k) {
        long long start = (from + static_cast<long long>(k)) * source;
        long long end = start + source;
        long long firstPixel = start / dest;
        long long lastPixel = (end - 1) / dest;
        long long base = std::min(firstPixel, source - taps);
        long long covered = 0;
        long long given = 0;
        std::uint32_t* weights = &filter.weights[k * static_cast<size_t>(taps)];
        for (long long j = firstPixel; j <= lastPixel; ++j) {
            covered += std::min((j + 1) * dest, end) - std::max(j * dest, start);
            // Rounding the running total keeps the sum exact.
            long long upTo = ((covered << shift) + source / 2) / source;
            weights[j - base] = static_cast<std::uint32_t>(upTo - given);
            given = upTo;
        }
        filter.first[k] = static_cast<int>(base);
    }
}

const std::uint8_t* SourceRow(const DibSource& source, long long row)
{
    return source.bits + (source.rows - 1 - (source.y + row)) * source.stride + 3 * source.x;
}

struct Scratch {
    AxisFilter horizontal;
    AxisFilter vertical;
    std::vector<int> first;  // where each destination pixel's sums begin
    std::vector<std::uint16_t> columnWeights;  // laid out as the kernel takes them
    std::vector<std::int16_t> rowWeights;
    std::vector<std::uint16_t> sums;
    std::vector<const std::uint8_t*> rows;
};
}

void StretchDib(const DibSource& source, Surface& surface, const DibTarget& target, bool average)
{
    const CRect& visible = target.visible;
    const long long fromX = visible.left - target.x;
    const long long fromY = visible.top - target.y;
    const auto columns = static_cast<size_t>(visible.Width());

    const DibKernels& kernels = FastDibKernels();
    if (target.width == source.width && target.height == source.height) {
        for (int y = visible.top; y < visible.bottom; ++y)
            kernels.convertRow(surface.Row(y) + visible.left, SourceRow(source, y - target.y) + 3 * fromX, columns);
        return;
    }

    // Kept between draws: the picture view draws at every paint and fresh memory is slow.
    thread_local Scratch scratch;
    AxisFilter& horizontal = scratch.horizontal;
    AxisFilter& vertical = scratch.vertical;
    BuildAxisFilter(horizontal, source.width, target.width, fromX, fromX + visible.Width(), average, kColumnShift);
    BuildAxisFilter(vertical, source.height, target.height, fromY, fromY + visible.Height(), average, kRowShift);

    const int firstColumn = horizontal.first.front();
    const int lastColumn = horizontal.first.back() + horizontal.taps;
    const int taps = horizontal.taps;
    scratch.first.resize(columns);
    scratch.columnWeights.assign((columns + 3) / 4 * static_cast<size_t>(taps) * 16, 0);
    for (size_t k = 0; k < columns; ++k) {
        scratch.first[k] = 3 * (horizontal.first[k] - firstColumn);
        for (int t = 0; t < taps; ++t) {
            // A whole pixel's weight, 65536, does not fit 16 bits; 65535 is as good once the
            // final rounding is done.
            auto weight = static_cast<std::uint16_t>(std::min(horizontal.weights[k * taps + t], 0xFFFFu));
            std::fill_n(&scratch.columnWeights[((k / 4) * taps + t) * 16 + (k % 4) * 4], 4, weight);
        }
    }
    const size_t bytes = 3 * static_cast<size_t>(lastColumn - firstColumn);
    scratch.sums.assign(bytes + 4, 0);  // the kernel reads a little past the last pixel
    scratch.rows.resize(static_cast<size_t>(vertical.taps));
    scratch.rowWeights.assign(vertical.weights.begin(), vertical.weights.end());

    for (int y = visible.top; y < visible.bottom; ++y) {
        const size_t k = static_cast<size_t>(y - visible.top);
        const std::int16_t* weights = &scratch.rowWeights[k * vertical.taps];
        // Only the rows that this destination row covers.
        int from = 0;
        int to = vertical.taps;
        while (weights[from] == 0)
            ++from;
        while (weights[to - 1] == 0)
            --to;
        for (int t = from; t < to; ++t)
            scratch.rows[t - from] = SourceRow(source, vertical.first[k] + t) + 3 * firstColumn;
        kernels.blendRows(scratch.sums.data(), scratch.rows.data(), weights + from, to - from, bytes);
        kernels.resampleRow(surface.Row(y) + visible.left, scratch.sums.data(), scratch.first.data(),
                            scratch.columnWeights.data(), taps, columns);
    }
}
