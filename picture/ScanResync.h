// SplitByResync (picture/JpegBands.h) with the scan cut into a chosen number of pieces, each
// walked on its own; SplitByResync chooses the number from the scan's size.
#pragma once

#include "picture/JpegBands.h"

std::optional<std::vector<JpegBand>> SplitByResyncInPieces(std::span<const BYTE> file, const JpegLayout& layout,
                                                           std::span<const McuRows> bands, const RunPieces& run,
                                                           int pieces);
