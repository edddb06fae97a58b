/*
 * Records an update handler's answers and marks the command as handled; the base command target
 * itself handles nothing and answers FALSE.
 */
#include "platform/afx/CmdUI.h"

#include "platform/window/Screen.h"

void CCmdUI::Enable(BOOL bOn)
{
    m_bEnabled = bOn ? TRUE : FALSE;
    m_bHandled = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    m_nCheck = nCheck;
    m_bHandled = TRUE;
}

BOOL CCmdTarget::OnCmdMsg(UINT, int, void*, void*) { return FALSE; }

void CCmdTarget::BeginWaitCursor() { ::BeginWaitCursor(); }

void CCmdTarget::EndWaitCursor() { ::EndWaitCursor(); }
