// A large picture is decoded in bands of whole MCU rows, each band a JPEG of its own decoded on
// a thread of its own. These split a scan into such bands; each gives nothing when it cannot
// split the file exactly, and the picture is then decoded whole.
#pragma once

#include "picture/JpegLayout.h"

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
// the band's edges.
struct JpegBand {
    McuRows rows;
    std::vector<BYTE> jpeg;
    // MCU rows at the top of the JPEG that are not the picture's, decoded only to be thrown away.
    int leadingRows = 0;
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
