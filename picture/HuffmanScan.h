// The coded data of a sequential Huffman-coded scan, walked MCU by MCU without decoding its
// coefficients: each block's codes are read and the AC values' bits skipped, which is all it
// takes to know where every MCU begins and what DC differences it carries.
#pragma once

#include "picture/JpegBands.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// The scan's bits from a bit position on; reads past the end as far as the padding allows.
class ScanBits {
public:
    ScanBits(const BYTE* data, std::uint64_t bit) : m_data(data), m_next(data + bit / 8)
    {
        Refill();
        Skip(static_cast<int>(bit % 8));
    }
    std::uint64_t Position() const { return static_cast<std::uint64_t>(m_next - m_data) * 8 - m_count; }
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
    void Refill()
    {
        std::uint64_t word;
        std::memcpy(&word, m_next, 8);
        if constexpr (std::endian::native == std::endian::little)
            word = __builtin_bswap64(word);
        m_buffer |= word >> m_count;
        m_next += (63 - m_count) >> 3;
        m_count |= 56;
    }

    const BYTE* m_data;
    const BYTE* m_next;
    std::uint64_t m_buffer = 0;  // the next bits from the top
    int m_count = 0;             // of which these are read from m_data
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
            if (code <= m_maxCode[static_cast<std::size_t>(length)])
                return length << 8 |
                       m_values[static_cast<std::size_t>(m_valueOffset[static_cast<std::size_t>(length)] + code)];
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
    // Room past the data for the reads of the last block that runs past it.
    static constexpr std::size_t Padding = 512;

    // The scan's coded data up to its first marker, stuffed bytes taken out, read in parts on
    // run's threads; nothing for a table the library refuses or an MCU of more blocks than it
    // decodes.
    static std::optional<HuffmanScan> Read(std::span<const BYTE> file, const JpegLayout& layout, const RunPieces& run,
                                           int parts);

    const BYTE* Data() const { return m_data.get(); }
    std::uint64_t Bits() const { return m_bits; }
    ScanBits BitsAt(std::uint64_t bit) const { return ScanBits(m_data.get(), bit); }
    std::size_t Components() const { return m_dcCodes.size(); }
    const HuffmanTable& DcTableOf(std::size_t component) const { return *m_dcCodes[component]; }

    // One MCU from an MCU's start: Done at the next MCU's start, End when it runs past the data.
    McuStep Walk(ScanBits& at, DcValues& dc) const
    {
        // A copy of its own, which the compiler keeps in registers.
        ScanBits bits = at;
        McuStep step = McuStep::Done;
        for (const Block& block : m_blocks) {
            bits.Fill();
            const int category = block.dc->DecodeDc(bits);
            if (category < 0 || category > 11 ||
                (dc[block.component] += Difference(bits, category), !SkipAcs(bits, *block.ac))) {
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
    struct Block {
        const HuffmanTable* dc;
        const HuffmanTable* ac;
        int component;
    };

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

    std::unique_ptr<BYTE[]> m_data;  // not cleared first: it is the size of the file
    std::uint64_t m_bits = 0;
    std::vector<HuffmanTable> m_tables;          // on the heap, so that the pointers below outlive a move
    std::vector<const HuffmanTable*> m_dcCodes;  // by component
    std::vector<Block> m_blocks;                 // of one MCU, in order
};
