// The main window: it owns the state that more than one pane needs.
#pragma once

#include "platform/core/StringArray.h"
#include "platform/files/Find.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

protected:
    // Steps of LoadFolder.
    void ScanFolder(CString folder);
    void ScanSubfolders(const char* dir);
    void ScanEntry(const char* dir, const _finddata_t& entry);
    void AddPicture(const char* dir, const char* name);
    void SortPictures(int lo, int hi);

private:
    void ReleaseKeys();

    // While the list is built: the ASCII-lower-cased copy of each entry of m_Pictures, which
    // decides the order (all in one text, each ended by a zero byte, found by its offset), and
    // the folders entered so far (device, inode), so that a link back up the tree does not
    // lead round in circles.
    std::string m_PictureKeyText;
    std::vector<std::size_t> m_PictureKeys;
    std::set<std::pair<std::uint64_t, std::uint64_t>> m_VisitedFolders;
};
