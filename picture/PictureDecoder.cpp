#include "picture/PictureDecoder.h"

#include "picture/ExifReader.h"
#include "picture/ExifThumbnail.h"
#include "picture/JpegFileSource.h"
#include "platform/core/Exceptions.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// The library's error exit must not return; it jumps back into Decode.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings and trace messages are never shown.
void OutputMessage(j_common_ptr) {}

UINT DecodeFactor(UINT denominator)
{
    if (denominator >= 8)
        return 8;
    if (denominator >= 4)
        return 4;
    if (denominator >= 2)
        return 2;
    return 1;
}

bool Abandoned(const DecodeRequest& request)
{
    return request.abandoned && request.abandoned->load(std::memory_order_relaxed);
}

bool OutOfMemory(int code) { return code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE; }

void ExpandGray(const BYTE* row, UINT width, BYTE* buffer, UINT rowIndex)
{
    BYTE* out = buffer + std::size_t{rowIndex} * width * 3;
    for (UINT x = 0; x < width; ++x) {
        out[0] = out[1] = out[2] = row[x];
        out += 3;
    }
}

// The first EXIF segment of a file, kept by ReadApp1.
struct ExifCapture {
    BYTE* buffer;      // ExifSegmentMaxSize bytes
    std::size_t size;  // 0: none yet
};

// Our sources never suspend: at the end of the data they give an end-of-image marker.
bool Fill(j_decompress_ptr cinfo)
{
    return cinfo->src->bytes_in_buffer != 0 || (*cinfo->src->fill_input_buffer)(cinfo);
}

// Reads APP1 segments in place of the library: the first one that is EXIF is kept, every other
// one (XMP, or a flood of them) is skipped, so that none costs memory.
boolean ReadApp1(j_decompress_ptr cinfo)
{
    jpeg_source_mgr* source = cinfo->src;
    std::size_t length = 0;
    for (int i = 0; i < 2; ++i) {
        if (!Fill(cinfo))
            return FALSE;
        length = length << 8 | *source->next_input_byte++;
        --source->bytes_in_buffer;
    }
    // The length counts its own two bytes.
    length = length < 2 ? 0 : length - 2;
    ExifCapture* capture = static_cast<ExifCapture*>(cinfo->client_data);
    if (capture->size != 0) {
        if (length != 0)
            (*source->skip_input_data)(cinfo, static_cast<long>(length));
        return TRUE;
    }
    for (std::size_t read = 0; read < length;) {
        if (!Fill(cinfo))
            return FALSE;
        std::size_t piece = std::min(length - read, source->bytes_in_buffer);
        std::memcpy(capture->buffer + read, source->next_input_byte, piece);
        source->next_input_byte += piece;
        source->bytes_in_buffer -= piece;
        read += piece;
    }
    static const BYTE Header[6] = {'E', 'x', 'i', 'f', 0, 0};
    capture->size = length >= sizeof Header && std::memcmp(capture->buffer, Header, sizeof Header) == 0 ? length : 0;
    return TRUE;
}

// The embedded ICC profile, from the APP2 segments the library kept; left empty when there is
// none or its pieces do not fit together.
void ReadIccProfile(j_decompress_ptr cinfo, std::vector<BYTE>& icc)
{
    JOCTET* data = nullptr;
    unsigned int length = 0;
    if (jpeg_read_icc_profile(cinfo, &data, &length) && data)
        icc.assign(data, data + length);
    std::free(data);
}

// The embedded profile of the picture whose file starts with head, for its EXIF thumbnail:
// empty when it is not all in the head.
void ReadHeadIccProfile(const BYTE* head, std::size_t size, std::vector<BYTE>& icc)
{
    jpeg_decompress_struct cinfo;
    ErrorManager error;
    cinfo.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = ErrorExit;
    error.pub.output_message = OutputMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        icc.clear();
        return;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, head, static_cast<unsigned long>(size));
    jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    ReadIccProfile(&cinfo, icc);
    jpeg_destroy_decompress(&cinfo);
}

// Four-component rows (CMYK, YCCK delivered as CMYK) to blue, green, red.
void ConvertCmyk(const BYTE* row, UINT width, BYTE* out, bool inverted)
{
    for (UINT x = 0; x < width; ++x) {
        unsigned c = row[0], m = row[1], y = row[2], k = row[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // What is left of each primary after its ink and the black: (255 - ink) * (255 - black) / 255.
        out[0] = static_cast<BYTE>((y * k + 127) / 255);
        out[1] = static_cast<BYTE>((m * k + 127) / 255);
        out[2] = static_cast<BYTE>((c * k + 127) / 255);
        row += 4;
        out += 3;
    }
}
}



bool IsPanoramaSize(UINT width, UINT height, bool previewMode, int panoramaRatio)
{
    if (previewMode || width == 0 || height == 0)
        return false;
    UINT ratio = width / height;
    if (height / width > ratio)
        ratio = height / width;
    return static_cast<std::int64_t>(ratio) > panoramaRatio;
}

PictureDecoder::~PictureDecoder()
{
    delete[] m_pDecodeBuffer;
    delete[] m_pReadBuffer;
    delete[] m_pExifBuffer;
}

DecodedBitmap PictureDecoder::Decode(std::FILE* file, const DecodeRequest& request)
{
    if (request.previewMode && request.exifThumbnail) {
        if (!m_pReadBuffer)
            m_pReadBuffer = new BYTE[JpegFileSourceBufferSize];
        static_assert(kExifHeadSize <= JpegFileSourceBufferSize);
        const std::size_t read = std::fread(m_pReadBuffer, 1, kExifHeadSize, file);
        const ExifContents exif =
            UsableExifThumbnail(m_pReadBuffer, read, request.maxWidth, request.maxHeight, request.autoRotate);
        if (!exif.thumbnail.empty()) {
            // The thumbnail is stored like the picture, turned as the picture's segment says and
            // means the colours the picture's profile does.
            m_Profile = PictureProfile();
            if (request.colour) {
                ReadHeadIccProfile(m_pReadBuffer, read, m_Profile.icc);
                m_Profile.adobeRgb = exif.adobeRgb;
            }
            DecodedBitmap bitmap = DecodeFrom(nullptr, reinterpret_cast<const BYTE*>(exif.thumbnail.data()),
                                              exif.thumbnail.size(), request, exif.orientation, true);
            if (bitmap.pBits)
                return bitmap;
        }
        std::rewind(file);
    }
    return DecodeFrom(file, nullptr, 0, request, 0);
}

DecodedBitmap PictureDecoder::Decode(const BYTE* data, std::size_t size, const DecodeRequest& request)
{
    return DecodeFrom(nullptr, data, size, request, 0);
}

DecodedBitmap PictureDecoder::DecodeFrom(std::FILE* file, const BYTE* data, std::size_t size,
                                         const DecodeRequest& request, int orientation, bool profileKnown)
{
    m_nOrientation = orientation != 0 ? orientation : 1;
    // Members, since locals could be clobbered by the library's error jump.
    m_bReadProfile = request.colour && !profileKnown;
    if (!profileKnown)
        m_Profile = PictureProfile();
    // The EXIF segment gives the orientation and, without an embedded profile, the colour space.
    const bool readExif = orientation == 0 && (request.autoRotate || m_bReadProfile);
    if (file && !m_pReadBuffer)
        m_pReadBuffer = new BYTE[JpegFileSourceBufferSize];
    if (readExif && !m_pExifBuffer)
        m_pExifBuffer = new BYTE[ExifSegmentMaxSize];
    ExifCapture exif{m_pExifBuffer, 0};

    jpeg_decompress_struct cinfo;
    ErrorManager error;
    cinfo.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = ErrorExit;
    error.pub.output_message = OutputMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        delete[] m_pScreenDib;
        m_pScreenDib = nullptr;
        ReleaseDecodeBuffer();
        // The library's own buffers could not be had: that is a failed allocation, not a bad file.
        if (OutOfMemory(error.pub.msg_code))
            AfxThrowMemoryException();
        return {};
    }

    jpeg_create_decompress(&cinfo);
    if (file)
        JpegFileSource(&cinfo, file, m_pReadBuffer);
    else
        jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (readExif) {
        cinfo.client_data = &exif;
        jpeg_set_marker_processor(&cinfo, JPEG_APP0 + 1, ReadApp1);
    }
    if (m_bReadProfile)
        jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    if (exif.size != 0) {
        const ExifContents contents = ReadExif(exif.buffer, exif.size, false);
        if (request.autoRotate)
            m_nOrientation = contents.orientation;
        m_Profile.adobeRgb = m_bReadProfile && contents.adobeRgb;
    }
    if (m_bReadProfile)
        ReadIccProfile(&cinfo, m_Profile.icc);

    UINT d = 1;
    if (request.maxWidth != 0 && request.maxHeight != 0) {
        // The limits hold for the picture as it is shown.
        const bool swapped = SwapsSides(m_nOrientation);
        UINT qW = (swapped ? cinfo.image_height : cinfo.image_width) / request.maxWidth;
        UINT qH = (swapped ? cinfo.image_width : cinfo.image_height) / request.maxHeight;
        bool panorama = IsPanoramaSize(cinfo.image_width, cinfo.image_height, request.previewMode,
                                       request.panoramaRatio);
        d = panorama ? (qW < qH ? qW : qH) : (qW > qH ? qW : qH);
        if (d == 0)
            d = 1;
    }
    cinfo.scale_num = 1;
    cinfo.scale_denom = DecodeFactor(d);
    if (request.previewMode) {
        cinfo.dct_method = JDCT_IFAST;
        cinfo.do_fancy_upsampling = FALSE;
        cinfo.do_block_smoothing = FALSE;
    }
    // Colour comes in the bitmap's own order. YCCK is turned into CMYK by the library; CMYK
    // becomes blue, green, red below.
    if (cinfo.out_color_space == JCS_RGB)
        cinfo.out_color_space = JCS_EXT_BGR;
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
        cinfo.out_color_space = JCS_CMYK;
    cinfo.mem->max_memory_to_use = static_cast<long>(request.bufferLimit);

    // Everything is sized before the decoder starts, since a progressive file is read whole at
    // its start. The decoded picture is bounded as if it were kept whole, so that a few bytes
    // that claim a huge picture are refused rather than decoded row by row.
    jpeg_calc_output_dimensions(&cinfo);
    const UINT width = cinfo.output_width;
    const UINT height = cinfo.output_height;
    const std::size_t rowBytes = std::size_t{width} * 3;
    const std::uint64_t decodedBytes = std::uint64_t{width} * height * 3;
    const int components = cinfo.out_color_components;
    const bool colour = components == 3;
    const JDIMENSION batch = colour ? std::min<JDIMENSION>(static_cast<JDIMENSION>(cinfo.rec_outbuf_height), 4) : 1;
    bool ready = decodedBytes <= request.bufferLimit && PlanScreenDib(width, height, request, m_nOrientation);
    // A quarter turn needs every decoded row for each bitmap row; otherwise rows are taken into
    // the bitmap as they come, from a band of a few rows, or decoded straight into it when the
    // bitmap shows them as they are.
    const bool whole = m_Plan.swapped;
    const bool direct = !whole && !m_Plan.backwardColumns && m_Plan.width == width && m_Plan.height == height;
    if (ready)
        ready = ReserveDecodeBuffer(whole ? decodedBytes : direct ? 0 : batch * rowBytes + 1, request.bufferLimit);
    if (ready && !whole) {
        m_pScreenDib = AllocatePixels(std::uint64_t{m_Plan.height} * m_Plan.stride, request.bufferLimit);
        ready = m_pScreenDib != nullptr;
    }
    if (!ready) {
        jpeg_destroy_decompress(&cinfo);
        ReleaseDecodeBuffer();
        AfxThrowMemoryException();
    }

    jpeg_start_decompress(&cinfo);
    JSAMPARRAY sample = nullptr;
    if (!colour)
        sample = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                            width * cinfo.output_components, 1);
    // Adobe's CMYK files store the inks inverted.
    const bool inverted = cinfo.saw_Adobe_marker;
    // CMYK goes through its own profile row by row, as decoded; anything else is managed in the
    // bitmap, per screen pixel, each line as it is made.
    const ColourLayout cmykLayout = inverted ? ColourLayout::CmykInverted : ColourLayout::Cmyk;
    m_CmykColour = request.colour && components == 4 && !m_Profile.icc.empty()
                       ? FindColourTransform(m_Profile, cmykLayout, *request.colour)
                       : nullptr;
    m_LinesColour = nullptr;
    if (request.colour && !m_CmykColour) {
        const ColourLayout layout = components == 1 ? ColourLayout::GrayInBgr : ColourLayout::Bgr;
        // A profile that cannot be used shows the picture as sRGB, as do the formula's rows.
        if (components != 4)
            m_LinesColour = FindColourTransform(m_Profile, layout, *request.colour);
        if (!m_LinesColour)
            m_LinesColour = FindColourTransform(PictureProfile(), ColourLayout::Bgr, *request.colour);
    }
    JSAMPROW rows[4];
    while (cinfo.output_scanline < height && !Abandoned(request)) {
        const JDIMENSION first = cinfo.output_scanline;
        const JDIMENSION count = std::min(height - first, batch);
        for (JDIMENSION i = 0; i < count; ++i) {
            const UINT y = first + i;
            if (whole)
                rows[i] = m_pDecodeBuffer + y * rowBytes;
            else if (direct)
                rows[i] = m_pScreenDib + (m_Plan.backwardLines ? y : height - 1 - y) * m_Plan.stride;
            else
                rows[i] = m_pDecodeBuffer + i * rowBytes;
        }
        JDIMENSION read;
        if (colour) {
            read = jpeg_read_scanlines(&cinfo, rows, count);
        } else {
            read = jpeg_read_scanlines(&cinfo, sample, 1);
            if (cinfo.out_color_components == 1)
                ExpandGray(sample[0], width, rows[0], 0);
            else if (cinfo.out_color_components == 4 && m_CmykColour)
                ApplyColour(*m_CmykColour, sample[0], 0, rows[0], 0, width, 1);
            else if (cinfo.out_color_components == 4)
                ConvertCmyk(sample[0], width, rows[0], inverted);
            else
                std::memset(rows[0], 0, rowBytes);
        }
        if (read == 0)
            break;
        if (!whole && !direct)
            for (JDIMENSION i = 0; i < read; ++i)
                MakeLines(rows[i], first + i);
        if (direct)
            for (JDIMENSION i = 0; i < read; ++i)
                ManageLines(rows[i], 1);
    }
    if (cinfo.output_scanline < height) {
        jpeg_destroy_decompress(&cinfo);
        delete[] m_pScreenDib;
        m_pScreenDib = nullptr;
        ReleaseDecodeBuffer();
        return {};
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);

    DecodedBitmap bitmap;
    bitmap.pBits = m_pScreenDib;
    m_pScreenDib = nullptr;
    if (whole) {
        try {
            bitmap.pBits = MakeScreenDib(m_pDecodeBuffer, request.bufferLimit);
        } catch (...) {
            ReleaseDecodeBuffer();
            throw;
        }
    }
    ReleaseDecodeBuffer();
    bitmap.nWidth = m_Plan.width;
    bitmap.nHeight = m_Plan.height;
    // A turned bitmap is made at the end, and its colours with it.
    if (whole)
        ManageLines(bitmap.pBits, bitmap.nHeight);
    m_CmykColour = nullptr;
    m_LinesColour = nullptr;
    return bitmap;
}

bool PictureDecoder::ReserveDecodeBuffer(std::uint64_t size, std::uint64_t limit)
{
    if (size > limit || size > SIZE_MAX)
        return false;
    if (size <= m_nDecodeBufferSize)
        return true;
    delete[] m_pDecodeBuffer;
    m_pDecodeBuffer = new (std::nothrow) BYTE[static_cast<std::size_t>(size)];
    m_nDecodeBufferSize = m_pDecodeBuffer ? static_cast<std::size_t>(size) : 0;
    return m_pDecodeBuffer != nullptr;
}

void PictureDecoder::ReleaseDecodeBuffer()
{
    if (m_nDecodeBufferSize <= m_nKeptSize)
        return;
    delete[] m_pDecodeBuffer;
    m_pDecodeBuffer = nullptr;
    m_nDecodeBufferSize = 0;
}
