// Shared set-up of the picture tests: a temporary folder, a screen of 1024 x 768, a surface
// to draw into and a picture object whose inner steps can be reached.
#pragma once

#include "picture/Picture.h"
#include "platform/files/Descriptor.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/Screen.h"
#include "tests/support/Colours.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

class TestPicture : public CPicture {
public:
    using CPicture::Decode;
    using CPicture::m_bActualSize;
    using CPicture::m_bPreviewMode;
    using CPicture::m_mapCache;
    using CPicture::m_nBufferLimit;
    using CPicture::m_pBits;
    using CPicture::m_rcArea;

    bool IsCached(const std::string& path) const { return CPicture::IsCached(path.c_str()); }
};

constexpr std::uint32_t Grey = 0x808080;

struct Box {
    int left, top, right, bottom;
    friend bool operator==(const Box&, const Box&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << ")";
}

inline bool Near(std::uint32_t pixel, int red, int green, int blue, int tolerance = 6)
{
    return Near(ColorFromPixel(pixel), RGB(red, green, blue), tolerance);
}

// The pixels of two bitmaps of one size, without the fill bytes, which have no defined value.
inline bool SamePixels(const BYTE* a, const BYTE* b, UINT width, UINT height)
{
    const std::size_t stride = (3 * std::size_t{width} + 3) / 4 * 4;
    for (UINT y = 0; y < height; ++y)
        if (std::memcmp(a + y * stride, b + y * stride, 3 * std::size_t{width}) != 0)
            return false;
    return true;
}

// Pixel (x, y) of a bitmap, counted from its top left corner, as 0xRRGGBB.
inline std::uint32_t BitmapPixel(const DecodedBitmap& bitmap, UINT x, UINT y)
{
    const BYTE* p = bitmap.pBits.get() + (bitmap.nHeight - 1 - y) * ((3 * std::size_t{bitmap.nWidth} + 3) / 4 * 4) +
                    3 * x;
    return std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

// A 99 x 66 preview of the file, decoded as the strip's decoding threads decode it.
inline DecodedBitmap DecodePreview(const std::string& path, bool fromExif, bool autoRotate = true)
{
    TestPicture preview;
    preview.SetPreviewMode(true);
    preview.SetPreviewsFromExif(fromExif);
    preview.SetAutoRotate(autoRotate);
    preview.SetMaxSize(99, 66);
    std::FILE* file = OpenRegularStream(path.c_str());
    if (!file)
        return DecodedBitmap();
    PictureDecoder decoder;
    DecodedBitmap bitmap = decoder.Decode(file, preview.Request(1024, 768));
    std::fclose(file);
    return bitmap;
}

class PictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResizeScreen(1024, 768);
        m_surface.Resize(1100, 800, Grey);
    }

    // A picture of one colour.
    std::string Solid(const std::string& name, int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        return WriteJpeg(m_dir / name, width, height, JpegColor::Rgb, SolidRgb(r, g, b));
    }

    // Readies the picture as the picture view does, drawing into the whole surface.
    void Ready(CPicture& picture, int areaWidth = 800, int areaHeight = 600)
    {
        picture.SetDC(&m_dc);
        picture.SetArea(0, 0, areaWidth, areaHeight);
        picture.SetPosition(0, 0);
    }

    // Bounding box of the pixels near the given colour; (0, 0, 0, 0) when there are none.
    Box Find(int red, int green, int blue) const
    {
        return BoxOf([&](std::uint32_t p) { return Near(p, red, green, blue); });
    }
    // Bounding box of everything drawn over the grey surface.
    Box Changed() const
    {
        return BoxOf([](std::uint32_t p) { return p != Grey; });
    }

    template <class Test>
    Box BoxOf(Test test) const
    {
        Box box{m_surface.Width(), m_surface.Height(), 0, 0};
        for (int y = 0; y < m_surface.Height(); ++y)
            for (int x = 0; x < m_surface.Width(); ++x)
                if (test(m_surface.Pixel(x, y))) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box.right == 0 ? Box{0, 0, 0, 0} : box;
    }

    TempDir m_dir;
    Surface m_surface;
    CDC m_dc{&m_surface, CPoint(0, 0), CRect(0, 0, 1100, 800)};
};
