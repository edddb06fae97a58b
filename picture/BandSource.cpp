/*
 * Streams a band's JPEG as start bytes, coded data and an end marker, with m_part stepping forward
 * through them. Read keeps its place in members, so a piece may break off anywhere, even between a
 * 0xFF and its stuffed zero. The coded data is either copied with its restart markers renumbered
 * or shifted bit by bit onto the pending bits. UseBandSource puts Read behind libjpeg's source
 * callbacks, which refill one buffer.
 */
#include "picture/BandSource.h"

#include "picture/JpegFileSource.h"

#include <algorithm>
#include <cstring>

// jpeglib.h needs size_t and FILE declared before it.
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

namespace {
constexpr BYTE RST0 = 0xD0;
constexpr BYTE EndOfImage[] = {0xFF, 0xD9};
}

// The band is kept by pointer and the file as a view, so both must outlive this object. The bit
// reader is bounded by the file's end; toBit is what stops Shifted.
BandSource::BandSource(std::span<const BYTE> file, const JpegBand& band)
    : m_file(file), m_band(&band), m_bits(file.data() + band.begin, file.data() + file.size(), band.fromBit),
      m_bit(band.fromBit), m_pending(band.pendingBits), m_count(band.pendingCount)
{}

std::size_t BandSource::Read(std::span<BYTE> out)
{
    std::size_t written = 0;
    while (written < out.size() && m_part != Part::Done) {
        const std::span<BYTE> rest = out.subspan(written);
        // Comes before the choice of part, because Shifted may have moved on to the end marker
        // while its last byte's zero is still owed.
        if (m_owesZero) {
            rest[0] = 0;
            m_owesZero = false;
            ++written;
        } else if (m_part == Part::Start) {
            written += Take(m_band->start, rest, Part::Coded);
        } else if (m_part == Part::Coded) {
            written += m_band->restarts ? Renumbered(rest) : Shifted(rest);
        } else {
            written += Take(EndOfImage, rest, Part::Done);
        }
    }
    return written;
}

std::size_t BandSource::Take(std::span<const BYTE> bytes, std::span<BYTE> out, Part next)
{
    const std::size_t count = std::min(out.size(), bytes.size() - m_at);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(m_at), count, out.begin());
    m_at += count;
    if (m_at == bytes.size()) {
        m_part = next;
        m_at = next == Part::Coded ? m_band->begin : 0;
    }
    return count;
}

std::size_t BandSource::Renumbered(std::span<BYTE> out)
{
    const std::size_t from = m_at;
    const std::size_t count = Take(m_file.first(m_band->end), out, Part::End);
    // A marker's code follows its 0xFF, which may have ended the piece before.
    const std::vector<std::size_t>& markers = m_band->markers;
    // Codes run from 0xD0 to 0xD7 and round again: marker 9 gets 0xD1. In a piece from offset 1000
    // on, a marker at 999 has its code put in out[0].
    for (; m_marker < markers.size() && markers[m_marker] + 1 < from + count; ++m_marker)
        out[markers[m_marker] + 1 - from] = static_cast<BYTE>(RST0 + m_marker % 8);
    return count;
}

std::size_t BandSource::Shifted(std::span<BYTE> out)
{
    const std::uint64_t to = m_band->toBit;
    std::size_t written = 0;
    // Up to the bits that make the pending ones a whole byte.
    auto put = [&](std::uint32_t bits, int count) {
        // Bits already given out stay above the low m_count ones and drop off in the cast to BYTE.
        // Pending 101 and new bits 00110 make 10100110, stored as 0xA6.
        m_pending = m_pending << count | bits;
        m_count += count;
        if (m_count >= 8) {
            m_count -= 8;
            Byte(static_cast<BYTE>(m_pending >> m_count), out, written);
        }
    };
    while (written < out.size()) {
        if (m_bit >= to) {
            // A last partial byte is filled up with ones: with 3 bits pending, put gets 0x1F and
            // 5. The loop's condition leaves room for it.
            if (m_count)
                put((1u << (8 - m_count)) - 1, 8 - m_count);
            m_part = Part::End;
            m_at = 0;
            break;
        }
        // Whole bytes, eight at once where none is 0xFF, while there is room for them stuffed.
        if (!m_count && to - m_bit >= 64 && out.size() - written >= 16) {
            m_bits.Fill();
            std::uint64_t word = std::uint64_t{m_bits.Peek(32)} << 32;
            m_bits.Skip(32);
            m_bits.Fill();
            word |= m_bits.Peek(32);
            m_bits.Skip(32);
            m_bit += 64;
            const std::uint64_t ones = ~word;
            // A 0xFF byte of the word is zero in ones, and the test is nonzero if some byte of
            // ones is zero. Such a word goes through Byte and may grow to 16 bytes, hence the room
            // asked for above.
            if (((ones - 0x0101010101010101) & ~ones & 0x8080808080808080) == 0) {
                std::uint64_t stored = word;
                if constexpr (std::endian::native == std::endian::little)
                    stored = __builtin_bswap64(stored);
                std::memcpy(out.data() + written, &stored, 8);
                written += 8;
                continue;
            }
            for (int bit = 56; bit >= 0; bit -= 8)
                Byte(static_cast<BYTE>(word >> bit), out, written);
            continue;
        }
        // Never more than completes the pending byte, so put gives out at most one byte and the
        // eight-byte way opens once none are pending.
        const int count = static_cast<int>(
            std::min<std::uint64_t>(to - m_bit, static_cast<std::uint64_t>(8 - m_count)));
        m_bits.Fill();
        put(m_bits.Peek(count), count);
        m_bits.Skip(count);
        m_bit += static_cast<std::uint64_t>(count);
    }
    return written;
}

// Callers make sure of room for one byte; only the zero, which keeps a decoder from reading the
// 0xFF as a marker, may have to wait.
void BandSource::Byte(BYTE byte, std::span<BYTE> out, std::size_t& written)
{
    out[written++] = byte;
    if (byte != 0xFF)
        return;
    if (written < out.size())
        out[written++] = 0;
    else
        m_owesZero = true;
}

namespace {
// pub must stay first: cinfo->src points at it, and SourceOf casts that pointer back to the whole.
struct LibrarySource {
    jpeg_source_mgr pub;
    BandSource* band;
    JOCTET* buffer;
    bool atEnd;
};

LibrarySource* SourceOf(j_decompress_ptr cinfo) { return reinterpret_cast<LibrarySource*>(cinfo->src); }

void InitSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    LibrarySource* source = SourceOf(cinfo);
    std::size_t count = source->band->Read({source->buffer, BandSourcePieceSize});
    if (count == 0) {
        // Read on past the band's end marker: another, with a warning, as from memory.
        count = PutEndMarker(cinfo, source->buffer, source->atEnd);
    }
    source->pub.next_input_byte = source->buffer;
    source->pub.bytes_in_buffer = count;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) { SkipSourceBytes(cinfo, count, SourceOf(cinfo)->atEnd); }

void TermSource(j_decompress_ptr) {}
}

void UseBandSource(jpeg_decompress_struct* cinfo, BandSource& source)
{
    const j_common_ptr common = reinterpret_cast<j_common_ptr>(cinfo);
    auto* library = static_cast<LibrarySource*>(
        (*cinfo->mem->alloc_small)(common, JPOOL_PERMANENT, sizeof(LibrarySource)));
    library->pub.init_source = InitSource;
    library->pub.fill_input_buffer = FillInputBuffer;
    library->pub.skip_input_data = SkipInputData;
    library->pub.resync_to_restart = jpeg_resync_to_restart;
    library->pub.term_source = TermSource;
    // An empty buffer makes the library call FillInputBuffer for its first byte.
    library->pub.bytes_in_buffer = 0;
    library->pub.next_input_byte = nullptr;
    library->band = &source;
    library->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_large)(common, JPOOL_PERMANENT, BandSourcePieceSize));
    library->atEnd = false;
    cinfo->src = &library->pub;
}
