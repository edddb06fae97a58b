#include "picture/PictureDecoder.h"

#include "picture/ExifReader.h"
#include "platform/core/Exceptions.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

namespace {
std::uint64_t Stride(std::uint64_t width) { return (24 * width + 31) / 32 * 4; }

// One bitmap row from a decoded row of blue, green, red pixels picked by the column table.
// All but the last pixel move as four-byte words: each stored word's fourth byte is
// overwritten by the next pixel, and each source pixel but the last has a byte after it (the
// band keeps a spare byte after its rows for a walk that runs backwards).
void PickRow(const BYTE* in, const std::vector<std::size_t>& columns, BYTE* out)
{
    std::size_t last = columns.size() - 1;
    for (std::size_t i = 0; i < last; ++i) {
        std::uint32_t pixel;
        std::memcpy(&pixel, in + columns[i], 4);
        std::memcpy(out + 3 * i, &pixel, 4);
    }
    std::memcpy(out + 3 * last, in + columns[last], 3);
}
}

std::unique_ptr<BYTE[]> PictureDecoder::AllocatePixels(std::uint64_t size, std::uint64_t limit)
{
    if (size > limit || size > SIZE_MAX)
        return nullptr;
    return std::unique_ptr<BYTE[]>(new (std::nothrow) BYTE[static_cast<std::size_t>(size)]);
}

bool PictureDecoder::PlanScreenDib(UINT width, UINT height, const DecodeRequest& request, int orientation)
{
    if (orientation < 1 || orientation > 8)
        orientation = 1;
    ScreenPlan& plan = m_Plan;
    plan.swapped = SwapsSides(orientation);
    // The size as shown: what the reduction sees, and everything after it.
    std::uint64_t w = plan.swapped ? height : width;
    std::uint64_t h = plan.swapped ? width : height;
    std::int64_t sw = request.screenWidth;
    std::int64_t sh = request.screenHeight;

    // b / c is the reduction; 1 / 1 keeps the size.
    std::uint64_t b = 1;
    std::uint64_t c = 1;
    if (sw > 0 && sh > 0 && static_cast<std::int64_t>(h) > sh && static_cast<std::int64_t>(w) > sw) {
        bool wide = h * static_cast<std::uint64_t>(sw) < w * static_cast<std::uint64_t>(sh);
        if (IsPanoramaSize(static_cast<UINT>(w), static_cast<UINT>(h), request.previewMode, request.panoramaRatio) !=
            wide) {
            b = static_cast<std::uint64_t>(sw);
            c = w;
        } else {
            b = static_cast<std::uint64_t>(sh);
            c = h;
        }
    }
    // A very thin picture keeps at least one row and column.
    std::uint64_t nw = std::max<std::uint64_t>(w * b / c, 1);
    std::uint64_t nh = std::max<std::uint64_t>(h * b / c, 1);
    plan.width = static_cast<UINT>(nw);
    plan.height = static_cast<UINT>(nh);
    plan.stride = static_cast<std::size_t>(Stride(nw));
    try {
        plan.columns.resize(static_cast<std::size_t>(nw));
        plan.lines.resize(static_cast<std::size_t>(nh));
    } catch (const std::bad_alloc&) {
        return false;
    }

    // Turned a quarter, a bitmap column walks the stored rows and a bitmap row the stored
    // columns; mirrored, the walk runs backwards.
    plan.backwardColumns = orientation == 2 || orientation == 3 || orientation == 6 || orientation == 7;
    plan.backwardLines = orientation == 3 || orientation == 4 || orientation == 7 || orientation == 8;
    const std::size_t columnStep = plan.swapped ? std::size_t{width} * 3 : 3;
    for (std::uint64_t i = 0; i < nw; ++i) {
        std::uint64_t u = i * c / b;
        plan.columns[i] = static_cast<std::size_t>(plan.backwardColumns ? w - 1 - u : u) * columnStep;
    }
    for (std::uint64_t j = 0; j < nh; ++j) {
        std::uint64_t v = j * c / b;
        plan.lines[j] = static_cast<UINT>(plan.backwardLines ? h - 1 - v : v);
    }
    return true;
}

void PictureDecoder::MakeLines(const BYTE* row, UINT y) const
{
    const ScreenPlan& plan = m_Plan;
    // The lines that show a stored row lie together, the table running down the stored rows
    // or, mirrored, up them.
    const auto [begin, end] = plan.backwardLines
                                  ? std::equal_range(plan.lines.begin(), plan.lines.end(), y, std::greater<UINT>())
                                  : std::equal_range(plan.lines.begin(), plan.lines.end(), y);
    for (auto j = begin; j != end; ++j) {
        BYTE* line = m_ScreenDib.get() +
                     (plan.lines.size() - 1 - static_cast<std::size_t>(j - plan.lines.begin())) * plan.stride;
        PickRow(row, plan.columns, line);
        ManageLines(line, 1);
    }
}

void PictureDecoder::ManageLines(BYTE* lines, UINT count) const
{
    if (m_LinesColour)
        ApplyColour(*m_LinesColour, lines, m_Plan.stride, lines, m_Plan.stride, m_Plan.width, count);
}

std::unique_ptr<BYTE[]> PictureDecoder::MakeScreenDib(const BYTE* rows, std::uint64_t limit)
{
    const ScreenPlan& plan = m_Plan;
    const std::size_t nw = plan.width;
    const std::size_t nh = plan.height;
    std::unique_ptr<BYTE[]> pixels = AllocatePixels(std::uint64_t{nh} * plan.stride, limit);
    if (!pixels)
        AfxThrowMemoryException();
    BYTE* bitmap = pixels.get();
    // Each pixel is copied alone, in bands of rows, so that the stored rows a band reads stay
    // in the cache.
    constexpr std::size_t Band = 16;
    for (std::size_t top = 0; top < nh; top += Band) {
        const std::size_t bottom = std::min(top + Band, nh);
        for (std::size_t i = 0; i < nw; ++i) {
            const BYTE* column = rows + plan.columns[i];
            for (std::size_t j = top; j < bottom; ++j)
                std::memcpy(bitmap + (nh - 1 - j) * plan.stride + 3 * i, column + std::size_t{plan.lines[j]} * 3, 3);
        }
    }
    return pixels;
}
