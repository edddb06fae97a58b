/*
 * Connects a view to its frame, its document and its tooltips. Messages pass through WindowProc,
 * which feeds the tooltip tracker and keeps the frame's active view current before CWnd handles
 * them. The tracker calls back into the view: a hit test finds the tool, and its text comes from
 * that test or from WM_NOTIFY requests. The document is taken from the create parameters while the
 * window is being created.
 */
#include "platform/afx/View.h"

#include "platform/afx/FrameWnd.h"
#include "platform/afx/ToolTip.h"
#include "platform/core/Utf8.h"

#include <iterator>
#include <utility>

namespace {
// A wide text as the UTF-8 bytes the system draws.
CString FromWide(const wchar_t* text)
{
    std::string result;
    for (; *text; ++text)
        AppendUtf8(result, static_cast<char32_t>(*text));
    return CString(std::move(result));
}

bool IsButtonDown(UINT message)
{
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK ||
           message == WM_MOUSEWHEEL || message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
}

// The text of a tool: given by the hit test, or asked of the window by notification.
CString AskToolText(CWnd* wnd, UINT_PTR id, const CString& given, bool callback)
{
    if (!callback)
        return given;
    NMTTDISPINFOA requestA{};
    requestA.hdr = NMHDR{wnd->GetSafeHwnd(), id, TTN_NEEDTEXTA};
    requestA.lpszText = requestA.szText;
    wnd->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&requestA));
    // An empty answer, or one that still asks for a callback, counts as none, and the wide request
    // is tried next.
    if (requestA.lpszText && requestA.lpszText != LPSTR_TEXTCALLBACK && requestA.lpszText[0]) {
        // The buffer holds at most 79 characters and its zero, whatever the handler wrote.
        if (requestA.lpszText == requestA.szText)
            requestA.szText[sizeof requestA.szText - 1] = '\0';
        return CString(requestA.lpszText);
    }
    // The handler of the first request may have destroyed the window, which then cannot be asked
    // again.
    if (!wnd->GetSafeHwnd())
        return CString();
    NMTTDISPINFOW requestW{};
    requestW.hdr = NMHDR{wnd->GetSafeHwnd(), id, TTN_NEEDTEXTW};
    requestW.lpszText = requestW.szText;
    wnd->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&requestW));
    if (requestW.lpszText && requestW.lpszText[0]) {
        if (requestW.lpszText == requestW.szText)
            requestW.szText[std::size(requestW.szText) - 1] = L'\0';
        return FromWide(requestW.lpszText);
    }
    return CString();
}
}

CView::CView() = default;

CView::~CView() = default;

void CView::OnInitialUpdate() {}

BOOL CView::EnableToolTips(BOOL bEnable)
{
    const BOOL wasEnabled = m_pToolTip != nullptr;
    if (!bEnable) {
        if (m_pToolTip)
            m_pToolTip->Reset();
        m_pToolTip.reset();
        return wasEnabled;
    }
    if (m_pToolTip)
        return wasEnabled;
    // The text found by the last hit test, for tools that give it directly.
    auto given = std::make_shared<std::pair<CString, bool>>();
    // The two callbacks share one pair: the hit test writes the text or the callback mark, and the
    // text callback reads it later, so the text belongs to the tool tested last.
    m_pToolTip = std::make_unique<ToolTipTracker>(
        this,
        [this, given](CPoint point) {
            TOOLINFO info{};
            info.cbSize = sizeof info;
            const INT_PTR hit = OnToolHitTest(point, &info);
            ToolTipTool tool;
            if (hit <= 0)
                return tool;
            tool.id = static_cast<UINT_PTR>(hit);
            tool.rect = info.rect;
            given->second = info.lpszText == LPSTR_TEXTCALLBACK;
            // LPSTR_TEXTCALLBACK is a marker value, not a string, so it must be ruled out before
            // CString reads the pointer.
            given->first = info.lpszText && !given->second ? CString(info.lpszText) : CString();
            return tool;
        },
        [this, given](const ToolTipTool& tool) { return AskToolText(this, tool.id, given->first, given->second); });
    return wasEnabled;
}

INT_PTR CView::OnToolHitTest(CPoint, TOOLINFO*) const { return -1; }

CFrameWnd* CView::GetParentFrame() const
{
    for (CWnd* wnd = GetParent(); wnd; wnd = wnd->GetParent())
        if (auto* frame = dynamic_cast<CFrameWnd*>(wnd))
            return frame;
    return nullptr;
}

LRESULT CView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pToolTip) {
        // A timer that the tracker claims ends here; the other messages it sees still go on to the
        // view's handlers.
        if (message == WM_TIMER && m_pToolTip->OnTimer(static_cast<UINT_PTR>(wParam)))
            return 0;
        if (message == WM_MOUSEMOVE)
            m_pToolTip->OnMouseMove(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        else if (message == WM_PAINT || IsButtonDown(message))
            m_pToolTip->Dismiss();
        else if (message == WM_DESTROY)
            m_pToolTip->Reset();
    }
    // The frame must drop its pointer now, because PostNcDestroy may delete the view.
    if (message == WM_DESTROY)
        if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this)
            frame->SetActiveView(nullptr, FALSE);
    if (message == WM_MOUSEACTIVATE) {
        // A click makes the view the frame's active view, with the focus.
        const LRESULT answer = CWnd::WindowProc(message, wParam, lParam);
        // An answer such as MA_NOACTIVATE leaves the frame's active view as it was.
        if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT)
            if (CFrameWnd* frame = GetParentFrame())
                frame->SetActiveView(this);
        return answer;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

int CView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The create parameters must be a CCreateContext or null. Without a document in them,
    // m_pDocument stays as it was.
    if (auto* context = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams); context && context->m_pCurrentDoc)
        m_pDocument = context->m_pCurrentDoc;
    return CWnd::OnCreate(lpCreateStruct);
}

void CView::OnPaint()
{
    CDC* dc = GetDC();
    OnDraw(dc);
    ReleaseDC(dc);
}

void CView::PostNcDestroy()
{
    // Other views are left to their owners. Nothing may touch the view after the delete.
    if (IsCreatedObject(this))
        delete this;
}
