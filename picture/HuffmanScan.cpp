#include "picture/HuffmanScan.h"

namespace {
// The library decodes no MCU of more blocks.
constexpr std::size_t MaxBlocksInMcu = 10;
}

std::optional<HuffmanTable> HuffmanTable::Make(const JpegHuffmanTable& table, bool ac)
{
    HuffmanTable made;
    made.m_values = table.values;
    made.m_maxCode.fill(-1);
    std::uint32_t code = 0;
    std::size_t value = 0;
    for (int length = 1; length <= 16; ++length) {
        const int count = table.counts[static_cast<std::size_t>(length - 1)];
        made.m_valueOffset[static_cast<std::size_t>(length)] = static_cast<std::int32_t>(value) -
                                                               static_cast<std::int32_t>(code);
        for (int i = 0; i < count; ++i, ++code, ++value) {
            const int symbol = made.m_values[value];
            made.m_codes.push_back({code, length});
            if (length <= FastBits) {
                const std::uint32_t entry = ac ? AcEntry(symbol, length)
                                               : static_cast<std::uint32_t>(length | symbol << 8);
                const int spare = FastBits - length;
                for (std::uint32_t low = 0; low < 1u << spare; ++low)
                    made.m_fast[code << spare | low] = static_cast<std::uint16_t>(entry);
            }
        }
        if (count)
            made.m_maxCode[static_cast<std::size_t>(length)] = static_cast<std::int32_t>(code - 1);
        // No code may be all ones: the library refuses such a table.
        if (code >= 1u << length)
            return std::nullopt;
        code <<= 1;
    }
    if (ac) {
        made.m_runs.assign(1u << RunBits, 0);
        for (std::uint32_t word = 0; word < 1u << RunBits; ++word) {
            std::uint32_t used = 0, move = 0, ends = 0;
            while (!ends) {
                const std::uint32_t next = (word << used & ((1u << RunBits) - 1)) >> (RunBits - FastBits);
                const std::uint32_t entry = made.m_fast[next];
                if (!entry || used + (entry & 0xFF) > RunBits)
                    break;
                used += entry & 0xFF;
                move += entry >> 8;
                ends = entry >> 8 ? 0 : RunEnds;
            }
            if (used)
                made.m_runs[word] = static_cast<std::uint16_t>(used | move << 4 | ends);
        }
    }
    return made;
}

HuffmanCode HuffmanTable::CodeOf(int value) const
{
    for (std::size_t i = 0; i < m_values.size(); ++i)
        if (m_values[i] == value)
            return m_codes[i];
    return {};
}

namespace {
// One part of the coded bytes: 0xFF 0x00 is a data byte 0xFF, as are fill bytes 0xFF before
// it; any other byte after 0xFF makes a marker, which ends the data. Counts the data bytes, or
// copies them to out.
struct Unstuffed {
    std::size_t bytes = 0;
    bool marker = false;
};

Unstuffed Unstuff(std::span<const BYTE> part, BYTE* out)
{
    Unstuffed found;
    const BYTE* at = part.data();
    const BYTE* const end = at + part.size();
    auto take = [&](const BYTE* from, std::size_t count) {
        if (out)
            std::memcpy(out + found.bytes, from, count);
        found.bytes += count;
    };
    while (at < end) {
        const auto* mark = static_cast<const BYTE*>(std::memchr(at, 0xFF, static_cast<std::size_t>(end - at)));
        take(at, static_cast<std::size_t>((mark ? mark : end) - at));
        if (!mark)
            break;
        at = mark + 1;
        while (at < end && *at == 0xFF)
            ++at;
        if (at == end || *at != 0) {
            found.marker = true;
            break;
        }
        static constexpr BYTE Stuffed = 0xFF;
        take(&Stuffed, 1);
        ++at;
    }
    return found;
}
}

std::optional<HuffmanScan> HuffmanScan::Read(std::span<const BYTE> file, const JpegLayout& layout, const RunPieces& run,
                                             int parts)
{
    HuffmanScan scan;
    scan.m_tables.reserve(8);
    std::array<const HuffmanTable*, 8> made{};  // DC tables, then AC tables, by number
    auto tableOf = [&](int number, bool ac) -> const HuffmanTable* {
        const HuffmanTable*& table = made[static_cast<std::size_t>(number + (ac ? 4 : 0))];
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
        const int blocks = interleaved ? component.h * component.v : 1;
        for (int i = 0; i < blocks; ++i)
            scan.m_blocks.push_back({dc, ac, static_cast<int>(c)});
    }
    if (scan.m_blocks.size() > MaxBlocksInMcu || layout.scanStart > file.size() || parts < 1)
        return std::nullopt;

    // Parts that end after a byte other than 0xFF, so that no stuffed byte or marker spans two;
    // each is counted, then copied to where the parts before it end.
    const std::span<const BYTE> coded = file.subspan(layout.scanStart);
    std::vector<std::size_t> starts;
    for (int i = 0; i <= parts; ++i) {
        std::size_t at = coded.size() * static_cast<std::size_t>(i) / static_cast<std::size_t>(parts);
        while (at < coded.size() && at && coded[at - 1] == 0xFF)
            ++at;
        starts.push_back(std::max(at, starts.empty() ? 0 : starts.back()));
    }
    auto part = [&](int i) {
        const auto at = static_cast<std::size_t>(i);
        return coded.subspan(starts[at], starts[at + 1] - starts[at]);
    };
    std::vector<Unstuffed> counted(static_cast<std::size_t>(parts));
    run(parts, [&](int i) { counted[static_cast<std::size_t>(i)] = Unstuff(part(i), nullptr); });
    std::vector<std::size_t> offsets{0};
    for (const Unstuffed& found : counted) {
        offsets.push_back(offsets.back() + found.bytes);
        if (found.marker)
            break;
    }
    const std::size_t bytes = offsets.back();
    scan.m_data.reset(new BYTE[bytes + Padding]);
    std::memset(scan.m_data.get() + bytes, 0, Padding);
    run(static_cast<int>(offsets.size() - 1),
        [&](int i) { Unstuff(part(i), scan.m_data.get() + offsets[static_cast<std::size_t>(i)]); });
    scan.m_bits = static_cast<std::uint64_t>(bytes) * 8;
    return scan;
}

McuStep HuffmanScan::Walk(ScanBits& bits, DcValues& dc, std::span<DcField, 4> fields) const
{
    int last = -1;
    for (const Block& block : m_blocks) {
        bits.Fill();
        DcField field;
        field.from = bits.Position();
        const int category = block.dc->DecodeDc(bits);
        if (category < 0 || category > 11)
            return Failed(bits);
        field.difference = Difference(bits, category);
        field.to = bits.Position();
        dc[block.component] += field.difference;
        if (block.component != last)
            fields[static_cast<std::size_t>(block.component)] = field;
        last = block.component;
        if (!SkipAcs(bits, *block.ac))
            return Failed(bits);
        if (bits.Position() > m_bits)
            return McuStep::End;
    }
    return McuStep::Done;
}
