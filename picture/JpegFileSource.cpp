/*
 * Feeds libjpeg from a stdio stream through callbacks that refill one caller-supplied buffer.
 * JpegFileSource hangs them on cinfo->src, and the library then calls fill and skip as it uses up
 * bytes. Neither stream nor buffer is owned here, so the caller releases both after the
 * decompression.
 */
#include "picture/JpegFileSource.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

namespace {
struct FileSource {
    // Must stay the first member: SourceOf casts the library's pointer to it back to the whole
    // struct.
    jpeg_source_mgr pub;
    std::FILE* file;
    JOCTET* buffer;
    bool startOfFile;
    bool atEnd;
};

FileSource* SourceOf(j_decompress_ptr cinfo) { return reinterpret_cast<FileSource*>(cinfo->src); }

void InitSource(j_decompress_ptr cinfo) { SourceOf(cinfo)->startOfFile = true; }

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    FileSource* source = SourceOf(cinfo);
    std::size_t count = std::fread(source->buffer, 1, JpegFileSourceBufferSize, source->file);
    if (count == 0) {
        // Nothing was ever read, so there is no picture to end; ERREXIT does not return.
        if (source->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // A truncated file: end it with an end-of-image marker so that what was read is shown.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        source->atEnd = true;
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        count = 2;
    }
    source->pub.next_input_byte = source->buffer;
    source->pub.bytes_in_buffer = count;
    source->startOfFile = false;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count)
{
    FileSource* source = SourceOf(cinfo);
    if (count <= 0)
        return;
    // A skip may span refills: 300 bytes with 100 buffered drops those 100 and takes 200 from the
    // next piece.
    while (count > static_cast<long>(source->pub.bytes_in_buffer)) {
        count -= static_cast<long>(source->pub.bytes_in_buffer);
        FillInputBuffer(cinfo);
        // Past the end there is nothing to skip; the end marker put in its place stays.
        if (source->atEnd)
            return;
    }
    source->pub.next_input_byte += count;
    source->pub.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void TermSource(j_decompress_ptr) {}
}

void JpegFileSource(jpeg_decompress_struct* cinfo, std::FILE* file, unsigned char* buffer)
{
    // Pool memory lives until the decompressor is destroyed, so nothing here frees it.
    void* memory = (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT,
                                              sizeof(FileSource));
    FileSource* source = static_cast<FileSource*>(memory);
    source->pub.init_source = InitSource;
    source->pub.fill_input_buffer = FillInputBuffer;
    source->pub.skip_input_data = SkipInputData;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = TermSource;
    // An empty buffer makes the library's first read call FillInputBuffer.
    source->pub.bytes_in_buffer = 0;
    source->pub.next_input_byte = nullptr;
    source->file = file;
    source->buffer = buffer;
    source->startOfFile = true;
    source->atEnd = false;
    cinfo->src = &source->pub;
}
