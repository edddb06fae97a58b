// The single-document template: which document, frame and view classes make a document's
// window, and the resource number of the frame (its accelerators).
#pragma once

#include "platform/afx/Document.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/Object.h"

#include <memory>

class CDocTemplate : public CObject {
public:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
    // A new document (path null) with its frame: the document's OnNewDocument, the frame's
    // LoadFrame with the template's context, and InitialUpdateFrame. The first frame becomes
    // the application's main window. Null on failure.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE);

protected:
    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    std::unique_ptr<CDocument> m_pOnlyDoc;
};

class CSingleDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
};
