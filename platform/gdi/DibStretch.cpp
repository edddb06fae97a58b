// The resampling is separable. In general, for each destination row a vertical pass blends
// the source rows under it into one row of 16-bit sums, then a horizontal pass with a fixed
// number of taps per destination pixel gives the finished pixels. Reductions by up to two,
// the picture view's usual case, go across first (see ReduceByUpToTwo). Weights are
// fixed-point and each pixel's set sums exactly to one, so a flat colour stays exactly itself.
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

// No weight exceeds largest: what a pixel's weight loses goes to a neighbour it also covers.
void BuildAxisFilter(AxisFilter& filter, long long source, long long dest, long long from, long long to, bool average,
                     int shift, std::uint32_t largest)
{
    const auto count = static_cast<size_t>(to - from);
    filter.first.resize(count);
    if (!average || dest >= source) {
        // Replication: each destination pixel takes the source pixel under its centre.
        filter.taps = 1;
        filter.weights.assign(count, std::min(1u << shift, largest));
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
        for (long long j = firstPixel; j <= lastPixel && lastPixel > firstPixel; ++j)
            if (weights[j - base] > largest) {
                weights[(j < lastPixel ? j + 1 : j - 1) - base] += weights[j - base] - largest;
                weights[j - base] = largest;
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
    std::vector<int> first;                    // where each destination pixel's sums begin
    std::vector<std::uint16_t> columnWeights;  // laid out as the kernel takes them
    std::vector<std::int16_t> rowWeights;
    std::vector<std::uint16_t> sums;
    std::vector<const std::uint8_t*> rows;
    // For reductions by up to two: the last few reduced source rows, used round.
    std::vector<ReduceGroup> groups;
    std::vector<std::uint16_t> reduced;
};

// The source columns a filter reads, as the first and one past the last.
long long FirstColumn(const AxisFilter& filter) { return filter.first.front(); }
long long EndColumn(const AxisFilter& filter) { return filter.first.back() + filter.taps; }

// Rows whose weights are zero are skipped: the destination row does not cover them.
template <class Weight>
void CoveredTaps(const Weight* weights, int taps, int& from, int& to)
{
    from = 0;
    to = taps;
    while (weights[from] == 0)
        ++from;
    while (weights[to - 1] == 0)
        --to;
}

// How far ahead the source rows are fetched: far enough for the memory to answer in time.
constexpr long long kRowsAhead = 3;

// Each source row is reduced across once, two rows at a time, into a ring of reduced rows,
// and each destination row blends the one to three of them it covers. Reading source rows
// once, and reducing with byte shuffles instead of gathers, is what makes this the fast way.
void ReduceByUpToTwo(const DibSource& source, Surface& surface, const DibTarget& target, const DibKernels& kernels,
                     Scratch& scratch)
{
    const CRect& visible = target.visible;
    const auto columns = static_cast<size_t>(visible.Width());
    AxisFilter& horizontal = scratch.horizontal;
    AxisFilter& vertical = scratch.vertical;
    const long long fromX = visible.left - target.x;
    const long long fromY = visible.top - target.y;
    BuildAxisFilter(horizontal, source.width, target.width, fromX, fromX + visible.Width(), true, kReduceShift, 255);
    BuildAxisFilter(vertical, source.height, target.height, fromY, fromY + visible.Height(), true, 16, 0xFFFF);

    const long long firstColumn = FirstColumn(horizontal);
    const auto bytes = static_cast<size_t>(3 * (EndColumn(horizontal) - firstColumn));
    scratch.groups.assign((columns + 3) / 4, ReduceGroup{});
    for (size_t k = 0; k < columns; ++k) {
        ReduceGroup& group = scratch.groups[k / 4];
        const std::size_t p = k % 4;
        const auto offset = static_cast<std::int32_t>(3 * (horizontal.first[k] - firstColumn));
        if (p == 0)
            group.low = offset;
        else if (p == 2)
            group.high = offset;
        else
            group.steps += (offset - (p == 1 ? group.low : group.high)) * (p == 1 ? 1 : 8);
        group.weights[2 * p] = static_cast<std::uint8_t>(horizontal.weights[3 * k]);
        group.weights[2 * p + 1] = static_cast<std::uint8_t>(horizontal.weights[3 * k + 1]);
        group.weights[8 + 2 * p] = static_cast<std::uint8_t>(horizontal.weights[3 * k + 2]);
    }

    // Rows are reduced in pairs, so the ring holds one more than a destination row covers.
    const int ring = vertical.taps + 1;
    const size_t rowLength = 4 * columns;
    scratch.reduced.resize(static_cast<size_t>(ring) * rowLength);
    std::uint16_t* slots = scratch.reduced.data();
    auto slot = [&](long long row) { return slots + static_cast<size_t>(row % ring) * rowLength; };
    auto row = [&](long long index) { return SourceRow(source, std::min(index, source.height - 1)) + 3 * firstColumn; };
    long long nextRow = vertical.first.front();
    for (int y = visible.top; y < visible.bottom; ++y) {
        const size_t k = static_cast<size_t>(y - visible.top);
        const std::uint32_t* weights = &vertical.weights[k * static_cast<size_t>(vertical.taps)];
        int from = 0;
        int to = 0;
        CoveredTaps(weights, vertical.taps, from, to);
        for (const long long lastRow = vertical.first[k] + to - 1; nextRow <= lastRow; nextRow += 2) {
            // Past the last row the pair repeats it, into its own slot.
            const long long second = std::min(nextRow + 1, source.height - 1);
            std::uint16_t* const sums[2] = {slot(nextRow), slot(second)};
            const std::uint8_t* const bgr[2] = {row(nextRow), row(second)};
            const std::uint8_t* const ahead[2] = {row(nextRow + kRowsAhead), row(nextRow + kRowsAhead + 1)};
            kernels.reduceRows(sums, bgr, bytes, scratch.groups.data(), columns, ahead);
        }
        const std::uint16_t* rows[kMaxBlendTaps];
        std::uint16_t rowWeights[kMaxBlendTaps];
        for (int t = from; t < to; ++t) {
            rows[t - from] = slot(vertical.first[k] + t);
            rowWeights[t - from] = static_cast<std::uint16_t>(weights[t]);
        }
        kernels.blendSums(surface.Row(y) + visible.left, rows, rowWeights, to - from, columns);
    }
}
}

void StretchDib(const DibSource& source, Surface& surface, const DibTarget& target, bool average)
{
    const CRect& visible = target.visible;
    const long long fromX = visible.left - target.x;
    const long long fromY = visible.top - target.y;
    const auto columns = static_cast<size_t>(visible.Width());

    const DibKernels& kernels = FastDibKernels();
    if (target.width == source.width && target.height == source.height) {
        for (int y = visible.top; y < visible.bottom; ++y) {
            const long long row = y - target.y;
            kernels.convertRow(surface.Row(y) + visible.left, SourceRow(source, row) + 3 * fromX, columns,
                               SourceRow(source, std::min(row + kRowsAhead, source.height - 1)) + 3 * fromX);
        }
        return;
    }

    // Kept between draws: the picture view draws at every paint and fresh memory is slow.
    thread_local Scratch scratch;
    // Three taps across at most, the third of them starting at most two pixels on.
    const bool byUpToTwo = average && target.width < source.width && source.width <= 2 * target.width &&
                           source.width >= 3 && source.height <= 2 * target.height;
    if (byUpToTwo && kernels.reduceRows)
        return ReduceByUpToTwo(source, surface, target, kernels, scratch);

    AxisFilter& horizontal = scratch.horizontal;
    AxisFilter& vertical = scratch.vertical;
    BuildAxisFilter(horizontal, source.width, target.width, fromX, fromX + visible.Width(), average, kColumnShift,
                    1u << kColumnShift);
    BuildAxisFilter(vertical, source.height, target.height, fromY, fromY + visible.Height(), average, kRowShift,
                    1u << kRowShift);

    const auto firstColumn = static_cast<int>(FirstColumn(horizontal));
    const auto lastColumn = static_cast<int>(EndColumn(horizontal));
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
        int from = 0;
        int to = 0;
        CoveredTaps(weights, vertical.taps, from, to);
        for (int t = from; t < to; ++t)
            scratch.rows[t - from] = SourceRow(source, vertical.first[k] + t) +
                                     3 * static_cast<std::ptrdiff_t>(firstColumn);
        kernels.blendRows(scratch.sums.data(), scratch.rows.data(), weights + from, to - from, bytes);
        kernels.resampleRow(surface.Row(y) + visible.left, scratch.sums.data(), scratch.first.data(),
                            scratch.columnWeights.data(), taps, columns);
    }
}
