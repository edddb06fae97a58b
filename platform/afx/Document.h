// CDocument: the document of the single-document template.
#pragma once

#include "platform/afx/CmdUI.h"
#include "platform/afx/Object.h"

class CDocument : public CObject, public CCmdTarget {
public:
    virtual BOOL OnNewDocument();
};
