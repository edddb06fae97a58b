// The main window: it owns the state that more than one pane needs.
#pragma once

#include "platform/core/StringArray.h"

class CMainFrame {
public:
    CMainFrame();
    virtual ~CMainFrame() = default;

    // Picture list.
    void LoadFolder(CString folder, BOOL includeSubdirs);

    CStringArray m_Pictures;  // full paths as found on disk, in the order of their lower-cased keys
    int m_nCount = 0;
    int m_nCurrent = 0;
    BYTE m_bHavePictures = FALSE;
    CString m_strFolder;
    BYTE m_bIncludeSubdirs = FALSE;

    // Settings read at construction.
    int m_nPreViewX = 0;
    int m_nPreViewY = 0;
    int m_nPanoramaRatio = 0;
    int m_nAutoShowDelay = 0;

private:
    void ScanFolder(CString folder);
    void ScanSubfolders(const char* dir);
    void ScanEntry(const char* dir, const struct _finddata_t& entry);
    void SortPictures(int lo, int hi);
};
