/*
 * Feeds libjpeg from an open FILE through a buffer the caller owns. JpegFileSource hangs a
 * FileSource on cinfo->src, and the library then calls back through the pointers in its pub part.
 * A refill that reads nothing gives a two-byte end marker in place of data and sets atEnd, which
 * makes a long skip stop at that marker.
 */
#include "picture/JpegFileSource.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

namespace {
struct FileSource {
    // Must stay the first member: SourceOf casts the library's pointer to it back to the whole
    // FileSource.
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
        if (source->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // A truncated file: ended with an end-of-image marker, so that what was read is shown.
        count = PutEndMarker(cinfo, source->buffer, source->atEnd);
    }
    source->pub.next_input_byte = source->buffer;
    source->pub.bytes_in_buffer = count;
    source->startOfFile = false;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) { SkipSourceBytes(cinfo, count, SourceOf(cinfo)->atEnd); }

void TermSource(j_decompress_ptr) {}
}

void JpegFileSource(jpeg_decompress_struct* cinfo, std::FILE* file, unsigned char* buffer)
{
    // The permanent pool keeps the source until the decompressor is destroyed, so nothing here
    // frees it.
    void* memory = (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT,
                                              sizeof(FileSource));
    FileSource* source = static_cast<FileSource*>(memory);
    source->pub.init_source = InitSource;
    source->pub.fill_input_buffer = FillInputBuffer;
    source->pub.skip_input_data = SkipInputData;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = TermSource;
    // With nothing buffered, the library's first read calls FillInputBuffer.
    source->pub.bytes_in_buffer = 0;
    source->pub.next_input_byte = nullptr;
    source->file = file;
    source->buffer = buffer;
    source->startOfFile = true;
    source->atEnd = false;
    cinfo->src = &source->pub;
}

std::size_t PutEndMarker(jpeg_decompress_struct* cinfo, unsigned char* buffer, bool& atEnd)
{
    WARNMS(cinfo, JWRN_JPEG_EOF);
    atEnd = true;
    buffer[0] = 0xFF;
    buffer[1] = JPEG_EOI;
    return 2;
}

void SkipSourceBytes(jpeg_decompress_struct* cinfo, long count, const bool& atEnd)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = cinfo->src;
    // Each refill resets the pointer and the count, so what was left is only subtracted: to skip
    // 300 with 100 buffered, count falls to 200, and 200 bytes of the new piece are passed over.
    while (count > static_cast<long>(source->bytes_in_buffer)) {
        count -= static_cast<long>(source->bytes_in_buffer);
        (*source->fill_input_buffer)(cinfo);
        // The end marker put in the place of what is past the end stays.
        if (atEnd)
            return;
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<std::size_t>(count);
}
