// A picture decoded in bands on several threads gives the bitmap of its decode on one thread,
// byte for byte, whatever the file, scale, orientation and colours; and a file that cannot be
// split exactly is decoded whole.
#include "picture/BandSource.h"
#include "picture/JpegLayout.h"
#include "tests/picture/PictureTesting.h"
#include "tests/support/ExifWriter.h"
#include "tests/support/Pieces.h"
#include "tests/support/Profiles.h"

#include <functional>
#include <vector>

namespace {
const RunPieces Threads = PiecesOnThreads();
const RunPieces& Inline = PiecesInline;

struct FileKind {
    const char* name;
    JpegColor color;
    JpegSampling sampling;
    int width, height;
    // In MCUs; -1: one row of MCUs; 0: none, so that the scan is split where it falls into step.
    int restartInterval;
    const char* profile;  // for the managed decodes; "" : the picture is untagged
    // Huffman tables made for the picture, on colours that grow down it in small steps: their DC
    // values outgrow what the tables code for the differences.
    bool optimize;
};

// Flat colours, each growing or fading down the picture, with a little grain.
JpegRow GrainySlopes(JpegColor color, int height)
{
    const int components = color == JpegColor::Rgb ? 3 : color == JpegColor::Gray ? 1 : 4;
    return [=](std::uint8_t* row, int y, int count) {
        for (int x = 0; x < count; ++x)
            for (int c = 0; c < components; ++c)
                row[x * components + c] = static_cast<std::uint8_t>(
                    (c % 2 ? 210 - y * 160 / height : 40 + y * 160 / height) + (x * 7 + y * 3 + c) % 5);
    };
}

std::string Encode(const FileKind& kind)
{
    JpegOptions options;
    options.sampling = kind.sampling;
    options.optimize = kind.optimize;
    const int mcuWidth = kind.sampling == JpegSampling::S411                                          ? 32
                         : kind.sampling == JpegSampling::S422 || kind.sampling == JpegSampling::S420 ? 16
                                                                                                      : 8;
    options.restartInterval = kind.restartInterval < 0 ? (kind.width + mcuWidth - 1) / mcuWidth : kind.restartInterval;
    return EncodeJpeg(kind.width, kind.height, kind.color,
                      kind.optimize ? GrainySlopes(kind.color, kind.height)
                                    : PhotoLike(kind.color, kind.width, kind.height),
                      options);
}

const FileKind Kinds[] = {
    {"444", JpegColor::Rgb, JpegSampling::S444, 250, 190, -1, "colord/AdobeRGB1998.icc", false},
    {"422", JpegColor::Rgb, JpegSampling::S422, 250, 190, -1, "colord/SwappedRedAndGreen.icc", false},
    {"420", JpegColor::Rgb, JpegSampling::S420, 250, 190, -1, "colord/AdobeRGB1998.icc", false},
    {"440", JpegColor::Rgb, JpegSampling::S440, 250, 190, -1, "", false},
    {"411", JpegColor::Rgb, JpegSampling::S411, 250, 190, -1, "", false},
    {"gray", JpegColor::Gray, JpegSampling::Default, 250, 190, -1, "", false},
    {"cmyk", JpegColor::Cmyk, JpegSampling::Default, 250, 190, -1, "ghostscript/default_cmyk.icc", false},
    {"ycck", JpegColor::Ycck, JpegSampling::S420, 250, 190, -1, "ghostscript/default_cmyk.icc", false},
    // Intervals of 5 MCUs in rows of 16: only every fifth row begins an interval.
    {"420, intervals across rows", JpegColor::Rgb, JpegSampling::S420, 250, 400, 5, "", false},
    // An interval of two rows.
    {"444, intervals of two rows", JpegColor::Rgb, JpegSampling::S444, 250, 190, 64, "", false},
    {"420 without markers", JpegColor::Rgb, JpegSampling::S420, 250, 190, 0, "colord/AdobeRGB1998.icc", false},
    {"411 without markers", JpegColor::Rgb, JpegSampling::S411, 250, 190, 0, "", false},
    {"gray without markers", JpegColor::Gray, JpegSampling::Default, 250, 190, 0, "", false},
    {"ycck without markers", JpegColor::Ycck, JpegSampling::S420, 250, 190, 0, "ghostscript/default_cmyk.icc", false},
    {"444 optimised", JpegColor::Rgb, JpegSampling::S444, 250, 190, 0, "colord/AdobeRGB1998.icc", true},
    {"422 optimised", JpegColor::Rgb, JpegSampling::S422, 250, 190, 0, "", true},
    {"420 optimised", JpegColor::Rgb, JpegSampling::S420, 250, 190, 0, "colord/AdobeRGB1998.icc", true},
    {"440 optimised", JpegColor::Rgb, JpegSampling::S440, 250, 190, 0, "", true},
    {"411 optimised", JpegColor::Rgb, JpegSampling::S411, 500, 190, 0, "", true},
    {"gray optimised", JpegColor::Gray, JpegSampling::Default, 250, 190, 0, "", true},
    {"cmyk optimised", JpegColor::Cmyk, JpegSampling::Default, 250, 190, 0, "ghostscript/default_cmyk.icc", true},
    {"ycck optimised", JpegColor::Ycck, JpegSampling::S420, 250, 190, 0, "ghostscript/default_cmyk.icc", true},
    // Bands that begin at the second MCU row, the first being their overlap or not.
    {"444 optimised, five rows", JpegColor::Rgb, JpegSampling::S444, 250, 40, 0, "", true},
    {"420 optimised, three rows", JpegColor::Rgb, JpegSampling::S420, 250, 48, 0, "", true},
};

struct Decoded {
    DecodedBitmap bitmap;
    int bands = 0;
};

// Decoded from memory, or from the file at path when it is given; by a decoder of its own, or
// by the one given.
Decoded DecodeWith(const std::string& jpeg, DecodeRequest request, const RunPieces* run, const std::string& path = "",
                   PictureDecoder* by = nullptr)
{
    PictureDecoder own;
    PictureDecoder& decoder = by ? *by : own;
    decoder.SetBandPolicy({0, 4});
    request.run = run;
    Decoded decoded;
    if (path.empty()) {
        decoded.bitmap = decoder.Decode(reinterpret_cast<const BYTE*>(jpeg.data()), jpeg.size(), request);
    } else {
        std::FILE* file = OpenRegularStream(path.c_str());
        decoded.bitmap = decoder.Decode(file, request);
        std::fclose(file);
    }
    decoded.bands = decoder.Bands();
    return decoded;
}

bool Same(const DecodedBitmap& a, const DecodedBitmap& b)
{
    if (!a.pBits || !b.pBits)
        return !a.pBits && !b.pBits;
    return a.nWidth == b.nWidth && a.nHeight == b.nHeight &&
           SamePixels(a.pBits.get(), b.pBits.get(), a.nWidth, a.nHeight);
}

// The file decoded in bands, on threads from the file and inline from memory, against its
// decode on one thread; the number of bands of the threads' decode. Inline, one decoder goes
// from picture to picture, with the buffers of the last.
int ExpectSameAsWhole(const std::string& jpeg, const DecodeRequest& request, const TempDir& dir)
{
    static PictureDecoder reused;
    const Decoded whole = DecodeWith(jpeg, request, nullptr);
    EXPECT_EQ(whole.bands, 0);
    const Decoded threads = DecodeWith(jpeg, request, &Threads, dir.WriteFile("band.jpg", jpeg));
    const Decoded inlined = DecodeWith(jpeg, request, &Inline, "", &reused);
    EXPECT_TRUE(Same(threads.bitmap, whole.bitmap)) << "on threads";
    EXPECT_TRUE(Same(inlined.bitmap, whole.bitmap)) << "inline";
    EXPECT_EQ(threads.bands, inlined.bands);
    return threads.bands;
}

// The request for a decode at 1/scale, and for a screen smaller than that when reduced.
DecodeRequest RequestFor(const FileKind& kind, UINT scale, bool reduced, bool preview)
{
    DecodeRequest request;
    if (scale > 1) {
        request.maxWidth = static_cast<UINT>(kind.width) / scale;
        request.maxHeight = static_cast<UINT>(kind.height) / scale;
    }
    if (reduced) {
        request.screenWidth = kind.width * 3 / 5 / static_cast<int>(scale);
        request.screenHeight = kind.height * 3 / 5 / static_cast<int>(scale);
    }
    request.previewMode = preview;
    return request;
}

std::size_t ScanStart(const std::string& jpeg)
{
    return ReadJpegLayout({reinterpret_cast<const BYTE*>(jpeg.data()), jpeg.size()})->scanStart;
}

// Where the restart markers of the scan are, by their 0xFF.
std::vector<std::size_t> RestartMarkers(const std::string& jpeg)
{
    std::vector<std::size_t> found;
    for (std::size_t at = ScanStart(jpeg); at + 1 < jpeg.size(); ++at)
        if (static_cast<BYTE>(jpeg[at]) == 0xFF && (static_cast<BYTE>(jpeg[at + 1]) & 0xF8) == 0xD0)
            found.push_back(at);
    return found;
}
}

class BandDecodeTest : public ::testing::Test {
protected:
    TempDir m_dir;
};

TEST_F(BandDecodeTest, EveryScaleSamplingAndColourSpaceGivesTheWholeDecode)
{
    for (const FileKind& kind : Kinds) {
        const std::string jpeg = Encode(kind);
        for (UINT scale : {1u, 2u, 4u, 8u})
            for (bool reduced : {false, true})
                for (bool preview : {false, true}) {
                    SCOPED_TRACE(testing::Message() << kind.name << " at 1/" << scale << (reduced ? ", reduced" : "")
                                                    << (preview ? ", preview" : ""));
                    EXPECT_GT(ExpectSameAsWhole(jpeg, RequestFor(kind, scale, reduced, preview), m_dir), 1);
                }
    }
}

// Bands whose bytes the library reads in many pieces, the pieces' edges wherever they fall.
TEST_F(BandDecodeTest, LargeBandsGiveTheWholeDecode)
{
    const FileKind large[] = {
        {"420", JpegColor::Rgb, JpegSampling::S420, 1600, 1200, -1, "", false},
        {"420 without markers", JpegColor::Rgb, JpegSampling::S420, 1600, 1200, 0, "", false},
    };
    for (const FileKind& kind : large) {
        const std::string jpeg = Encode(kind);
        ASSERT_GT(jpeg.size(), 4 * 2 * BandSourcePieceSize);
        for (UINT scale : {1u, 4u}) {
            SCOPED_TRACE(testing::Message() << kind.name << " at 1/" << scale);
            EXPECT_EQ(ExpectSameAsWhole(jpeg, RequestFor(kind, scale, true, false), m_dir), 4);
        }
    }
}

// Turned and mirrored, the bands make the same bitmap rows and columns, also while the rows
// are reduced.
TEST_F(BandDecodeTest, EveryOrientationGivesTheWholeDecode)
{
    for (const FileKind& kind : Kinds) {
        const std::string jpeg = Encode(kind);
        for (int orientation = 1; orientation <= 8; ++orientation)
            for (UINT scale : {1u, 2u})
                for (bool reduced : {false, true}) {
                    SCOPED_TRACE(testing::Message() << kind.name << ", orientation " << orientation << " at 1/" << scale
                                                    << (reduced ? ", reduced" : ""));
                    const std::string oriented = WithApp1(jpeg, OrientationSegment(orientation));
                    EXPECT_GT(ExpectSameAsWhole(oriented, RequestFor(kind, scale, reduced, false), m_dir), 1);
                }
    }
}

// Managed colours go through one transform shared by the bands' threads.
TEST_F(BandDecodeTest, ManagedColoursGiveTheWholeDecode)
{
    const std::shared_ptr<const DisplayColour> srgb = DisplayColour::Make({});
    const std::string swapped = SystemProfile("colord/SwappedRedAndGreen.icc");
    ASSERT_FALSE(swapped.empty());
    const std::shared_ptr<const DisplayColour> display = DisplayColour::Make(
        std::vector<BYTE>(swapped.begin(), swapped.end()));
    for (const FileKind& kind : Kinds) {
        const std::string icc = *kind.profile ? SystemProfile(kind.profile) : "";
        const std::string jpeg = icc.empty() ? Encode(kind) : WithIccProfile(Encode(kind), icc);
        for (const auto& shownOn : {srgb, display})
            for (int orientation : {1, 6})
                for (bool reduced : {false, true}) {
                    SCOPED_TRACE(testing::Message() << kind.name << (shownOn == srgb ? " on sRGB" : " on a profile")
                                                    << ", orientation " << orientation << (reduced ? ", reduced" : ""));
                    DecodeRequest request = RequestFor(kind, 1, reduced, false);
                    request.colour = shownOn;
                    const std::string oriented = WithApp1(jpeg, OrientationSegment(orientation));
                    EXPECT_GT(ExpectSameAsWhole(oriented, request, m_dir), 1);
                }
    }
}

// Damaged files: what the bands cannot decode as the whole decode does is decoded whole.
TEST_F(BandDecodeTest, DamagedFilesGiveTheWholeDecode)
{
    struct Damage {
        const char* what;
        std::function<std::string(std::string)> make;
        bool whole;  // the split must refuse it
    };
    const Damage damages[] = {
        {"cut short in the scan", [](std::string f) { return f.substr(0, f.size() * 2 / 3); }, true},
        {"cut short before the end marker", [](std::string f) { return f.substr(0, f.size() - 2); }, true},
        {"a restart marker missing",
         [](std::string f) { return f.erase(RestartMarkers(f)[RestartMarkers(f).size() / 2], 2); }, true},
        {"a restart marker twice",
         [](std::string f) {
             const std::size_t at = RestartMarkers(f)[3];
             return f.insert(at, f.substr(at, 2));
         },
         true},
        {"restart markers out of order",
         [](std::string f) {
             const std::vector<std::size_t> markers = RestartMarkers(f);
             std::swap(f[markers[4] + 1], f[markers[5] + 1]);
             return f;
         },
         true},
        // Within a band: its rows go wrong up to the next marker, as they do in the whole decode.
        {"a corrupt byte in the scan",
         [](std::string f) {
             std::size_t at = ScanStart(f) + (f.size() - ScanStart(f)) / 3;
             while (static_cast<BYTE>(f[at - 1]) == 0xFF || static_cast<BYTE>(f[at]) == 0xFF ||
                    static_cast<BYTE>(f[at] ^ 0x24) == 0xFF)
                 ++at;
             f[at] = static_cast<char>(f[at] ^ 0x24);
             return f;
         },
         false},
        // After the scan the whole decode reads on to the end of the image: a second scan
        // makes it fail there, a comment does not.
        {"a second scan after the scan",
         [](std::string f) {
             const JpegLayout layout = *ReadJpegLayout({reinterpret_cast<const BYTE*>(f.data()), f.size()});
             return f.insert(f.size() - 2, std::string(reinterpret_cast<const char*>(layout.scanHeader.data()),
                                                       layout.scanHeader.size()));
         },
         true},
        {"a comment after the scan", [](std::string f) { return f.insert(f.size() - 2, "\xFF\xFE\x00\x04hi"); }, true},
        {"garbage before a restart marker",
         [](std::string f) { return f.insert(RestartMarkers(f)[2], "\x12\x34\x56"); }, false},
    };
    for (const FileKind& kind : {Kinds[0], Kinds[2], Kinds[6]}) {
        const std::string jpeg = Encode(kind);
        for (const Damage& damage : damages)
            for (bool preview : {false, true}) {
                SCOPED_TRACE(testing::Message() << kind.name << ", " << damage.what << (preview ? ", preview" : ""));
                const int bands = ExpectSameAsWhole(damage.make(jpeg), RequestFor(kind, 1, true, preview), m_dir);
                if (damage.whole) {
                    EXPECT_EQ(bands, 0);
                }
            }
    }
}

// A scan without markers that ends other than at the end of the image, or whose codes do not
// all decode, is decoded whole; so is a file cut short.
TEST_F(BandDecodeTest, DamagedFilesWithoutMarkersGiveTheWholeDecode)
{
    const std::function<std::string(std::string)> damages[] = {
        [](std::string f) { return f.substr(0, f.size() * 2 / 3); },
        [](std::string f) { return f.substr(0, f.size() - 2); },
        [](std::string f) {
            const JpegLayout layout = *ReadJpegLayout({reinterpret_cast<const BYTE*>(f.data()), f.size()});
            return f.insert(f.size() - 2, std::string(reinterpret_cast<const char*>(layout.scanHeader.data()),
                                                      layout.scanHeader.size()));
        },
        [](std::string f) { return f.insert(f.size() - 2, "\xFF\xFE\x00\x04hi"); },
        [](std::string f) { return f.insert(ScanStart(f) + 100, "\xFF\xFF\xFF"); },
    };
    const FileKind kind = Kinds[10];
    const std::string jpeg = Encode(kind);
    for (std::size_t i = 0; i < std::size(damages); ++i) {
        SCOPED_TRACE(testing::Message() << "damage " << i);
        EXPECT_EQ(ExpectSameAsWhole(damages[i](jpeg), RequestFor(kind, 1, true, false), m_dir), 0);
    }
}

// Progressive and arithmetic-coded files, and pictures under the policy's size.
TEST_F(BandDecodeTest, FilesThatCannotBeSplitAtMarkersGiveTheWholeDecode)
{
    const FileKind kind = Kinds[2];
    const JpegRow fill = PhotoLike(kind.color, kind.width, kind.height);
    JpegOptions progressive;
    progressive.sampling = JpegSampling::S420;
    progressive.progressive = true;
    JpegOptions arithmetic = progressive;
    arithmetic.progressive = false;
    arithmetic.arithmetic = true;
    arithmetic.restartInterval = 4;
    const DecodeRequest request = RequestFor(kind, 2, true, false);
    for (const JpegOptions& options : {progressive, arithmetic})
        EXPECT_EQ(ExpectSameAsWhole(EncodeJpeg(kind.width, kind.height, kind.color, fill, options), request, m_dir), 0);

    // A small picture stays on one thread by default.
    DecodeRequest withRun = request;
    withRun.run = &Threads;
    PictureDecoder decoder;
    const std::string jpeg = Encode(kind);
    EXPECT_TRUE(decoder.Decode(reinterpret_cast<const BYTE*>(jpeg.data()), jpeg.size(), withRun).pBits);
    EXPECT_EQ(decoder.Bands(), 0);
}

// Abandoned while the picture is split, the bands end at their first rows: no bitmap, and no
// decode whole after them. The decoder is whole again for the next picture.
TEST_F(BandDecodeTest, AnAbandonedDecodeEndsInEveryBand)
{
    const std::string jpeg = Encode(Kinds[2]);
    std::atomic<bool> abandoned{false};
    const RunPieces abandoning = [&](int count, const std::function<void(int)>& piece) {
        abandoned = true;
        Threads(count, piece);
    };
    DecodeRequest request;
    request.abandoned = &abandoned;
    request.run = &abandoning;
    PictureDecoder decoder;
    decoder.SetBandPolicy({0, 4});
    EXPECT_FALSE(decoder.Decode(reinterpret_cast<const BYTE*>(jpeg.data()), jpeg.size(), request).pBits);
    EXPECT_EQ(decoder.Bands(), 0);
    request.run = &Threads;
    abandoned = false;
    EXPECT_TRUE(Same(decoder.Decode(reinterpret_cast<const BYTE*>(jpeg.data()), jpeg.size(), request),
                     DecodeWith(jpeg, {}, nullptr).bitmap));
    EXPECT_EQ(decoder.Bands(), 4);
}
