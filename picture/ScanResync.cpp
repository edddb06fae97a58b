#include "picture/JpegBands.h"

std::optional<std::vector<JpegBand>> SplitByResync(std::span<const BYTE>, const JpegLayout&, std::span<const McuRows>,
                                                   const RunPieces&)
{
    return std::nullopt;
}
