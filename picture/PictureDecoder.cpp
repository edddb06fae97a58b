#include "picture/PictureDecoder.h"

#include "picture/DecodeSession.h"
#include "picture/ExifReader.h"
#include "picture/ExifThumbnail.h"
#include "picture/JpegFileSource.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <jerror.h>

namespace {

[[noreturn]] void ErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1); }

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

bool OutOfMemory(int code) { return code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE; }

void ExpandGray(const BYTE* row, UINT width, BYTE* buffer, UINT rowIndex)
{
    BYTE* out = buffer + std::size_t{rowIndex} * width * 3;
    for (UINT x = 0; x < width; ++x) {
        out[0] = out[1] = out[2] = row[x];
        out += 3;
    }
}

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
    const bool read = jpeg_read_icc_profile(cinfo, &data, &length);
    // The library's malloc'd copy goes also when the assign throws.
    const std::unique_ptr<JOCTET, void (*)(void*)> owned(data, std::free);
    if (read && data)
        icc.assign(data, data + length);
}

// The embedded profile of the picture whose file starts with head, for its EXIF thumbnail:
// empty when it is not all in the head.
void ReadHeadIccProfile(const BYTE* head, std::size_t size, std::vector<BYTE>& icc)
{
    jpeg_decompress_struct cinfo;
    ErrorManager error;
    UseErrorManager(cinfo, error);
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

// How the library decodes a picture: a pure function of the request and the header.
struct DecodeChoice {
    UINT scaleDenom = 1;
    bool fast = false;
    J_COLOR_SPACE outColourSpace = JCS_UNKNOWN;
};

DecodeChoice ChooseDecode(const DecodeSettings& request, int orientation, const jpeg_decompress_struct& header)
{
    DecodeChoice choice;
    UINT d = 1;
    if (request.maxWidth != 0 && request.maxHeight != 0) {
        // The limits hold for the picture as it is shown.
        const bool swapped = SwapsSides(orientation);
        UINT qW = (swapped ? header.image_height : header.image_width) / request.maxWidth;
        UINT qH = (swapped ? header.image_width : header.image_height) / request.maxHeight;
        bool panorama = IsPanoramaSize(header.image_width, header.image_height, request.previewMode,
                                       request.panoramaRatio);
        d = panorama ? (qW < qH ? qW : qH) : (qW > qH ? qW : qH);
        if (d == 0)
            d = 1;
    }
    choice.scaleDenom = DecodeFactor(d);
    choice.fast = request.previewMode;
    // Colour comes in the bitmap's own order. YCCK is turned into CMYK by the library; CMYK
    // becomes blue, green, red as the rows are read.
    choice.outColourSpace = header.out_color_space == JCS_RGB ? JCS_EXT_BGR : header.out_color_space;
    if (header.jpeg_color_space == JCS_CMYK || header.jpeg_color_space == JCS_YCCK)
        choice.outColourSpace = JCS_CMYK;
    return choice;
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

void UseErrorManager(jpeg_decompress_struct& cinfo, ErrorManager& error)
{
    cinfo.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = ErrorExit;
    error.pub.output_message = OutputMessage;
}

bool Abandoned(const DecodeRequest& request)
{
    return request.abandoned && request.abandoned->load(std::memory_order_relaxed);
}

DecodedBitmap PictureDecoder::Decode(std::FILE* file, const DecodeRequest& request)
{
    TraceStage(request.previewMode ? "first preview decode begun" : "first picture decode begun");
    if (request.previewMode && request.exifThumbnail) {
        if (m_ReadBuffer.empty())
            m_ReadBuffer.resize(JpegFileSourceBufferSize);
        static_assert(kExifHeadSize <= JpegFileSourceBufferSize);
        const std::size_t read = std::fread(m_ReadBuffer.data(), 1, kExifHeadSize, file);
        const ExifContents exif = UsableExifThumbnail(m_ReadBuffer.data(), read, request.maxWidth, request.maxHeight,
                                                      request.autoRotate);
        if (!exif.thumbnail.empty()) {
            // The thumbnail is stored like the picture, turned as the picture's segment says and
            // means the colours the picture's profile does.
            m_Profile = PictureProfile();
            if (request.colour) {
                ReadHeadIccProfile(m_ReadBuffer.data(), read, m_Profile.icc);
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
    m_bReadProfile = request.colour && !profileKnown;
    if (!profileKnown)
        m_Profile = PictureProfile();
    // The EXIF segment gives the orientation and, without an embedded profile, the colour space.
    const bool readExif = orientation == 0 && (request.autoRotate || m_bReadProfile);
    if (file && m_ReadBuffer.empty())
        m_ReadBuffer.resize(JpegFileSourceBufferSize);
    if (readExif && m_ExifBuffer.empty())
        m_ExifBuffer.resize(ExifSegmentMaxSize);

    Session session(*this, request);
    session.file = file;
    session.data = data;
    session.size = size;
    session.readExif = readExif;
    session.exif.buffer = m_ExifBuffer.data();
    m_nBands = 0;
    bool decoded = Begin(session);
    if (decoded) {
        const BandOutcome bands = DecodeInBands(session);
        decoded = bands == BandOutcome::Decoded || (bands == BandOutcome::Whole && Decompress(session));
    }
    if (!decoded) {
        // The library's own buffers could not be had: that is a failed allocation, not a bad file.
        if (OutOfMemory(session.error.pub.msg_code))
            AfxThrowMemoryException();
        return {};
    }

    DecodedBitmap bitmap;
    bitmap.nWidth = m_Plan.width;
    bitmap.nHeight = m_Plan.height;
    if (session.path == RowPath::Turned) {
        bitmap.pBits = MakeScreenDib(m_DecodeBuffer.get(), request.bufferLimit);
        // A turned bitmap is made at the end, and its colours with it.
        ManageLines(bitmap.pBits.get(), bitmap.nHeight);
    } else {
        bitmap.pBits = std::move(m_ScreenDib);
    }
    TraceStage(request.previewMode ? "first preview decode done" : "first picture decode done");
    return bitmap;
}

// Everything the library may jump out of is called from these two; nothing in their frames has
// a destructor, and no local changed after the jump is set is read after it.
bool PictureDecoder::Begin(Session& session)
{
    if (setjmp(session.error.jump))
        return false;
    jpeg_create_decompress(&session.cinfo);
    ReadHeader(session);
    Prepare(session);
    session.inverted = session.cinfo.saw_Adobe_marker;
    ChooseColours(session);
    return true;
}

bool PictureDecoder::Decompress(Session& session)
{
    RowSource source;
    source.cinfo = &session.cinfo;
    source.keepEnd = session.height;
    source.scratch = m_DecodeBuffer.get();
    if (setjmp(session.error.jump))
        return false;
    jpeg_start_decompress(&session.cinfo);
    if (session.components != 3)
        source.sample = (*session.cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&session.cinfo), JPOOL_IMAGE,
                                                           session.width * session.cinfo.output_components, 1);
    if (!ReadRows(session, source))
        return false;
    jpeg_finish_decompress(&session.cinfo);
    return true;
}

void PictureDecoder::ReadHeader(Session& session)
{
    jpeg_decompress_struct& cinfo = session.cinfo;
    if (session.file)
        JpegFileSource(&cinfo, session.file, m_ReadBuffer.data());
    else
        jpeg_mem_src(&cinfo, session.data, static_cast<unsigned long>(session.size));
    if (session.readExif) {
        cinfo.client_data = &session.exif;
        jpeg_set_marker_processor(&cinfo, JPEG_APP0 + 1, ReadApp1);
    }
    if (m_bReadProfile)
        jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    if (session.exif.size != 0) {
        const ExifContents contents = ReadExif(session.exif.buffer, session.exif.size, false);
        if (session.request.autoRotate)
            m_nOrientation = contents.orientation;
        m_Profile.adobeRgb = m_bReadProfile && contents.adobeRgb;
    }
    if (m_bReadProfile)
        ReadIccProfile(&cinfo, m_Profile.icc);
}

void PictureDecoder::Prepare(Session& session)
{
    jpeg_decompress_struct& cinfo = session.cinfo;
    const DecodeRequest& request = session.request;
    const DecodeChoice choice = ChooseDecode(request, m_nOrientation, cinfo);
    cinfo.scale_num = 1;
    cinfo.scale_denom = choice.scaleDenom;
    if (choice.fast) {
        cinfo.dct_method = JDCT_IFAST;
        cinfo.do_fancy_upsampling = FALSE;
        cinfo.do_block_smoothing = FALSE;
    }
    cinfo.out_color_space = choice.outColourSpace;
    cinfo.mem->max_memory_to_use = static_cast<long>(request.bufferLimit);

    // Everything is sized before the decoder starts, since a progressive file is read whole at
    // its start. The decoded picture is bounded as if it were kept whole, so that a few bytes
    // that claim a huge picture are refused rather than decoded row by row.
    jpeg_calc_output_dimensions(&cinfo);
    session.width = cinfo.output_width;
    session.height = cinfo.output_height;
    session.rowBytes = std::size_t{session.width} * 3;
    session.decodedBytes = std::uint64_t{session.width} * session.height * 3;
    session.components = cinfo.out_color_components;
    session.batch = session.components == 3 ? std::min<JDIMENSION>(static_cast<JDIMENSION>(cinfo.rec_outbuf_height), 4)
                                            : 1;
    bool ready = session.decodedBytes <= request.bufferLimit &&
                 PlanScreenDib(session.width, session.height, request, m_nOrientation);
    session.path = m_Plan.swapped ? RowPath::Turned
                   : !m_Plan.backwardColumns && m_Plan.width == session.width && m_Plan.height == session.height
                       ? RowPath::Direct
                       : RowPath::Band;
    const std::uint64_t scratch = session.path == RowPath::Turned   ? session.decodedBytes
                                  : session.path == RowPath::Direct ? 0
                                                                    : session.batch * session.rowBytes + 1;
    if (ready)
        ready = ReserveBuffer(m_DecodeBuffer, m_nDecodeBufferSize, scratch, request.bufferLimit);
    if (ready && session.path != RowPath::Turned) {
        m_ScreenDib = AllocatePixels(std::uint64_t{m_Plan.height} * m_Plan.stride, request.bufferLimit);
        ready = m_ScreenDib != nullptr;
    }
    if (!ready)
        AfxThrowMemoryException();
}

void PictureDecoder::ChooseColours(Session& session)
{
    const DecodeRequest& request = session.request;
    const int components = session.components;
    // CMYK goes through its own profile row by row, as decoded; anything else is managed in the
    // bitmap, per screen pixel, each line as it is made.
    const ColourLayout cmykLayout = session.inverted ? ColourLayout::CmykInverted : ColourLayout::Cmyk;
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
}

bool PictureDecoder::ReadRows(const Session& session, RowSource& source) const
{
    UINT next = source.top;
    while (next < source.keepEnd && !Abandoned(session.request) &&
           !(source.stop && source.stop->load(std::memory_order_relaxed))) {
        // The rows above those kept (a band's overlap) are decoded only for what they give the
        // rows below.
        const bool kept = next >= source.keepFirst;
        const UINT count = std::min((kept ? source.keepEnd : source.keepFirst) - next, UINT{session.batch});
        BYTE* rows[4];
        for (UINT i = 0; i < count; ++i)
            rows[i] = kept ? RowDestination(session, source, next + i, i) : source.scratch + i * session.rowBytes;
        const UINT read = ReadScanlines(session, source, rows, count);
        if (read == 0)
            break;
        if (kept && session.path == RowPath::Band)
            for (UINT i = 0; i < read; ++i)
                MakeLines(rows[i], next + i);
        else if (kept && session.path == RowPath::Direct)
            for (UINT i = 0; i < read; ++i)
                ManageLines(rows[i], 1);
        next += read;
    }
    return next >= source.keepEnd;
}

BYTE* PictureDecoder::RowDestination(const Session& session, const RowSource& source, UINT y, UINT i) const
{
    switch (session.path) {
    case RowPath::Turned:
        return m_DecodeBuffer.get() + y * session.rowBytes;
    case RowPath::Direct:
        return m_ScreenDib.get() + (m_Plan.backwardLines ? y : session.height - 1 - y) * m_Plan.stride;
    case RowPath::Band:
        break;
    }
    return source.scratch + i * session.rowBytes;
}

UINT PictureDecoder::ReadScanlines(const Session& session, RowSource& source, BYTE** rows, UINT count) const
{
    jpeg_decompress_struct& cinfo = *source.cinfo;
    if (session.components == 3)
        return jpeg_read_scanlines(&cinfo, rows, count);
    const JDIMENSION read = jpeg_read_scanlines(&cinfo, source.sample, 1);
    if (session.components == 1)
        ExpandGray(source.sample[0], session.width, rows[0], 0);
    else if (session.components == 4 && m_CmykColour)
        ApplyColour(*m_CmykColour, source.sample[0], 0, rows[0], 0, session.width, 1);
    else if (session.components == 4)
        ConvertCmyk(source.sample[0], session.width, rows[0], session.inverted);
    else
        std::memset(rows[0], 0, session.rowBytes);
    return read;
}

bool PictureDecoder::ReserveBuffer(std::unique_ptr<BYTE[]>& buffer, std::size_t& bufferSize, std::uint64_t size,
                                   std::uint64_t limit)
{
    if (size > limit || size > SIZE_MAX)
        return false;
    if (size <= bufferSize)
        return true;
    buffer.reset();
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): for the unique_ptr; nothrow, so that only this picture fails
    buffer.reset(new (std::nothrow) BYTE[static_cast<std::size_t>(size)]);
    bufferSize = buffer ? static_cast<std::size_t>(size) : 0;
    return buffer != nullptr;
}

void PictureDecoder::ReleaseBuffers()
{
    if (m_nDecodeBufferSize > m_nKeptSize) {
        m_DecodeBuffer.reset();
        m_nDecodeBufferSize = 0;
    }
    // Every decoding thread decodes pictures in bands in its turn: kept, the copy of a file
    // would stay with each of them.
    m_FileBuffer.reset();
    m_nFileBufferSize = 0;
}
