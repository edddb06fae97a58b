/*
 * Shows one popup at a time for whichever window's tracker has a resting pointer. Mouse moves pick
 * the tool and start a timer; when it fires, the tracker checks that the pointer is still there,
 * draws the text into an image and puts it on the screen. The same timer then polls, and ends the
 * popup when the pointer has left. The owner must pass its mouse moves and timer messages on for
 * this to work.
 */
#include "platform/afx/ToolTip.h"

#include "platform/gdi/Gdi.h"
#include "platform/window/Input.h"
#include "platform/window/Screen.h"
#include "platform/window/WndDC.h"

#include <algorithm>

namespace {
constexpr int kFontHeight = 14;
constexpr int kPaddingX = 4;
constexpr int kPaddingY = 2;
// How far below the pointer's hot spot the popup starts, clear of the arrow.
constexpr int kBelowPointer = 20;

// One popup shows at a time, whichever window it belongs to.
ToolTipTracker* g_shown = nullptr;
}

Surface RenderToolTip(const CString& text)
{
    const HFONT font = CreateSansFont(kFontHeight, FW_NORMAL, "Arial");
    // The image's size depends on the text, so a one pixel surface serves to measure it first.
    Surface scratch(1, 1);
    CDC measure(&scratch, CPoint(0, 0), CRect(0, 0, 1, 1));
    measure.SelectObject(font);
    const CSize extent = measure.GetTextExtent(text);

    const int width = extent.cx + 2 * kPaddingX;
    const int height = extent.cy + 2 * kPaddingY;
    Surface image(width, height);
    CDC dc(&image, CPoint(0, 0), CRect(0, 0, width, height));
    const COLORREF border = GetSysColor(COLOR_INFOTEXT);
    dc.FillSolidRect(0, 0, width, height, border);
    dc.FillSolidRect(1, 1, width - 2, height - 2, GetSysColor(COLOR_INFOBK));
    dc.SelectObject(font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
    dc.TextOut(kPaddingX, kPaddingY, text);
    DeleteObject(font);
    return image;
}

CRect PlaceToolTip(CPoint pointer, CSize size)
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // On an 800 x 600 screen, a 58 x 20 popup for pointer (790, 590) moves left to 742; 590 + 20 +
    // 20 is past the bottom, so it goes above, at 568.
    int x = std::max(0, std::min(static_cast<int>(pointer.x), screenWidth - size.cx));
    int y = pointer.y + kBelowPointer;
    if (y + size.cy > screenHeight)
        y = pointer.y - size.cy - 2;
    y = std::max(0, y);
    return CRect(x, y, x + size.cx, y + size.cy);
}

ToolTipTracker::ToolTipTracker(CWnd* owner, HitTest hitTest, TextOf textOf)
    : m_owner(owner), m_hitTest(std::move(hitTest)), m_textOf(std::move(textOf))
{}

ToolTipTracker::~ToolTipTracker() { Close(); }

void ToolTipTracker::OnMouseMove(CPoint point)
{
    const ToolTipTool tool = m_hitTest(point);
    // Moving within the same tool does not restart the delay, nor undo a dismissal.
    if (m_bTracking && tool.id != 0 && tool.id == m_tool.id)
        return;
    Close();
    m_bDismissed = false;
    m_tool = tool;
    m_bTracking = tool.id != 0;
    if (m_bTracking)
        m_owner->SetTimer(kToolTipTimer, kToolTipDelay, nullptr);
    else
        m_owner->KillTimer(kToolTipTimer);
}

bool ToolTipTracker::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kToolTipTimer)
        return false;
    if (!m_bTracking || !PointerOnTool()) {
        Reset();
        return true;
    }
    if (!m_popup && !m_bDismissed)
        Show();
    // From now on the timer only watches for the pointer leaving the tool.
    m_owner->SetTimer(kToolTipTimer, kToolTipPoll, nullptr);
    return true;
}

void ToolTipTracker::Dismiss()
{
    Close();
    if (m_bTracking)
        m_bDismissed = true;
}

void ToolTipTracker::Reset()
{
    Close();
    m_bTracking = false;
    m_bDismissed = false;
    m_tool = ToolTipTool();
    // Without a window there is no timer to stop.
    if (m_owner->GetSafeHwnd())
        m_owner->KillTimer(kToolTipTimer);
}

bool ToolTipTracker::PointerOnTool() const
{
    if (!m_owner->GetSafeHwnd() || !m_owner->IsWindowVisible())
        return false;
    POINT cursor;
    GetCursorPos(&cursor);
    if (CWnd::WindowFromPoint(cursor) != m_owner)
        return false;
    POINT local = cursor;
    m_owner->ScreenToClient(&local);
    if (!m_tool.rect.IsRectEmpty() && !m_tool.rect.PtInRect(local))
        return false;
    // The hit test runs again too, since the tools may have changed under a still pointer.
    return m_hitTest(CPoint(local.x, local.y)).id == m_tool.id;
}

void ToolTipTracker::Show()
{
    const CString text = m_textOf(m_tool);
    // Marking it dismissed keeps the timer from asking for the empty text at each poll.
    if (text.IsEmpty()) {
        m_bDismissed = true;
        return;
    }
    if (g_shown && g_shown != this)
        g_shown->Close();
    const Surface image = RenderToolTip(text);
    POINT cursor;
    GetCursorPos(&cursor);
    const CRect area = PlaceToolTip(CPoint(cursor.x, cursor.y), CSize(image.Width(), image.Height()));
    m_popup = std::make_unique<Overlay>(area, image);
    g_shown = this;
}

void ToolTipTracker::Close()
{
    // Only the tracker that holds g_shown clears it, and the destructor comes through here, so it
    // does not outlast its tracker.
    if (g_shown == this)
        g_shown = nullptr;
    m_popup.reset();
}
