/*
 * Checks the stand-alone decoder in three ways: against the picture object's own loading, against
 * a plain libjpeg decode pixel by pixel, and against requests that alone must fix the result. For
 * the pixel check, a bitmap position is scaled back to the upright picture, mapped through the
 * EXIF orientation to a stored pixel and compared there. The last test covers the comparison of
 * settings that decides whether a finished decode fits another request.
 */
#include "tests/picture/PictureTesting.h"
#include "tests/support/ExifWriter.h"

#include <jpeglib.h>

#include <atomic>
#include <type_traits>
#include <vector>

namespace {
// Keeps a decode result, and so its pixels, until the end of the scope. DecodedBitmap cannot be
// copied, so it is filled straight from the decoder's return value.
struct OwnedBitmap {
    DecodedBitmap bitmap;
};

// The stored pixels as plain libjpeg gives them, red, green, blue from the top left.
std::vector<BYTE> PlainDecode(const std::string& bytes, bool fast, UINT& width, UINT& height)
{
    // The standard error handler ends the process on a fatal error, so this helper is only for
    // bytes known to be a valid JPEG.
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    // The library reads from this memory without copying it, so the bytes must stay alive until
    // the decode is finished.
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    // Must come after jpeg_read_header, which sets the defaults, and before the decode starts.
    // Gray files also come out as three equal bytes a pixel, so the caller needs no case for them;
    // libjpeg has no such conversion from CMYK.
    cinfo.out_color_space = JCS_RGB;
    // The quicker, less exact settings expected of preview mode. The pixels are compared for
    // equality, so these have to match the decoder's own choice.
    if (fast) {
        cinfo.dct_method = JDCT_IFAST;
        cinfo.do_fancy_upsampling = FALSE;
        cinfo.do_block_smoothing = FALSE;
    }
    // The output size is final only after this call, so it is read from here on.
    jpeg_start_decompress(&cinfo);
    width = cinfo.output_width;
    height = cinfo.output_height;
    std::vector<BYTE> pixels(std::size_t{width} * height * 3);
    while (cinfo.output_scanline < height) {
        // The library advances output_scanline with each row it delivers, so the target is worked
        // out anew each time. Rows are packed without padding.
        JSAMPROW row = pixels.data() + std::size_t{cinfo.output_scanline} * width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return pixels;
}

// The stored pixel that pixel (x, y) of the upright picture shows, by the EXIF orientation.
void StoredPixelOf(int orientation, UINT x, UINT y, UINT storedWidth, UINT storedHeight, UINT& sx, UINT& sy)
{
    // Both stored sides must be at least 1, or these unsigned values wrap round. For orientations
    // 5 to 8, x runs along the stored height and y along the stored width.
    const UINT right = storedWidth - 1;
    const UINT bottom = storedHeight - 1;
    switch (orientation) {
    case 2:
        sx = right - x, sy = y;
        break;
    case 3:
        sx = right - x, sy = bottom - y;
        break;
    case 4:
        sx = x, sy = bottom - y;
        break;
    case 5:
        sx = y, sy = x;
        break;
    // For a file stored 600 x 400, the upright picture is 400 x 600: its top left pixel is stored
    // at (0, 399), its top right one at (0, 0).
    case 6:
        sx = y, sy = bottom - x;
        break;
    case 7:
        sx = right - y, sy = bottom - x;
        break;
    case 8:
        sx = right - y, sy = x;
        break;
    // Orientation 1 is the picture as stored.
    default:
        sx = x, sy = y;
        break;
    }
}
}

using PictureDecoderTest = PictureTest;

// The decode from an open file, from bytes in memory and the picture object's own loading
// give the same bitmap, for every kind of file the picture object reads.
TEST_F(PictureDecoderTest, FileBytesAndThePictureObjectGiveTheSameBitmap)
{
    struct Case {
        const char* name;
        JpegColor color;
        bool progressive;
        bool preview;
        int orientation;  // 0: no EXIF segment
    };
    const Case cases[] = {
        {"rgb", JpegColor::Rgb, false, false, 0},
        {"gray", JpegColor::Gray, false, false, 0},
        {"cmyk", JpegColor::Cmyk, false, false, 0},
        {"progressive preview", JpegColor::Rgb, true, true, 0},
        {"turned right", JpegColor::Rgb, false, false, 6},
        {"turned and mirrored preview", JpegColor::Rgb, false, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int components = c.color == JpegColor::Gray ? 1 : 4;
        // Used for gray and CMYK only. The channels get different slopes, so swapped ones would
        // show; the cast wraps at 256: (100, 10) gives 130, 220, 54 and 144.
        const JpegPixel pixel = [components](int x, int y, std::uint8_t* out) {
            for (int i = 0; i < components; ++i)
                out[i] = static_cast<std::uint8_t>(x * (i + 1) + y * (3 - i));
        };
        std::string bytes = c.color == JpegColor::Rgb
                                ? EncodeJpeg(2500, 1700, c.color, PhotoLike(2500, 1700), {90, c.progressive})
                                : EncodeJpeg(2500, 1700, c.color, pixel, {90, c.progressive});
        if (c.orientation != 0)
            bytes = WithApp1(bytes, OrientationSegment(c.orientation));
        const std::string path = m_dir.WriteFile("p.jpg", bytes);

        TestPicture picture;
        picture.SetPreviewMode(c.preview);
        c.preview ? picture.SetMaxSize(99, 66) : picture.SetMaxSize(1024, 768);
        picture.SetArea(0, 0, 800, 600);
        picture.Show(path.c_str());
        ASSERT_NE(picture.GetBits(), nullptr);

        PictureDecoder decoder;
        // Taken after the settings are made, so that the request carries them. The screen size has
        // to be the one the picture object's own decode sees.
        const DecodeRequest request = picture.Request(1024, 768);
        std::FILE* file = OpenRegularStream(path.c_str());
        ASSERT_NE(file, nullptr);
        OwnedBitmap fromFile{decoder.Decode(file, request)};
        std::fclose(file);
        // The same decoder is used again, so anything left over from the first decode would show
        // as a difference.
        OwnedBitmap fromBytes{decoder.Decode(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), request)};

        for (const DecodedBitmap* bitmap : {&fromFile.bitmap, &fromBytes.bitmap}) {
            ASSERT_NE(bitmap->pBits, nullptr);
            EXPECT_EQ(bitmap->nWidth, picture.m_nWidth);
            EXPECT_EQ(bitmap->nHeight, picture.m_nHeight);
            EXPECT_TRUE(SamePixels(bitmap->pBits.get(), picture.GetBits(), bitmap->nWidth, bitmap->nHeight));
        }
    }
}

// Each bitmap pixel is the decoded pixel that the orientation and the screen's reduction pick,
// exactly, whether rows are decoded straight into the bitmap, reduced as they come or turned
// from the whole picture.
TEST_F(PictureDecoderTest, EveryBitmapPixelIsTheDecodedPixelItShows)
{
    struct Case {
        const char* name;
        JpegColor color;
        int width, height;
        bool preview;
    };
    // The reduction needs both sides to exceed the screen. The 1300 x 900 pictures are therefore
    // reduced as stored, but turned to 900 x 1300 they keep their size, as 900 is within 1024.
    const Case cases[] = {
        {"own size", JpegColor::Rgb, 600, 400, false},
        {"reduced for the screen", JpegColor::Rgb, 1300, 900, false},
        {"reduced in preview mode", JpegColor::Rgb, 1300, 900, true},
        {"gray, reduced", JpegColor::Gray, 1300, 900, false},
    };
    const int screenWidth = 1024;
    const int screenHeight = 768;
    for (const Case& c : cases)
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(testing::Message() << c.name << ", orientation " << orientation);
            const JpegPixel gray = [](int x, int y, std::uint8_t* out) { out[0] = static_cast<std::uint8_t>(x ^ y); };
            const std::string jpeg = c.color == JpegColor::Gray
                                         ? EncodeJpeg(c.width, c.height, c.color, gray)
                                         : EncodeJpeg(c.width, c.height, c.color, PhotoLike(c.width, c.height));
            const std::string bytes = WithApp1(jpeg, OrientationSegment(orientation));
            // No maximum size is set here: the reference is decoded at full size, and only the
            // screen's reduction is allowed for below.
            DecodeRequest request;
            request.previewMode = c.preview;
            request.screenWidth = screenWidth;
            request.screenHeight = screenHeight;
            PictureDecoder decoder;
            OwnedBitmap owned{decoder.Decode(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), request)};
            const DecodedBitmap& bitmap = owned.bitmap;
            ASSERT_NE(bitmap.pBits, nullptr);

            UINT storedWidth = 0, storedHeight = 0;
            const std::vector<BYTE> stored = PlainDecode(bytes, c.preview, storedWidth, storedHeight);
            const bool turned = orientation >= 5;
            // The upright size, with the sides swapped for the orientations that turn by a
            // quarter.
            const std::uint64_t w = turned ? storedHeight : storedWidth;
            const std::uint64_t h = turned ? storedWidth : storedHeight;
            std::uint64_t b = 1, n = 1;  // the reduction b / n
            if (w > screenWidth && h > screenHeight) {
                // Compares the proportions by cross-multiplying, without division. For 1300 x 900,
                // 921600 < 998400, so the width decides: b / n is 1024 / 1300 and the bitmap is
                // 1024 x 708, rounded down.
                const bool wide = h * screenWidth < w * screenHeight;
                b = wide ? screenWidth : screenHeight;
                n = wide ? w : h;
            }
            // Asserted, not just expected: the loops below index the stored pixels by the bitmap's
            // size, and a larger bitmap would reach past them.
            ASSERT_EQ(bitmap.nWidth, w * b / n);
            ASSERT_EQ(bitmap.nHeight, h * b / n);
            // Mismatches are counted, so a bad picture gives one failure instead of one for each
            // of up to 1170000 pixels.
            std::size_t wrong = 0;
            for (UINT y = 0; y < bitmap.nHeight; ++y)
                for (UINT x = 0; x < bitmap.nWidth; ++x) {
                    UINT sx, sy;
                    // Scaling back rounds down and stays inside the picture: with 1024 / 1300,
                    // column 1023 shows column 1298 of 1300.
                    StoredPixelOf(orientation, static_cast<UINT>(x * n / b), static_cast<UINT>(y * n / b), storedWidth,
                                  storedHeight, sx, sy);
                    const BYTE* expected = stored.data() + (std::size_t{sy} * storedWidth + sx) * 3;
                    const std::uint32_t pixel = BitmapPixel(bitmap, x, y);
                    wrong += pixel != (std::uint32_t{expected[0]} << 16 | expected[1] << 8 | expected[2]);
                }
            EXPECT_EQ(wrong, 0u);
        }
}

// The request alone decides: the window system's screen, its wait cursor and the picture
// object play no part, and bytes that are no picture give no bitmap.
TEST_F(PictureDecoderTest, TheRequestAloneDecides)
{
    const std::string bytes = EncodeJpeg(2000, 1000, JpegColor::Rgb, SolidRgb(0, 0, 255));
    PictureDecoder decoder;
    DecodeRequest request;
    request.screenWidth = 640;
    request.screenHeight = 480;
    OwnedBitmap bitmap{decoder.Decode(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), request)};
    // 2000 x 1000 is scaled by 640 / 2000. Had the system's 1024 x 768 screen been used, the
    // bitmap would be 1024 x 512.
    EXPECT_EQ(bitmap.bitmap.nWidth, 640u);
    EXPECT_EQ(bitmap.bitmap.nHeight, 320u);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(WaitCursorDepth(), 0);

    const std::string broken = "no picture at all";
    // Size 0 comes with a pointer that is not null, so the size alone has to mark the input as
    // empty.
    for (std::size_t size : {broken.size(), std::size_t{0}}) {
        OwnedBitmap none{decoder.Decode(reinterpret_cast<const BYTE*>(broken.data()), size, request)};
        EXPECT_EQ(none.bitmap.pBits, nullptr);
        EXPECT_EQ(none.bitmap.nWidth, 0u);
    }
}

// The bitmap has one owner: a copy would free the pixels twice.
static_assert(!std::is_copy_constructible_v<DecodedBitmap> && !std::is_copy_assignable_v<DecodedBitmap>);
// A move that cannot throw lets the pixels change hands without a failure halfway.
static_assert(std::is_nothrow_move_constructible_v<DecodedBitmap>);

// Every setting that changes the bitmap tells two requests apart, and a request's stop flag
// does not: a read-ahead made for other settings is not shown, one made for these is.
TEST(DecodeSettingsTest, EverySettingButTheStopFlagCounts)
{
    const auto display = DisplayColour::Make({});
    struct Case {
        const char* name;
        // A plain function pointer cannot carry captures, so the display is passed in as an
        // argument.
        void (*change)(DecodeRequest&, const std::shared_ptr<const DisplayColour>&);
    };
    // Each change must differ from the default of its field, or the requests would compare equal.
    // A new setting is covered only once it has a row here.
    const Case cases[] = {
        {"max width", [](DecodeRequest& r, const auto&) { r.maxWidth = 99; }},
        {"max height", [](DecodeRequest& r, const auto&) { r.maxHeight = 66; }},
        {"screen width", [](DecodeRequest& r, const auto&) { r.screenWidth = 1920; }},
        {"screen height", [](DecodeRequest& r, const auto&) { r.screenHeight = 1080; }},
        {"preview mode", [](DecodeRequest& r, const auto&) { r.previewMode = true; }},
        {"EXIF thumbnail", [](DecodeRequest& r, const auto&) { r.exifThumbnail = true; }},
        {"panorama ratio", [](DecodeRequest& r, const auto&) { r.panoramaRatio = 3; }},
        {"turning", [](DecodeRequest& r, const auto&) { r.autoRotate = false; }},
        {"buffer limit", [](DecodeRequest& r, const auto&) { r.bufferLimit = 1 << 20; }},
        {"display", [](DecodeRequest& r, const auto& d) { r.colour = d; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh request each time, so that exactly one setting differs from the default.
        DecodeRequest changed;
        c.change(changed, display);
        EXPECT_FALSE(changed.Settings() == DecodeRequest().Settings());
    }
    const std::atomic<bool> stop{false};
    DecodeRequest stoppable;
    // Only the pointer differs from a default request; the flag it points to must outlive the
    // request.
    stoppable.abandoned = &stop;
    EXPECT_TRUE(stoppable.Settings() == DecodeRequest().Settings());
}
