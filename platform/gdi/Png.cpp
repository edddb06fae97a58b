/*
 * Writes a surface as an 8-bit RGB PNG through libpng, one row at a time. WritePng opens the file
 * and owns the row buffer; WriteRows does the encoding and answers false on failure, after which
 * the file is closed and removed.
 */
#include "platform/gdi/Gdi.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace {
// Everything libpng may jump out of lives here, with no objects that need destructors.
bool WriteRows(std::FILE* file, const Surface& surface, png_bytep row)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // A libpng error in a later call jumps back here with a non-zero value, so this one branch
    // frees both structures for the failures below.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface.Width()), static_cast<png_uint_32>(surface.Height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < surface.Height(); ++y) {
        const std::uint32_t* pixels = surface.Row(y);
        for (std::ptrdiff_t x = 0; x < surface.Width(); ++x) {
            // Red goes first: 0x112233 becomes the bytes 11 22 33 in hex, and the pixel's top byte
            // is dropped.
            row[3 * x] = static_cast<png_byte>(pixels[x] >> 16);
            row[3 * x + 1] = static_cast<png_byte>(pixels[x] >> 8);
            row[3 * x + 2] = static_cast<png_byte>(pixels[x]);
        }
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}
}

bool WritePng(const Surface& surface, const char* path)
{
    if (!path || surface.Width() <= 0 || surface.Height() <= 0)
        return false;
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): closed below, where its result counts
    std::FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    std::vector<png_byte> row(static_cast<size_t>(surface.Width()) * 3);
    bool written = WriteRows(file, surface, row.data());
    // fclose stands first so that the file is closed even after a failed write; it also flushes,
    // so a full disk may show only here.
    written = std::fclose(file) == 0 && written;  // NOLINT(cppcoreguidelines-owning-memory): opened above
    if (!written)
        std::remove(path);  // no half-written picture left behind
    return written;
}
