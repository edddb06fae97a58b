// A large picture decoded in bands of whole MCU rows, each a JPEG of its own decoded on a piece
// of the request's run, straight into the one bitmap through the same row paths as the whole
// decode. Whatever a band does not decode cleanly, the picture is decoded whole: the bitmap
// is always the whole decode's.
#include "picture/BandSource.h"
#include "picture/DecodeSession.h"

#include <algorithm>
#include <atomic>
#include <numeric>
#include <thread>
#include <type_traits>
#include <vector>

namespace {
// The library's fancy upsampling of chroma sampled less often down the picture than its
// brightness makes each row from the rows above and below, also across MCU rows.
bool UpsamplingLooksAcrossRows(const JpegLayout& layout, bool fancy)
{
    return fancy && std::any_of(layout.components.begin(), layout.components.end(),
                                [&](const JpegComponent& c) { return c.v < layout.maxV; });
}

// The picture's MCU rows in up to count bands of about equal height. With restart markers a
// band begins only where its overlap above begins an interval.
std::vector<McuRows> PlanBands(const JpegLayout& layout, int count, int overlap)
{
    const long long period = layout.restartInterval > 0
                                 ? layout.restartInterval / std::gcd(layout.restartInterval, layout.mcusPerRow)
                                 : 1;
    std::vector<McuRows> bands;
    int first = 0;
    for (int k = 1; k < count; ++k) {
        const long long target = static_cast<long long>(layout.mcuRows) * k / count;
        const long long steps = std::max(0LL, (target - overlap + period / 2) / period);
        const long long start = overlap + steps * period;
        if (start <= first || start >= layout.mcuRows)
            continue;
        bands.push_back({first, static_cast<int>(start)});
        first = static_cast<int>(start);
    }
    bands.push_back({first, layout.mcuRows});
    return bands;
}
}

int PictureDecoder::BandPolicy::DefaultBands()
{
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

PictureDecoder::BandOutcome PictureDecoder::DecodeInBands(Session& session)
{
    const DecodeRequest& request = session.request;
    const jpeg_decompress_struct& cinfo = session.cinfo;
    if (!request.run || m_BandPolicy.bands < 2 ||
        std::uint64_t{session.width} * session.height < m_BandPolicy.minimumPixels || cinfo.progressive_mode ||
        cinfo.arith_code)
        return BandOutcome::Whole;
    if (session.data) {
        const std::span<const BYTE> file(session.data, session.size);
        const std::optional<JpegLayout> layout = ReadJpegLayout(file);
        return layout ? DecodeBands(session, file, *layout) : BandOutcome::Whole;
    }

    // The file is read whole, and the whole decode, if it comes to that, goes on from where
    // its header ended.
    std::FILE* file = session.file;
    const long at = std::ftell(file);
    if (at < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return BandOutcome::Whole;
    const long size = std::ftell(file);
    const bool ready = size > 0 && ReserveBuffer(m_FileBuffer, m_nFileBufferSize, static_cast<std::uint64_t>(size),
                                                 request.bufferLimit);
    std::size_t read = 0;
    if (ready) {
        std::rewind(file);
        read = std::fread(m_FileBuffer.get(), 1, static_cast<std::size_t>(size), file);
    }
    if (std::fseek(file, at, SEEK_SET) != 0 || !ready || read != static_cast<std::size_t>(size))
        return BandOutcome::Whole;
    const std::span<const BYTE> whole(m_FileBuffer.get(), read);
    const std::optional<JpegLayout> layout = ReadJpegLayout(whole);
    return layout ? DecodeBands(session, whole, *layout) : BandOutcome::Whole;
}

PictureDecoder::BandOutcome PictureDecoder::DecodeBands(const Session& session, std::span<const BYTE> file,
                                                        const JpegLayout& layout)
{
    const DecodeRequest& request = session.request;
    const int overlap = UpsamplingLooksAcrossRows(layout, session.cinfo.do_fancy_upsampling) ? 1 : 0;
    const std::vector<McuRows> kept = PlanBands(layout, m_BandPolicy.bands, overlap);
    if (kept.size() < 2)
        return BandOutcome::Whole;
    // Each band is decoded with the rows its edge rows are made from.
    std::vector<McuRows> asked;
    asked.reserve(kept.size());
    for (const McuRows& rows : kept)
        asked.push_back({std::max(rows.first - overlap, 0), std::min(rows.end + overlap, layout.mcuRows)});
    std::optional<std::vector<JpegBand>> split = layout.restartInterval > 0
                                                     ? SplitAtRestartMarkers(file, layout, asked, *request.run)
                                                     : SplitByResync(file, layout, asked, *request.run);
    if (!split)
        return BandOutcome::Whole;
    const std::vector<JpegBand>& bands = *split;

    // An MCU row is a whole number of rows at every scale.
    const UINT rowsPerMcu = static_cast<UINT>(layout.mcuHeight) / session.cinfo.scale_denom;
    std::atomic<bool> stop{false};
    (*request.run)(static_cast<int>(kept.size()), [&](int i) {
        const std::size_t band = static_cast<std::size_t>(i);
        const UINT keepEnd = band + 1 == kept.size() ? session.height : kept[band].end * rowsPerMcu;
        // The band's leading rows come before its own and are thrown away with its overlap.
        const UINT top = static_cast<UINT>(bands[band].rows.first - bands[band].leadingRows) * rowsPerMcu;
        if (!DecodeBand(session, file, bands[band], top, kept[band].first * rowsPerMcu, keepEnd, stop))
            stop = true;
    });
    // The bands' bytes were made from the file's as they were read; the file read whole goes
    // once they are all done.
    m_FileBuffer.reset();
    m_nFileBufferSize = 0;
    if (Abandoned(request))
        return BandOutcome::Abandoned;
    if (stop)
        return BandOutcome::Whole;
    m_nBands = static_cast<int>(kept.size());
    return BandOutcome::Decoded;
}

// Nothing in this frame has a destructor, and no local changed after the jump is set is read
// after it.
bool PictureDecoder::DecodeBand(const Session& session, std::span<const BYTE> file, const JpegBand& band, UINT top,
                                UINT keepFirst, UINT keepEnd, const std::atomic<bool>& stop) const
{
    const jpeg_decompress_struct& whole = session.cinfo;
    jpeg_decompress_struct cinfo;
    ErrorManager error;
    UseErrorManager(cinfo, error);
    cinfo.mem = nullptr;
    BandSource bytes(file, band);
    static_assert(std::is_trivially_destructible_v<BandSource>);
    RowSource source;
    source.cinfo = &cinfo;
    source.top = top;
    source.keepFirst = keepFirst;
    source.keepEnd = keepEnd;
    source.stop = &stop;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    UseBandSource(&cinfo, bytes);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.scale_num = whole.scale_num;
    cinfo.scale_denom = whole.scale_denom;
    cinfo.dct_method = whole.dct_method;
    cinfo.do_fancy_upsampling = whole.do_fancy_upsampling;
    cinfo.do_block_smoothing = whole.do_block_smoothing;
    cinfo.out_color_space = whole.out_color_space;
    cinfo.mem->max_memory_to_use = whole.mem->max_memory_to_use;
    jpeg_start_decompress(&cinfo);
    bool clean = cinfo.output_width == session.width && cinfo.output_components == whole.output_components &&
                 top + cinfo.output_height >= keepEnd;
    if (clean) {
        const j_common_ptr common = reinterpret_cast<j_common_ptr>(&cinfo);
        source.scratch = static_cast<BYTE*>(
            (*cinfo.mem->alloc_large)(common, JPOOL_IMAGE, session.batch * session.rowBytes + 1));
        if (session.components != 3)
            source.sample = (*cinfo.mem->alloc_sarray)(common, JPOOL_IMAGE, session.width * cinfo.output_components, 1);
        // A warning tells of damaged data, which the bands would not meet as the whole decode does.
        clean = ReadRows(session, source) && error.pub.num_warnings == 0;
    }
    jpeg_destroy_decompress(&cinfo);
    return clean;
}
