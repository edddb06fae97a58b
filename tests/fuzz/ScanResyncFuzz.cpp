// Splits arbitrary bytes that read as a sequential JPEG into bands: no input crashes the split,
// and every band it gives decodes, past its leading row if it has one, to the library's rows
// of the whole file.
#include "picture/ScanResync.h"
#include "tests/support/BandCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
void InOrder(int count, const std::function<void(int)>& piece)
{
    for (int i = 0; i < count; ++i)
        piece(i);
}

// Decoding larger pictures would spend the run on a few inputs.
constexpr long long MaxPixels = 1 << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A buffer of exactly the input's size, so that any read beyond it is seen.
    const std::vector<BYTE> file(data, data + size);
    const std::optional<JpegLayout> layout = ReadJpegLayout(file);
    if (!layout)
        return 0;
    // Pieces and bands as many as the size says, overlapping by one MCU row.
    const int pieces = 1 + static_cast<int>(size % 13);
    const int count = 1 + static_cast<int>(size / 13 % 9);
    std::vector<McuRows> bands;
    for (int i = 0; i < count; ++i) {
        McuRows rows{std::max(0, i * layout->mcuRows / count - 1),
                     std::min(layout->mcuRows, (i + 1) * layout->mcuRows / count + 1)};
        rows.end = std::max(rows.end, std::min(layout->mcuRows, rows.first + 1));
        rows.first = std::min(rows.first, rows.end - 1);
        bands.push_back(rows);
    }
    const std::optional<std::vector<JpegBand>> split = SplitByResyncInPieces(file, *layout, bands, InOrder, pieces);
    if (!split || static_cast<long long>(layout->width) * layout->height > MaxPixels)
        return 0;
    if (split->size() != bands.size())
        std::abort();
    const std::optional<LibraryDecode> whole = DecodeWithLibrary(file);
    if (!whole)
        return 0;
    for (const JpegBand& band : *split) {
        // A band at the top needs none: its predictions start at 0 as the file's do.
        if (band.leadingRows < 0 || band.leadingRows > (band.rows.first ? 1 : 0)) {
            std::fprintf(stderr, "rows %d to %d: %d leading rows\n", band.rows.first, band.rows.end, band.leadingRows);
            std::abort();
        }
        const std::string mismatch = BandMismatch(*whole, *layout, file, band);
        if (!mismatch.empty()) {
            std::fprintf(stderr, "%d pieces, %s\n", pieces, mismatch.c_str());
            std::abort();
        }
    }
    return 0;
}
