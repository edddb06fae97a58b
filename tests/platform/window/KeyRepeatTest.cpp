#include "tests/platform/window/Recorder.h"

#include <functional>
#include <string>
#include <utility>

namespace {

// Writes down each key message with its repeat count, "r" when the key was down before.
class KeyLog : public CWnd {
public:
    Log keys;
    std::function<void()> whileHandlingFirstKey;  // runs inside the first WM_KEYDOWN

protected:
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override
    {
        keys.push_back("down " + std::string(1, static_cast<char>(nChar)) + " x" + std::to_string(nRepCnt) +
                       ((nFlags & KF_REPEAT) ? " r" : ""));
        if (auto work = std::exchange(whileHandlingFirstKey, nullptr))
            work();
    }
    void OnKeyUp(UINT nChar, UINT, UINT) override { keys.push_back("up " + std::string(1, static_cast<char>(nChar))); }
    void OnChar(UINT nChar, UINT, UINT) override { keys.push_back("char " + std::string(1, static_cast<char>(nChar))); }
};

class KeyRepeat : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(m_wnd.CreateEx(0, nullptr, "keys", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 768), nullptr, 0));
        m_wnd.SetFocus();
        PumpUntilIdle();
    }

    // The key pressed and held for `repeats` auto-repeats, each typing its letter.
    void Hold(UINT key, int repeats)
    {
        for (int i = 0; i <= repeats; ++i) {
            Screen().KeyDown(key);
            Screen().Type(std::string(1, static_cast<char>(key - 'A' + 'a')).c_str());
        }
    }

    KeyLog m_wnd;
};

TEST_F(KeyRepeat, RepeatsWaitingBehindEachOtherBecomeOneMessageWithTheirCount)
{
    Hold('A', 5);
    Screen().KeyUp('A');
    PumpUntilIdle();
    EXPECT_EQ(m_wnd.keys,
              (Log{"down A x1", "char a", "down A x5 r", "char a", "char a", "char a", "char a", "char a", "up A"}));
}

TEST_F(KeyRepeat, RepeatsThatArriveWhileAKeyIsHandledFollowAsOneMessage)
{
    // As while the first step decodes a large picture: the key repeats, then is let go.
    m_wnd.whileHandlingFirstKey = [&] {
        for (int i = 0; i < 20; ++i)
            Screen().KeyDown('N');
        Screen().KeyUp('N');
    };
    Screen().KeyDown('N');
    PumpUntilIdle();
    EXPECT_EQ(m_wnd.keys, (Log{"down N x1", "down N x20 r", "up N"}));
}

TEST_F(KeyRepeat, OnlyRepeatsOfTheSameKeyStillWaitingAreMerged)
{
    // Delivered one by one: nothing waits, nothing merges.
    Screen().KeyDown('A');
    PumpUntilIdle();
    for (int i = 0; i < 2; ++i) {
        Screen().KeyDown('A');
        PumpUntilIdle();
    }
    EXPECT_EQ(m_wnd.keys, (Log{"down A x1", "down A x1 r", "down A x1 r"}));

    // Another key, a release or a click between repeats ends the run.
    m_wnd.keys.clear();
    Screen().KeyDown('A');
    Screen().KeyDown('B');
    Screen().KeyDown('B');
    Screen().KeyDown('A');
    Screen().Click(InputEvent::Left, CPoint(5, 5));
    Screen().KeyDown('A');
    Screen().KeyUp('A');
    Screen().KeyDown('A');
    PumpUntilIdle();
    EXPECT_EQ(m_wnd.keys,
              (Log{"down A x1 r", "down B x1", "down B x1 r", "down A x1 r", "down A x1 r", "up A", "down A x1"}));
}

}
