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
    return made;
}

std::uint32_t HuffmanTable::AcEntry(int value, int codeLength)
{
    const int run = value >> 4, size = value & 15;
    // A size of 0 ends the block, but for 16 zeros; any other value places one coefficient.
    const int move = size ? run + 1 : run == 15 ? 16 : 0;
    return static_cast<std::uint32_t>(codeLength + size) | static_cast<std::uint32_t>(move) << 8;
}

int HuffmanTable::DecodeLong(ScanBits& bits) const
{
    const std::uint32_t word = bits.Peek(16);
    for (int length = FastBits + 1; length <= 16; ++length) {
        const auto code = static_cast<std::int32_t>(word >> (16 - length));
        if (code <= m_maxCode[static_cast<std::size_t>(length)]) {
            bits.Skip(length);
            return m_values[static_cast<std::size_t>(m_valueOffset[static_cast<std::size_t>(length)] + code)];
        }
    }
    return -1;
}

HuffmanCode HuffmanTable::CodeOf(int value) const
{
    for (std::size_t i = 0; i < m_values.size(); ++i)
        if (m_values[i] == value)
            return m_codes[i];
    return {};
}

std::optional<HuffmanScan> HuffmanScan::Read(std::span<const BYTE> file, const JpegLayout& layout)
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
    if (scan.m_blocks.size() > MaxBlocksInMcu || layout.scanStart > file.size())
        return std::nullopt;

    // Up to the first marker: 0xFF 0x00 is a data byte 0xFF, as are fill bytes 0xFF before it.
    const BYTE* at = file.data() + layout.scanStart;
    const BYTE* const end = file.data() + file.size();
    scan.m_data.reserve(static_cast<std::size_t>(end - at) + Padding);
    while (at < end) {
        const auto* mark = static_cast<const BYTE*>(std::memchr(at, 0xFF, static_cast<std::size_t>(end - at)));
        scan.m_data.insert(scan.m_data.end(), at, mark ? mark : end);
        if (!mark)
            break;
        at = mark + 1;
        while (at < end && *at == 0xFF)
            ++at;
        if (at == end || *at != 0)
            break;
        scan.m_data.push_back(0xFF);
        ++at;
    }
    scan.m_bits = static_cast<std::uint64_t>(scan.m_data.size()) * 8;
    scan.m_data.resize(scan.m_data.size() + Padding);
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
