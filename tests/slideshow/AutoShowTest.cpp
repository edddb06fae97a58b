// The automatic show on the virtual clock.
#include "tests/support/app/AppTest.h"

#include "frame/CommandIds.h"

namespace {
// The command in the toolbar's start/stop slot and its image.
std::pair<int, int> StartStopSlot(const CMainFrame& frame)
{
    const TBBUTTON& button = frame.m_wndToolBar.GetButton(kStartStopSlot);
    return {button.idCommand, button.iBitmap};
}

const std::pair<int, int> kStart{ID_START_AUTO_SHOW, kStartImage};
const std::pair<int, int> kStop{ID_STOP_AUTO_SHOW, kStopImage};
}

TEST_F(AppTest, ShowStepsEveryDelayAndWraps)
{
    WriteSettings("\"AutoShowDelay\"=dword:00000005\n");
    StartWithPictures(3);
    CtrlKey('A');
    EXPECT_EQ(StartStopSlot(Frame()), kStop);
    PumpFor(4999);
    EXPECT_EQ(Shown(), 1);
    PumpFor(1);
    EXPECT_EQ(Shown(), 2);
    // A second start while it runs does not restart the period.
    PumpFor(3000);
    CtrlKey('A');
    PumpFor(2000);
    EXPECT_EQ(Shown(), 3);
    PumpFor(5000);
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(Frame().m_nCurrent, 0);

    CtrlKey('S');
    EXPECT_EQ(StartStopSlot(Frame()), kStart);
    PumpFor(20000);
    EXPECT_EQ(Shown(), 1);
    // Stopping a stopped show does nothing either.
    CtrlKey('S');
    EXPECT_FALSE(Frame().m_bAutoShow);
    EXPECT_EQ(StartStopSlot(Frame()), kStart);
}

TEST_F(AppTest, ShowStopsAtATickWithOnePicture)
{
    StartWithPictures(1, {"autoshow"});
    EXPECT_TRUE(Frame().m_bAutoShow);
    EXPECT_EQ(StartStopSlot(Frame()), kStop);
    PumpFor(10000);
    EXPECT_FALSE(Frame().m_bAutoShow);
    EXPECT_EQ(Frame().m_nAutoShowTimer, 0u);
    EXPECT_EQ(StartStopSlot(Frame()), kStart);
    EXPECT_EQ(Shown(), 1);
}

// The default delay is 10 seconds; the timers' periods run from 10 ms to 2^31 - 1 ms.
TEST_F(AppTest, CommandLineDelayAppliesToTheNextStart)
{
    struct {
        std::vector<std::string> words;
        int delay;
        int firstStep;
    } cases[] = {
        {{"autoshowdelay", "3", "autoshow"}, 3, 3000},
        {{"autoshow", "autoshowdelay", "3"}, 3, 10000},
        {{"autoshowdelay", "x", "autoshow"}, 0, 10},
        {{"autoshowdelay", " 7s", "autoshow"}, 7, 7000},
        // 4294968 seconds are more milliseconds than 32 bits hold.
        {{"autoshowdelay", "4294968", "autoshow"}, 4294968, 0x7FFFFFFF},
        {{"autoshowdelay", "99999999999999999999", "autoshow"}, 0x7FFFFFFF, 0x7FFFFFFF},
        // A word's leading dash is taken off; a blank before it keeps it.
        {{"autoshowdelay", " -5", "autoshow"}, -5, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0] + " " + c.words[1] + " " + c.words[2]);
        StartWithPictures(2, c.words);
        EXPECT_EQ(Frame().m_nAutoShowDelay, c.delay);
        EXPECT_EQ(StartStopSlot(Frame()), kStop);
        PumpFor(c.firstStep - 1);
        EXPECT_EQ(Shown(), 1);
        PumpFor(1);
        EXPECT_EQ(Shown(), 2);
        TearDown();
    }
}
