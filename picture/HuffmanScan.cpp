/*
 * Finds its way through Huffman-coded JPEG data without decoding coefficients. HuffmanTable::Make
 * turns a file's code counts into lookup tables. HuffmanScan::Read chooses the tables for each
 * block of an MCU, then measures the coded bytes in parts and joins the results into one list of
 * stuffed bytes and a total bit count. BitsAt and ByteOf use that list to turn a position in the
 * data into a place in the file, and Walk steps over one MCU from there, adding its DC differences
 * to the caller's predictions.
 */
#include "picture/HuffmanScan.h"

#include <algorithm>

namespace {
// The library decodes no MCU of more blocks.
constexpr std::size_t MaxBlocksInMcu = 10;
}

// Codes are canonical: they count up within a length and double on the way to the next. With one
// code of length 2 and two of length 3, the codes are 00, 010 and 011. The offset for length 3 is
// then 1 - 2 = -1, so code 2 finds value 1.
std::optional<HuffmanTable> HuffmanTable::Make(const JpegHuffmanTable& table, bool ac)
{
    HuffmanTable made;
    made.m_values = table.values;
    // A length without codes keeps -1, which no code read from the data is less than or equal to.
    made.m_maxCode.fill(-1);
    std::uint32_t code = 0;
    std::size_t value = 0;
    for (int length = 1; length <= 16; ++length) {
        const int count = table.counts[static_cast<std::size_t>(length - 1)];
        made.m_valueOffset[static_cast<std::size_t>(length)] = static_cast<std::int32_t>(value) -
                                                               static_cast<std::int32_t>(code);
        for (int i = 0; i < count; ++i, ++code, ++value) {
            // No code may be all ones: the library refuses such a table.
            if (code >= (1u << length) - 1)
                return std::nullopt;
            const int symbol = made.m_values[value];
            made.m_codes.push_back({code, length});
            if (length <= FastBits) {
                const std::uint32_t entry = ac ? AcEntry(symbol, length)
                                               : static_cast<std::uint32_t>(length | symbol << 8);
                const int spare = FastBits - length;
                // Every index that begins with the code gets its entry: a code of 8 bits leaves 2
                // spare and fills 4 slots. An entry holds a length of at least 1, so 0 is free to
                // mean that no short code matches.
                for (std::uint32_t low = 0; low < 1u << spare; ++low)
                    made.m_fast[code << spare | low] = static_cast<std::uint16_t>(entry);
            }
        }
        if (count)
            made.m_maxCode[static_cast<std::size_t>(length)] = static_cast<std::int32_t>(code - 1);
        code <<= 1;
    }
    if (ac) {
        made.m_runs.assign(1u << RunBits, 0);
        for (std::uint32_t word = 0; word < 1u << RunBits; ++word) {
            std::uint32_t used = 0, move = 0, ends = 0;
            while (!ends) {
                // The FastBits bits after those used, with zeros shifted in past the word's end. A
                // match that relies on those zeros would take used beyond RunBits, and the next
                // check drops it.
                const std::uint32_t next = (word << used & ((1u << RunBits) - 1)) >> (RunBits - FastBits);
                const std::uint32_t entry = made.m_fast[next];
                if (!entry || used + (entry & 0xFF) > RunBits)
                    break;
                used += entry & 0xFF;
                move += entry >> 8;
                ends = entry >> 8 ? 0 : RunEnds;
            }
            // The fields cannot overlap: used is at most 13 and fits 4 bits, and 13 codes of one
            // bit moving 16 each make 208, which fits the 8 bits below RunEnds.
            if (used)
                made.m_runs[word] = static_cast<std::uint16_t>(used | move << 4 | ends);
        }
    }
    return made;
}

// Searches in table order, so a value listed twice gives its first code, which is also its
// shortest.
HuffmanCode HuffmanTable::CodeOf(int value) const
{
    for (std::size_t i = 0; i < m_values.size(); ++i)
        if (m_values[i] == value)
            return m_codes[i];
    return {};
}

namespace {
// One part of the coded bytes: its data bytes, the data byte after each stuffed 0xFF (counted
// from the part's start, without and with the stuffed bytes) and whether a marker ends the
// data in it, and which.
struct Unstuffed {
    std::uint64_t bytes = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> stuffed;
    bool marker = false;
    bool endOfImage = false;
};

Unstuffed Unstuff(std::span<const BYTE> part)
{
    Unstuffed found;
    const BYTE* const begin = part.data();
    const BYTE* const end = begin + part.size();
    for (const BYTE* at = begin; at < end;) {
        const auto* mark = static_cast<const BYTE*>(std::memchr(at, 0xFF, static_cast<std::size_t>(end - at)));
        found.bytes += static_cast<std::uint64_t>((mark ? mark : end) - at);
        if (!mark)
            break;
        at = mark + 1;
        // Read cuts no part right after a 0xFF, so only the file's last byte can be a 0xFF with
        // nothing behind it; it ends the data like a marker.
        if (at == end || *at != 0) {
            found.marker = true;
            // Fill bytes may come before it.
            while (at < end && *at == 0xFF)
                ++at;
            found.endOfImage = at < end && *at == 0xD9;
            break;
        }
        ++at;
        // The 0xFF itself is counted here. In 12 FF 00 34 the pair is (2, 3): 34 is data byte 2
        // but coded byte 3.
        found.stuffed.emplace_back(++found.bytes, static_cast<std::uint64_t>(at - begin));
    }
    return found;
}
}

std::optional<HuffmanScan> HuffmanScan::Read(std::span<const BYTE> file, const JpegLayout& layout, const RunPieces& run,
                                             int parts)
{
    HuffmanScan scan;
    // Blocks and m_dcCodes point into this vector, so it must not grow past its reserve; four DC
    // and four AC tables, each added once, fit.
    scan.m_tables.reserve(8);
    std::array<const HuffmanTable*, 8> made{};  // DC tables, then AC tables, by number
    auto tableOf = [&](int number, bool ac) -> const HuffmanTable* {
        const HuffmanTable*& table = made[static_cast<std::size_t>(number) + (ac ? 4 : 0)];
        const std::optional<JpegHuffmanTable>& given = (ac ? layout.acTables
                                                           : layout.dcTables)[static_cast<std::size_t>(number)];
        if (!table && given) {
            std::optional<HuffmanTable> decoding = HuffmanTable::Make(*given, ac);
            if (decoding)
                table = &scan.m_tables.emplace_back(std::move(*decoding));
        }
        return table;
    };
    const bool interleaved = layout.components.size() > 1;
    for (std::size_t c = 0; c < layout.components.size(); ++c) {
        const JpegComponent& component = layout.components[c];
        const HuffmanTable* dc = tableOf(component.dcTable, false);
        const HuffmanTable* ac = tableOf(component.acTable, true);
        if (!dc || !ac || c >= DcValues().size())
            return std::nullopt;
        scan.m_dcCodes.push_back(dc);
        // A scan of one component has a single block in each MCU, whatever its sampling factors.
        // Interleaved 2x2, 1x1 and 1x1 components give 6.
        const int blocks = interleaved ? component.h * component.v : 1;
        for (int i = 0; i < blocks; ++i)
            scan.m_blocks.push_back({dc, ac, static_cast<int>(c)});
    }
    if (scan.m_blocks.size() > MaxBlocksInMcu || layout.scanStart > file.size() || parts < 1)
        return std::nullopt;

    // Parts that end after a byte other than 0xFF, so that no stuffed byte spans two.
    const std::span<const BYTE> coded = file.subspan(layout.scanStart);
    std::vector<std::size_t> starts;
    for (int i = 0; i <= parts; ++i) {
        std::size_t at = coded.size() * static_cast<std::size_t>(i) / static_cast<std::size_t>(parts);
        while (at < coded.size() && at && coded[at - 1] == 0xFF)
            ++at;
        starts.push_back(std::max(at, starts.empty() ? 0 : starts.back()));
    }
    std::vector<Unstuffed> found(static_cast<std::size_t>(parts));
    // Each piece writes only its own element of found, so the pieces need no lock.
    run(parts, [&](int i) {
        const auto at = static_cast<std::size_t>(i);
        found[at] = Unstuff(coded.subspan(starts[at], starts[at + 1] - starts[at]));
    });
    scan.m_coded = coded;
    // In file order, since each part's offsets are shifted by the sizes of those before it. Parts
    // after the first marker are dropped, though they were searched too.
    for (std::size_t i = 0; i < found.size(); ++i) {
        for (const auto& [data, stuffed] : found[i].stuffed)
            scan.m_stuffed.push_back({scan.m_bits / 8 + data, starts[i] + stuffed});
        scan.m_bits += found[i].bytes * 8;
        if (found[i].marker) {
            scan.m_endsImage = found[i].endOfImage;
            break;
        }
    }
    return scan;
}

ScanBits HuffmanScan::BitsAt(std::uint64_t bit) const
{
    return ScanBits(m_coded.data() + ByteOf(bit), m_coded.data() + m_coded.size(), bit);
}

std::size_t HuffmanScan::ByteOf(std::uint64_t bit) const
{
    // Past the data, the reader stands on its end.
    const std::uint64_t byte = std::min(bit / 8, m_bits / 8);
    // The last stuffed byte at or before the position gives the shift from there on. With the pair
    // (2, 3), data byte 2 is coded byte 3, while byte 1 comes before it and stays 1.
    const auto after = std::upper_bound(m_stuffed.begin(), m_stuffed.end(), byte,
                                        [](std::uint64_t b, const Stuffed& s) { return b < s.data; });
    const std::uint64_t coded = after == m_stuffed.begin() ? byte
                                                           : std::prev(after)->coded + byte - std::prev(after)->data;
    return static_cast<std::size_t>(std::min<std::uint64_t>(coded, m_coded.size()));
}

// dc and fields are updated block by block, so after End or Invalid they hold part of an MCU; a
// caller that needs the earlier values must keep a copy.
McuStep HuffmanScan::Walk(ScanBits& bits, DcValues& dc, std::span<DcField, 4> fields) const
{
    int last = -1;
    for (const Block& block : m_blocks) {
        bits.Fill();
        DcField field;
        field.from = bits.Position();
        const int category = block.dc->DecodeDc(bits);
        // A code of up to 16 bits and 11 value bits make 27, within the 32 that Fill guarantees.
        if (category < 0 || category > 11)
            return Failed(bits);
        field.difference = Difference(bits, category);
        field.to = bits.Position();
        dc[block.component] += field.difference;
        // A component's blocks stand together in m_blocks, so a change of component marks its
        // first block.
        if (block.component != last)
            fields[static_cast<std::size_t>(block.component)] = field;
        last = block.component;
        if (!SkipAcs(bits, *block.ac))
            return Failed(bits);
        // Past the data the reader supplies zeros, which may decode as valid codes, so the
        // position decides. Ending exactly on m_bits is still a whole block.
        if (bits.Position() > m_bits)
            return McuStep::End;
    }
    return McuStep::Done;
}
