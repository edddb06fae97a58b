/*
 * Sends a made-up notification and a command from a pane in each splitter, and checks who gets
 * them. The message goes to the pane's parent, which offers it back to the pane; only what the
 * pane declines travels on to the frame. TestState records both ends, and viewsTakeReflected
 * decides which way it goes.
 */
#include "tests/platform/afx/TestFrame.h"

namespace {
using NotifyTest = AfxTest;

constexpr UINT kCode = static_cast<UINT>(-402);
constexpr UINT kCommand = 0x8123;
constexpr UINT kCommandCode = 0x300;

// Returns what the handler stored as its result, which tells who answered: 5 from the pane, 9 from
// the frame.
LRESULT Notify(CWnd* from)
{
    NMHDR hdr{from->GetSafeHwnd(), static_cast<UINT_PTR>(from->GetDlgCtrlID()), kCode};
    return from->GetParent()->SendMessage(WM_NOTIFY, static_cast<WPARAM>(from->GetDlgCtrlID()),
                                          reinterpret_cast<LPARAM>(&hdr));
}

void Command(CWnd* from)
{
    from->GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(kCommand), static_cast<int>(kCommandCode)),
                                   reinterpret_cast<LPARAM>(from->GetSafeHwnd()));
}

// Panes of both splitters: the outer one's, and the inner one's inside the outer.
TEST_F(NotifyTest, APaneSeesItsOwnNotificationFirstAndTheFrameGetsWhatItLeaves)
{
    for (CWnd* pane : {static_cast<CWnd*>(Frame().Tree()), static_cast<CWnd*>(Frame().Pane(1, 0))}) {
        for (const bool taken : {true, false}) {
            SCOPED_TRACE(taken ? "taken by the pane" : "left to the frame");
            TestState& state = TheTestState();
            // Only the lists are emptied. A whole new TestState would also lose the frame pointer
            // that Frame() follows.
            state.reflected.clear();
            state.frameNotifications.clear();
            state.ran.clear();
            state.viewsTakeReflected = taken;

            const LRESULT result = Notify(pane);
            Command(pane);

            // Offered back once only, though two windows pass it on.
            EXPECT_EQ(state.reflected, (std::vector<UINT>{kCode, kCommandCode}));
            if (taken) {
                EXPECT_EQ(result, CTestView::kReflectedResult);
                EXPECT_TRUE(state.frameNotifications.empty());
                EXPECT_TRUE(state.ran.empty());
            } else {
                EXPECT_EQ(result, CTestFrame::kFrameResult);
                EXPECT_EQ(state.frameNotifications, std::vector<UINT>{kCode});
                EXPECT_EQ(state.ran, std::vector<UINT>{kCommand});
            }
        }
    }
}
}
