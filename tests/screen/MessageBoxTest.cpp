/*
 * Checks that a message box on a real X screen can be answered by key and by mouse, and that
 * nothing of the answer reaches the window behind it. AfxMessageBox holds the test's thread until
 * it is answered, so a second thread watches the screen for a change against the picture taken in
 * SetUp and then sends input through XTest. Afterwards one more key or click goes to the window
 * behind, whose log must hold that input and nothing else.
 */
#include "platform/window/WindowSystem.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Screen.h"
#include "platform/window/Wnd.h"
#include "tests/screen/RealScreen.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros (None, Bool, ...) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// The program's window behind the box: it writes down every key and click that reaches it.
class WindowBehind : public CWnd {
public:
    std::vector<std::string> reached;

protected:
    void OnKeyDown(UINT nChar, UINT, UINT) override { reached.push_back("key down " + std::to_string(nChar)); }
    void OnKeyUp(UINT nChar, UINT, UINT) override { reached.push_back("key up " + std::to_string(nChar)); }
    void OnChar(UINT nChar, UINT, UINT) override { reached.push_back("char " + std::to_string(nChar)); }
    void OnLButtonDown(UINT, CPoint point) override { reached.push_back("button down " + At(point)); }
    void OnLButtonUp(UINT, CPoint point) override { reached.push_back("button up " + At(point)); }

private:
    static std::string At(CPoint point) { return std::to_string(point.x) + "," + std::to_string(point.y); }
};

// The smallest rectangle holding every pixel that differs between two screens.
CRect Changed(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& after)
{
    // Starts inside out, so the first differing pixel sets all four edges: a pixel at (300, 200)
    // gives 300, 200, 301, 201, with right and bottom exclusive. If nothing differs or the sizes
    // do not match, it stays inside out, and LastButton finds nothing in it.
    CRect changed(kScreenWidth, kScreenHeight, 0, 0);
    if (before.size() != after.size())
        return changed;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const size_t at = static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x);
            if (before[at] != after[at])
                changed.SetRect(std::min<int>(changed.left, x), std::min<int>(changed.top, y),
                                std::max<int>(changed.right, x + 1), std::max<int>(changed.bottom, y + 1));
        }
    return changed;
}

// The middle of the box's last button: its white bevel is the rightmost white in the box.
CPoint LastButton(const std::vector<std::uint32_t>& screen, const CRect& box)
{
    // A negative x means that no white was found; the caller has to check for it.
    CPoint found(-1, -1);
    int top = -1;
    int bottom = -1;
    // Goes column by column from the right. The first column with white is still read to its
    // bottom, so top and bottom span the whole bevel, and only then does the search end.
    for (int x = box.right - 1; x >= box.left && found.x < 0; --x)
        for (int y = box.top; y < box.bottom; ++y)
            if (screen[static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x)] == 0xFFFFFF) {
                if (top < 0)
                    top = y;
                bottom = y;
                found.x = x;
            }
    // Steps from the bevel into the button: white at x 600 from y 400 to 420 gives (580, 410).
    if (found.x >= 0)
        found = CPoint(found.x - 20, (top + bottom) / 2);
    return found;
}

class RealMessageBox : public RealWindowSystem {
protected:
    void SetUp() override
    {
        RealWindowSystem::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // asked for here before the window is made.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_behind = std::make_unique<WindowBehind>();
        ASSERT_TRUE(m_behind->CreateEx(0, nullptr, "behind", WS_POPUP | WS_VISIBLE,
                                       CRect(0, 0, kScreenWidth, kScreenHeight), nullptr, 0));
        m_behind->SetFocus();
        // The window must be on the screen before the picture is taken, or its own first drawing
        // would pass for the box.
        ASSERT_TRUE(WaitUntil([&] { return Shows(ScreenSurface()); }));
        m_before = m_display->ReadScreen();
    }

    void TearDown() override
    {
        // The window goes while the real screen is still installed; the base TearDown takes that
        // away.
        m_behind.reset();
        RealWindowSystem::TearDown();
    }

    // Shows a Yes/No box; a person, on another thread, answers it once it is on the screen.
    int AskAndAnswer(const std::function<void(Display*, const std::vector<std::uint32_t>&, const CRect&)>& answer)
    {
        std::atomic<bool> shown{false};
        std::thread person([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            std::vector<std::uint32_t> screen = m_display->ReadScreen();
            while (screen == m_before && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                screen = m_display->ReadScreen();
            }
            // An empty reading also differs from m_before and ends the loop, but does not count as
            // a box.
            shown = !screen.empty() && screen != m_before;
            if (shown) {
                answer(m_display->Connection(), screen, Changed(m_before, screen));
            } else {
                // Ends the box that never showed, so that the test can fail instead of hang.
                Key(m_display->Connection(), XK_Escape);
            }
        });
        const int result = AfxMessageBox("Do you want to delete this picture?", MB_YESNO | MB_ICONQUESTION);
        // The thread uses this function's locals by reference, so it must end before they go and
        // before the result is judged.
        person.join();
        EXPECT_TRUE(shown) << "the box never showed on the screen";
        return result;
    }

    static void Key(Display* x, KeySym sym)
    {
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, sym), True, CurrentTime);
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, sym), False, CurrentTime);
        // Waits until the server has handled the requests, so input sent later cannot overtake
        // them.
        XSync(x, False);
    }

    static void Click(Display* x, CPoint point)
    {
        // The button events carry no position of their own; they happen where the pointer was
        // moved to.
        XTestFakeMotionEvent(x, 0, point.x, point.y, CurrentTime);
        XTestFakeButtonEvent(x, 1, True, CurrentTime);
        XTestFakeButtonEvent(x, 1, False, CurrentTime);
        XSync(x, False);
    }

    // Input that follows the answer on the X server's queue arrives after everything the
    // answer made; once it has reached the window, nothing of the answer is still on its way.
    void ThenReaches(const std::function<void(Display*)>& input, const std::string& last)
    {
        input(m_display->Connection());
        // Compares only the newest entry; the callers then check the whole log, where a leftover
        // of the answer would stand ahead of this input.
        EXPECT_TRUE(WaitUntil([&] { return !m_behind->reached.empty() && m_behind->reached.back() == last; }));
    }

    std::unique_ptr<WindowBehind> m_behind;
    std::vector<std::uint32_t> m_before;
};

TEST_P(RealMessageBox, AnsweredByKeyWhichNeverReachesTheWindowBehind)
{
    const int answer = AskAndAnswer([](Display* x, const auto&, const CRect&) { Key(x, XK_y); });
    EXPECT_EQ(answer, IDYES);
    // Q is virtual key 81 and types character 113; a leaked Y would show up as 89 or 121.
    ThenReaches([](Display* x) { Key(x, XK_q); }, "key up 81");
    EXPECT_EQ(m_behind->reached, (std::vector<std::string>{"key down 81", "char 113", "key up 81"}));
}

TEST_P(RealMessageBox, AnsweredByClickWhichNeverReachesTheWindowBehind)
{
    const int answer = AskAndAnswer([](Display* x, const std::vector<std::uint32_t>& screen, const CRect& box) {
        // In a Yes/No box the last button is No, hence IDNO below.
        const CPoint no = LastButton(screen, box);
        if (no.x >= 0) {
            Click(x, no);
        } else {
            // The box must still be ended, or AfxMessageBox would not return and the test would
            // hang.
            ADD_FAILURE() << "no button found in the box";
            Key(x, XK_Escape);
        }
    });
    EXPECT_EQ(answer, IDNO);
    // The window behind covers the screen from (0, 0), so its own coordinates equal those of the
    // screen.
    ThenReaches([](Display* x) { Click(x, CPoint(10, 10)); }, "button up 10,10");
    EXPECT_EQ(m_behind->reached, (std::vector<std::string>{"button down 10,10", "button up 10,10"}));
}

INSTANTIATE_TEST_SUITE_P(, RealMessageBox, testing::Values(false, true), WindowManagerName);

}
