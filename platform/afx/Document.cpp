/*
 * The base document has nothing to prepare, so starting anew succeeds.
 */
#include "platform/afx/Document.h"

BOOL CDocument::OnNewDocument() { return TRUE; }
