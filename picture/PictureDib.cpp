#include "picture/PictureDecoder.h"

#include "platform/core/Exceptions.h"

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

BYTE* PictureDecoder::MakeScreenDib(const BYTE* rows, UINT& width, UINT& height, const DecodeRequest& request)
{
    const BYTE* source = rows;
    std::uint64_t w = width;
    std::uint64_t h = height;
    std::int64_t sw = request.screenWidth;
    std::int64_t sh = request.screenHeight;

    // b / c is the reduction; 1 / 1 keeps the size.
    std::uint64_t b = 1;
    std::uint64_t c = 1;
    if (sw > 0 && sh > 0 && static_cast<std::int64_t>(h) > sh && static_cast<std::int64_t>(w) > sw) {
        bool wide = h * static_cast<std::uint64_t>(sw) < w * static_cast<std::uint64_t>(sh);
        if (IsPanoramaSize(width, height, request.previewMode, request.panoramaRatio) != wide) {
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
    // Byte offset of every destination column's source pixel within a source row.
    std::vector<std::size_t> columns(static_cast<std::size_t>(nw));
    BYTE* bitmap = AllocatePixels(nh * stride, request.bufferLimit);
    for (std::uint64_t i = 0; i < nw; ++i)
        columns[i] = static_cast<std::size_t>(i * c / b * 3);
    std::size_t sourceStride = static_cast<std::size_t>(w * 3);
    for (std::uint64_t j = 0; j < nh; ++j)
        ConvertRow(source + static_cast<std::size_t>(j * c / b) * sourceStride, columns,
                   bitmap + static_cast<std::size_t>((nh - 1 - j) * stride));
    ReleaseDecodeBuffer();
    width = static_cast<UINT>(nw);
    height = static_cast<UINT>(nh);
    return bitmap;
}
