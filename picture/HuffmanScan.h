// The coded data of a sequential Huffman-coded scan, walked MCU by MCU without decoding its
// coefficients: each block's codes are read and the AC values' bits skipped, which is all it
// takes to know where every MCU begins and what DC differences it carries.
#pragma once

#include "picture/JpegBands.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

// The scan's bits from a bit position on, counted without the stuffed bytes, read from the
// file's own bytes: 0xFF 0x00 is a data byte 0xFF; any other byte after 0xFF makes a marker
// (or fill bytes before one), which ends the data. Past the end, the bits are 0.
class ScanBits {
public:
    // next: the byte that holds the bit.
    ScanBits(const BYTE* next, const BYTE* end, std::uint64_t bit) : m_next(next), m_end(end), m_loaded(bit / 8)
    {
        Refill();
        Skip(static_cast<int>(bit % 8));
    }
    std::uint64_t Position() const { return m_loaded * 8 - static_cast<std::uint64_t>(m_count); }
    // Enough bits for a code and the value bits it announces.
    void Fill()
    {
        if (m_count < 32)
            Refill();
    }
    // The next count (1 to 32) bits.
    std::uint32_t Peek(int count) const { return static_cast<std::uint32_t>(m_buffer >> (64 - count)); }
    void Skip(int count)
    {
        m_buffer <<= count;
        m_count -= count;
    }

private:
    // Eight bytes at once where none is 0xFF; the bits of the last, not counted, are its own.
    void Refill()
    {
        if (m_end - m_next >= 8) {
            std::uint64_t word;
            std::memcpy(&word, m_next, 8);
            if constexpr (std::endian::native == std::endian::little)
                word = __builtin_bswap64(word);
            const std::uint64_t ones = ~word;
            if (((ones - 0x0101010101010101) & ~ones & 0x8080808080808080) == 0) {
                m_buffer |= word >> m_count;
                const int bytes = (63 - m_count) >> 3;
                m_next += bytes;
                m_loaded += static_cast<std::uint64_t>(bytes);
                m_count |= 56;
                return;
            }
        }
        while (m_count < 56) {
            m_buffer |= std::uint64_t{NextByte()} << (56 - m_count);
            m_count += 8;
            ++m_loaded;
        }
    }
    BYTE NextByte()
    {
        if (m_next == m_end)
            return 0;
        if (*m_next != 0xFF)
            return *m_next++;
        if (m_end - m_next < 2 || m_next[1] != 0)
            return 0;
        m_next += 2;
        return 0xFF;
    }

    const BYTE* m_next;
    const BYTE* m_end;
    std::uint64_t m_loaded;      // data bytes from the scan's start to m_next
    std::uint64_t m_buffer = 0;  // the next bits from the top
    int m_count = 0;             // of which these are counted in m_loaded
};

struct HuffmanCode {
    std::uint32_t bits = 0;
    int length = 0;  // 0: the table has no code for the value
};

// One table's canonical codes, looked up FastBits at a time, longer codes by their length.
class HuffmanTable {
public:
    static constexpr int FastBits = 10;

    // Nothing for counts whose codes do not fit their lengths (the library refuses those too).
    static std::optional<HuffmanTable> Make(const JpegHuffmanTable& table, bool ac);

    // A DC table's category, or -1 for a code not in the table.
    int DecodeDc(ScanBits& bits) const
    {
        std::uint32_t entry = m_fast[bits.Peek(FastBits)];
        if (!entry) {
            const int code = DecodeLong(bits.Peek(16));
            if (code < 0)
                return -1;
            entry = static_cast<std::uint32_t>(code >> 8 | (code & 0xFF) << 8);
        }
        bits.Skip(static_cast<int>(entry & 0xFF));
        return static_cast<int>(entry >> 8);
    }
    // As many AC codes as the next RunBits bits hold whole, with the value bits they
    // announce: their bits, their move along the block above them, and RunEnds if the last
    // ends the block; 0 when the first is longer.
    static constexpr int RunBits = 13;
    static constexpr std::uint32_t RunEnds = 1 << 12;
    std::uint32_t AcRun(const ScanBits& bits) const { return m_runs[bits.Peek(RunBits)]; }
    // One AC code, with the value bits it announces skipped: how far it moves along the block
    // (0: to its end), or -1 for a code not in the table.
    int SkipAc(ScanBits& bits) const
    {
        std::uint32_t entry = m_fast[bits.Peek(FastBits)];
        if (!entry) {
            const int code = DecodeLong(bits.Peek(16));
            if (code < 0)
                return -1;
            entry = AcEntry(code & 0xFF, code >> 8);
        }
        bits.Skip(static_cast<int>(entry & 0xFF));
        return static_cast<int>(entry >> 8);
    }
    HuffmanCode CodeOf(int value) const;

private:
    // The bits an AC value takes after its code and, above them, its move along the block.
    static std::uint32_t AcEntry(int value, int codeLength)
    {
        const int run = value >> 4, size = value & 15;
        // A size of 0 ends the block, but for 16 zeros; any other value places one coefficient.
        const int move = size ? run + 1 : run == 15 ? 16 : 0;
        return static_cast<std::uint32_t>(codeLength + size) | static_cast<std::uint32_t>(move) << 8;
    }
    // A code longer than FastBits from the next 16 bits: its length above its value, or -1.
    // Inline and given the bits rather than the reader, which then stays in registers.
    int DecodeLong(std::uint32_t word) const
    {
        for (int length = FastBits + 1; length <= 16; ++length) {
            const auto code = static_cast<std::int32_t>(word >> (16 - length));
            if (code <= m_maxCode[static_cast<std::size_t>(length)]) {
                const std::int32_t at = m_valueOffset[static_cast<std::size_t>(length)] + code;
                return length << 8 | m_values[static_cast<std::size_t>(at)];
            }
        }
        return -1;
    }

    // Code length and value (for AC tables, AcEntry) of every code of up to FastBits bits by
    // its bits; 0 for longer codes.
    std::array<std::uint16_t, 1 << FastBits> m_fast{};
    std::vector<std::uint16_t> m_runs;  // of an AC table, by the next RunBits bits
    // By length: the largest code (-1: none) and where its values begin less its first code.
    std::array<std::int32_t, 17> m_maxCode{};
    std::array<std::int32_t, 17> m_valueOffset{};
    std::vector<BYTE> m_values;
    std::vector<HuffmanCode> m_codes;  // of each of m_values
};

enum class McuStep { Done, Invalid, End };

// DC predictions, one for each component.
using DcValues = std::array<std::int64_t, 4>;

// Where the first block of a component keeps its DC difference, in bits of the scan.
struct DcField {
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    int difference = 0;
};

class HuffmanScan {
public:
    // The scan's coded data up to its first marker, with where its stuffed bytes are, found in
    // parts on run's threads; nothing for a table the library refuses or an MCU of more
    // blocks than it decodes.
    static std::optional<HuffmanScan> Read(std::span<const BYTE> file, const JpegLayout& layout, const RunPieces& run,
                                           int parts);

    // Of the data, without the stuffed bytes.
    std::uint64_t Bits() const { return m_bits; }
    // Whether the end-of-image marker follows the data: anything else after the scan (another
    // scan, a segment, nothing) is read by the whole decode, which may fail there.
    bool EndsTheImage() const { return m_endsImage; }
    ScanBits BitsAt(std::uint64_t bit) const;
    // Where BitsAt(bit) begins to read: the offset from the scan's start of the byte that holds
    // the bit, or of the data's end past it.
    std::size_t ByteOf(std::uint64_t bit) const;
    std::size_t Components() const { return m_dcCodes.size(); }
    const HuffmanTable& DcTableOf(std::size_t component) const { return *m_dcCodes[component]; }

    struct Block {
        const HuffmanTable* dc;
        const HuffmanTable* ac;
        int component;
    };
    // Of one MCU, in order.
    std::span<const Block> McuBlocks() const { return m_blocks; }

    // One MCU from an MCU's start: Done at the next MCU's start, End when it runs past the data.
    McuStep Walk(ScanBits& at, DcValues& dc) const
    {
        // A copy of its own, which the compiler keeps in registers.
        ScanBits bits = at;
        McuStep step = McuStep::Done;
        for (const Block& block : m_blocks) {
            bits.Fill();
            const int category = block.dc->DecodeDc(bits);
            const bool known = category >= 0 && category <= 11;
            if (known)
                dc[block.component] += Difference(bits, category);
            if (!known || !SkipAcs(bits, *block.ac)) {
                step = Failed(bits);
                break;
            }
            if (bits.Position() > m_bits) {
                step = McuStep::End;
                break;
            }
        }
        at = bits;
        return step;
    }
    // The same, noting where the first block of each component keeps its DC difference.
    McuStep Walk(ScanBits& bits, DcValues& dc, std::span<DcField, 4> fields) const;

private:
    static int Difference(ScanBits& bits, int category)
    {
        if (!category)
            return 0;
        const int value = static_cast<int>(bits.Peek(category));
        bits.Skip(category);
        return value < 1 << (category - 1) ? value - (1 << category) + 1 : value;
    }
    // False for a code not in the table or a run past the block's last coefficient.
    static bool SkipAcs(ScanBits& bits, const HuffmanTable& ac)
    {
        for (int k = 1; k < 64;) {
            bits.Fill();
            // Most codes are short: several at once, unless they might reach the block's end.
            const std::uint32_t run = ac.AcRun(bits);
            const int runMove = static_cast<int>(run >> 4 & 0xFF);
            if (run && k + runMove < 64) {
                bits.Skip(static_cast<int>(run & 15));
                if (run & HuffmanTable::RunEnds)
                    break;
                k += runMove;
                continue;
            }
            const int move = ac.SkipAc(bits);
            if (move <= 0)
                return move == 0;
            k += move;
            if (k > 64)
                return false;
        }
        return true;
    }
    // A code that fails where its bits reach past the data is the data's end: the padding of
    // the last byte, or a scan cut short.
    McuStep Failed(const ScanBits& bits) const
    {
        return bits.Position() + 16 > m_bits ? McuStep::End : McuStep::Invalid;
    }

    std::span<const BYTE> m_coded;  // from the scan's start to the file's end
    std::uint64_t m_bits = 0;
    bool m_endsImage = false;
    // After each stuffed 0xFF: the data byte's offset without and with the stuffed bytes.
    struct Stuffed {
        std::uint64_t data;
        std::uint64_t coded;
    };
    std::vector<Stuffed> m_stuffed;
    std::vector<HuffmanTable> m_tables;          // on the heap, so that the pointers below outlive a move
    std::vector<const HuffmanTable*> m_dcCodes;  // by component
    std::vector<Block> m_blocks;                 // of one MCU, in order
};
