#include "tests/platform/window/Recorder.h"

#include "platform/window/MessageBox.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Screen.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/WndDC.h"
#include "tests/support/Pixels.h"

namespace {
using MessageBoxTest = WindowTest;

TEST_F(MessageBoxTest, HeadlessBoxesTakeQueuedAnswersAndRecordTheirText)
{
    Screen().QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(AfxMessageBox("Delete?", MB_YESNO | MB_ICONQUESTION), IDYES);
    // Without an answer: the "no" answer of each kind of box.
    EXPECT_EQ(AfxMessageBox("Delete again?", MB_YESNO), IDNO);
    EXPECT_EQ(AfxMessageBox("Too small.", MB_OK), IDOK);
    EXPECT_EQ(AfxMessageBox("Go on?", MB_OKCANCEL), IDCANCEL);
    // An answer the box does not offer is not given.
    Screen().QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(AfxMessageBox("Only OK.", MB_OK), IDOK);

    const auto& boxes = Screen().MessageBoxes();
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[0].text, "Delete?");
    EXPECT_EQ(boxes[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(boxes[1].answer, IDNO);
    EXPECT_EQ(boxes[2].text, "Too small.");
}

// A screen without scripted answers: the box is drawn and answers the keyboard and mouse.
class DrawnBoxScreen : public HeadlessBackend {
public:
    bool AnswerMessageBox(const char*, UINT, int&) override { return false; }
};

class DrawnMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<DrawnBoxScreen>();
        m_screen = backend.get();
        InstallBackend(std::move(backend));
        wnd.m_logged.insert(wnd.m_logged.end(), {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_LBUTTONDOWN, WM_LBUTTONUP});
        ASSERT_TRUE(wnd.CreateTop(CRect(0, 0, 1024, 768)));
        wnd.SetFocus();
        PumpUntilIdle();
        CDC* dc = wnd.GetDC();
        dc->FillSolidRect(0, 0, 1024, 768, RGB(0, 128, 0));
        wnd.ReleaseDC(dc);
        PumpUntilIdle();
        log.clear();
    }
    void TearDown() override { InstallHeadlessBackend(); }

    DrawnBoxScreen& Screen() { return *m_screen; }

    Log log;
    RecordingWnd wnd{log, "w"};

private:
    DrawnBoxScreen* m_screen = nullptr;
};

TEST_F(DrawnMessageBoxTest, KeysAnswerAndNeverReachTheWindowBehind)
{
    struct Case {
        UINT key;
        const char* typed;
        UINT type;
        int answer;
    };
    const Case cases[] = {
        {'Y', "y", MB_YESNO, IDYES},
        {'N', "n", MB_YESNO, IDNO},
        {VK_ESCAPE, "", MB_YESNO, IDNO},
        {VK_RETURN, "\r", MB_YESNO, IDYES},
        {VK_RETURN, "\r", MB_OK, IDOK},
        {VK_ESCAPE, "", MB_OK, IDOK},
        // Enter chooses the default button; one the box lacks is the first.
        {VK_RETURN, "\r", MB_YESNO | MB_DEFBUTTON2, IDNO},
        {'Y', "y", MB_YESNO | MB_DEFBUTTON2, IDYES},
        {VK_RETURN, "\r", MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {VK_RETURN, "\r", MB_OK | MB_DEFBUTTON2, IDOK},
    };
    for (const Case& c : cases) {
        log.clear();
        Screen().KeyDown(c.key);
        Screen().Type(c.typed);
        Screen().KeyDown(c.key);  // held: it repeats
        Screen().Type(c.typed);
        Screen().KeyUp(c.key);
        EXPECT_EQ(AfxMessageBox("File \"a.jpg\" could not be moved to\n\"/media/usb\".", c.type), c.answer) << c.key;
        PumpUntilIdle();
        EXPECT_TRUE(log.empty()) << c.key << ": " << (log.empty() ? "" : log.front());
    }
    // Afterwards keys reach the window again.
    Screen().Key('Y');
    PumpUntilIdle();
    EXPECT_EQ(log, (Log{"w key89", "w 257"}));
}

// Idle work (decodes handed to the threads, previews decoded one a turn) goes on while a box
// waits for its answer, as it does in the program's own loop.
TEST_F(DrawnMessageBoxTest, IdleTasksRunWhileTheBoxWaits)
{
    int ran = 0;
    PostIdleTask([&ran] { ++ran; });
    PostIdleTask([&ran] { ++ran; });
    // The answer comes a second later on the virtual clock.
    static DrawnBoxScreen* screen;
    screen = &Screen();
    wnd.SetTimer(1, 1000, [](HWND window, UINT, UINT_PTR id, DWORD) {
        CWnd::FromHandle(window)->KillTimer(id);
        screen->Key(VK_ESCAPE);
    });
    EXPECT_EQ(AfxMessageBox("Delete?", MB_YESNO), IDNO);
    EXPECT_EQ(ran, 2);
}

TEST_F(DrawnMessageBoxTest, TheBoxRestoresWhatWasUnderItAndWhatWasDrawnThere)
{
    // A timer draws under the box while it is up.
    class Drawing : public RecordingWnd {
    public:
        using RecordingWnd::RecordingWnd;

    protected:
        void OnTimer(UINT_PTR) override
        {
            CDC* dc = GetDC();
            dc->FillSolidRect(0, 0, 1024, 768, RGB(0, 0, 255));
            ReleaseDC(dc);
            KillTimer(1);
        }
    };
    Drawing drawing(log, "d");
    ASSERT_TRUE(drawing.CreateTop(CRect(0, 0, 1024, 768)));
    PumpUntilIdle();

    // The box shows in the middle of the screen until it is answered.
    class Answering : public RecordingWnd {
    public:
        Answering(Log& log, DrawnBoxScreen& screen) : RecordingWnd(log, "a"), m_screen(screen) {}
        std::uint32_t m_shownMiddle = 0;

    protected:
        void OnTimer(UINT_PTR) override
        {
            KillTimer(1);
            m_shownMiddle = ScreenSurface().Pixel(512, 384);
            m_screen.Key(VK_RETURN);
        }

    private:
        DrawnBoxScreen& m_screen;
    };
    Answering answering(log, Screen());
    ASSERT_TRUE(answering.CreateTop(CRect(0, 0, 1, 1), 0));
    drawing.SetTimer(1, 10, nullptr);
    answering.SetTimer(1, 20, nullptr);
    EXPECT_EQ(AfxMessageBox("Question?", MB_YESNO), IDYES);
    EXPECT_NE(answering.m_shownMiddle, 0x0000FFu);
    PumpUntilIdle();
    for (int y = 0; y < 768; y += 8)
        for (int x = 0; x < 1024; x += 8)
            ASSERT_EQ(Screen().Framebuffer().Pixel(x, y), 0x0000FFu) << x << ", " << y;
}

// Where the first pixel of shown differs from expected(x, y), or "" if none does.
template <class Expected>
std::string FirstDifference(const Surface& shown, const Expected& expected)
{
    for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x)
            if (shown.Pixel(x, y) != expected(x, y))
                return std::to_string(x) + ", " + std::to_string(y);
    return "";
}

// Whatever is drawn under the box while it is up, in the box's own colours too, is on the
// screen once it closes; while it is up the box stays on top of it.
TEST_F(DrawnMessageBoxTest, DrawingUnderTheBoxInAnyColourShowsWhenItCloses)
{
    // While the box is up: a look at the screen, a drawing, another look, then the answer.
    class Drawing : public RecordingWnd {
    public:
        Drawing(Log& log, DrawnBoxScreen& screen) : RecordingWnd(log, "d"), m_screen(screen) {}
        CRect m_area;
        COLORREF m_color = 0;
        Surface m_before;
        Surface m_during;
        Surface m_duringRead;  // as ScreenSurface() readers saw it

    protected:
        void OnTimer(UINT_PTR id) override
        {
            KillTimer(id);
            if (id == 1) {
                m_before = m_screen.Framebuffer();
            } else if (id == 2) {
                CDC* dc = GetDC();
                dc->FillSolidRect(&m_area, m_color);
                ReleaseDC(dc);
            } else {
                m_during = m_screen.Framebuffer();
                m_duringRead = ScreenSurface();
                m_screen.Key(VK_ESCAPE);
            }
        }

    private:
        DrawnBoxScreen& m_screen;
    };
    constexpr std::uint32_t kGreen = 0x008000;
    const CRect whole(0, 0, 1024, 768);
    const CRect leftHalf(0, 0, 512, 768);  // through the middle of the box
    const struct {
        COLORREF color;
        CRect area;
    } cases[] = {
        {RGB(192, 192, 192), whole},  // its face
        {RGB(0, 0, 0), whole},        // its frame and text
        {RGB(255, 255, 255), whole},  // its buttons' light edge
        {RGB(128, 128, 128), whole},  // their shadow
        {RGB(192, 192, 192), leftHalf}, {RGB(0, 0, 255), leftHalf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.color << " " << std::dec << c.area.right);
        Drawing drawing(log, Screen());
        drawing.m_area = c.area;
        drawing.m_color = c.color;
        ASSERT_TRUE(drawing.CreateTop(whole));
        CDC* dc = drawing.GetDC();
        dc->FillSolidRect(&whole, RGB(0, 128, 0));
        drawing.ReleaseDC(dc);
        PumpUntilIdle();
        drawing.SetTimer(1, 10, nullptr);
        drawing.SetTimer(2, 20, nullptr);
        drawing.SetTimer(3, 30, nullptr);
        EXPECT_EQ(AfxMessageBox("Delete this picture?", MB_YESNO), IDNO);
        const auto drawn = [&](int x, int y) {
            return c.area.PtInRect(CPoint(x, y)) ? PixelFromColor(c.color) : kGreen;
        };

        ASSERT_EQ(drawing.m_before.Width(), 1024);
        ASSERT_EQ(drawing.m_during.Width(), 1024);
        EXPECT_TRUE(SamePixels(drawing.m_duringRead, drawing.m_during));
        // The box's pixels are those the green ground did not show before the drawing.
        const auto boxOrDrawn = [&](int x, int y) {
            const std::uint32_t before = drawing.m_before.Pixel(x, y);
            return before != kGreen ? before : drawn(x, y);
        };
        EXPECT_EQ(FirstDifference(drawing.m_during, boxOrDrawn), "") << "while the box is up";
        EXPECT_NE(FirstDifference(drawing.m_before, [&](int, int) { return kGreen; }), "") << "no box showed";

        PumpUntilIdle();
        EXPECT_EQ(FirstDifference(Screen().Framebuffer(), drawn), "") << "after it closed";
        EXPECT_TRUE(SamePixels(ScreenSurface(), Screen().Framebuffer()));
    }
}

TEST_F(DrawnMessageBoxTest, ClosingTheProgramAnswersNoAndStillCloses)
{
    Screen().Close();
    EXPECT_EQ(AfxMessageBox("Delete?", MB_YESNO), IDNO);
    PumpUntilIdle();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "w close");
}
}

namespace {
// While the box is up: finds the button whose middle column is x (the box is centred), and
// clicks there.
class Clicking : public RecordingWnd {
public:
    Clicking(Log& log, HeadlessBackend& screen) : RecordingWnd(log, "c"), m_screen(screen) {}
    int m_x = 0;
    int m_steps = 0;

protected:
    void OnTimer(UINT_PTR) override
    {
        const Surface& shown = ScreenSurface();
        constexpr std::uint32_t kGreen = 0x008000;
        constexpr std::uint32_t kFace = 0xC0C0C0;
        int y = shown.Height() - 1;
        while (y > 0 && shown.Pixel(m_x, y) == kGreen)
            --y;  // up to the box's bottom edge
        --y;
        while (y > 0 && shown.Pixel(m_x, y) == kFace)
            --y;  // up to the button's bottom edge
        const CPoint button(m_x, y - 6);
        ++m_steps;
        if (m_steps == 1) {
            // Pressed on the button, released beside it: no answer.
            m_screen.ButtonDown(InputEvent::Left, button);
            m_screen.ButtonUp(InputEvent::Left, CPoint(0, 0));
        } else if (m_steps == 2) {
            m_screen.ButtonDown(InputEvent::Left, button);
            m_screen.ButtonUp(InputEvent::Left, button);
        } else {
            KillTimer(1);
            m_screen.Key(VK_ESCAPE);  // the click missed
        }
    }

private:
    HeadlessBackend& m_screen;
};

TEST_F(DrawnMessageBoxTest, ButtonsAnswerTheMouse)
{
    // Yes and No are 80 wide, 10 apart, centred: their middles are 45 left and right of the centre.
    const struct {
        int x;
        int answer;
    } cases[] = {{512 - 45, IDYES}, {512 + 45, IDNO}};
    for (const auto& c : cases) {
        Clicking clicking(log, Screen());
        clicking.m_logged = {WM_LBUTTONDOWN, WM_LBUTTONUP};
        clicking.m_x = c.x;
        ASSERT_TRUE(clicking.CreateTop(CRect(0, 0, 1, 1), 0));
        clicking.SetTimer(1, 10, nullptr);
        log.clear();
        EXPECT_EQ(AfxMessageBox("Delete this picture?", MB_YESNO | MB_ICONQUESTION), c.answer);
        EXPECT_EQ(clicking.m_steps, 2);
        PumpUntilIdle();
        EXPECT_TRUE(log.empty()) << log.front();
    }
}
}

namespace {
TEST_F(DrawnMessageBoxTest, AKeyWhoseReleaseWasLostWorksAgainLater)
{
    Screen().KeyDown(VK_RETURN);
    EXPECT_EQ(AfxMessageBox("Delete?", MB_YESNO), IDYES);
    PumpUntilIdle();
    EXPECT_TRUE(log.empty());
    Screen().AdvanceClock(2000);
    Screen().Key(VK_RETURN);
    PumpUntilIdle();
    EXPECT_EQ(log, (Log{"w key13", "w char13", "w 257"}));
}
}
