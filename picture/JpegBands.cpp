#include "picture/JpegBands.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace {
constexpr BYTE RST0 = 0xD0, EOI = 0xD9;

// Where a marker's 0xFF lies, and its code.
struct Marker {
    std::size_t at;
    BYTE code;
};

// The markers whose 0xFF lies in [begin, end) of the data: a 0xFF followed by anything but a
// stuffed zero or another 0xFF (a fill byte), which may lie past end.
void FindMarkers(std::span<const BYTE> data, std::size_t begin, std::size_t end, std::vector<Marker>& found)
{
    const BYTE* base = data.data();
    for (std::size_t at = begin; at < end; ++at) {
        const void* next = std::memchr(base + at, 0xFF, end - at);
        if (!next)
            return;
        at = static_cast<std::size_t>(static_cast<const BYTE*>(next) - base);
        if (at + 1 < data.size() && data[at + 1] != 0x00 && data[at + 1] != 0xFF)
            found.push_back({at, data[at + 1]});
    }
}

// Runs piece(0) .. piece(count - 1) on run; false when one of them ran out of memory.
template <class Piece>
bool RunAll(const RunPieces& run, int count, const Piece& piece)
{
    std::atomic<bool> failed{false};
    run(count, [&](int i) {
        try {
            piece(i);
        } catch (const std::bad_alloc&) {
            failed = true;
        }
    });
    return !failed;
}
}

std::optional<std::vector<JpegBand>> SplitAtRestartMarkers(std::span<const BYTE> file, const JpegLayout& layout,
                                                           std::span<const McuRows> bands, const RunPieces& run)
{
    const long long interval = layout.restartInterval;
    const long long mcus = static_cast<long long>(layout.mcusPerRow) * layout.mcuRows;
    if (interval <= 0 || bands.empty() || layout.scanStart > file.size())
        return std::nullopt;
    for (const McuRows& band : bands)
        if (band.first < 0 || band.first >= band.end || band.end > layout.mcuRows ||
            static_cast<long long>(band.first) * layout.mcusPerRow % interval != 0)
            return std::nullopt;

    // Each piece looks through its part of the coded data; together, in order, they give every
    // marker of the scan and the one that ends it.
    const int pieces = static_cast<int>(bands.size());
    const std::size_t length = file.size() - layout.scanStart;
    std::vector<std::vector<Marker>> found(bands.size());
    if (!RunAll(run, pieces, [&](int i) {
            const std::size_t begin = layout.scanStart + length * static_cast<std::size_t>(i) / bands.size();
            const std::size_t end = layout.scanStart + length * static_cast<std::size_t>(i + 1) / bands.size();
            FindMarkers(file, begin, end, found[static_cast<std::size_t>(i)]);
        }))
        return std::nullopt;

    // Interval k ends where marker k begins: RSTk mod 8 between the intervals, and the end of
    // the image after the last one. Anything else after the scan (another scan, a segment) may
    // make the whole decode fail at its end, which the bands would not see.
    const std::size_t intervals = static_cast<std::size_t>((mcus + interval - 1) / interval);
    std::vector<std::size_t> ends;
    ends.reserve(intervals);
    for (const std::vector<Marker>& part : found) {
        for (const Marker& marker : part) {
            const bool last = ends.size() + 1 == intervals;
            if (marker.code != (last ? EOI : RST0 + ends.size() % 8))
                return std::nullopt;
            ends.push_back(marker.at);
            if (last)
                break;
        }
        if (ends.size() == intervals)
            break;
    }
    if (ends.size() != intervals)
        return std::nullopt;

    std::vector<JpegBand> split(bands.size());
    if (!RunAll(run, pieces, [&](int i) {
            const McuRows rows = bands[static_cast<std::size_t>(i)];
            const std::size_t first = static_cast<std::size_t>(static_cast<long long>(rows.first) * layout.mcusPerRow /
                                                               interval);
            const std::size_t last = static_cast<std::size_t>(
                (static_cast<long long>(rows.end) * layout.mcusPerRow - 1) / interval);
            const std::size_t begin = first == 0 ? layout.scanStart : ends[first - 1] + 2;
            const int height = std::min(rows.end * layout.mcuHeight, layout.height) - rows.first * layout.mcuHeight;
            JpegBand& band = split[static_cast<std::size_t>(i)];
            band.rows = rows;
            band.start = JpegBandHeader(layout, height, layout.restartInterval);
            band.restarts = true;
            band.begin = begin;
            band.end = ends[last];
            band.markers.assign(ends.begin() + static_cast<std::ptrdiff_t>(first),
                                ends.begin() + static_cast<std::ptrdiff_t>(last));
        }))
        return std::nullopt;
    return split;
}
