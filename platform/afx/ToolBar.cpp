/*
 * Runs a toolbar in its own window: it loads buttons and pictures, draws them, follows the mouse
 * and posts a button's command to the parent. The row of buttons, the hot index and the pressed
 * index are the shared state; the mouse handlers change the indexes and DrawButton works out the
 * look from them. Button positions are not stored but computed from the row, so hit testing,
 * tooltips and drawing agree. A change to the row must reset both indexes, or they could point at
 * a different button. OnTimer serves both the tooltip tracker and the hover check.
 */
#include "platform/afx/ToolBar.h"

#include "platform/afx/FrameWnd.h"
#include "platform/afx/ToolTip.h"
#include "platform/core/Resources.h"
#include "platform/gdi/Xpm.h"
#include "platform/window/Input.h"
#include "platform/window/WndDC.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kButtonWidth = 23;
constexpr int kButtonHeight = 22;
constexpr int kSeparatorWidth = 8;
constexpr int kMarginLeft = 4;
constexpr int kMarginTop = 4;
// The top byte tells a painted pixel from a see-through one, so black stays drawable: 0xFF000000
// is black, 0 is nothing.
constexpr std::uint32_t kOpaque = 0xFF000000u;
// Watches for the pointer leaving a raised button: no message says so.
constexpr UINT_PTR kHoverTimer = 0xAF7D;

// Remembers whether the update handler set the check state: one that did not leaves it.
class ButtonCmdUI : public CCmdUI {
public:
    void SetCheck(int nCheck) override
    {
        CCmdUI::SetCheck(nCheck);
        m_bCheckSet = true;
    }
    bool m_bCheckSet = false;
};

bool IsSeparator(const TBBUTTON& button) { return (button.fsStyle & TBSTYLE_SEP) != 0 || button.idCommand == 0; }

Surface ImageFromXpm(const XpmImage& xpm)
{
    Surface image(xpm.width, xpm.height);
    for (int y = 0; y < xpm.height; ++y)
        for (int x = 0; x < xpm.width; ++x) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(xpm.width) + static_cast<size_t>(x);
            image.Row(y)[x] = xpm.opaque[at] ? (xpm.pixels[at] | kOpaque) : 0;
        }
    return image;
}

// Weighs red, green and blue 3 : 6 : 1, giving 0 to 255. Pure red gives 765 / 10 = 76 and white
// 255; the greyed drawing takes values under 160 as dark, so even pure green at 153 counts.
int Brightness(std::uint32_t pixel)
{
    return static_cast<int>(((pixel >> 16) & 0xFF) * 3 + ((pixel >> 8) & 0xFF) * 6 + (pixel & 0xFF)) / 10;
}

void DrawEdge(CDC* dc, const CRect& r, COLORREF topLeft, COLORREF bottomRight)
{
    dc->FillSolidRect(r.left, r.top, r.Width(), 1, topLeft);
    dc->FillSolidRect(r.left, r.top, 1, r.Height(), topLeft);
    dc->FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, bottomRight);
    dc->FillSolidRect(r.right - 1, r.top, 1, r.Height(), bottomRight);
}

void DrawImage(CDC* dc, const Surface& image, CPoint at, bool enabled)
{
    if (enabled) {
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                if (const std::uint32_t p = image.Pixel(x, y); p & kOpaque)
                    dc->SetPixel(at.x + x, at.y + y, ColorFromPixel(p & ~kOpaque));
        return;
    }
    // Greyed: the dark parts of the image embossed, light below right, shadow on top.
    for (int pass = 0; pass < 2; ++pass) {
        // The light pass must run first: where a dark pixel's lower right neighbour is dark too,
        // the shadow pass then covers the highlight.
        const COLORREF color = pass == 0 ? GetSysColor(COLOR_3DHILIGHT) : GetSysColor(COLOR_3DSHADOW);
        const int offset = pass == 0 ? 1 : 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                if (const std::uint32_t p = image.Pixel(x, y); (p & kOpaque) && Brightness(p & ~kOpaque) < 160)
                    dc->SetPixel(at.x + x + offset, at.y + y + offset, color);
    }
}

// Takes what follows the first line break: "Save the file", a line break and "Save" give "Save".
// With no string or no line break the result is empty, and the tracker shows no popup.
CString ToolTipText(UINT command)
{
    const char* text = FindStringResource(command);
    if (!text)
        return CString();
    const char* lineBreak = std::strchr(text, '\n');
    return CString(lineBreak ? lineBreak + 1 : "");
}
}

CSize CControlBar::CalcFixedLayout(BOOL, BOOL)
{
    CRect r;
    GetWindowRect(r);
    return r.Size();
}

// The tracker gets two callbacks: one turns a point into a button's command and rectangle, the
// other turns the command into text. Between buttons the tool keeps id 0, which the tracker reads
// as no tool. The first callback holds this, so it must not outlive the bar; the tracker is the
// bar's own member.
CToolBar::CToolBar()
    : m_pToolTip(std::make_unique<ToolTipTracker>(
          this,
          [this](CPoint point) {
              ToolTipTool tool;
              const int index = ButtonFromPoint(point);
              if (index >= 0) {
                  tool.id = static_cast<UINT_PTR>(m_buttons[static_cast<size_t>(index)].idCommand);
                  tool.rect = GetItemRect(index);
              }
              return tool;
          },
          [](const ToolTipTool& tool) { return ToolTipText(static_cast<UINT>(tool.id)); }))
{}

CToolBar::~CToolBar() = default;

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect, UINT nID)
{
    if (!pParentWnd)
        return FALSE;
    m_dwBarStyle = dwStyle & CBRS_ALL;
    CRect parentClient;
    pParentWnd->GetClientRect(parentClient);
    // The bar bits must be masked off before dwCtrlStyle is added: CBRS_BORDER_BOTTOM and
    // TBSTYLE_FLAT are both 0x0800, so a bottom border would otherwise turn the buttons flat.
    const DWORD windowStyle = (dwStyle & ~CBRS_ALL) | dwCtrlStyle | WS_CHILD;
    const CRect rect(0, 0, parentClient.Width(), kToolBarHeight);
    if (!CWnd::CreateEx(0, nullptr, nullptr, windowStyle, rect, pParentWnd, nID))
        return FALSE;
    if (auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd))
        frame->RecalcLayout();
    return TRUE;
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // Passing no control style leaves TBSTYLE_FLAT out, so buttons of a bar made this way show a
    // raised edge whenever they are not sunken.
    return CreateEx(pParentWnd, 0, dwStyle, CRect(0, 0, 0, 0), nID);
}

BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    // Everything is built in locals first, so an unknown resource or a picture that fails to parse
    // leaves the present buttons alone.
    const ToolbarResource* resource = FindToolbarResource(nIDResource);
    if (!resource)
        return FALSE;
    std::vector<Surface> images;
    for (int i = 0; i < resource->imageCount; ++i) {
        XpmImage xpm;
        if (!ParseXpm(resource->images[i], xpm))
            return FALSE;
        images.push_back(ImageFromXpm(xpm));
    }
    std::vector<TBBUTTON> buttons;
    int image = 0;
    for (int i = 0; i < resource->commandCount; ++i) {
        // Pictures are numbered by buttons alone: commands 100, 0, 101 give picture 0, a separator
        // and picture 1.
        const UINT command = resource->commands[i];
        if (command == 0)
            buttons.push_back(TBBUTTON{0, 0, 0, TBSTYLE_SEP, 0, 0});
        else
            buttons.push_back(TBBUTTON{image++, static_cast<int>(command), TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0});
    }
    m_images = std::move(images);
    m_buttons = std::move(buttons);
    m_nHot = -1;
    m_nPressed = -1;
    RedrawAll();
    return TRUE;
}

// Adds up the widths to the left. For button, separator, button, index 2 starts at 4 + 23 + 8 = 35
// and spans 35 to 58 across, 4 to 26 down. An index past the end gives the slot after the last
// entry.
CRect CToolBar::GetItemRect(int index) const
{
    int x = kMarginLeft;
    for (int i = 0; i < index && i < GetCount(); ++i)
        x += IsSeparator(m_buttons[static_cast<size_t>(i)]) ? kSeparatorWidth : kButtonWidth;
    const bool separator = index >= 0 && index < GetCount() && IsSeparator(m_buttons[static_cast<size_t>(index)]);
    return CRect(x, kMarginTop, x + (separator ? kSeparatorWidth : kButtonWidth), kMarginTop + kButtonHeight);
}

int CToolBar::ButtonFromPoint(CPoint point) const
{
    // PtInRect leaves out the right and bottom edges, so at x = 27 two neighbouring buttons at the
    // start of the row do not both match: the second one has it.
    for (int i = 0; i < GetCount(); ++i)
        if (!IsSeparator(m_buttons[static_cast<size_t>(i)]) && GetItemRect(i).PtInRect(point))
            return i;
    return -1;
}

// Asks the target about each command through CN_UPDATE_COMMAND_UI and folds the answer into the
// button's state. Handlers must not add or delete buttons meanwhile, since a reference into the
// row is held across the call.
void CToolBar::UpdateButtons(CCmdTarget* pTarget)
{
    if (!pTarget)
        return;
    for (int i = 0; i < GetCount(); ++i) {
        TBBUTTON& button = m_buttons[static_cast<size_t>(i)];
        if (IsSeparator(button))
            continue;
        ButtonCmdUI state;
        state.m_nID = static_cast<UINT>(button.idCommand);
        state.m_nIndex = static_cast<UINT>(i);
        pTarget->OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
        BYTE look = button.fsState;
        look = state.m_bEnabled ? (look | TBSTATE_ENABLED) : (look & ~TBSTATE_ENABLED);
        if (state.m_bCheckSet)
            look = state.m_nCheck ? (look | TBSTATE_CHECKED) : (look & ~TBSTATE_CHECKED);
        if (look == button.fsState)
            continue;
        button.fsState = look;
        RedrawButton(i);
    }
}

CSize CToolBar::CalcFixedLayout(BOOL, BOOL)
{
    CRect r;
    GetWindowRect(r);
    return CSize(r.Width(), kToolBarHeight);
}

void CToolBar::DrawButton(CDC* pDC, int index)
{
    const TBBUTTON& button = m_buttons[static_cast<size_t>(index)];
    const CRect r = GetItemRect(index);
    const COLORREF face = GetSysColor(COLOR_3DFACE);
    const COLORREF light = GetSysColor(COLOR_3DHILIGHT);
    const COLORREF shadow = GetSysColor(COLOR_3DSHADOW);
    pDC->FillSolidRect(&r, face);
    const bool flat = (GetStyle() & TBSTYLE_FLAT) != 0;
    if (IsSeparator(button)) {
        if (flat) {
            const int x = r.left + kSeparatorWidth / 2 - 1;
            pDC->FillSolidRect(x, r.top, 1, r.Height(), shadow);
            pDC->FillSolidRect(x + 1, r.top, 1, r.Height(), light);
        }
        return;
    }
    const bool enabled = (button.fsState & TBSTATE_ENABLED) != 0;
    const bool checked = (button.fsState & TBSTATE_CHECKED) != 0;
    // Pressed needs hot as well, so the button pops up while the held pointer is dragged off it
    // and sinks again on return.
    const bool pressed = enabled && m_nPressed == index && m_nHot == index;
    const bool sunken = checked || pressed;
    const bool raised = !sunken && (!flat || (enabled && m_nHot == index));
    if (checked && !pressed)
        pDC->FillSolidRect(r.left + 1, r.top + 1, r.Width() - 2, r.Height() - 2, GetSysColor(COLOR_3DLIGHT));
    if (sunken)
        DrawEdge(pDC, r, shadow, light);
    else if (raised)
        DrawEdge(pDC, r, light, shadow);
    const int image = button.iBitmap;
    // An inserted button may name a picture the bar does not have; it is then drawn without one.
    if (image < 0 || image >= static_cast<int>(m_images.size()))
        return;
    const Surface& picture = m_images[static_cast<size_t>(image)];
    const int shift = sunken ? 1 : 0;
    // Centres the picture: 16 x 15 in 23 x 22 gives an offset of (3, 3), and (4, 4) when sunken.
    const CPoint at(r.left + (kButtonWidth - picture.Width()) / 2 + shift,
                    r.top + (kButtonHeight - picture.Height()) / 2 + shift);
    DrawImage(pDC, picture, at, enabled);
}

void CToolBar::RedrawButton(int index)
{
    if (index < 0 || index >= GetCount() || !GetSafeHwnd() || !IsWindowVisible())
        return;
    CDC* dc = GetDC();
    DrawButton(dc, index);
    ReleaseDC(dc);
}

void CToolBar::RedrawAll()
{
    if (!GetSafeHwnd() || !IsWindowVisible())
        return;
    CClientDC dc(this);
    CRect client;
    GetClientRect(client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_3DFACE));
    if (m_dwBarStyle & CBRS_BORDER_BOTTOM) {
        dc.FillSolidRect(0, client.bottom - 2, client.Width(), 1, GetSysColor(COLOR_3DSHADOW));
        dc.FillSolidRect(0, client.bottom - 1, client.Width(), 1, GetSysColor(COLOR_3DHILIGHT));
    }
    for (int i = 0; i < GetCount(); ++i)
        DrawButton(&dc, i);
}

void CToolBar::SetHot(int index)
{
    if (index == m_nHot)
        return;
    const int old = m_nHot;
    m_nHot = index;
    RedrawButton(old);
    RedrawButton(index);
    if (index >= 0)
        SetTimer(kHoverTimer, kToolTipPoll, nullptr);
}

LRESULT CToolBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TB_BUTTONCOUNT:
        return GetCount();
    case TB_DELETEBUTTON: {
        if (wParam >= m_buttons.size())
            return FALSE;
        m_buttons.erase(m_buttons.begin() + static_cast<std::ptrdiff_t>(wParam));
        // Deleting shifts the later buttons down, so remembered indexes and the tracked tool no
        // longer fit.
        m_nHot = -1;
        m_nPressed = -1;
        m_pToolTip->Reset();
        RedrawAll();
        return TRUE;
    }
    case TB_INSERTBUTTON: {
        const auto* button = reinterpret_cast<const TBBUTTON*>(lParam);
        if (!button)
            return FALSE;
        // A position past the end (or -1) adds the button at the end.
        const size_t at = std::min(static_cast<size_t>(wParam), m_buttons.size());
        m_buttons.insert(m_buttons.begin() + static_cast<std::ptrdiff_t>(at), *button);
        m_nHot = -1;
        m_nPressed = -1;
        m_pToolTip->Reset();
        RedrawAll();
        return TRUE;
    }
    // OnLButtonUp clears m_nPressed before it releases the capture, so this does nothing for an
    // ordinary click.
    case WM_CAPTURECHANGED:
        // The press is lost when someone else takes the mouse.
        if (m_nPressed >= 0) {
            const int pressed = m_nPressed;
            m_nPressed = -1;
            RedrawButton(pressed);
        }
        return 0;
    default:
        return CControlBar::DefWindowProc(message, wParam, lParam);
    }
}

void CToolBar::OnPaint()
{
    // The popup goes before the drawing, so whatever it puts back is painted over.
    m_pToolTip->Dismiss();
    RedrawAll();
}

void CToolBar::OnMouseMove(UINT, CPoint point)
{
    if (m_dwBarStyle & CBRS_TOOLTIPS)
        m_pToolTip->OnMouseMove(point);
    const int hit = ButtonFromPoint(point);
    if (m_nPressed >= 0) {
        SetHot(hit == m_nPressed ? hit : -1);
        return;
    }
    // Greyed buttons do not light up, though the tracker, which ignores the state, still shows
    // their tooltip.
    const bool enabled = hit >= 0 && (m_buttons[static_cast<size_t>(hit)].fsState & TBSTATE_ENABLED);
    SetHot(enabled ? hit : -1);
}

void CToolBar::OnLButtonDown(UINT, CPoint point)
{
    m_pToolTip->Dismiss();
    const int hit = ButtonFromPoint(point);
    if (hit < 0 || !(m_buttons[static_cast<size_t>(hit)].fsState & TBSTATE_ENABLED))
        return;
    m_nPressed = hit;
    m_nHot = hit;
    // With the capture the release arrives here even when the pointer has left the bar.
    SetCapture();
    RedrawButton(hit);
}

void CToolBar::OnLButtonUp(UINT, CPoint point)
{
    if (m_nPressed < 0)
        return;
    const int pressed = m_nPressed;
    // Must come before ReleaseCapture, which sends WM_CAPTURECHANGED; that handler would otherwise
    // treat the press as lost.
    m_nPressed = -1;
    ReleaseCapture();
    const TBBUTTON& button = m_buttons[static_cast<size_t>(pressed)];
    const int command = button.idCommand;
    bool run = ButtonFromPoint(point) == pressed && (button.fsState & TBSTATE_ENABLED);
    RedrawButton(pressed);
    CWnd* owner = GetParent();
    // The rule may have changed since the buttons were last updated.
    if (auto* frame = dynamic_cast<CFrameWnd*>(owner); run && frame)
        run = frame->IsCommandEnabled(static_cast<UINT>(command));
    // Posted: the command may close the frame, and this bar with it.
    if (run && owner)
        owner->PostMessage(WM_COMMAND, MAKEWPARAM(command, 0), reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

void CToolBar::OnTimer(UINT_PTR nIDEvent)
{
    if (m_pToolTip->OnTimer(nIDEvent))
        return;
    if (nIDEvent != kHoverTimer) {
        Default();
        return;
    }
    POINT cursor;
    GetCursorPos(&cursor);
    // During a press the capture still brings mouse moves, so the hot state is left to
    // OnMouseMove.
    if (m_nPressed < 0 && CWnd::WindowFromPoint(cursor) != this) {
        SetHot(-1);
        KillTimer(kHoverTimer);
    }
}

void CToolBar::OnDestroy()
{
    m_pToolTip->Reset();
    KillTimer(kHoverTimer);
    Default();
}
