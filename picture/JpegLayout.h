// Where a sequential Huffman-coded JPEG keeps what a band of its rows needs in order to be
// decoded as a JPEG of its own: the marker segments before the scan, the frame's size and
// components, the Huffman tables and where the scan's coded data begins.
#pragma once

#include "platform/core/Types.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

struct JpegComponent {
    int id = 0;
    int h = 1;  // sampling factors
    int v = 1;
    int dcTable = 0;  // the scan's table numbers
    int acTable = 0;
};

// One Huffman table as its segment gives it: 16 counts of codes by length, then the values.
struct JpegHuffmanTable {
    std::array<BYTE, 16> counts{};
    std::vector<BYTE> values;
};

struct JpegLayout {
    int width = 0;
    int height = 0;
    // In the frame's order, which is also the scan's.
    std::vector<JpegComponent> components;
    int maxH = 1;
    int maxV = 1;
    // The scan's MCU in pixels of the picture, and their number.
    int mcuWidth = 8;
    int mcuHeight = 8;
    int mcusPerRow = 0;
    int mcuRows = 0;
    // MCUs between restart markers; 0: none.
    int restartInterval = 0;
    // The tables the scan uses, by number; null: not defined before the scan.
    std::array<std::optional<JpegHuffmanTable>, 4> dcTables;
    std::array<std::optional<JpegHuffmanTable>, 4> acTables;
    // The first byte of the scan's coded data.
    std::size_t scanStart = 0;
    // The segments a band copies (all before the scan but those that play no part in the
    // decode, such as EXIF, colour profiles and comments), each whole from its marker on.
    std::vector<std::span<const BYTE>> segments;
    // Which of them holds the frame, and the restart interval (-1: none).
    int frameSegment = -1;
    int restartSegment = -1;
    std::span<const BYTE> scanHeader;  // the SOS segment
};

// The layout of a file whose one scan holds every component, Huffman-coded, sequential, of
// 8-bit samples; none for anything else (progressive, arithmetic, 12-bit, several scans
// announced before the first, a file cut short before its scan, or malformed segments).
std::optional<JpegLayout> ReadJpegLayout(std::span<const BYTE> file);

// The start of a JPEG of its own that holds a band of height pixel rows of the picture: every
// segment a band copies, the frame's height set to the band's, the restart interval (of a
// file that has one) set to restartInterval, and the scan's header. The band's coded data and
// an end-of-image marker follow.
std::vector<BYTE> JpegBandHeader(const JpegLayout& layout, int height, int restartInterval);
