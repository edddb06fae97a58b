// Command routing and command update: CCmdUI carries one command's enable and check state
// from its update handler to the button or key that shows or runs it.
#pragma once

#include "platform/core/Types.h"

// nCode of OnCmdMsg.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

class CCmdUI {
public:
    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    BOOL m_bEnabled = TRUE;  // the answer of the update handler
    int m_nCheck = 0;
    BOOL m_bHandled = FALSE;  // an update handler looked at it
};

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    // nCode CN_COMMAND runs command nID; CN_UPDATE_COMMAND_UI fills the CCmdUI in pExtra.
    // TRUE when the target handles nID.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

    void BeginWaitCursor();
    void EndWaitCursor();
};
