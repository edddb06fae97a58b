// Checks bands of a picture against the library's decode of the whole file: each band, decoded
// by libjpeg on its own, must give the picture's rows for its MCU rows.
#pragma once

#include "picture/BandSource.h"
#include "picture/JpegBands.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

struct LibraryDecode {
    int width = 0;
    int height = 0;
    std::size_t rowBytes = 0;
    int mcusPerRow = 0;  // of the scan
    int mcuRows = 0;
    std::vector<BYTE> pixels;  // every row, as the library gives it
    int warnings = 0;          // of corrupt data, passed over
    std::string warning;       // the first
};

// Nothing when the library gives up on the file.
std::optional<LibraryDecode> DecodeWithLibrary(std::span<const BYTE> jpeg);

// Empty when the band decodes, with no warning that the whole file does not give, to the whole
// decode's rows of its MCU rows after its leading rows, but for a first or last MCU row at an
// edge inside the picture, whose upsampling looks past the band; else what differs.
std::string BandMismatch(const LibraryDecode& whole, const JpegLayout& layout, std::span<const BYTE> file,
                         const JpegBand& band);

// The band's JPEG, as its source gives it in pieces of piece bytes.
std::vector<BYTE> BandBytes(std::span<const BYTE> file, const JpegBand& band, std::size_t piece = BandSourcePieceSize);
