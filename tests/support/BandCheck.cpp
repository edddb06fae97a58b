/*
 * Decodes JPEG data in memory with libjpeg and checks a band's rows against the same rows of the
 * whole picture. A band is first read out in pieces through its source, then decoded as a JPEG of
 * its own; its size, warning count and pixel rows are held against the whole decode that the
 * caller passes in. Errors end a decode by longjmp, while warnings are counted and the decode goes
 * on.
 */
#include "tests/support/BandCheck.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include <jpeglib.h>

namespace {
// The manager must stay the first member: libjpeg hands the callbacks only its address, which they
// cast back to the whole struct.
struct Errors {
    jpeg_error_mgr manager;
    std::jmp_buf exit;
    int warnings = 0;
    char warning[JMSG_LENGTH_MAX] = "";
};

// libjpeg does not expect error_exit to return, so the jump goes back to the setjmp in DecodeInto,
// which then returns false.
void Exit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<Errors*>(cinfo->err)->exit, 1); }

void Message(j_common_ptr cinfo, int level)
{
    Errors& errors = *reinterpret_cast<Errors*>(cinfo->err);
    // Negative levels are warnings, the others trace messages. Only the first warning, met while
    // the count is still 0, has its text kept.
    if (level < 0 && !errors.warnings++)
        errors.manager.format_message(cinfo, errors.warning);
}

// Apart from Decode, so that nothing with a destructor lives in the frame that longjmp leaves.
bool DecodeInto(jpeg_decompress_struct& cinfo, Errors& errors, std::span<const BYTE> jpeg, LibraryDecode& decoded)
{
    if (setjmp(errors.exit))
        return false;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // The output sizes are valid only once jpeg_start_decompress has run.
    decoded.width = static_cast<int>(cinfo.output_width);
    decoded.height = static_cast<int>(cinfo.output_height);
    decoded.rowBytes = std::size_t{cinfo.output_width} * static_cast<std::size_t>(cinfo.output_components);
    decoded.mcusPerRow = static_cast<int>(cinfo.MCUs_per_row);
    decoded.mcuRows = static_cast<int>(cinfo.MCU_rows_in_scan);
    decoded.pixels.resize(decoded.rowBytes * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = decoded.pixels.data() + std::size_t{cinfo.output_scanline} * decoded.rowBytes;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}
}

std::optional<LibraryDecode> DecodeWithLibrary(std::span<const BYTE> jpeg)
{
    jpeg_decompress_struct cinfo;
    Errors errors;
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = Exit;
    errors.manager.emit_message = Message;
    LibraryDecode decoded;
    const bool done = DecodeInto(cinfo, errors, jpeg, decoded);
    // Needed after a failure too: the jump leaves the decode midway, with libjpeg's memory still
    // held.
    jpeg_destroy_decompress(&cinfo);
    if (!done)
        return std::nullopt;
    decoded.warnings = errors.warnings;
    decoded.warning = errors.warning;
    return decoded;
}

std::vector<BYTE> BandBytes(std::span<const BYTE> file, const JpegBand& band, std::size_t piece)
{
    BandSource source(file, band);
    std::vector<BYTE> bytes;
    // A full piece may have more behind it, a short one ends the loop: 10 bytes in pieces of 4
    // come as 4, 4 and 2, and 8 bytes as 4, 4 and 0.
    for (std::size_t read = piece; read == piece;) {
        const std::size_t at = bytes.size();
        bytes.resize(at + piece);
        read = source.Read(std::span(bytes).subspan(at));
        bytes.resize(at + read);
    }
    return bytes;
}

std::string BandMismatch(const LibraryDecode& whole, const JpegLayout& layout, std::span<const BYTE> file,
                         const JpegBand& band)
{
    const std::string rows = "rows " + std::to_string(band.rows.first) + " to " + std::to_string(band.rows.end);
    const std::optional<LibraryDecode> decoded = DecodeWithLibrary(BandBytes(file, band));
    if (!decoded)
        return rows + ": the library refuses the band";
    // Warnings of the copied segments come with the whole file's too.
    if (decoded->warnings > whole.warnings)
        return rows + ": the library warns: " + decoded->warning;
    const int top = band.rows.first * layout.mcuHeight;
    // The picture may end inside its last MCU row: with MCU rows of 16 lines and a height of 40,
    // rows 1 to 3 give top 16 and height 24, not 32.
    const int height = std::min(band.rows.end * layout.mcuHeight, whole.height) - top;
    const int leading = band.leadingRows * layout.mcuHeight;
    if (band.leadingRows < 0 || band.leadingRows > band.rows.first || decoded->width != whole.width ||
        decoded->height != leading + height || decoded->rowBytes != whole.rowBytes)
        return rows + ": of another size";
    const int from = band.rows.first ? layout.mcuHeight : 0;
    const int to = band.rows.end < layout.mcuRows ? height - layout.mcuHeight : height;
    for (int y = from; y < to; ++y)
        if (std::memcmp(decoded->pixels.data() + static_cast<std::size_t>(leading + y) * whole.rowBytes,
                        whole.pixels.data() + static_cast<std::size_t>(top + y) * whole.rowBytes, whole.rowBytes))
            return rows + ": picture row " + std::to_string(top + y) + " differs";
    return {};
}
