// The main window: it owns the state that more than one pane needs, builds the toolbar and
// the three panes, and switches between the view modes.
#pragma once

#include "frame/FixedSplitter.h"
#include "picture/Picture.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/ToolBar.h"
#include "platform/core/StringArray.h"
#include "platform/files/Find.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CPictureView;
class CPreView;
class CSelectionView;

class CMainFrame : public CFrameWnd {
public:
    CMainFrame();

    // Picture list.
    void LoadFolder(const CString& folder, BOOL includeSubdirs);
    // Whether the list takes a file of this name (or path).
    static bool IsPictureName(const char* name, size_t length);

    // The display profile the pictures are made for: the file of the setting when it names
    // one, else the display's own; with colour management off the pictures' numbers are shown.
    static void UseDisplayColour(bool managed, const CString& profileFile);

    // Navigation and the automatic show.
    void NextPicture();
    void PreviousPicture();
    void HandleKey(UINT nChar, UINT nRepCnt, UINT nFlags);
    void StartAutoShow();
    void StopAutoShow();
    void UpdateStartStopButton();
    void SetAutoShowDelay(int seconds);

    // Deleting.
    void DeletePicture();
    void RemoveCurrentPicture();

    // View modes.
    void ToggleFullScreen();
    void EnterFullScreen();
    void LeaveFullScreen();
    void ToggleTree();
    void HideTree();
    void ShowTree();
    void ApplyWindowedLayout();
    void ApplyFullScreenLayout();
    void PlaceWindow();

    // The window's title, after the picture view has shown a picture or none.
    void UpdateTitle();

    // Commands.
    void ShowInfo();
    // The info command again, or Escape: the list that ShowInfo put aside comes back.
    void LeaveInfo();
    void ToggleInfo();
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

    CPicture m_Picture;
    CPicture m_PreViewPicture;

    // Each pane stores itself here when it is first updated.
    CPreView* m_pPreView = nullptr;
    CPictureView* m_pPictureView = nullptr;
    CSelectionView* m_pSelectionView = nullptr;

    CStringArray m_Pictures;  // full paths as found on disk, in the order of their lower-cased keys
    int m_nCount = 0;
    int m_nCurrent = 0;
    BYTE m_bHavePictures = FALSE;
    CString m_strFolder;
    BYTE m_bIncludeSubdirs = FALSE;

    BYTE m_bInfoShown = FALSE;
    int m_nInfoPage = 0;
    // The place that the info screen put aside: the list, its current picture, the picture
    // shown and the strip's selected cell.
    CStringArray m_InfoPictures;
    int m_nInfoCurrent = 0;
    CString m_strInfoShown;
    int m_nInfoCell = 0;

    // The preview row is this much higher than a preview: the film's sprocket rows.
    static constexpr int kPreViewRowExtra = 28;
    CFixedSplitter m_wndOuterSplitter;
    CFixedSplitter m_wndInnerSplitter;

    // Settings read at construction.
    int m_nPreViewX = 0;
    int m_nPreViewY = 0;
    int m_nPanoramaRatio = 0;
    int m_nAutoShowDelay = 0;
    BYTE m_bUseTrash = TRUE;
    // The colour settings, read with the others; the display's own profile counts again
    // whenever it changes (OnSysColorChange).
    bool m_bColourManagement = true;
    CString m_strDisplayProfile;

    // How far the window reaches past the screen's left and top edges beyond its border.
    int m_nOffscreenLeft = 0;
    int m_nOffscreenTop = 0;
    int m_nTreeWidth = 170;
    int m_bWindowed = 1;
    BYTE m_bTreeShown = TRUE;
    BYTE m_bStartupLoad = FALSE;
    BYTE m_bAutoShow = FALSE;
    UINT m_nAutoShowTimer = 0;

    CToolBar m_wndToolBar;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnSysColorChange() override;

    // Steps of LoadFolder.
    void ScanFolder(const CString& folder);
    void ScanSubfolders(const char* dir);
    void ScanEntry(const char* dir, const _finddata_t& entry);
    void AddPicture(const char* dir, const char* name);
    void SortPictures(int lo, int hi);

private:
    void ReleaseKeys();
    bool IsKernelDevice(std::uint64_t device) const;
    // After every placement: the pointer and the focus as the mode wants them.
    void FollowViewMode();
    bool m_bCursorHidden = false;

    // While the list is built: the ASCII-lower-cased copy of each entry of m_Pictures, which
    // decides the order (all in one text, each ended by a zero byte, found by its offset), and
    // the folders entered so far (device, inode), so that a link back up the tree does not
    // lead round in circles.
    std::string m_PictureKeyText;
    std::vector<std::size_t> m_PictureKeys;
    std::set<std::pair<std::uint64_t, std::uint64_t>> m_VisitedFolders;
    // The devices of the kernel's file systems, which a recursive scan never enters, and
    // whether a close request has stopped the scan.
    std::vector<std::uint64_t> m_KernelDevices;
    bool m_bScanStopped = false;
};
