/*
 * Compresses generated pixels to JPEG in memory with libjpeg and, when asked, saves the bytes to a
 * file. The per-pixel form of EncodeJpeg wraps its callback in a row callback and hands over to
 * the row form, which holds the one libjpeg call sequence. The generators at the end return
 * closures with their own copies of the arguments, so they may outlive the call that made them.
 * They work out a row from its number alone and keep no state between rows.
 */
#include "tests/support/JpegWriter.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

namespace {
// Depends on nothing but its arguments, so the same position gives the same colour on every run;
// width and height are divisors and must not be 0.
void PhotoPixel(int x, int y, int width, int height, std::uint8_t* out)
{
    // A cheap hash gives grain; the gradients and bands give large smooth areas and edges.
    unsigned hash = (static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u);
    // Shifting the 32-bit product right by 28 keeps its top four bits, so grain is 0 to 15.
    unsigned grain = (hash * 2654435761u) >> 28;
    // For x below width the slope is at most 199, so the sum with grain stays within 214 and fits
    // a byte.
    out[0] = static_cast<std::uint8_t>(x * 200 / width + grain);
    out[1] = static_cast<std::uint8_t>(y * 200 / height + grain);
    // Blocks of 37 by 23 pixels step through eight levels: at x = 74, y = 23 the level is (2 + 1)
    // % 8 = 3, which gives 72 before grain.
    out[2] = static_cast<std::uint8_t>(((x / 37 + y / 23) % 8) * 24 + grain);
}

void SetSampling(jpeg_compress_struct& cinfo, JpegSampling sampling)
{
    // Indexed by the enum's value, so the rows must keep the order of JpegSampling; each holds the
    // horizontal, then the vertical factor of the first component.
    static const int Factors[][2] = {{0, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {4, 1}};
    if (sampling == JpegSampling::Default)
        return;
    const int* factor = Factors[static_cast<int>(sampling)];
    cinfo.comp_info[0].h_samp_factor = factor[0];
    cinfo.comp_info[0].v_samp_factor = factor[1];
    // With the others at 1, S420's factors of 2 and 2 give the first component four samples for
    // each one of theirs.
    for (int i = 1; i < cinfo.num_components; ++i)
        cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
}

int ComponentsOf(JpegColor color) { return color == JpegColor::Rgb ? 3 : color == JpegColor::Gray ? 1 : 4; }

void WriteFile(const std::string& path, const std::string& bytes)
{
    // A failed open also leaves the stream in a failed state, so the one check after the write
    // covers both.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}
}

std::string EncodeJpeg(int width, int height, JpegColor color, const JpegRow& fill, const JpegOptions& options)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    // The error manager has to be in place before jpeg_create_compress, which already reports
    // through it.
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    // Starting from null and 0 makes libjpeg allocate and grow the buffer itself; pointer and size
    // are final only after jpeg_finish_compress.
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &memory, &size);

    int components = ComponentsOf(color);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 3 ? JCS_RGB : components == 1 ? JCS_GRAYSCALE : JCS_CMYK;
    // The defaults depend on in_color_space and overwrite the other parameters, so the options can
    // only be applied after this call.
    jpeg_set_defaults(&cinfo);
    // CMYK input would otherwise be stored as CMYK. The call also resets the sampling factors, so
    // it must come before SetSampling.
    if (color == JpegColor::Ycck)
        jpeg_set_colorspace(&cinfo, JCS_YCCK);
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    SetSampling(cinfo, options.sampling);
    if (options.progressive)
        jpeg_simple_progression(&cinfo);
    cinfo.restart_interval = static_cast<unsigned>(options.restartInterval);
    cinfo.optimize_coding = options.optimize ? TRUE : FALSE;
    cinfo.arith_code = options.arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&cinfo, TRUE);

    std::vector<JSAMPLE> row(static_cast<size_t>(width) * static_cast<size_t>(components));
    while (cinfo.next_scanline < cinfo.image_height) {
        // jpeg_write_scanlines advances next_scanline, so the same row buffer is refilled for each
        // row and the loop ends by itself.
        fill(row.data(), static_cast<int>(cinfo.next_scanline), width);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The buffer belongs to the caller and outlasts jpeg_destroy_compress; it is copied here and
    // then freed with free, as libjpeg took it from malloc.
    std::string bytes(reinterpret_cast<const char*>(memory), size);
    std::free(memory);
    return bytes;
}

std::string EncodeJpeg(int width, int height, JpegColor color, const JpegPixel& pixel, const JpegOptions& options)
{
    size_t components = static_cast<size_t>(ComponentsOf(color));
    return EncodeJpeg(
        width, height, color,
        [&](std::uint8_t* row, int y, int count) {
            for (int x = 0; x < count; ++x)
                pixel(x, y, row + static_cast<size_t>(x) * components);
        },
        options);
}

std::string WriteJpeg(const std::string& path, int width, int height, JpegColor color, const JpegRow& row,
                      const JpegOptions& options)
{
    WriteFile(path, EncodeJpeg(width, height, color, row, options));
    return path;
}

std::string WriteJpeg(const std::string& path, int width, int height, JpegColor color, const JpegPixel& pixel,
                      const JpegOptions& options)
{
    WriteFile(path, EncodeJpeg(width, height, color, pixel, options));
    return path;
}

// Writes three bytes a pixel, so it fits JpegColor::Rgb only.
JpegRow SolidRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return [=](std::uint8_t* row, int, int width) {
        for (int x = 0; x < width; ++x, row += 3) {
            row[0] = red;
            row[1] = green;
            row[2] = blue;
        }
    };
}

// Even components climb from 60 and odd ones fall from 200: with height 70, row 35 holds 95 and
// 165.
JpegRow Slopes(JpegColor color, int height)
{
    const int components = ComponentsOf(color);
    return [=](std::uint8_t* row, int y, int count) {
        for (int x = 0; x < count; ++x)
            for (int c = 0; c < components; ++c)
                row[x * components + c] = static_cast<std::uint8_t>(c % 2 ? 200 - y * 70 / height
                                                                          : 60 + y * 70 / height);
    };
}

JpegRow PhotoLike(JpegColor color, int width, int height)
{
    const int components = ComponentsOf(color);
    const JpegRow rgb = PhotoLike(width, height);
    return [=](std::uint8_t* row, int y, int count) {
        std::vector<std::uint8_t> line(3 * static_cast<std::size_t>(count));
        rgb(line.data(), y, count);
        // A fourth component takes red again, as 3 % 3 is 0, but the XOR with 120 makes it differ;
        // gray gets plain red.
        for (int x = 0; x < count; ++x)
            for (int c = 0; c < components; ++c)
                row[x * components + c] = line[3 * x + c % 3] ^ static_cast<std::uint8_t>(c * 40);
    };
}

JpegRow PhotoLike(int width, int height)
{
    return [=](std::uint8_t* row, int y, int count) {
        for (int x = 0; x < count; ++x, row += 3)
            PhotoPixel(x, y, width, height, row);
    };
}
