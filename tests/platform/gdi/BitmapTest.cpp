/*
 * Checks bitmap resources, the XPM parser and the PNG writer pixel by pixel. Loaded bitmaps are
 * read through a memory context and compared with a computed pattern, parsed images with literal
 * lists, and a written file is decoded by libpng itself.
 */
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Xpm.h"

#include <gtest/gtest.h>

#include <png.h>

#include "tests/support/TempDir.h"

namespace {
// The sprocket rows: black, with holes in columns 5-10 and 21-26 that are white but for
// their gray corner pixels.
std::uint32_t Sprocket(int x, int y, int firstRow)
{
    for (int left : {5, 21}) {
        if (x < left || x > left + 5 || y < firstRow || y > firstRow + 7)
            continue;
        // Both ends are inclusive: with firstRow 4 a hole covers rows 4 to 11, and its corners lie
        // in those two rows.
        bool corner = (x == left || x == left + 5) && (y == firstRow || y == firstRow + 7);
        return corner ? 0x808080 : 0xFFFFFF;
    }
    return 0;
}

TEST(Bitmap, SprocketRowsArePixelExact)
{
    for (auto [id, firstRow] : {std::pair{138u, 4}, std::pair{139u, 2}}) {
        HBITMAP bitmap = LoadBitmapResource(id);
        ASSERT_NE(bitmap, nullptr);
        BITMAP bm{};
        ASSERT_EQ(GetObject(bitmap, sizeof(BITMAP), &bm), static_cast<int>(sizeof(BITMAP)));
        EXPECT_EQ(bm.bmWidth, 32);
        EXPECT_EQ(bm.bmHeight, 14);
        CDC memory;
        memory.CreateCompatibleDC(nullptr);
        memory.SelectObject(bitmap);
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(memory.GetPixel(x, y), ColorFromPixel(Sprocket(x, y, firstRow)))
                    << id << ": " << x << "," << y;
        EXPECT_TRUE(DeleteObject(bitmap));
        // The handle stops answering at once, although the bitmap is still selected into the
        // memory context.
        EXPECT_EQ(GetObject(bitmap, sizeof(BITMAP), &bm), 0);
    }
    EXPECT_EQ(LoadBitmapResource(1), nullptr);
}

TEST(Bitmap, XpmParserReadsColoursAndTransparency)
{
    const char* const good[] = {"3 2 3 1", ". c None", "r c #FF0000", "b c #0000ff", "r.b", "bbr"};
    XpmImage image;
    ASSERT_TRUE(ParseXpm(good, image));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    // Row by row, so x 2, y 1 is element 1 * 3 + 2 = 5. A transparent pixel is stored as 0, the
    // same as black, and only opaque tells them apart.
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0xFF0000, 0, 0x0000FF, 0x0000FF, 0x0000FF, 0xFF0000}));
    EXPECT_EQ(image.opaque, (std::vector<bool>{true, false, true, true, true, true}));

    const char* const twoChars[] = {"1 1 1 2", "aa c #000000", "aa"};
    const char* const badColour[] = {"1 1 1 1", "a c #00000G", "a"};
    const char* const unknownPixel[] = {"2 1 1 1", "a c #000000", "ab"};
    const char* const shortRow[] = {"2 1 1 1", "a c #000000", "a"};
    const char* const missingRow[] = {"1 2 1 1", "a c #000000", "a", nullptr};
    const char* const hugeSize[] = {"100000 1 1 1", "a c #000000", "a"};
    for (const char* const* bad : {twoChars, badColour, unknownPixel, shortRow, missingRow, hugeSize}) {
        EXPECT_FALSE(ParseXpm(bad, image)) << bad[0] << " / " << bad[1];
        // On the first pass image still holds the good 3 by 2 picture, so this also shows that a
        // failed parse clears it.
        EXPECT_EQ(image.width, 0);
    }
}

TEST(Bitmap, WritePngKeepsEveryPixel)
{
    TempDir dir;
    Surface surface(3, 2, 0xFFFFFF);
    surface.Row(0)[1] = 0x123456;
    surface.Row(1)[2] = 0xFF0000;
    const std::string path = dir / "shot.png";
    ASSERT_TRUE(WritePng(surface, path.c_str()));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    // Set between the two read calls: the first fills in the file's own format, and PNG_IMAGE_SIZE
    // depends on the one chosen here.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    ASSERT_EQ(image.width, 3u);
    ASSERT_EQ(image.height, 2u);
    // Three bytes a pixel without row padding: x 1, y 0 starts at byte 3, and x 2, y 1 at (3 + 2)
    // * 3 = 15.
    EXPECT_EQ(rgb[3], 0x12);
    EXPECT_EQ(rgb[4], 0x34);
    EXPECT_EQ(rgb[5], 0x56);
    EXPECT_EQ(rgb[15], 0xFF);
    EXPECT_EQ(rgb[16], 0x00);

    EXPECT_FALSE(WritePng(surface, (dir / "missing/shot.png").c_str()));
}
}
