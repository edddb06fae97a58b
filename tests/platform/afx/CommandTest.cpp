/*
 * Drives the test frame's toolbar, accelerator keys and panes with simulated input. A test sets a
 * command's rule in TestState, lets the message loop go idle so that the buttons take over the new
 * state, then clicks or presses keys and reads which commands ran from state.ran and which keys a
 * pane got from m_keys. How a button looks is judged by comparing captured pixels, before and
 * after. Input and rule changes show their effect only once the loop has been pumped.
 */
#include "tests/platform/afx/TestFrame.h"

#include "platform/afx/ToolTip.h"
#include "platform/window/Input.h"

namespace {
using CommandTest = AfxTest;

// The ids have to agree with those the test frame gives its toolbar buttons and accelerators,
// since the tests look commands up by them.
constexpr UINT kFullScreen = 32773;
constexpr UINT kToggleTree = 32780;
constexpr UINT kStartAutoShow = 32784;
constexpr UINT kStopAutoShow = 32786;
constexpr UINT kDeletePicture = 32792;

bool Has(const TBBUTTON& button, BYTE state) { return (button.fsState & state) != 0; }

TEST_F(CommandTest, IdleUpdateEnablesDisablesAndChecksButtons)
{
    // GetItemRect answers in the bar's coordinates, but the capture is cut from the whole screen's
    // framebuffer, so the rectangle is converted first.
    CRect slot = ToolBar().GetItemRect(0);
    ToolBar().ClientToScreen(slot);
    const Surface enabledLook = Capture(Screen().Framebuffer(), slot);

    TestState& state = TheTestState();
    state.enabled[kFullScreen] = false;
    state.checked[kToggleTree] = 1;
    PumpUntilIdle();
    EXPECT_FALSE(Has(ToolBar().GetButton(0), TBSTATE_ENABLED));
    EXPECT_TRUE(Has(ToolBar().GetButton(2), TBSTATE_CHECKED));
    EXPECT_TRUE(Has(ToolBar().GetButton(2), TBSTATE_ENABLED));  // a handler that only checks
    EXPECT_TRUE(Has(ToolBar().GetButton(4), TBSTATE_ENABLED));  // no handler at all
    EXPECT_FALSE(SamePixels(Capture(Screen().Framebuffer(), slot), enabledLook));

    state.enabled[kFullScreen] = true;
    state.checked[kToggleTree] = 0;
    PumpUntilIdle();
    EXPECT_TRUE(Has(ToolBar().GetButton(0), TBSTATE_ENABLED));
    EXPECT_FALSE(Has(ToolBar().GetButton(2), TBSTATE_CHECKED));
    // Enabled again, the button has to match the first capture exactly, with nothing left of its
    // disabled look.
    EXPECT_TRUE(SamePixels(Capture(Screen().Framebuffer(), slot), enabledLook));
}

// The button shows the state of the last idle moment, but a click asks the rule again.
TEST_F(CommandTest, ButtonRunsItsCommandOnlyWhileTheRuleAllows)
{
    TestState& state = TheTestState();
    state.enabled[kFullScreen] = true;
    PumpUntilIdle();
    // No idle moment may come between this line and the click. Pumping here would disable the
    // button first, and the click would then test the same thing as the second one below.
    state.enabled[kFullScreen] = false;
    Screen().Click(InputEvent::Left, ButtonCenter(0));
    PumpUntilIdle();
    EXPECT_TRUE(state.ran.empty());
    EXPECT_FALSE(Has(ToolBar().GetButton(0), TBSTATE_ENABLED));
    // A disabled button takes no press at all, and the frame itself refuses the command.
    Screen().Click(InputEvent::Left, ButtonCenter(0));
    PumpUntilIdle();
    Frame().SendMessage(WM_COMMAND, kFullScreen);
    EXPECT_TRUE(state.ran.empty());

    state.enabled[kFullScreen] = true;
    PumpUntilIdle();
    Screen().Click(InputEvent::Left, ButtonCenter(0));
    PumpUntilIdle();
    // Exactly one entry also shows that the clicks refused earlier were not kept and run once the
    // rule allowed them.
    EXPECT_EQ(state.ran, std::vector<UINT>{kFullScreen});

    // Pressed on the button but released beside it: nothing.
    Screen().ButtonDown(InputEvent::Left, ButtonCenter(0));
    Screen().ButtonUp(InputEvent::Left, CPoint(600, 400));
    PumpUntilIdle();
    EXPECT_EQ(state.ran.size(), 1u);
}

TEST_F(CommandTest, AcceleratorKeysRunTheirCommandsAndNeverReachThePane)
{
    TestState& state = TheTestState();
    CTestView* pane = Frame().Tree();
    ASSERT_EQ(CWnd::GetFocus(), pane);
    state.enabled[kDeletePicture] = false;
    state.enabled[kStartAutoShow] = true;

    Screen().Key(VK_DELETE);
    PumpUntilIdle();
    EXPECT_TRUE(state.ran.empty());

    state.enabled[kDeletePicture] = true;
    Screen().Key(VK_DELETE);
    Screen().KeyDown(VK_CONTROL);
    Screen().Key('A');
    Screen().KeyUp(VK_CONTROL);
    Screen().Key('A');  // without Ctrl no command
    Screen().Key(VK_RIGHT);
    PumpUntilIdle();
    EXPECT_EQ(state.ran, (std::vector<UINT>{kDeletePicture, kStartAutoShow}));
    // Both presses of Delete are missing, even the one whose command was disabled. Ctrl arrives
    // because alone it is no accelerator, and the one 'A' is the press made after Ctrl was
    // released.
    EXPECT_EQ(pane->m_keys, (std::vector<UINT>{VK_CONTROL, 'A', VK_RIGHT}));

    // Ctrl+S while its rule says no: swallowed all the same.
    state.enabled[kStopAutoShow] = false;
    pane->m_keys.clear();
    Screen().KeyDown(VK_CONTROL);
    Screen().Key('S');
    Screen().KeyUp(VK_CONTROL);
    PumpUntilIdle();
    // The two commands are those run before Ctrl+S.
    EXPECT_EQ(state.ran.size(), 2u);
    EXPECT_EQ(pane->m_keys, std::vector<UINT>{VK_CONTROL});
}

TEST_F(CommandTest, DeleteAndInsertButtonChangeTheSlot)
{
    ASSERT_EQ(ToolBar().GetCount(), 14);
    EXPECT_EQ(ToolBar().GetButton(8).idCommand, static_cast<int>(kStartAutoShow));
    EXPECT_EQ(ToolBar().GetButton(9).idCommand, 0);
    CRect slot = ToolBar().GetItemRect(8);
    ToolBar().ClientToScreen(slot);
    const Surface startLook = Capture(Screen().Framebuffer(), slot);

    // Deleting entry 8 moves the later ones down by one, and inserting at 8 moves them back, so
    // the count goes from 14 to 13 to 14 and the new button stands where the old one was.
    EXPECT_TRUE(ToolBar().SendMessage(TB_DELETEBUTTON, 8));
    EXPECT_EQ(ToolBar().GetCount(), 13);
    const TBBUTTON stop{5, static_cast<int>(kStopAutoShow), TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0};
    EXPECT_TRUE(ToolBar().SendMessage(TB_INSERTBUTTON, 8, reinterpret_cast<LPARAM>(&stop)));
    PumpUntilIdle();
    ASSERT_EQ(ToolBar().GetCount(), 14);
    EXPECT_EQ(ToolBar().GetButton(8).idCommand, static_cast<int>(kStopAutoShow));
    EXPECT_EQ(ToolBar().SendMessage(TB_BUTTONCOUNT), 14);
    EXPECT_FALSE(SamePixels(Capture(Screen().Framebuffer(), slot), startLook));

    // The new button runs its own command.
    Screen().Click(InputEvent::Left, ButtonCenter(8));
    PumpUntilIdle();
    EXPECT_EQ(TheTestState().ran, std::vector<UINT>{kStopAutoShow});

    // Fourteen entries have the indexes 0 to 13, so 14 is one past the end. An insertion without a
    // button description is refused too, and neither call changes the count.
    EXPECT_FALSE(ToolBar().SendMessage(TB_DELETEBUTTON, 14));
    EXPECT_FALSE(ToolBar().SendMessage(TB_INSERTBUTTON, 0, 0));
    EXPECT_EQ(ToolBar().GetCount(), 14);
}

TEST_F(CommandTest, ExitButtonClosesTheFrame)
{
    Screen().Click(InputEvent::Left, ButtonCenter(13));
    PumpUntilIdle();
    EXPECT_EQ(TheTestState().frame, nullptr);
}
}

namespace {
TEST_F(CommandTest, ClickedPaneBecomesTheActiveViewAndTakesTheKeys)
{
    CTestView* picture = Frame().Pane(1, 0);
    const CPoint inside = picture->ClientRectOnScreen().TopLeft();
    // The right button is enough to activate a pane; the arrow key then follows the focus there.
    Screen().Click(InputEvent::Right, CPoint(inside.x + 300, inside.y + 300));
    Screen().Key(VK_LEFT);
    PumpUntilIdle();
    EXPECT_EQ(Frame().GetActiveView(), picture);
    EXPECT_EQ(picture->m_keys, std::vector<UINT>{VK_LEFT});

    // Focus given to the frame goes on to the active view.
    Frame().SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), picture);
}

TEST_F(CommandTest, HoverRaisesOnlyEnabledButtons)
{
    TheTestState().enabled[kDeletePicture] = false;
    PumpUntilIdle();
    // Takes a new capture at each call, so the loop must have been pumped before it for the
    // picture to be current.
    auto look = [&](int index) {
        CRect slot = ToolBar().GetItemRect(index);
        ToolBar().ClientToScreen(slot);
        return Capture(Screen().Framebuffer(), slot);
    };
    const Surface flatInfo = look(4);
    const Surface flatDelete = look(6);

    Screen().MouseMove(ButtonCenter(4));
    PumpUntilIdle();
    EXPECT_FALSE(SamePixels(look(4), flatInfo));
    Screen().MouseMove(ButtonCenter(6));
    PumpUntilIdle();
    EXPECT_TRUE(SamePixels(look(4), flatInfo));
    EXPECT_TRUE(SamePixels(look(6), flatDelete));

    // Raised again, then the pointer leaves the bar without the bar hearing of it.
    Screen().MouseMove(ButtonCenter(4));
    Screen().MouseMove(CPoint(600, 500));
    // No further mouse message reaches the bar, so it has to notice by polling that the pointer is
    // gone. Two periods leave room for at least one poll.
    PumpFor(2 * kToolTipPoll);
    EXPECT_TRUE(SamePixels(look(4), flatInfo));
}
}
