// A band's JPEG made from the file's bytes piece by piece is the same, byte for byte, as the
// band made whole, whatever the pieces' size: also where a piece ends between a 0xFF and its
// stuffed 0 or a marker's code, or in the end marker.
#include "picture/BandSource.h"
#include "picture/ScanResync.h"
#include "tests/support/BandCheck.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/Pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::span<const BYTE> Bytes(const std::string& s) { return {reinterpret_cast<const BYTE*>(s.data()), s.size()}; }

// The band made whole, plainly, bit by bit.
std::vector<BYTE> WholeBand(std::span<const BYTE> file, const JpegLayout& layout, const JpegBand& band)
{
    std::vector<BYTE> whole = band.start;
    if (band.restarts) {
        int markers = 0;
        for (std::size_t at = band.begin; at < band.end; ++at) {
            whole.push_back(file[at]);
            if (at > band.begin && file[at - 1] == 0xFF && file[at] != 0x00 && file[at] != 0xFF)
                whole.back() = static_cast<BYTE>(0xD0 + markers++ % 8);
        }
    } else {
        // The scan's data up to its first marker, the stuffed bytes taken out.
        std::vector<BYTE> data;
        for (std::size_t at = layout.scanStart; at + 1 < file.size() && (file[at] != 0xFF || file[at + 1] == 0); ++at) {
            data.push_back(file[at]);
            at += file[at] == 0xFF ? 1 : 0;
        }
        std::vector<bool> bits;
        for (int bit = band.pendingCount - 1; bit >= 0; --bit)
            bits.push_back((band.pendingBits >> bit & 1) != 0);
        for (std::uint64_t bit = band.fromBit; bit < band.toBit; ++bit)
            bits.push_back(bit / 8 < data.size() && (data[bit / 8] >> (7 - bit % 8) & 1) != 0);
        while (bits.size() % 8)
            bits.push_back(true);
        for (std::size_t at = 0; at < bits.size(); at += 8) {
            BYTE byte = 0;
            for (std::size_t bit = 0; bit < 8; ++bit)
                byte = static_cast<BYTE>(byte << 1 | (bits[at + bit] ? 1 : 0));
            whole.push_back(byte);
            if (byte == 0xFF)
                whole.push_back(0);
        }
    }
    whole.push_back(0xFF);
    whole.push_back(0xD9);
    return whole;
}

struct SourceCase {
    const char* name;
    int width, height;
    JpegColor color;
    JpegSampling sampling;
    bool optimize;
    int restartInterval;  // in MCUs; 0: none
    // Fill bytes 0xFF before the end marker.
    bool filled;
};

// Without markers: standard tables, whose bands re-code their first DC values, and optimised
// tables on slopes, whose bands begin with a leading row. With markers: intervals of one MCU,
// of a row and across rows, more than eight in every band.
const SourceCase Cases[] = {
    {"444", 301, 203, JpegColor::Rgb, JpegSampling::S444, false, 0, false},
    {"420 filled", 301, 203, JpegColor::Rgb, JpegSampling::S420, false, 0, true},
    {"gray optimised", 301, 203, JpegColor::Gray, JpegSampling::Default, true, 0, false},
    {"420 optimised", 301, 203, JpegColor::Rgb, JpegSampling::S420, true, 0, true},
    {"cmyk optimised", 150, 99, JpegColor::Cmyk, JpegSampling::Default, true, 0, false},
    {"444, intervals of one MCU", 301, 203, JpegColor::Rgb, JpegSampling::S444, false, 1, false},
    {"420, intervals of a row, filled", 301, 203, JpegColor::Rgb, JpegSampling::S420, false, 19, true},
    {"422, intervals of 7", 301, 203, JpegColor::Rgb, JpegSampling::S422, true, 7, false},
    {"gray, intervals of 3", 301, 203, JpegColor::Gray, JpegSampling::Default, false, 3, true},
};

// count bands, each but the last reaching one MCU row into the next; with markers they begin
// where an interval does.
std::vector<McuRows> BandsOf(const JpegLayout& layout, int count)
{
    int period = 1;
    while (layout.restartInterval && period * layout.mcusPerRow % layout.restartInterval)
        ++period;
    std::vector<int> starts{0};
    for (int i = 1; i < count; ++i) {
        const int start = layout.mcuRows * i / count / period * period;
        if (start > starts.back())
            starts.push_back(start);
    }
    std::vector<McuRows> bands;
    for (std::size_t i = 0; i < starts.size(); ++i)
        bands.push_back({starts[i], i + 1 < starts.size() ? starts[i + 1] + 1 : layout.mcuRows});
    return bands;
}
}

TEST(BandSourceTest, GivesTheWholeBandInPiecesOfAnySize)
{
    int leading = 0;
    for (const SourceCase& c : Cases) {
        SCOPED_TRACE(c.name);
        JpegOptions options;
        options.sampling = c.sampling;
        options.optimize = c.optimize;
        options.restartInterval = c.restartInterval;
        std::string file = EncodeJpeg(c.width, c.height, c.color,
                                      c.optimize && !c.restartInterval ? Slopes(c.color, c.height)
                                                                       : PhotoLike(c.color, c.width, c.height),
                                      options);
        if (c.filled)
            file.insert(file.size() - 2, "\xFF\xFF\xFF");
        const std::optional<JpegLayout> layout = ReadJpegLayout(Bytes(file));
        ASSERT_TRUE(layout);
        for (int count : {1, 3, 8}) {
            SCOPED_TRACE(std::to_string(count) + " bands");
            const std::vector<McuRows> rows = BandsOf(*layout, count);
            const std::optional<std::vector<JpegBand>> bands = c.restartInterval
                                                                   ? SplitAtRestartMarkers(Bytes(file), *layout, rows,
                                                                                           PiecesInline)
                                                                   : SplitByResync(Bytes(file), *layout, rows,
                                                                                   PiecesInline);
            ASSERT_TRUE(bands);
            for (const JpegBand& band : *bands) {
                SCOPED_TRACE("rows " + std::to_string(band.rows.first) + " to " + std::to_string(band.rows.end));
                const std::vector<BYTE> whole = WholeBand(Bytes(file), *layout, band);
                for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                          std::size_t{16}, std::size_t{17}, std::size_t{4096}, BandSourcePieceSize})
                    ASSERT_EQ(BandBytes(Bytes(file), band, piece), whole) << "in pieces of " << piece;
                leading += band.leadingRows;
            }
        }
    }
    EXPECT_GT(leading, 0);
}
