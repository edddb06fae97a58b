#include "platform/afx/DocTemplate.h"

#include "platform/afx/WinApp.h"

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{}

CDocument* CDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    if (lpszPathName)
        return nullptr;
    // One document at a time: a second new document renews the one there is, in its frame.
    if (m_pOnlyDoc)
        return m_pOnlyDoc->OnNewDocument() ? m_pOnlyDoc.get() : nullptr;

    CObject* created = m_pDocClass->CreateObject();
    std::unique_ptr<CDocument> document(dynamic_cast<CDocument*>(created));
    if (!document) {
        delete created;  // NOLINT(cppcoreguidelines-owning-memory): CreateObject's, of another class
        return nullptr;
    }
    if (!document->OnNewDocument())
        return nullptr;

    created = m_pFrameClass->CreateObject();
    CFrameWnd* frame = dynamic_cast<CFrameWnd*>(created);
    if (!frame) {
        delete created;  // NOLINT(cppcoreguidelines-owning-memory): CreateObject's, of another class
        return nullptr;
    }
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = document.get();
    context.m_pNewDocTemplate = this;
    context.m_pCurrentFrame = frame;
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
        delete frame;  // NOLINT(cppcoreguidelines-owning-memory): a frame deletes itself only once loaded
        return nullptr;
    }
    m_pOnlyDoc = std::move(document);
    CWinApp* app = AfxGetApp();
    if (app && !app->m_pMainWnd)
        app->m_pMainWnd = frame;
    frame->InitialUpdateFrame(m_pOnlyDoc.get(), bMakeVisible);
    return m_pOnlyDoc.get();
}
