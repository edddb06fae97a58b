/*
 * Drives a CTavilonApp inside the test process on a headless screen, sending it keys and mouse
 * input and reading back pixels, tree items and the cursor. Launch installs the screen and creates
 * the application, and Start also pumps its messages. Input helpers pump after sending their
 * events, so a test can look at the outcome as soon as they return. Written pictures have one
 * colour each, taken from ColourOf, and IndexInCell uses it to tell which picture a cell of the
 * strip shows.
 */
#include "tests/support/app/AppTest.h"

#include "platform/window/Input.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/WndDC.h"
#include "tests/support/JpegWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

// The main window is destroyed while the application object still exists; a test that never
// launched one passes through unharmed.
void AppTest::TearDown()
{
    if (app && app->m_pMainWnd)
        app->m_pMainWnd->DestroyWindow();
    app.reset();
}

// As AfxWinMain does, but the message loop runs only until it has nothing left to do.
bool AppTest::Start(const std::vector<std::string>& words, int width, int height)
{
    const bool running = Launch(words, width, height);
    Pump();
    return running;
}

bool AppTest::Launch(const std::vector<std::string>& words, int width, int height)
{
    if (makeScreen) {
        std::unique_ptr<HeadlessBackend> made = makeScreen(width, height);
        // The pointer is taken before the move gives the backend away, so screen refers to it
        // without owning it.
        screen = made.get();
        InstallBackend(std::move(made));
    } else {
        screen = &InstallHeadlessBackend(width, height);
    }
    screen->SetDisplayProfile(std::vector<std::uint8_t>(displayProfile.begin(), displayProfile.end()));
    app = std::make_unique<CTavilonApp>();
    app->m_DecodeMode = decodeMode;
    m_words = {"tavilon"};
    for (const std::string& word : words)
        m_words.push_back(word == "$DIR" ? Folder() : word);
    m_argv.clear();
    // This needs its own loop: growing m_words can move its strings and leave earlier c_str
    // pointers stale. Both vectors are members because the application keeps the pointer to them
    // after Launch returns.
    for (const std::string& word : m_words)
        m_argv.push_back(word.c_str());
    app->m_argc = static_cast<int>(m_argv.size());
    app->m_argv = m_argv.data();
    return app->InitInstance();
}

void AppTest::StartWithPictures(int count, const std::vector<std::string>& words, int width, int height)
{
    // Width and height are the size of the pictures, not of the screen, for which Start uses its
    // defaults.
    WritePictures(count, width, height);
    std::vector<std::string> all = {"path", "$DIR"};
    all.insert(all.end(), words.begin(), words.end());
    ASSERT_TRUE(Start(all));
}

void AppTest::WriteSettings(const std::string& lines)
{
    // The lines land in the section opened here, after FirstRun, so they can be plain values or
    // begin with a section header of their own.
    settings.WriteFileText("REGEDIT4\n\n[Software\\Tavilon]\n\"FirstRun\"=dword:00000001\n" + lines);
}

std::string AppTest::PicturePath(int number) const
{
    char name[32];
    // Numbers are padded to three digits: 7 gives p007.jpg.
    std::snprintf(name, sizeof name, "p%03d.jpg", number);
    return Folder() + "/" + name;
}

void AppTest::WritePictures(int count, int width, int height)
{
    // Removes what an earlier call wrote, so a smaller count leaves no old pictures behind.
    std::filesystem::remove_all(Folder());
    home.MakeDir("Pics");
    m_written = count;
    for (int i = 0; i < count; ++i) {
        // Colours count from 0 and file names from 1: p001.jpg has ColourOf(0).
        const COLORREF c = ColourOf(i);
        WriteJpeg(PicturePath(i + 1), width, height, JpegColor::Rgb,
                  SolidRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
}

// Replaces the contents but keeps the name, so the file is still listed as a JPEG and fails only
// when it is decoded.
void AppTest::Unreadable(int number) { std::ofstream(PicturePath(number), std::ios::trunc) << "no picture here"; }

// Compares the view's path with the names for 1 to 999; 0 means that it shows none of them.
int AppTest::Shown() const
{
    for (int i = 1; i <= 999; ++i)
        if (View().m_strPath == PicturePath(i).c_str())
            return i;
    return 0;
}

CPoint AppTest::ViewCentre() const
{
    const CRect r = View().ClientRectOnScreen();
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void AppTest::Pump() { PumpUntilIdle(); }

// The leading colons call the free function; without them the method would call itself.
void AppTest::PumpFor(int ms) { ::PumpFor(static_cast<std::uint64_t>(ms)); }

void AppTest::Deliver() { PumpUntilIdleTasks(); }

void AppTest::Key(UINT virtualKey)
{
    screen->Key(virtualKey);
    Pump();
}

void AppTest::CtrlKey(UINT virtualKey)
{
    screen->KeyDown(VK_CONTROL);
    screen->Key(virtualKey);
    screen->KeyUp(VK_CONTROL);
    Pump();
}

void AppTest::Click(int button, CPoint point)
{
    screen->Click(button, point);
    Pump();
}

void AppTest::Wheel(CPoint point, int notches)
{
    screen->Wheel(point, notches);
    Pump();
}

void AppTest::MoveTo(CPoint point)
{
    screen->MouseMove(point);
    Pump();
}

void AppTest::ClickAt(int button, CPoint point, bool ctrl)
{
    if (ctrl)
        screen->KeyDown(VK_CONTROL);
    screen->Click(button, point);
    if (ctrl)
        screen->KeyUp(VK_CONTROL);
    Pump();
    // Waiting just past the double-click time keeps the next click from being taken as the second
    // half of a double click.
    PumpFor(static_cast<int>(GetDoubleClickTime()) + 1);
}

// Each label must end in a slash: "A/B/" gives B, but "A/B" stops at A. An empty path gives
// TVI_ROOT, and a label that is not found gives null.
HTREEITEM AppTest::TreeItem(const std::string& treePath) const
{
    HTREEITEM item = TVI_ROOT;
    size_t start = 0;
    for (size_t slash; (slash = treePath.find('/', start)) != std::string::npos; start = slash + 1) {
        const std::string label = treePath.substr(start, slash - start);
        HTREEITEM child = TreeCtrl().GetChildItem(item);
        while (child && TreeCtrl().GetItemText(child).str() != label)
            child = TreeCtrl().GetNextSiblingItem(child);
        if (!child)
            return nullptr;
        item = child;
    }
    return item;
}

// Scrolls the item into view first, since its rectangle is of use for a click only when visible;
// the result is in screen coordinates.
CPoint AppTest::TreeLabelPoint(HTREEITEM item) const
{
    TreeCtrl().EnsureVisible(item);
    CRect r;
    EXPECT_TRUE(TreeCtrl().GetItemRect(item, &r, TRUE));
    POINT p{r.left + 4, (r.top + r.bottom) / 2};
    TreeCtrl().ClientToScreen(&p);
    return p;
}

CPoint AppTest::TreeButtonPoint(HTREEITEM item) const
{
    const CPoint label = TreeLabelPoint(item);
    // The 4 takes back the inset that TreeLabelPoint added; with an indent of 20 the point lies 4
    // + 19 + 10 = 33 pixels left of the label point.
    return CPoint(label.x - 4 - 19 - static_cast<int>(TreeCtrl().GetIndent()) / 2, label.y);
}

void AppTest::ClickTreeItem(const std::string& treePath, bool ctrl)
{
    HTREEITEM item = TreeItem(treePath);
    ASSERT_NE(item, nullptr) << treePath;
    ClickAt(InputEvent::Left, TreeLabelPoint(item), ctrl);
}

void AppTest::ClickThroughTree(const std::string& treePath)
{
    // The path must end in a slash. That last slash ends the loop, so "A/B/C/" expands A and B, in
    // this order because B is looked up below A, and then clicks C.
    for (size_t slash = treePath.find('/'); slash + 1 < treePath.size(); slash = treePath.find('/', slash + 1)) {
        HTREEITEM level = TreeItem(treePath.substr(0, slash + 1));
        ASSERT_NE(level, nullptr) << treePath.substr(0, slash + 1);
        if (!TreeCtrl().GetItemState(level, TVIS_EXPANDED))
            ClickAt(InputEvent::Left, TreeButtonPoint(level));
    }
    ClickTreeItem(treePath);
}

COLORREF AppTest::ScreenColour(int x, int y) const { return ColorFromPixel(screen->Framebuffer().Pixel(x, y)); }

COLORREF AppTest::ViewPixel(int x, int y) const
{
    // Takes coordinates of the view's client area, whereas ScreenColour takes those of the whole
    // screen.
    CClientDC dc(&View());
    return dc.GetPixel(x, y);
}

COLORREF AppTest::StripPixel(int x, int y) const
{
    CClientDC dc(&Strip());
    return dc.GetPixel(x, y);
}

CPoint AppTest::StripOnScreen(int x, int y) const
{
    CPoint point(x, y);
    Strip().ClientToScreen(&point);
    return point;
}

void AppTest::ClickStrip(int x, int y) { Click(InputEvent::Left, StripOnScreen(x, y)); }

void AppTest::MoveOverStrip(int x, int y) { MoveTo(StripOnScreen(x, y)); }

int AppTest::IndexInCell(int cell) const
{
    const COLORREF pixel = StripPixel(CellLeft(cell) + W / 2, kCellTop + H / 2);
    // Only colours of pictures from the last WritePictures call are tried, and the result is a
    // colour index, one less than the file's number; -1 means no match.
    for (int i = 0; i < m_written; ++i)
        if (Near(pixel, ColourOf(i)))
            return i;
    return -1;
}

bool AppTest::CellHas(int cell, COLORREF colour) const
{
    // One device context serves the whole scan, where StripPixel would make one for each pixel.
    CClientDC dc(&Strip());
    for (int y = kCellTop; y < kCellTop + H; ++y)
        for (int x = CellLeft(cell); x < CellLeft(cell) + W; ++x)
            if (Near(dc.GetPixel(x, y), colour, 40))
                return true;
    return false;
}

// Tests one pixel just outside each of the four edges of the area that CellHas scans; all four
// must be exactly Red.
bool AppTest::IsFramed(int cell) const
{
    const int x0 = CellLeft(cell);
    return StripPixel(x0 - 1, kCellTop + H / 2) == Red && StripPixel(x0 + W, kCellTop + H / 2) == Red &&
           StripPixel(x0 + W / 2, kCellTop - 1) == Red && StripPixel(x0 + W / 2, kCellTop + H) == Red;
}

std::vector<int> AppTest::FramedCells(int cells) const
{
    std::vector<int> framed;
    for (int cell = 0; cell < cells; ++cell)
        if (IsFramed(cell))
            framed.push_back(cell);
    return framed;
}

int AppTest::CursorHotX() const
{
    const CursorImage* cursor = screen->Cursor();
    // No cursor gives -1, because 0 is a valid hot spot.
    return cursor ? cursor->hotX : -1;
}
