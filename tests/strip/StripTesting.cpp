/*
 * Runs the whole program on a headless screen, so that strip tests can send it mouse input and
 * read the results back as pixels. Each start installs a new screen, passes the program its
 * command words and keeps pointers to its frame, strip and picture view, which the other helpers
 * use. Picture folders hold one plain colour per list index, and a cell's content is recognised by
 * comparing its centre with those colours. Input helpers pump messages until idle before they
 * return, so a test can check at once.
 */
#include "tests/strip/StripTesting.h"

#include "platform/window/WindowSystem.h"

void StripTest::SetUp()
{
    // Not the first run, so that start-up opens no info screen.
    m_home.WriteFileText("REGEDIT4\n\n[Software\\Tavilon]\n\"FirstRun\"=dword:00000001\n");
    ASSERT_TRUE(Start({}));
}

bool StripTest::Start(const std::vector<std::string>& words)
{
    m_screen = &InstallHeadlessBackend(1024, 768);
    m_app = std::make_unique<CTavilonApp>();
    m_words = {"tavilon"};
    // All words are in place before any pointer is taken: m_argv points into these strings, and
    // adding one later could move them.
    m_words.insert(m_words.end(), words.begin(), words.end());
    m_argv.clear();
    for (const std::string& word : m_words)
        m_argv.push_back(word.c_str());
    m_app->m_argc = static_cast<int>(m_argv.size());
    m_app->m_argv = m_argv.data();
    if (!m_app->InitInstance())
        return false;
    PumpUntilIdle();
    m_frame = static_cast<CMainFrame*>(m_app->m_pMainWnd);
    m_strip = m_frame->m_pPreView;
    m_view = m_frame->m_pPictureView;
    CRect client;
    m_strip->GetClientRect(&client);
    // The pixel helpers count on 14 rows above the cells and 14 below, so any other height fails
    // the start.
    return client.Height() == H + 28;
}

void StripTest::TearDown()
{
    if (m_app && m_app->m_pMainWnd)
        m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    InstallHeadlessBackend(1024, 768);
}

void StripTest::SetStripWidth(int width)
{
    CRect r;
    m_strip->GetWindowRect(&r);
    // MoveWindow places a child in its parent's client coordinates, while GetWindowRect gives
    // screen ones.
    m_strip->GetParent()->ScreenToClient(&r);
    m_strip->MoveWindow(r.left, r.top, width, r.Height());
    m_strip->Invalidate();
    PumpUntilIdle();
}

std::string StripTest::NameOf(int index)
{
    char name[16];
    // Zero padding keeps name order equal to index order up to 999: 7 gives p007.jpg, before
    // p010.jpg.
    std::snprintf(name, sizeof name, "p%03d.jpg", index);
    return name;
}

void StripTest::WritePictures(int count, std::initializer_list<int> unreadable)
{
    m_pictures = std::make_unique<TempDir>();
    // Unreadable files count too, so list indices and colours stay in step.
    m_loaded = count;
    for (int i = 0; i < count; ++i) {
        if (std::find(unreadable.begin(), unreadable.end(), i) != unreadable.end()) {
            m_pictures->WriteFile(NameOf(i), "no picture here");
            continue;
        }
        const COLORREF c = ColourOf(i);
        WriteJpeg(PathOf(i), 2 * W, 2 * H, JpegColor::Rgb, SolidRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
}

void StripTest::LoadPictures(int count, std::initializer_list<int> unreadable)
{
    WritePictures(count, unreadable);
    m_frame->LoadFolder(CString(m_pictures->path().c_str()), FALSE);
    PumpUntilIdle();
}

void StripTest::LoadNamed(const std::vector<std::string>& names)
{
    m_pictures = std::make_unique<TempDir>();
    // These pictures share one grey, so IndexInCell answers -1 for every cell.
    m_loaded = 0;
    for (const std::string& name : names)
        WriteJpeg(*m_pictures / name, 16, 16, JpegColor::Rgb, SolidRgb(90, 90, 90));
    m_frame->LoadFolder(CString(m_pictures->path().c_str()), FALSE);
    PumpUntilIdle();
}

COLORREF StripTest::StripPixel(int x, int y) const
{
    CClientDC dc(m_strip);
    return dc.GetPixel(x, y);
}

COLORREF StripTest::ViewPixel(int x, int y) const
{
    CClientDC dc(m_view);
    return dc.GetPixel(x, y);
}

int StripTest::IndexInCell(int cell) const
{
    const COLORREF pixel = StripPixel(CellLeft(cell) + W / 2, 14 + H / 2);
    // The first near colour wins; a white cell or an error mark matches none and gives -1.
    for (int i = 0; i < m_loaded; ++i)
        if (Near(pixel, ColourOf(i)))
            return i;
    return -1;
}

bool StripTest::CellHas(int cell, COLORREF colour) const
{
    CClientDC dc(m_strip);
    for (int y = 14; y < 14 + H; ++y)
        for (int x = CellLeft(cell); x < CellLeft(cell) + W; ++x)
            if (Near(dc.GetPixel(x, y), colour, 40))
                return true;
    return false;
}

bool StripTest::IsFramed(int cell) const
{
    const int x0 = CellLeft(cell);
    // The frame lies one pixel outside the cell, and the middle of all four sides must be exactly
    // red.
    return StripPixel(x0 - 1, 14 + H / 2) == Red && StripPixel(x0 + W, 14 + H / 2) == Red &&
           StripPixel(x0 + W / 2, 13) == Red && StripPixel(x0 + W / 2, 14 + H) == Red;
}

std::vector<int> StripTest::FramedCells(int cells) const
{
    std::vector<int> framed;
    for (int cell = 0; cell < cells; ++cell)
        if (IsFramed(cell))
            framed.push_back(cell);
    return framed;
}

CPoint StripTest::StripOnScreen(int x, int y) const
{
    CPoint point(x, y);
    m_strip->ClientToScreen(&point);
    return point;
}

void StripTest::ClickStrip(int x, int y)
{
    m_screen->Click(InputEvent::Left, StripOnScreen(x, y));
    PumpUntilIdle();
}

void StripTest::MoveOverStrip(int x, int y)
{
    m_screen->MouseMove(StripOnScreen(x, y));
    PumpUntilIdle();
}

int StripTest::CursorHotX() const
{
    const CursorImage* cursor = m_screen->Cursor();
    return cursor ? cursor->hotX : -1;
}
