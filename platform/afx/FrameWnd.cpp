/*
 * Runs the main window: it creates the view, stacks the visible control bars above the pane and
 * routes commands. A command is first put to the update handlers and runs only if they leave it
 * enabled; both questions take the same path through OnCmdMsg, from the active view's document to
 * the application. Toolbar clicks and accelerator keys both end in OnCommand. A list of live
 * frames, entered in OnCreate and left in OnDestroy, serves the idle work that refreshes the
 * toolbars. LoadFrame must come before InitialUpdateFrame, which needs the windows to exist.
 */
#include "platform/afx/FrameWnd.h"

#include "platform/afx/Placement.h"
#include "platform/afx/ToolBar.h"
#include "platform/afx/WinApp.h"
#include "platform/core/Resources.h"
#include "platform/window/Input.h"
#include "platform/window/MessageLoop.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {
// The frames that live, for the idle work and the accelerators.
std::vector<CFrameWnd*>& LiveFrames()
{
    // Built at the first call, so it is ready whatever the order in which static objects are
    // initialised.
    static std::vector<CFrameWnd*> frames;
    return frames;
}

// GetKeyState sets the top bit of its 16-bit result while the key is down, which makes it
// negative; the low bit, the toggle state, plays no part.
bool KeyDown(int key) { return GetKeyState(key) < 0; }

// Visits a window before its children, and reads the children after the visit, so windows that a
// visit creates below its own window are visited as well.
void ForEachDescendant(CWnd* wnd, const std::function<void(CWnd*)>& visit)
{
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): a copy, since a visit may create or destroy windows
    const std::vector<CWnd*> children = wnd->GetChildren();
    for (CWnd* child : children) {
        if (!CWnd::FromHandle(child->GetSafeHwnd()))
            continue;
        visit(child);
        if (CWnd::FromHandle(child->GetSafeHwnd()))
            ForEachDescendant(child, visit);
    }
}

void RunIdleUpdate()
{
    // A copy, because update handlers may open or close frames and so change the list during the
    // loop; each frame is looked up again in the live list before it is used.
    const std::vector<CFrameWnd*> frames = LiveFrames();
    for (CFrameWnd* frame : frames)
        if (std::find(LiveFrames().begin(), LiveFrames().end(), frame) != LiveFrames().end())
            frame->UpdateControlBars();
}

// Keys of a frame's accelerator table become its commands before any pane sees them; a key
// whose command is disabled is swallowed all the same.
bool TranslateAccelerator(MSG& msg)
{
    // With Alt held a key arrives as WM_SYSKEYDOWN, so entries with FALT depend on the second
    // test.
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return false;
    // Key messages go to the window with the focus, often a pane deep inside the frame, so the
    // frame is found from its top-level parent.
    CWnd* target = CWnd::FromHandle(msg.hwnd);
    auto* frame = target ? dynamic_cast<CFrameWnd*>(target->GetTopLevelParent()) : nullptr;
    if (!frame)
        return false;
    const UINT command = frame->FindAccelerator(msg);
    if (command == 0)
        return false;
    // The high word 1 marks an accelerator and the low word is the command: ID_APP_EXIT (0xE141)
    // travels as 0x0001E141, from which OnCommand takes the low word.
    if (frame->IsCommandEnabled(command))
        frame->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(command), 1), 0);
    return true;
}

// Control bars go along the top in the order they were made.
bool IsPlacedBar(CWnd* child) { return dynamic_cast<CControlBar*>(child) && (child->GetStyle() & WS_VISIBLE); }
}

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd()
{
    // Finds nothing to erase if OnDestroy has run already; it also covers a frame deleted without
    // that.
    auto& frames = LiveFrames();
    frames.erase(std::remove(frames.begin(), frames.end(), this), frames.end());
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDAccelerators = nIDResource;
    // While this is set, PostNcDestroy leaves the object alone. If creation fails after the window
    // exists, that call comes from inside CreateEx; deleting there would leave the lines below
    // writing to a dead object and the maker deleting it twice.
    m_bLoading = true;
    // The title is the resource's string up to its first line break.
    const char* resource = FindStringResource(nIDResource);
    CString title(resource ? resource : "");
    if (const int end = title.Find('\n'); end >= 0)
        title = title.Left(end);
    // FWS_ADDTOTITLE is the framework's own flag, so it is masked out before the style reaches the
    // window.
    const BOOL created = CreateEx(0, nullptr, title, dwDefaultStyle & ~FWS_ADDTOTITLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr,
                                  nullptr, pContext);
    m_bLoading = false;
    return created;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // This is the pContext that LoadFrame gave to CreateEx, so whoever creates a frame must pass a
    // CCreateContext or null there.
    auto* context = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (!OnCreateClient(lpCreateStruct, context))
        return -1;
    LiveFrames().push_back(this);
    // A restart of the window system forgets its hooks: every frame sets them again.
    SetIdleHook(RunIdleUpdate);
    SetAcceleratorHook(TranslateAccelerator);
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    // No view class is not an error: the frame is then created without a pane.
    if (!pContext || !pContext->m_pNewViewClass)
        return TRUE;
    CObject* created = pContext->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(created);
    if (!view) {
        delete created;  // NOLINT(cppcoreguidelines-owning-memory): CreateObject's, of another class
        return FALSE;
    }
    // A view whose creation fails has deleted itself.
    return view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST, pContext);
}

void CFrameWnd::RecalcLayout(BOOL)
{
    CRect client;
    GetClientRect(client);
    int top = 0;
    const std::vector<CWnd*> children = GetChildren();
    for (CWnd* child : children) {
        if (!IsPlacedBar(child))
            continue;
        // The cast relies on IsPlacedBar, which has checked the type; a hidden bar fails that
        // check and takes no space. In a client area of 800 by 600, a bar 28 high gets 0 to 28 and
        // the pane 28 to 600.
        const CSize size = static_cast<CControlBar*>(child)->CalcFixedLayout(TRUE, TRUE);
        MoveChildTo(child, CRect(0, top, client.right, top + size.cy));
        top += size.cy;
    }
    if (CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST))
        MoveChildTo(pane, CRect(0, top, client.right, std::max(top, static_cast<int>(client.bottom))));
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL bMakeVisible)
{
    if (!m_pViewActive) {
        // The first pane, looked for down through splitters whose first pane it is.
        CWnd* first = GetDlgItem(AFX_IDW_PANE_FIRST);
        while (first && first->GetDlgItem(AFX_IDW_PANE_FIRST))
            first = first->GetDlgItem(AFX_IDW_PANE_FIRST);
        // If the first pane is not a CView, no view becomes active and commands go straight to the
        // application.
        if (auto* view = dynamic_cast<CView*>(first))
            SetActiveView(view, FALSE);
    }
    ForEachDescendant(this, [](CWnd* wnd) {
        if (auto* view = dynamic_cast<CView*>(wnd))
            view->OnInitialUpdate();
    });
    // Comes before ShowWindow, so that the frame appears with its panes already in place.
    RecalcLayout();
    if (bMakeVisible)
        ShowWindow(SW_SHOW);
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL)
{
    m_pViewActive = pViewNew;
    if (pViewNew && pViewNew->GetSafeHwnd())
        pViewNew->SetFocus();
}

BOOL CFrameWnd::IsCommandEnabled(UINT nID)
{
    CCmdUI state;
    state.m_nID = nID;
    // The return value is not needed: a handler reports through state, and without one the initial
    // value stands.
    OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
    return state.m_bEnabled;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // The first object that handles the command ends the search, so a handler in the document
    // hides one for the same command in the application.
    if (m_pViewActive)
        if (CDocument* document = m_pViewActive->GetDocument();
            document && document->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return FALSE;
}

UINT CFrameWnd::FindAccelerator(const MSG& msg) const
{
    const AcceleratorResource* table = FindAcceleratorResource(m_nIDAccelerators);
    if (!table)
        return 0;
    const bool control = KeyDown(VK_CONTROL);
    const bool shift = KeyDown(VK_SHIFT);
    const bool alt = KeyDown(VK_MENU);
    for (int i = 0; i < table->count; ++i) {
        const AcceleratorEntry& entry = table->entries[i];
        // The wParam of a key-down message is a virtual-key code, so entries that hold a character
        // instead can't be compared with it.
        if (!(entry.flags & FVIRTKEY) || entry.key != msg.wParam)
            continue;
        // Modifiers must match exactly, both ways: Ctrl+Shift+S does not fire an entry for Ctrl+S.
        // The first matching entry wins.
        if (control == ((entry.flags & FCONTROL) != 0) && shift == ((entry.flags & FSHIFT) != 0) &&
            alt == ((entry.flags & FALT) != 0))
            return entry.command;
    }
    return 0;
}

void CFrameWnd::UpdateControlBars()
{
    ForEachDescendant(this, [this](CWnd* wnd) {
        if (auto* toolBar = dynamic_cast<CToolBar*>(wnd))
            toolBar->UpdateButtons(this);
    });
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM)
{
    const UINT nID = LOWORD(wParam);
    // The rule is asked again: the state may have changed since the toolbar was last updated.
    if (!IsCommandEnabled(nID))
        return TRUE;
    if (OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr))
        return TRUE;
    // Reached only if no handler took the command. The close is posted, so the frame is not
    // destroyed while this command is still being handled.
    if (nID == ID_APP_EXIT) {
        PostMessage(WM_CLOSE);
        return TRUE;
    }
    return FALSE;
}

void CFrameWnd::OnSize(UINT, int, int) { RecalcLayout(); }

void CFrameWnd::OnSetFocus(CWnd*)
{
    if (m_pViewActive && m_pViewActive->GetSafeHwnd() && m_pViewActive->IsWindowVisible())
        m_pViewActive->SetFocus();
}

void CFrameWnd::OnClose() { DestroyWindow(); }

void CFrameWnd::OnDestroy()
{
    // Taken off the list while the object still exists, so that later idle work doesn't reach a
    // frame without a window.
    auto& frames = LiveFrames();
    frames.erase(std::remove(frames.begin(), frames.end(), this), frames.end());
    Default();
}

void CFrameWnd::PostNcDestroy()
{
    // The application's pointer is cleared before the object can go. The delete must stay last, as
    // no member may be touched after it, and it spares frames that CreateObject did not make.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    if (!m_bLoading && IsCreatedObject(this))
        delete this;
}
