// The tooltip of one window. It follows the pointer over the window's tools; once the pointer
// has rested on a tool for the hover delay it asks for the tool's text and shows it in a small
// popup near the pointer. The popup goes when the pointer leaves the tool or the window, when a
// button is pressed and when the window paints; what was under it comes back.
#pragma once

#include "platform/core/Geometry.h"
#include "platform/core/String.h"
#include "platform/window/Overlay.h"

#include <functional>
#include <memory>

class CWnd;

// The window timer that the tracker uses on its window.
constexpr UINT_PTR kToolTipTimer = 0xAF7E;
// How long the pointer rests on a tool before its tooltip shows, in milliseconds.
constexpr UINT kToolTipDelay = 500;
// How often the tracker looks whether the pointer is still on the tool.
constexpr UINT kToolTipPoll = 100;

struct ToolTipTool {
    UINT_PTR id = 0;  // 0: no tool
    CRect rect;       // client coordinates; empty means the whole window
};

class ToolTipTracker {
public:
    using HitTest = std::function<ToolTipTool(CPoint)>;  // client point
    using TextOf = std::function<CString(const ToolTipTool&)>;

    ToolTipTracker(CWnd* owner, HitTest hitTest, TextOf textOf);
    ~ToolTipTracker();
    ToolTipTracker(const ToolTipTracker&) = delete;
    ToolTipTracker& operator=(const ToolTipTracker&) = delete;

    void OnMouseMove(CPoint point);
    // True when the timer was the tracker's own.
    bool OnTimer(UINT_PTR nIDEvent);
    // A press or a paint: the popup goes, and this tool shows nothing until the pointer leaves it.
    void Dismiss();
    // Forgets the tool and closes the popup (the window goes away).
    void Reset();

private:
    bool PointerOnTool() const;
    void Show();
    void Close();

    CWnd* m_owner;
    HitTest m_hitTest;
    TextOf m_textOf;
    ToolTipTool m_tool;
    bool m_bTracking = false;
    bool m_bDismissed = false;
    std::unique_ptr<Overlay> m_popup;
};

// The popup's image for a text: a bordered box in the tooltip colours, the text in a sans font.
Surface RenderToolTip(const CString& text);
// Where the popup of a size goes for a pointer position: below and right of the pointer, kept
// on the screen.
CRect PlaceToolTip(CPoint pointer, CSize size);
