// Building the picture list: the pictures of a folder, optionally with all its sub-folders.
#include "frame/MainFrame.h"
#include "pictureview/PictureView.h"
#include "platform/core/Trace.h"
#include "platform/shell/Mounts.h"
#include "platform/window/WindowSystem.h"
#include "slideshow/FolderListing.h"
#include "strip/PreView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

bool EndsWithNoCase(const char* name, size_t length, const char* suffix)
{
    size_t n = std::strlen(suffix);
    if (length < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (AsciiLower(name[length - n + i]) != suffix[i])
            return false;
    return true;
}

}

void CMainFrame::LoadFolder(const CString& folder, BOOL includeSubdirs)
{
    if (folder.IsEmpty())
        return;
    m_Pictures.RemoveAll();
    ReleaseKeys();
    m_bScanStopped = false;
    bool sorted = false;
    if (includeSubdirs) {
        CString dir = WithSeparator(folder);
        // The folder itself counts as entered, so that a link back to it ends there.
        _finddata_t self;
        m_VisitedFolders.clear();
        m_KernelDevices = KernelFileSystemDevices(ReadMountTable());
        if (FindHandle(dir + ".", &self).IsOpen() && !IsKernelDevice(self.device)) {
            m_VisitedFolders.insert({self.device, self.inode});
            // A whole tree can take a while.
            BeginWaitCursor();
            try {
                ScanSubfolders(dir);
            } catch (...) {
                EndWaitCursor();
                throw;
            }
            EndWaitCursor();
        }
        m_VisitedFolders.clear();
    } else if (std::optional<CStringArray> pictures = ListingAhead::Take(folder, CloseRequested, m_bScanStopped)) {
        // Listed and put in order while the display opened.
        m_Pictures = std::move(*pictures);
        sorted = true;
    } else if (!m_bScanStopped) {
        ScanFolder(folder);
    }
    // The program is closing: what was found so far is of no use.
    if (m_bScanStopped)
        m_Pictures.RemoveAll();
    m_nCount = m_Pictures.GetSize();
    if (!sorted && m_nCount > 1)
        SortPictures(0, m_nCount - 1);
    ReleaseKeys();
    TraceStage("first listing of the folder");
    m_bHavePictures = m_nCount != 0;
    m_nCurrent = 0;
    // A frame without its window has no panes to show the list in.
    const CString first = m_bHavePictures ? m_Pictures[0] : CString();
    const auto show = [this, &first] {
        if (m_pPictureView)
            m_pPictureView->ShowPicture(first);
    };
    if (m_pPreView) {
        m_pPreView->m_nCurCell = 0;
        m_pPreView->DrawPreviewsAround(show);
    } else {
        show();
    }
}

void CMainFrame::ScanFolder(const CString& folder)
{
    const CString dir = WithSeparator(folder);
    m_bScanStopped = !ListPictureNames(dir, CloseRequested, [&](const char* name) { AddPicture(dir, name); });
}

void CMainFrame::ScanSubfolders(const char* dir)
{
    _finddata_t entry;
    FindHandle find(CString(dir) + "*.*", &entry);
    if (!find.IsOpen())
        return;
    do {
        // Between entries: a close request is honoured at once, however large the tree.
        if (CloseRequested()) {
            m_bScanStopped = true;
            return;
        }
        ScanEntry(dir, entry);
    } while (!m_bScanStopped && find.Next(&entry));
}

void CMainFrame::ScanEntry(const char* dir, const _finddata_t& entry)
{
    if (entry.attrib & _A_SUBDIR) {
        // Also ".", ".." and every folder whose name begins with a dot.
        if (entry.name[0] == '.')
            return;
        // The kernel's file systems hold nothing of the user's; a folder reached again, through
        // a link, is not scanned twice.
        if (IsKernelDevice(entry.device) || !m_VisitedFolders.insert({entry.device, entry.inode}).second)
            return;
        const CString sub = CString(dir) + entry.name + "/";
        if (!FitsPathLimit(sub, static_cast<size_t>(sub.GetLength())))
            return;
        ScanSubfolders(sub);
        return;
    }
    if (entry.attrib & (_A_HIDDEN | _A_SYSTEM))
        return;
    AddPicture(dir, entry.name);
}

bool CMainFrame::IsKernelDevice(std::uint64_t device) const
{
    return std::find(m_KernelDevices.begin(), m_KernelDevices.end(), device) != m_KernelDevices.end();
}

// Also at the start: a scan that an exception ended may have left keys behind.
void CMainFrame::ReleaseKeys()
{
    m_PictureKeyText = std::string();
    m_PictureKeys = std::vector<std::size_t>();
}

bool CMainFrame::IsPictureName(const char* name, size_t length)
{
    return EndsWithNoCase(name, length, ".jpg") || EndsWithNoCase(name, length, ".jpeg");
}

// The picture test looks at the end of the name: dir ends in a separator, so the end of the
// full path is the same. Only pictures cost a path and its lower-cased key.
void CMainFrame::AddPicture(const char* dir, const char* name)
{
    size_t length = std::strlen(name);
    if (!IsPictureName(name, length))
        return;
    std::string full;
    full.reserve(std::strlen(dir) + length);
    full.append(dir).append(name, length);
    if (!FitsPathLimit(full.c_str(), full.size()))
        return;
    size_t key = m_PictureKeyText.size();
    m_PictureKeys.push_back(key);
    m_PictureKeyText.append(full.c_str(), full.size() + 1);
    for (size_t i = key; i < m_PictureKeyText.size(); ++i)
        m_PictureKeyText[i] = AsciiLower(m_PictureKeyText[i]);
    m_Pictures.Add(CString(std::move(full)));
}
