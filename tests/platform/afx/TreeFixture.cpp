/*
 * Builds a live tree view for tests and gives them ways to fill it, click it and read it back.
 * SetUp has to come first, since the helpers go through the view and screen pointers it sets. A
 * click enters at the headless screen and is pumped through the message loop, and the
 * notifications that come back to the view are recorded before the test's own callbacks run. The
 * pixel helpers read the framebuffer, so they see what has been painted so far and not what is
 * still pending.
 */
#include "tests/platform/afx/TreeFixture.h"

#include "platform/window/Input.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowSystem.h"

namespace {
// A 16 x 16 XPM image of one colour with a transparent corner pixel.
std::vector<std::string> SquareXpm(const char* colour)
{
    // The header line says 16 wide, 16 high, 2 colours, 1 character per pixel, so each row below
    // must be exactly 16 characters long.
    std::vector<std::string> lines{"16 16 2 1", std::string("x c ") + colour, ". c None"};
    for (int y = 0; y < 16; ++y)
        lines.push_back(y == 0 ? "." + std::string(15, 'x') : std::string(16, 'x'));
    return lines;
}

int AddSquare(HIMAGELIST list, const char* colour)
{
    // Must outlive the call below: text holds only pointers into these strings.
    const std::vector<std::string> lines = SquareXpm(colour);
    std::vector<const char*> text;
    for (const std::string& line : lines)
        text.push_back(line.c_str());
    return ImageList_AddXpm(list, text.data());
}
}

int CRecordingTreeView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The styles must be in the create struct before the base class sees it. Together they make
    // 0x27 (1 + 2 + 4 + 0x20), the mask SetUp checks.
    lpCreateStruct->style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
    return CTreeView::OnCreate(lpCreateStruct);
}

// Answers each WM_NOTIFY itself, without asking the base class, and leaves other messages
// unhandled by returning FALSE.
BOOL CRecordingTreeView::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_NOTIFY)
        return FALSE;
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    Notice notice{hdr->code};
    // Only for these four codes is lParam read as NMTREEVIEWA; other notifications may carry a
    // different structure after the NMHDR.
    const bool tree = hdr->code == TVN_SELCHANGING || hdr->code == TVN_SELCHANGED || hdr->code == TVN_ITEMEXPANDING ||
                      hdr->code == TVN_ITEMEXPANDED;
    if (tree) {
        const auto* info = reinterpret_cast<const NMTREEVIEWA*>(lParam);
        notice.action = info->action;
        notice.oldItem = info->itemOld.hItem;
        notice.newItem = info->itemNew.hItem;
        notice.newState = info->itemNew.state;
        notice.newData = info->itemNew.lParam;
    }
    if (hdr->code == TVN_GETDISPINFO) {
        auto* info = reinterpret_cast<NMTVDISPINFOA*>(lParam);
        notice.newItem = info->item.hItem;
        notice.newData = info->item.lParam;
        // Recorded before the callback, which can therefore find its own request at the back of
        // notices. The callback fills the caller's structure in place.
        notices.push_back(notice);
        if (onDispInfo)
            onDispInfo(*info);
        *pResult = 0;
        return TRUE;
    }
    notices.push_back(notice);
    // Runs before refuseExpanding is read, so a callback can still refuse the very expansion it is
    // told about. The result is 1 only for a refused TVN_ITEMEXPANDING; a selection change is
    // always allowed.
    if (tree && onNotify)
        onNotify(hdr->code, *reinterpret_cast<const NMTREEVIEWA*>(lParam));
    *pResult = hdr->code == TVN_ITEMEXPANDING && refuseExpanding;
    return TRUE;
}

void TreeTest::SetUp()
{
    m_screen = &InstallHeadlessBackend(1024, 768);
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr));
    ASSERT_TRUE(m_splitter.CreateStatic(&m_parent, 1, 1));
    ASSERT_TRUE(m_splitter.CreateView(0, 0, RUNTIME_CLASS(CRecordingTreeView), CSize(kWidth, kHeight), nullptr));
    m_splitter.MoveWindow(0, 0, kWidth, kHeight);
    m_view = dynamic_cast<CRecordingTreeView*>(m_splitter.GetPane(0, 0));
    ASSERT_NE(m_view, nullptr);
    ASSERT_EQ(m_view->GetStyle() & 0x27, 0x27u);
    m_images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2);
    // The order matters: Add uses index 0 as the normal image and 1 as the selected one, and the
    // colours equal kIconColour and kOpenIconColour.
    ASSERT_EQ(AddSquare(m_images, "#C80000"), 0);
    ASSERT_EQ(AddSquare(m_images, "#00A000"), 1);
    Tree().SetImageList(m_images, TVSIL_NORMAL);
    m_view->SetFocus();
    PumpUntilIdle();
}

void TreeTest::TearDown()
{
    // A test may have destroyed the window already. The image list goes after it, so that the tree
    // never holds a destroyed list.
    if (m_parent.GetSafeHwnd())
        m_parent.DestroyWindow();
    ImageList_Destroy(m_images);
    InstallHeadlessBackend(1024, 768);
}

HTREEITEM TreeTest::Add(const char* text, HTREEITEM parent, int children, LPARAM data)
{
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    // With -2 the children flag stays out of the mask, so the value in cChildren is ignored.
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | (children != -2 ? TVIF_CHILDREN : 0);
    insert.item.pszText = const_cast<LPSTR>(text);
    insert.item.iImage = 0;
    insert.item.iSelectedImage = 1;
    insert.item.cChildren = children;
    insert.item.lParam = data;
    return Tree().InsertItem(&insert);
}

CPoint TreeTest::OnScreen(CPoint client) const
{
    POINT p = client;
    m_view->ClientToScreen(&p);
    return p;
}

CPoint TreeTest::LabelPoint(HTREEITEM item)
{
    CRect r;
    EXPECT_TRUE(Tree().GetItemRect(item, &r, TRUE));
    return OnScreen(CPoint(r.left + 6, (r.top + r.bottom) / 2));
}

// With a label starting at 60 and an indent of 20, x is 60 - 19 - 10 = 31.
CPoint TreeTest::ButtonPoint(HTREEITEM item)
{
    CRect r;
    EXPECT_TRUE(Tree().GetItemRect(item, &r, TRUE));
    // The label follows the icon (16 pixels and a gap of 3); the button is half an indent before.
    return OnScreen(CPoint(r.left - 19 - static_cast<int>(Tree().GetIndent()) / 2, (r.top + r.bottom) / 2));
}

void TreeTest::Click(CPoint screen)
{
    Screen().Click(InputEvent::Left, screen);
    PumpUntilIdle();
    // A pause, so that the next click is no double click.
    PumpFor(GetDoubleClickTime() + 1);
}

std::vector<UINT> TreeTest::Codes() const
{
    std::vector<UINT> codes;
    for (const Notice& notice : m_view->notices)
        codes.push_back(notice.code);
    return codes;
}

// Counts the steps from the root over expanded rows, including those scrolled off the top; an
// empty tree gives 0.
int TreeTest::TopRow()
{
    int row = 0;
    for (HTREEITEM item = Tree().GetRootItem(); item && item != Tree().GetFirstVisibleItem();
         item = Tree().GetNextVisibleItem(item))
        ++row;
    return row;
}

COLORREF TreeTest::PixelAt(CPoint client) const
{
    const CPoint p = OnScreen(client);
    return ColorFromPixel(m_screen->Framebuffer().Pixel(p.x, p.y));
}

Surface TreeTest::Pixels() const { return Capture(m_screen->Framebuffer(), m_view->ClientRectOnScreen()); }

// Take Pixels() before calling this, as the repaint replaces the image to compare with.
Surface TreeTest::Repainted()
{
    m_view->Invalidate();
    PumpUntilIdle();
    return Pixels();
}
