// What the decode of one picture and the decodes of its bands share: the library's error
// jump, the row paths and the decode under way.
#pragma once

#include "picture/PictureDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

// The library's error exit must not return; it jumps back to the setjmp of the decode.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Errors jump, warnings and trace messages are never shown.
void UseErrorManager(jpeg_decompress_struct& cinfo, ErrorManager& error);

bool Abandoned(const DecodeRequest& request);

// A quarter turn needs every decoded row for each bitmap row; otherwise rows are taken into
// the bitmap as they come, from a band of a few rows, or decoded straight into it when the
// bitmap shows them as they are.
enum class RowPath { Turned, Band, Direct };

// The first EXIF segment of a file, kept by ReadApp1.
struct ExifCapture {
    BYTE* buffer;      // ExifSegmentMaxSize bytes
    std::size_t size;  // 0: none yet
};

struct PictureDecoder::Session {
    Session(PictureDecoder& owner, const DecodeRequest& decodeRequest) : decoder(owner), request(decodeRequest)
    {
        UseErrorManager(cinfo, error);
        // Until the library is set up after the jump, there is nothing for it to destroy.
        cinfo.mem = nullptr;
    }
    ~Session()
    {
        jpeg_destroy_decompress(&cinfo);
        decoder.m_ScreenDib.reset();
        decoder.ReleaseBuffers();
        decoder.m_CmykColour = nullptr;
        decoder.m_LinesColour = nullptr;
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    PictureDecoder& decoder;
    const DecodeRequest& request;
    jpeg_decompress_struct cinfo;
    ErrorManager error;
    // The source, and what the header is read for.
    std::FILE* file = nullptr;
    const BYTE* data = nullptr;
    std::size_t size = 0;
    bool readExif = false;
    ExifCapture exif{nullptr, 0};
    // The decode, once prepared.
    UINT width = 0;
    UINT height = 0;
    std::size_t rowBytes = 0;
    std::uint64_t decodedBytes = 0;
    int components = 0;
    JDIMENSION batch = 1;
    RowPath path = RowPath::Band;
    // Adobe's CMYK files store the inks inverted.
    bool inverted = false;
};

// One decoder of the picture's rows: the whole picture's, or a band's, whose first decoded
// row is row top of the picture and of whose rows only [keepFirst, keepEnd) are kept.
struct PictureDecoder::RowSource {
    jpeg_decompress_struct* cinfo = nullptr;
    UINT top = 0;
    UINT keepFirst = 0;
    UINT keepEnd = 0;
    // The library's row for anything but three components.
    JSAMPARRAY sample = nullptr;
    // Batch rows (and a spare byte) for the rows that are not decoded where they go.
    BYTE* scratch = nullptr;
    // When set, the rows stop once it turns true, as when the request is abandoned.
    const std::atomic<bool>* stop = nullptr;
};
