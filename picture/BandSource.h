// The bytes of a band's JPEG (picture/JpegBands.h), made piece by piece as they are read from
// the file's own bytes, which stay in memory while it is read: no copy of the band's coded
// data is made whole.
#pragma once

#include "picture/HuffmanScan.h"
#include "picture/JpegBands.h"

#include <cstddef>
#include <cstdint>
#include <span>

struct jpeg_decompress_struct;

class BandSource {
public:
    // file: the bytes the band was split from.
    BandSource(std::span<const BYTE> file, const JpegBand& band);

    // The band's next bytes into out, as many as fit: fewer only at its end, then none.
    std::size_t Read(std::span<BYTE> out);

private:
    enum class Part { Start, Coded, End, Done };

    // From bytes, at m_at on; the part is over at their end.
    std::size_t Take(std::span<const BYTE> bytes, std::span<BYTE> out, Part next);
    // The file's bytes, their markers numbered from RST0.
    std::size_t Renumbered(std::span<BYTE> out);
    // The scan's bits after the pending ones, stuffed, and the last byte's padding.
    std::size_t Shifted(std::span<BYTE> out);
    // One whole byte of bits; its stuffed 0 is owed when out has no room left for it.
    void Byte(BYTE byte, std::span<BYTE> out, std::size_t& written);

    std::span<const BYTE> m_file;
    const JpegBand* m_band;
    Part m_part = Part::Start;
    std::size_t m_at = 0;      // in the start, the file or the end marker
    std::size_t m_marker = 0;  // the band's next restart marker
    bool m_owesZero = false;
    ScanBits m_bits;
    std::uint64_t m_bit;  // of the scan, next to be read
    std::uint64_t m_pending;
    int m_count;
};

// The band's bytes are read in pieces of this size, into a buffer of the library's memory.
constexpr std::size_t BandSourcePieceSize = std::size_t{64} * 1024;

// The library reads the band through source, which must outlive the decompression.
void UseBandSource(jpeg_decompress_struct* cinfo, BandSource& source);
