#include "picture/ScanResync.h"
#include "tests/support/BandCheck.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/Pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {
std::span<const BYTE> Bytes(const std::string& s) { return {reinterpret_cast<const BYTE*>(s.data()), s.size()}; }

const RunPieces OnThreads = PiecesOnThreads(4);

// Grain and gradients in every component of any colour space. Patchy: the left half in
// blocks of random levels, so that the DC differences take every category and optimised tables
// have a code for whatever DC value a band begins with.
JpegRow Fill(JpegColor color, int width, int height, bool patchy)
{
    const int components = color == JpegColor::Rgb ? 3 : color == JpegColor::Gray ? 1 : 4;
    const JpegRow photo = PhotoLike(color, width, height);
    return [=](std::uint8_t* row, int y, int count) {
        photo(row, y, count);
        for (int x = 0; patchy && x < std::min(count, width / 2); ++x)
            for (int c = 0; c < components; ++c) {
                const unsigned patch = (static_cast<unsigned>(x / 8) * 2654435761u) ^
                                       (static_cast<unsigned>(y / 8 * 4 + c) * 40503u);
                row[x * components + c] ^= static_cast<std::uint8_t>((patch * 2246822519u) >> 24);
            }
    };
}

// count bands over the picture's MCU rows, each reaching one row into its neighbours, so that
// together their inner rows are all the picture's.
std::vector<McuRows> Overlapping(int mcuRows, int count)
{
    std::vector<McuRows> bands;
    for (int i = 0; i < count; ++i) {
        McuRows rows{std::max(0, i * mcuRows / count - 1), std::min(mcuRows, (i + 1) * mcuRows / count + 1)};
        rows.end = std::max(rows.end, std::min(mcuRows, rows.first + 1));
        rows.first = std::min(rows.first, rows.end - 1);
        bands.push_back(rows);
    }
    return bands;
}

// The layout's segments are spans of the file: a picture is moved, never copied.
struct Picture {
    Picture() = default;
    Picture(Picture&&) = default;
    Picture(const Picture&) = delete;

    std::string file;
    JpegLayout layout;
    LibraryDecode whole;
};

Picture Make(int width, int height, JpegColor color, const JpegRow& fill, const JpegOptions& options)
{
    Picture picture;
    picture.file = EncodeJpeg(width, height, color, fill, options);
    const std::optional<JpegLayout> layout = ReadJpegLayout(Bytes(picture.file));
    const std::optional<LibraryDecode> whole = DecodeWithLibrary(Bytes(picture.file));
    EXPECT_TRUE(layout && whole);
    if (layout && whole) {
        picture.layout = *layout;
        picture.whole = *whole;
    }
    return picture;
}

// The number of bands with a leading row.
int ExpectBands(const Picture& picture, const std::optional<std::vector<JpegBand>>& split,
                std::span<const McuRows> bands)
{
    EXPECT_TRUE(split);
    if (!split)
        return 0;
    EXPECT_EQ(split->size(), bands.size());
    if (split->size() != bands.size())
        return 0;
    int leading = 0;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        leading += (*split)[i].leadingRows;
        EXPECT_EQ((*split)[i].rows.first, bands[i].first);
        EXPECT_EQ((*split)[i].rows.end, bands[i].end);
        EXPECT_EQ(BandMismatch(picture.whole, picture.layout, Bytes(picture.file), (*split)[i]), "");
    }
    return leading;
}

// A photo, a photo with random patches, or flat colours that grow slowly down the picture,
// whose DC differences stay small while the DC values do not.
enum class Look { Photo, Patchy, Flat };

JpegRow LookOf(Look look, JpegColor color, int width, int height)
{
    if (look != Look::Flat)
        return Fill(color, width, height, look == Look::Patchy);
    return Slopes(color, height);
}

struct SplitCase {
    const char* name;
    int width, height;
    JpegColor color;
    JpegSampling sampling;
    bool optimize;
    Look look;
};

const SplitCase Cases[] = {
    {"444", 301, 203, JpegColor::Rgb, JpegSampling::S444, false, Look::Photo},
    {"422", 301, 203, JpegColor::Rgb, JpegSampling::S422, false, Look::Photo},
    {"420", 301, 203, JpegColor::Rgb, JpegSampling::S420, false, Look::Photo},
    {"440", 301, 203, JpegColor::Rgb, JpegSampling::S440, false, Look::Photo},
    {"411", 301, 203, JpegColor::Rgb, JpegSampling::S411, false, Look::Photo},
    {"gray", 301, 203, JpegColor::Gray, JpegSampling::Default, false, Look::Photo},
    {"cmyk", 150, 99, JpegColor::Cmyk, JpegSampling::Default, false, Look::Photo},
    {"ycck", 150, 99, JpegColor::Ycck, JpegSampling::S420, false, Look::Photo},
    {"444 optimised", 301, 203, JpegColor::Rgb, JpegSampling::S444, true, Look::Patchy},
    {"420 optimised", 640, 480, JpegColor::Rgb, JpegSampling::S420, true, Look::Patchy},
    {"gray optimised", 200, 333, JpegColor::Gray, JpegSampling::Default, true, Look::Patchy},
    {"ycck optimised", 150, 99, JpegColor::Ycck, JpegSampling::S420, true, Look::Patchy},
    {"one MCU row", 301, 16, JpegColor::Rgb, JpegSampling::S420, false, Look::Photo},
    {"fewer MCUs than pieces", 20, 9, JpegColor::Rgb, JpegSampling::S444, false, Look::Photo},
    {"one MCU", 7, 5, JpegColor::Rgb, JpegSampling::S420, true, Look::Patchy},
    // Tables made for the picture alone, which often have no code for a band's whole DC value.
    {"444 photo optimised", 301, 203, JpegColor::Rgb, JpegSampling::S444, true, Look::Photo},
    {"422 photo optimised", 301, 203, JpegColor::Rgb, JpegSampling::S422, true, Look::Photo},
    {"420 photo optimised", 301, 203, JpegColor::Rgb, JpegSampling::S420, true, Look::Photo},
    {"440 photo optimised", 301, 203, JpegColor::Rgb, JpegSampling::S440, true, Look::Photo},
    {"411 photo optimised", 301, 203, JpegColor::Rgb, JpegSampling::S411, true, Look::Photo},
    {"gray photo optimised", 301, 203, JpegColor::Gray, JpegSampling::Default, true, Look::Photo},
    {"cmyk photo optimised", 150, 99, JpegColor::Cmyk, JpegSampling::Default, true, Look::Photo},
    {"ycck photo optimised", 150, 99, JpegColor::Ycck, JpegSampling::S420, true, Look::Photo},
    {"444 flat optimised", 301, 203, JpegColor::Rgb, JpegSampling::S444, true, Look::Flat},
    {"420 flat optimised", 301, 203, JpegColor::Rgb, JpegSampling::S420, true, Look::Flat},
    {"440 flat optimised", 301, 203, JpegColor::Rgb, JpegSampling::S440, true, Look::Flat},
    {"gray flat optimised", 301, 203, JpegColor::Gray, JpegSampling::Default, true, Look::Flat},
    {"cmyk flat optimised", 150, 99, JpegColor::Cmyk, JpegSampling::Default, true, Look::Flat},
    {"narrow 420 photo optimised", 64, 203, JpegColor::Rgb, JpegSampling::S420, true, Look::Photo},
    {"narrow gray flat optimised", 64, 203, JpegColor::Gray, JpegSampling::Default, true, Look::Flat},
};
}

// Over every kind of file, the bands of any split, walked in pieces on threads or one after
// the other, decode to the picture's rows, also those that begin with a leading row.
TEST(ScanResyncTest, BandsDecodeToThePicturesRows)
{
    int all = 0;  // bands with a leading row
    for (const SplitCase& c : Cases) {
        SCOPED_TRACE(c.name);
        JpegOptions options;
        options.sampling = c.sampling;
        options.optimize = c.optimize;
        const Picture picture = Make(c.width, c.height, c.color, LookOf(c.look, c.color, c.width, c.height), options);
        int leading = 0;
        for (int count = 1; count <= 9; ++count) {
            SCOPED_TRACE(std::to_string(count) + " bands");
            const std::vector<McuRows> bands = Overlapping(picture.layout.mcuRows, count);
            leading += ExpectBands(picture, SplitByResync(Bytes(picture.file), picture.layout, bands, OnThreads),
                                   bands);
            for (int pieces : {2, 7, 31}) {
                SCOPED_TRACE(std::to_string(pieces) + " pieces");
                leading += ExpectBands(
                    picture, SplitByResyncInPieces(Bytes(picture.file), picture.layout, bands, OnThreads, pieces),
                    bands);
                leading += ExpectBands(
                    picture, SplitByResyncInPieces(Bytes(picture.file), picture.layout, bands, PiecesInline, pieces),
                    bands);
            }
        }
        // Their DC values outgrow what optimised tables code for their differences.
        if (c.optimize && c.look == Look::Flat) {
            EXPECT_GT(leading, 0);
        }
        all += leading;
    }
    EXPECT_GT(all, 0);
}

// A photo of a megabyte or so is walked in many pieces of the size the split chooses.
TEST(ScanResyncTest, SplitsAPhotoInPiecesOfItsOwnChoice)
{
    JpegOptions camera;
    camera.quality = 94;
    const Picture photo = Make(1920, 1080, JpegColor::Rgb, PhotoLike(1920, 1080), camera);
    ASSERT_GT(photo.file.size(), 600'000u);
    const std::vector<McuRows> bands = Overlapping(photo.layout.mcuRows, 8);
    ExpectBands(photo, SplitByResync(Bytes(photo.file), photo.layout, bands, OnThreads), bands);
}

// Whatever the file holds that a band cannot be sure of gives nothing, in every number of
// pieces, while the same file intact is split.
TEST(ScanResyncTest, GivesNothingForWhatItCannotSplitExactly)
{
    const Picture intact = Make(301, 203, JpegColor::Rgb, Fill(JpegColor::Rgb, 301, 203, false), JpegOptions());
    const std::vector<McuRows> bands = Overlapping(intact.layout.mcuRows, 4);
    const std::size_t scan = intact.layout.scanStart, coded = intact.file.size() - 2 - scan;
    ASSERT_TRUE(SplitByResyncInPieces(Bytes(intact.file), intact.layout, bands, PiecesInline, 8));

    std::vector<std::pair<std::string, std::string>> damaged;
    for (const std::size_t at : {coded / 10, coded / 2, coded * 9 / 10}) {
        // Cut short, or a marker in the middle of the data.
        damaged.emplace_back("cut at " + std::to_string(at), intact.file.substr(0, scan + at));
        std::string marked = intact.file;
        marked.replace(scan + at, 2, "\xFF\xD9");
        damaged.emplace_back("a marker at " + std::to_string(at), marked);
        // 48 one bits: whatever code runs into them, the next begins with 16 ones, which no
        // table that the library accepts has.
        std::string corrupt = intact.file;
        for (std::size_t i = 0; i < 6; ++i)
            corrupt.replace(scan + at + 2 * i, 2, std::string("\xFF\0", 2));
        damaged.emplace_back("corrupt at " + std::to_string(at), corrupt);
    }
    // The DC table's first code, which the file uses most, made to announce category 12.
    std::string category12 = intact.file;
    const std::size_t dcTable = category12.find(std::string("\xFF\xC4\0\x1F\0", 5));
    ASSERT_NE(dcTable, std::string::npos);
    category12[dcTable + 5 + 16] = 12;
    damaged.emplace_back("DC category 12", category12);
    // Three codes of one bit: more than fit, which the library refuses.
    std::string overfull = intact.file;
    overfull[dcTable + 5] = 3;
    overfull[dcTable + 7] = static_cast<char>(overfull[dcTable + 7] - 3);
    damaged.emplace_back("codes that do not fit", overfull);
    // The last data byte gone, though the end marker is there.
    damaged.emplace_back("the last byte", intact.file.substr(0, intact.file.size() - 3) + "\xFF\xD9");
    for (const auto& [name, file] : damaged) {
        SCOPED_TRACE(name);
        const std::optional<JpegLayout> layout = ReadJpegLayout(Bytes(file));
        ASSERT_TRUE(layout);
        for (int pieces : {1, 3, 8, 30})
            EXPECT_FALSE(SplitByResyncInPieces(Bytes(file), *layout, bands, PiecesInline, pieces));
    }

    const McuRows unsorted[] = {{3, 6}, {0, 4}};
    const McuRows past[] = {{0, intact.layout.mcuRows + 1}};
    const McuRows empty[] = {{2, 2}};
    for (std::span<const McuRows> refused : {std::span<const McuRows>(unsorted), std::span<const McuRows>(past),
                                             std::span<const McuRows>(empty), std::span<const McuRows>()})
        EXPECT_FALSE(SplitByResync(Bytes(intact.file), intact.layout, refused, PiecesInline));

    JpegOptions restarts;
    restarts.restartInterval = 8;
    const Picture marked = Make(301, 203, JpegColor::Rgb, Fill(JpegColor::Rgb, 301, 203, false), restarts);
    EXPECT_FALSE(SplitByResync(Bytes(marked.file), marked.layout, bands, PiecesInline));
}

// A band's first MCU carries its whole DC value, but an optimised table made for small
// differences may have no code for it: a leading row of blocks then steps the prediction
// there, for which a picture one block wide has too few blocks.
TEST(ScanResyncTest, StepsToTheDcValueOfABandsStartThatTheTableCannotCode)
{
    // From mid grey at the top to white at the bottom in small steps: the DC values grow to
    // category 9, their differences stay in the lowest categories.
    const JpegRow ramp = [](std::uint8_t* row, int y, int width) {
        std::fill(row, row + width, static_cast<std::uint8_t>(128 + y * 127 / 511));
    };
    JpegOptions optimised;
    optimised.optimize = true;
    const Picture picture = Make(1024, 512, JpegColor::Gray, ramp, optimised);
    const Picture narrow = Make(8, 512, JpegColor::Gray, ramp, optimised);
    const Picture standard = Make(1024, 512, JpegColor::Gray, ramp, JpegOptions());
    const McuRows top[] = {{0, 2}, {1, 3}};
    const McuRows bottom[] = {{0, 61}, {60, 64}};
    for (int pieces : {1, 4}) {
        const std::optional<std::vector<JpegBand>> atTop = SplitByResyncInPieces(Bytes(picture.file), picture.layout,
                                                                                 top, PiecesInline, pieces);
        const std::optional<std::vector<JpegBand>> atBottom = SplitByResyncInPieces(Bytes(picture.file), picture.layout,
                                                                                    bottom, PiecesInline, pieces);
        const std::optional<std::vector<JpegBand>> standardBottom = SplitByResyncInPieces(
            Bytes(standard.file), standard.layout, bottom, PiecesInline, pieces);
        ExpectBands(picture, atTop, top);
        ExpectBands(picture, atBottom, bottom);
        ExpectBands(standard, standardBottom, bottom);
        ASSERT_TRUE(atTop && atBottom && standardBottom);
        // Only where the table has no code for the whole value.
        EXPECT_EQ((*atTop)[1].leadingRows, 0);
        EXPECT_EQ((*atBottom)[0].leadingRows, 0);
        EXPECT_EQ((*atBottom)[1].leadingRows, 1);
        EXPECT_EQ((*standardBottom)[1].leadingRows, 0);
        EXPECT_TRUE(SplitByResyncInPieces(Bytes(narrow.file), narrow.layout, top, PiecesInline, pieces));
        EXPECT_FALSE(SplitByResyncInPieces(Bytes(narrow.file), narrow.layout, bottom, PiecesInline, pieces));
    }
}

// 0xFF 0xFF in the data is no stuffed byte 0xFF: the library does not read it as one, and the
// split stops there as at a marker. Before the end marker, fill bytes are fine.
TEST(ScanResyncTest, TakesFillBytesForTheDatasEnd)
{
    const Picture picture = Make(301, 203, JpegColor::Rgb, Fill(JpegColor::Rgb, 301, 203, false), JpegOptions());
    const std::vector<McuRows> bands = Overlapping(picture.layout.mcuRows, 5);
    const std::string& intact = picture.file;
    const std::size_t stuffed = intact.find(std::string("\xFF\0", 2), intact.size() / 2);
    const std::string atTheEnd = intact.substr(0, intact.size() - 2) + "\xFF\xFF" + intact.substr(intact.size() - 2);
    const std::string inTheData = intact.substr(0, stuffed) + "\xFF" + intact.substr(stuffed);
    const std::optional<JpegLayout> ending = ReadJpegLayout(Bytes(atTheEnd));
    const std::optional<JpegLayout> inside = ReadJpegLayout(Bytes(inTheData));
    ASSERT_TRUE(ending && inside);
    for (int pieces : {1, 4, 13}) {
        ExpectBands(picture, SplitByResyncInPieces(Bytes(atTheEnd), *ending, bands, OnThreads, pieces), bands);
        EXPECT_FALSE(SplitByResyncInPieces(Bytes(inTheData), *inside, bands, OnThreads, pieces));
    }
}
