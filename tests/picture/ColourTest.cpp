/*
 * Decodes small JPEGs built in memory and compares the pixels with fixed colours, with a decode
 * that has no colour management, or with what LittleCMS gives. The usual path embeds a profile
 * with Tagged, then hands the bytes and a display's colour to DecodeFor, which runs a new decoder
 * for each call. The thumbnail test decodes from a file stream instead, and the last test leaves
 * JPEG out and calls the colour transform directly on a grid of pixels. Real profiles come from
 * installed system packages, so a missing package fails a test before it decodes anything.
 */
#include "tests/picture/PictureTesting.h"
#include "tests/support/ExifWriter.h"
#include "tests/support/Profiles.h"

#include <cstdlib>
#include <vector>

namespace {
// Takes over the decoder's result by a move, as the pixels are read after the decoder in DecodeFor
// is gone.
struct OwnedBitmap {
    DecodedBitmap bitmap;
    OwnedBitmap() = default;
    explicit OwnedBitmap(DecodedBitmap b) : bitmap(std::move(b)) {}
};

// An empty string becomes an empty byte vector, which stands for an sRGB display; the last test
// asserts this through IsSrgb.
std::shared_ptr<const DisplayColour> Display(const std::string& icc = "")
{
    return DisplayColour::Make(std::vector<BYTE>(icc.begin(), icc.end()));
}

// A null display leaves the request without colour, which gives the unmanaged decode that others
// are measured against. The request is a copy, so a case's own request can serve for several
// decodes; a colour already set in it is replaced.
OwnedBitmap DecodeFor(const std::string& jpeg, std::shared_ptr<const DisplayColour> display, DecodeRequest request = {})
{
    request.colour = std::move(display);
    PictureDecoder decoder;
    return OwnedBitmap(decoder.Decode(reinterpret_cast<const BYTE*>(jpeg.data()), jpeg.size(), request));
}

// The options are the ones used for the untagged JPEGs in the EXIF and hostile-profile cases, so
// that the compared pictures are coded alike and differ in what describes their colours.
std::string Tagged(JpegColor color, const JpegRow& row, const std::string& icc, int width = 96, int height = 64)
{
    return WithIccProfile(EncodeJpeg(width, height, color, row, JpegOptions{95, false}), icc);
}

// Writes one byte per pixel, so it suits JpegColor::Gray; with three components a row would be
// filled for its first third alone.
JpegRow SolidGray(std::uint8_t gray)
{
    return [gray](std::uint8_t* row, int, int width) { std::fill(row, row + width, gray); };
}

// The largest difference of any component between the bitmap and the top-down pixels.
int LargestDifference(const DecodedBitmap& bitmap, const RgbPixels& reference)
{
    int largest = 0;
    // The bitmap's size rules the loop, so the reference must be at least as large. A bitmap of no
    // pixels gives 0, the same as a perfect match, so callers check pBits first.
    for (UINT y = 0; y < bitmap.nHeight; ++y)
        for (UINT x = 0; x < bitmap.nWidth; ++x) {
            const std::uint32_t shown = BitmapPixel(bitmap, x, y);
            const std::uint8_t* expected = reference.At(static_cast<int>(x), static_cast<int>(y));
            // Shifts of 16, 8 and 0 take out red, green and blue in the order of the reference:
            // 0xC81E3C gives 200, 30, 60. Both sides become int before the subtraction, since an
            // unsigned difference below zero would wrap.
            for (int c = 0; c < 3; ++c)
                largest = std::max(largest, std::abs(int(shown >> (16 - 8 * c) & 0xFF) - int(expected[c])));
        }
    return largest;
}

// EXIF as a camera set to Adobe RGB writes it: colour space "uncalibrated", interoperability
// index "R03".
std::string AdobeRgbExif()
{
    ExifWriter writer;
    // Entries are tag, type, count, value. The innermost directory is added first because its
    // returned position is the value of the next one's pointer entry. The four characters fit into
    // the value itself, low byte first: 52 30 33 00 is "R03" and its null.
    const std::uint32_t interop = writer.AddDirectory({{0x0001, 2, 4, 0x00333052}});
    // 0xA001 is the colour space, with 0xFFFF for uncalibrated, and 0xA005 points to the
    // interoperability directory. This directory is in turn reached through 0x8769 in the first
    // one.
    const std::uint32_t exif = writer.AddDirectory({{0xA001, 3, 1, 0xFFFF}, {0xA005, 4, 1, interop}});
    writer.FirstDirectory(writer.AddDirectory({{0x8769, 4, 1, exif}}));
    return writer.Payload();
}
}

using ColourTest = PictureTest;

TEST_F(ColourTest, PicturesAreShownInTheColoursTheirProfilesMean)
{
    const std::string swapped = SystemProfile("colord/SwappedRedAndGreen.icc");
    ASSERT_FALSE(swapped.empty()) << "colord-data is not installed";
    struct Case {
        const char* name;
        std::string jpeg;
        std::string display;
        int red, green, blue;
    };
    // The swap is tried once on each side of the transform, and red must come out green both
    // times. For the gray, 128 of 255 is 0.502 of full light in a linear profile; the sRGB curve
    // turns that into 0.737, which is 188.
    const Case cases[] = {
        {"red with a profile that swaps red and green", Tagged(JpegColor::Rgb, SolidRgb(255, 0, 0), swapped), "", 0,
         255, 0},
        {"untagged red on a display that swaps them", EncodeJpeg(96, 64, JpegColor::Rgb, SolidRgb(255, 0, 0)), swapped,
         0, 255, 0},
        {"gray of a linear profile", Tagged(JpegColor::Gray, SolidGray(128), LinearGrayProfile()), "", 188, 188, 188},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OwnedBitmap shown = DecodeFor(c.jpeg, Display(c.display));
        ASSERT_NE(shown.bitmap.pBits, nullptr);
        // The tolerance of 8 leaves room for the rounding of JPEG coding, yet is far too small to
        // let an unconverted colour pass: the gray would be off by 60.
        EXPECT_TRUE(Near(BitmapPixel(shown.bitmap, 40, 30), c.red, c.green, c.blue, 8))
            << std::hex << BitmapPixel(shown.bitmap, 40, 30);
    }
}

// LittleCMS's own program is the measure: a photo in Adobe RGB (by its profile or by the
// camera's EXIF convention) and a CMYK photo with its press profile.
TEST_F(ColourTest, PhotosAreShownAsTheReferenceProgramShowsThemInSrgb)
{
    const std::string adobe = SystemProfile("colord/AdobeRGB1998.icc");
    const std::string press = SystemProfile("ghostscript/default_cmyk.icc");
    ASSERT_FALSE(adobe.empty()) << "colord-data is not installed";
    ASSERT_FALSE(press.empty()) << "libgs-common is not installed";
    const JpegRow photo = PhotoLike(96, 64);
    const std::string tagged = Tagged(JpegColor::Rgb, photo, adobe);
    // Four bytes per pixel. At 96 x 64 the inks run over 0 to 190, 0 to 189, 255 down to 160, and
    // 200 to 231, so no cast wraps; a picture wider than 128 would wrap the first one.
    const JpegRow inks = [](std::uint8_t* row, int y, int width) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = row + 4 * x;
            p[0] = static_cast<std::uint8_t>(x * 2), p[1] = static_cast<std::uint8_t>(y * 3);
            p[2] = static_cast<std::uint8_t>(255 - x), p[3] = static_cast<std::uint8_t>(200 + y / 2);
        }
    };
    const std::string cmyk = Tagged(JpegColor::Cmyk, inks, press);
    struct Case {
        const char* name;
        std::string shown;
        std::string reference;
    };
    // The EXIF case is shown without a profile but measured against the tagged picture, so both
    // ways of saying Adobe RGB must lead to the same colours.
    const Case cases[] = {
        {"Adobe RGB by its profile", tagged, tagged},
        {"Adobe RGB by EXIF",
         WithApp1(EncodeJpeg(96, 64, JpegColor::Rgb, photo, JpegOptions{95, false}), AdobeRgbExif()), tagged},
        {"CMYK by its profile", cmyk, cmyk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RgbPixels reference = ReferenceInSrgb(c.reference, m_dir.path());
        // Must come before the comparison, which reads the reference at the bitmap's coordinates
        // and relies on its having been filled.
        ASSERT_EQ(reference.width, 96) << "jpgicc (liblcms2-utils) failed";
        const OwnedBitmap shown = DecodeFor(c.shown, Display());
        ASSERT_NE(shown.bitmap.pBits, nullptr);
        EXPECT_LE(LargestDifference(shown.bitmap, reference), 4);
    }
}

// Without a profile, on a display without one, colour management changes no byte.
TEST_F(ColourTest, UntaggedPicturesOnAnSrgbDisplayKeepEveryByte)
{
    const JpegRow photo = PhotoLike(320, 200);
    struct Case {
        const char* name;
        std::string jpeg;
        DecodeRequest request;
    };
    // The smaller sizes check that colour management also leaves the bytes alone when the decoder
    // scales the picture down.
    DecodeRequest reduced;
    reduced.maxWidth = reduced.maxHeight = 100;
    reduced.screenWidth = 100;
    reduced.screenHeight = 80;
    DecodeRequest preview;
    preview.previewMode = true;
    preview.maxWidth = 99;
    preview.maxHeight = 66;
    const Case cases[] = {
        {"colour", EncodeJpeg(320, 200, JpegColor::Rgb, photo), {}},
        {"reduced", EncodeJpeg(320, 200, JpegColor::Rgb, photo), reduced},
        {"preview", EncodeJpeg(320, 200, JpegColor::Rgb, photo), preview},
        {"turned", OrientedPhoto(6, 120, 80, [](int x, int y, std::uint8_t* p) { p[0] = x, p[1] = y, p[2] = 9; }), {}},
        {"gray", EncodeJpeg(64, 48, JpegColor::Gray, [](int x, int y, std::uint8_t* p) { p[0] = x + y; }), {}},
        {"cmyk",
         EncodeJpeg(64, 48, JpegColor::Cmyk,
                    [](int x, int y, std::uint8_t* p) { p[0] = x, p[1] = y, p[2] = 3 * x, p[3] = 99; }),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both decodes share the JPEG and the request, so a difference can come from colour
        // management alone: none here, sRGB to sRGB in the next.
        const OwnedBitmap unmanaged = DecodeFor(c.jpeg, nullptr, c.request);
        const OwnedBitmap managed = DecodeFor(c.jpeg, Display(), c.request);
        ASSERT_NE(unmanaged.bitmap.pBits, nullptr);
        ASSERT_NE(managed.bitmap.pBits, nullptr);
        // SamePixels takes one width and height for both buffers, so the sizes must agree before
        // it runs.
        ASSERT_EQ(managed.bitmap.nWidth, unmanaged.bitmap.nWidth);
        ASSERT_EQ(managed.bitmap.nHeight, unmanaged.bitmap.nHeight);
        EXPECT_TRUE(SamePixels(managed.bitmap.pBits.get(), unmanaged.bitmap.pBits.get(), managed.bitmap.nWidth,
                               managed.bitmap.nHeight));
    }
}

// The camera's thumbnail means what its picture means.
TEST_F(ColourTest, APreviewFromTheExifThumbnailTakesThePicturesProfile)
{
    const std::string swapped = SystemProfile("colord/SwappedRedAndGreen.icc");
    ASSERT_FALSE(swapped.empty()) << "colord-data is not installed";
    // Both pictures are red, but the profile is in the large one alone. The thumbnail can turn
    // green only if it is converted by the profile of the picture around it.
    const std::string jpeg = WithExifThumbnail(Tagged(JpegColor::Rgb, SolidRgb(255, 0, 0), swapped, 1200, 900),
                                               EncodeJpeg(160, 120, JpegColor::Rgb, SolidRgb(255, 0, 0)), 1200, 900);
    DecodeRequest request;
    request.previewMode = request.exifThumbnail = true;
    request.maxWidth = 99;
    request.maxHeight = 66;
    const std::string path = m_dir.WriteFile("thumb.jpg", jpeg);
    std::FILE* file = OpenRegularStream(path.c_str());
    ASSERT_NE(file, nullptr);
    request.colour = Display();
    PictureDecoder decoder;
    const OwnedBitmap shown(decoder.Decode(file, request));
    // Closed before the next assertion, as a failed ASSERT returns from the test and would leave
    // the stream open.
    std::fclose(file);
    ASSERT_NE(shown.bitmap.pBits, nullptr);
    // From the thumbnail, not the picture: 160 x 120 reduced by 1.
    EXPECT_EQ(shown.bitmap.nWidth, 160u);
    EXPECT_TRUE(Near(BitmapPixel(shown.bitmap, 80, 60), 0, 255, 0, 8)) << std::hex << BitmapPixel(shown.bitmap, 80, 60);
}

// A profile that is broken, hostile or absurd leaves the picture's numbers as sRGB, is noted
// once, and reads nothing outside its bytes (the sanitizer build checks that).
TEST_F(ColourTest, HostileProfilesAreIgnored)
{
    const std::string good = SystemProfile("colord/AdobeRGB1998.icc");
    // The cases below cut the profile at 160 bytes and overwrite bytes up to 131, so a shorter one
    // could not carry them.
    ASSERT_GE(good.size(), 200u);
    // Writes the high byte first, as ICC profiles store numbers: 160 becomes 00 00 00 A0. The
    // string is passed by value, so good itself stays whole for the next case.
    auto put32 = [](std::string bytes, std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
        return bytes;
    };
    // The tag count follows the 128-byte header, and the entries of 12 bytes start at 132, each
    // with its offset 4 bytes in; the first offset is thus at 136. The bytes go through BYTE
    // because a negative char would spread its sign over the higher bits.
    auto tagsPastTheEnd = [&](std::string bytes) {
        const std::uint32_t tags = std::uint32_t(BYTE(bytes[128])) << 24 | BYTE(bytes[129]) << 16 |
                                   BYTE(bytes[130]) << 8 | BYTE(bytes[131]);
        for (std::uint32_t i = 0; i < tags; ++i)
            bytes = put32(bytes, 132 + 12 * i + 4, 0x7FFFFFF0);
        return bytes;
    };
    std::string huge = good;
    huge.resize(kColourProfileMaxSize + 1000, '\0');
    struct Case {
        const char* name;
        std::string icc;
    };
    // Where a case is about something else, the size field at byte 0 is made to match the real
    // length, so that a mismatch there is not what gives it away. In 160 bytes there is room for
    // two whole entries, up to 156, and a piece of a third. A size of 140 ends inside the first
    // entry, which needs 144.
    const Case cases[] = {
        {"cut short in its header", good.substr(0, 100)},
        {"cut short in its tags", put32(good.substr(0, 160), 0, 160)},
        {"a size smaller than its tags need", put32(good, 0, 140)},
        {"tags past its end", tagsPastTheEnd(good)},
        {"a million tags", put32(good, 128, 1000000)},
        {"larger than any display needs", put32(huge, 0, static_cast<std::uint32_t>(huge.size()))},
        {"no profile at all", std::string(3000, 'x')},
    };
    const std::string untagged = EncodeJpeg(96, 64, JpegColor::Rgb, SolidRgb(200, 30, 60), JpegOptions{95, false});
    const OwnedBitmap expected = DecodeFor(untagged, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string jpeg = Tagged(JpegColor::Rgb, SolidRgb(200, 30, 60), c.icc);
        // One capture spans both decodes. Each has its own decoder, so a single line means that
        // the note is remembered beyond one decoder. The capture ends before the assertions, since
        // one that failed in between would leave stderr redirected.
        testing::internal::CaptureStderr();
        const OwnedBitmap first = DecodeFor(jpeg, Display());
        const OwnedBitmap second = DecodeFor(jpeg, Display());
        const std::string noted = testing::internal::GetCapturedStderr();
        ASSERT_NE(first.bitmap.pBits, nullptr);
        ASSERT_NE(second.bitmap.pBits, nullptr);
        EXPECT_TRUE(SamePixels(first.bitmap.pBits.get(), expected.bitmap.pBits.get(), 96, 64));
        EXPECT_TRUE(SamePixels(second.bitmap.pBits.get(), expected.bitmap.pBits.get(), 96, 64));
        EXPECT_EQ(std::count(noted.begin(), noted.end(), '\n'), 1) << noted;
    }
}

// Pixels turned from one profile to another as the colour library computes them at full
// precision, within one step: whichever way the transform is made fast, it stays exact.
TEST_F(ColourTest, TransformsMatchTheLibrarysExactResult)
{
    struct Case {
        const char* picture;
        const char* display;  // "" for sRGB
    };
    const Case cases[] = {
        {"colord/AdobeRGB1998.icc", ""},
        {"colord/ProPhotoRGB.icc", ""},
        {"colord/WideGamutRGB.icc", "colord/AdobeRGB1998.icc"},
        {"colord/sRGB.icc", "colord/SwappedRedAndGreen.icc"},
        {"colord/Gamma5000K.icc", "colord/Bluish.icc"},
        {"colord/BestRGB.icc", "colord/Rec709.icc"},
    };
    // Every blue, green, red of a grid, with the darkest steps where the curves are steepest.
    std::vector<BYTE> grid;
    // 17 levels for each component make 17 x 17 x 17 = 4913 pixels, or 14739 bytes.
    const int levels[] = {0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 128, 144, 200, 233, 254, 255};
    for (int b : levels)
        for (int g : levels)
            for (int r : levels)
                grid.insert(grid.end(), {BYTE(b), BYTE(g), BYTE(r)});
    const UINT count = static_cast<UINT>(grid.size() / 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " on " + (*c.display ? c.display : "sRGB"));
        const std::string pictureIcc = SystemProfile(c.picture);
        const std::string displayIcc = *c.display ? SystemProfile(c.display) : "";
        ASSERT_FALSE(pictureIcc.empty()) << "colord-data is not installed";
        PictureProfile profile;
        profile.icc.assign(pictureIcc.begin(), pictureIcc.end());
        const auto display = Display(displayIcc);
        ASSERT_EQ(display->IsSrgb(), displayIcc.empty());
        std::vector<BYTE> shown(grid.size());
        const auto transform = FindColourTransform(profile, ColourLayout::Bgr, *display);
        ASSERT_NE(transform, nullptr);
        // The whole grid goes through as one row of count pixels, so there is no step to a next
        // row and 0 serves for both strides.
        ApplyColour(*transform, grid.data(), 0, shown.data(), 0, count, 1);
        // The exact result has the grid's own blue, green, red order, so the two can be compared
        // byte by byte.
        const std::vector<BYTE> exact = ExactTransform(pictureIcc, displayIcc, grid);
        int largest = 0;
        for (std::size_t i = 0; i < grid.size(); ++i)
            largest = std::max(largest, std::abs(int(shown[i]) - int(exact[i])));
        EXPECT_LE(largest, 1);
    }
}
