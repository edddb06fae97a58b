// The automatic show: timer 4 of the main window steps to the next picture, wrapping at the
// end of the list, until the show is stopped.
#include "frame/CommandIds.h"
#include "frame/MainFrame.h"

#include <algorithm>
#include <cstdint>

namespace {
constexpr UINT_PTR kAutoShowTimerId = 4;
// The longest period the timers take; a huge delay in seconds must not wrap around.
constexpr std::int64_t kLongestPeriod = 0x7FFFFFFF;

UINT PeriodOf(int seconds)
{
    return static_cast<UINT>(std::clamp<std::int64_t>(std::int64_t{seconds} * 1000, 0, kLongestPeriod));
}
}

// The first step comes one period after the start.
void CMainFrame::StartAutoShow()
{
    m_bAutoShow = TRUE;
    m_nAutoShowTimer = static_cast<UINT>(SetTimer(kAutoShowTimerId, PeriodOf(m_nAutoShowDelay), nullptr));
    UpdateStartStopButton();
}

void CMainFrame::StopAutoShow()
{
    m_bAutoShow = FALSE;
    KillTimer(m_nAutoShowTimer);
    m_nAutoShowTimer = 0;
    UpdateStartStopButton();
}

void CMainFrame::UpdateStartStopButton()
{
    m_wndToolBar.SendMessage(TB_DELETEBUTTON, kStartStopSlot);
    TBBUTTON button{};
    button.iBitmap = m_bAutoShow ? kStopImage : kStartImage;
    button.idCommand = static_cast<int>(m_bAutoShow ? ID_STOP_AUTO_SHOW : ID_START_AUTO_SHOW);
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = TBSTYLE_BUTTON;
    m_wndToolBar.SendMessage(TB_INSERTBUTTON, kStartStopSlot, reinterpret_cast<LPARAM>(&button));
}

// A running show keeps its period until it is started again.
void CMainFrame::SetAutoShowDelay(int seconds) { m_nAutoShowDelay = seconds; }

void CMainFrame::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == m_nAutoShowTimer) {
        if (m_bHavePictures && m_nCount <= 1)
            StopAutoShow();
        else
            NextPicture();
    }
    CFrameWnd::OnTimer(nIDEvent);
}
