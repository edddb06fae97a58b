// A large picture is decoded in bands of whole MCU rows, each band a JPEG of its own decoded on
// a thread of its own. These split a scan into such bands; each gives nothing when it cannot
// split the file exactly, and the picture is then decoded whole.
#pragma once

#include "picture/JpegLayout.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// Runs piece(0) .. piece(count - 1), on threads where there are, and returns once all are done.
using RunPieces = std::function<void(int count, const std::function<void(int piece)>& piece)>;

// MCU rows [first, end) of the picture.
struct McuRows {
    int first = 0;
    int end = 0;
};

// A JPEG of its own that holds the picture's MCU rows [rows.first, rows.end): decoded, its
// rows after the leading ones are the picture's, but for the rows whose upsampling looks past
// the band's edges. Its bytes are made as they are read (picture/BandSource.h), from the
// file's own: its start, then its part of the scan's coded data, then an end-of-image marker.
struct JpegBand {
    McuRows rows;
    // MCU rows at the top of the JPEG that are not the picture's, decoded only to be thrown away.
    int leadingRows = 0;
    // The header and, of a scan without restart markers, the coded bytes made for the band's
    // start but for their last pendingCount bits (0 to 7), pendingBits.
    std::vector<BYTE> start;
    std::uint32_t pendingBits = 0;
    int pendingCount = 0;
    // With restart markers, the file's bytes [begin, end), its markers (where each one's 0xFF
    // lies, in order) numbered from RST0.
    bool restarts = false;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::vector<std::size_t> markers;
    // Without, the scan's bits [fromBit, toBit), counted without its stuffed bytes, read from
    // the file's byte begin, which holds fromBit: after the pending bits, stuffed, and the last
    // byte filled with 1 bits.
    std::uint64_t fromBit = 0;
    std::uint64_t toBit = 0;
};

// For a scan with restart markers: bands that begin where an interval begins. Nothing when a
// band does not begin at an interval's start, or the markers are not all there in order with
// the end of the image right after the scan.
std::optional<std::vector<JpegBand>> SplitAtRestartMarkers(std::span<const BYTE> file, const JpegLayout& layout,
                                                           std::span<const McuRows> bands, const RunPieces& run);

// For a scan without restart markers: bands that begin at any MCU row, found without decoding
// the scan from its start on one thread. A band whose DC values at its start the tables
// cannot code begins with a leading row that steps there. Nothing when the scan is not all
// there, its codes do not all decode, a band's start cannot be confirmed, or a row is too
// short for the steps.
std::optional<std::vector<JpegBand>> SplitByResync(std::span<const BYTE> file, const JpegLayout& layout,
                                                   std::span<const McuRows> bands, const RunPieces& run);
