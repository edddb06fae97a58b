// The display's colour profile, for the decodes of every picture and preview.
#include "frame/MainFrame.h"

#include "picture/ColourProfile.h"
#include "pictureview/PictureView.h"
#include "strip/PreView.h"
#include "platform/backend/Backend.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {
std::vector<BYTE> ReadProfileFile(const CString& path)
{
    std::ifstream in(path.GetString(), std::ios::binary);
    std::vector<BYTE> bytes;
    if (!in) {
        std::fprintf(stderr, "tavilon: the display profile %s cannot be read; sRGB is assumed\n", path.GetString());
        return bytes;
    }
    // A file much larger than any profile is not read whole.
    bytes.resize(kColourProfileMaxSize + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}
}

void CMainFrame::UseDisplayColour(bool managed, const CString& profileFile)
{
    std::vector<BYTE> profile = profileFile.IsEmpty() ? TheBackend().DisplayProfile() : ReadProfileFile(profileFile);
    SetDisplayColour(DisplayColour::Make(std::move(profile)), managed);
}

// The display's profile changed: the bitmaps made for the old one go, and are made again.
void CMainFrame::OnSysColorChange()
{
    CFrameWnd::OnSysColorChange();
    UseDisplayColour(m_bColourManagement, m_strDisplayProfile);
    m_Picture.EmptyCache();
    m_PreViewPicture.EmptyCache();
    if (m_pPictureView)
        m_pPictureView->Invalidate();
    if (m_pPreView)
        m_pPreView->Invalidate();
}
