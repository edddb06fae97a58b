#include "picture/PictureDecoder.h"

#include "picture/ExifReader.h"
#include "platform/core/Exceptions.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

namespace {
std::uint64_t Stride(std::uint64_t width) { return (24 * width + 31) / 32 * 4; }

// One row of the bitmap from a row of red, green, blue pixels picked by the column table.
// All but the last pixel move as four-byte words: each source pixel but the last column's
// has a byte after it, and each stored word's fourth byte is overwritten by the next pixel.
void ConvertRow(const BYTE* in, const std::vector<std::size_t>& columns, BYTE* out)
{
    static_assert(std::endian::native == std::endian::little);
    std::size_t last = columns.size() - 1;
    for (std::size_t i = 0; i < last; ++i) {
        std::uint32_t rgb;
        std::memcpy(&rgb, in + columns[i], 4);
        std::uint32_t bgr = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
        std::memcpy(out + 3 * i, &bgr, 4);
    }
    const BYTE* pixel = in + columns[last];
    BYTE* target = out + 3 * last;
    target[0] = pixel[2];
    target[1] = pixel[1];
    target[2] = pixel[0];
}

// A pixel buffer, or CMemoryException when it is over the limit or cannot be had.
BYTE* AllocatePixels(std::uint64_t size, std::uint64_t limit)
{
    if (size > limit || size > SIZE_MAX)
        AfxThrowMemoryException();
    BYTE* pixels = new (std::nothrow) BYTE[static_cast<std::size_t>(size)];
    if (!pixels)
        AfxThrowMemoryException();
    return pixels;
}
}

BYTE* PictureDecoder::MakeScreenDib(const BYTE* rows, UINT& width, UINT& height, const DecodeRequest& request,
                                    int orientation)
{
    const BYTE* source = rows;
    if (orientation < 1 || orientation > 8)
        orientation = 1;
    const bool swapped = SwapsSides(orientation);
    // The size as shown: what the reduction sees, and everything after it.
    std::uint64_t w = swapped ? height : width;
    std::uint64_t h = swapped ? width : height;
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
    std::uint64_t nw = w * b / c;
    std::uint64_t nh = h * b / c;
    if (nw == 0)
        nw = 1;
    if (nh == 0)
        nh = 1;
    std::uint64_t stride = Stride(nw);
    BYTE* bitmap = AllocatePixels(nh * stride, request.bufferLimit);

    // The source pixel of destination column i and row j (from the top) lies at columns[i] +
    // lines[j]. Turned a quarter, a destination column walks the stored rows and a destination
    // row the stored columns; mirrored, the walk runs backwards.
    const bool backwardColumns = orientation == 2 || orientation == 3 || orientation == 6 || orientation == 7;
    const bool backwardLines = orientation == 3 || orientation == 4 || orientation == 7 || orientation == 8;
    const std::size_t sourceStride = std::size_t{width} * 3;
    const std::size_t columnStep = swapped ? sourceStride : 3;
    const std::size_t lineStep = swapped ? 3 : sourceStride;
    std::vector<std::size_t> columns(static_cast<std::size_t>(nw));
    for (std::uint64_t i = 0; i < nw; ++i) {
        std::uint64_t u = i * c / b;
        columns[i] = static_cast<std::size_t>(backwardColumns ? w - 1 - u : u) * columnStep;
    }
    std::vector<std::size_t> lines(static_cast<std::size_t>(nh));
    for (std::uint64_t j = 0; j < nh; ++j) {
        std::uint64_t v = j * c / b;
        lines[j] = static_cast<std::size_t>(backwardLines ? h - 1 - v : v) * lineStep;
    }

    if (!swapped && !backwardColumns) {
        for (std::uint64_t j = 0; j < nh; ++j)
            ConvertRow(source + lines[j], columns, bitmap + static_cast<std::size_t>((nh - 1 - j) * stride));
    } else {
        // ConvertRow's word reads need the columns in their stored order; here each pixel is
        // copied alone, in bands of rows, so that the stored rows a band reads stay in the cache.
        constexpr std::size_t Band = 16;
        for (std::size_t top = 0; top < nh; top += Band) {
            const std::size_t bottom = std::min<std::size_t>(top + Band, nh);
            for (std::size_t i = 0; i < nw; ++i) {
                const BYTE* column = source + columns[i];
                for (std::size_t j = top; j < bottom; ++j) {
                    const BYTE* pixel = column + lines[j];
                    BYTE* target = bitmap + (nh - 1 - j) * stride + 3 * i;
                    target[0] = pixel[2];
                    target[1] = pixel[1];
                    target[2] = pixel[0];
                }
            }
        }
    }
    ReleaseDecodeBuffer();
    width = static_cast<UINT>(nw);
    height = static_cast<UINT>(nh);
    return bitmap;
}
