#include "tests/platform/window/Recorder.h"

#include "platform/window/Overlay.h"
#include "platform/window/Screen.h"
#include "platform/window/WndDC.h"

namespace {
using OverlayTest = WindowTest;

// A pixel of its own for every point of the screen.
std::uint32_t PatternAt(int x, int y) { return static_cast<std::uint32_t>(x * 1024 + y); }

// A band scrolled under a popup (the strip stepping, the tree moving) moves what the windows
// drew, never the popup's pixels: while it is up the popup alone covers its area, and once it
// closes the band holds the scrolled drawing.
TEST_F(OverlayTest, ScrollingUnderAPopupMovesOnlyWhatWindowsDrew)
{
    RecordingWnd wnd(m_log, "w");
    ASSERT_TRUE(wnd.CreateTop(CRect(0, 0, 1024, 768)));
    PumpUntilIdle();
    const CRect band(0, 80, 1024, 160);
    const CRect popupArea(100, 100, 200, 140);
    constexpr std::uint32_t kPopup = 0xFF00FF;
    const struct {
        int dx;
        int dy;
    } cases[] = {{-50, 0}, {50, 0}, {0, -30}, {0, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        CClientDC dc(&wnd);
        for (int y = band.top; y < band.bottom; ++y)
            for (int x = band.left; x < band.right; ++x)
                dc.SetPixel(x, y, ColorFromPixel(PatternAt(x, y)));
        PumpUntilIdle();
        // The band after the scroll: moved pixels where they land, the rest as it was.
        const auto scrolled = [&](int x, int y) {
            const CPoint from(x - c.dx, y - c.dy);
            return band.PtInRect(from) ? PatternAt(from.x, from.y) : PatternAt(x, y);
        };
        {
            Overlay popup(popupArea, Surface(popupArea.Width(), popupArea.Height(), kPopup));
            PumpUntilIdle();
            dc.ScrollDC(c.dx, c.dy, &band, &band, nullptr, nullptr);
            PumpUntilIdle();
            for (int y = band.top; y < band.bottom; ++y)
                for (int x = band.left; x < band.right; ++x)
                    ASSERT_EQ(Screen().Framebuffer().Pixel(x, y),
                              popupArea.PtInRect(CPoint(x, y)) ? kPopup : scrolled(x, y))
                        << "while up, at " << x << ", " << y;
        }
        PumpUntilIdle();
        for (int y = band.top; y < band.bottom; ++y)
            for (int x = band.left; x < band.right; ++x)
                ASSERT_EQ(Screen().Framebuffer().Pixel(x, y), scrolled(x, y)) << "closed, at " << x << ", " << y;
    }
}
}
