// The meaning of the command-line words. Every word is looked at as a keyword in its own
// turn, also one that was just taken as the value of the keyword before it.
#include "app/CommandLineWords.h"
#include "app/TavilonApp.h"
#include "frame/MainFrame.h"
#include "pictureview/PictureView.h"
#include "platform/afx/CommandLineInfo.h"
#include "platform/files/FileAttributes.h"
#include "strip/PreView.h"
#include "tree/SelectionView.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The README's usage, made from it at build time.
constexpr const char* kUsage =
#include "app/Usage.inc"
    ;

// Read as atol reads (blanks, a sign, the digits up to the first other character, 0 without
// any), but a number too large for the delay gives the largest one instead of undefined
// behaviour.
int SecondsOf(const char* word)
{
    return static_cast<int>(std::clamp<long>(std::strtol(word, nullptr, 10), INT_MIN, INT_MAX));
}

bool IsKeyword(const CString& lowered)
{
    return std::any_of(std::begin(kCommandLineKeywords), std::end(kCommandLineKeywords),
                       [&](const char* keyword) { return lowered == keyword; });
}

bool TakesValue(const CString& lowered)
{
    return lowered == kPathWord || lowered == kViewModeWord || lowered == kAutoShowDelayWord;
}

CString Lowered(CString word)
{
    word.MakeLower();
    return word;
}

// The first of help and version, as the other words are written: in any case, after "-",
// "--" or "/" ("/h" is a folder). Without a dash or slash the word names a folder.
class InformationWords : public CCommandLineInfo {
public:
    void ParseParam(const char* param, BOOL flag, BOOL) override
    {
        if (!flag || asked)
            return;
        const CString k = Lowered(param);
        if (k == kHelpWord || k == kShortHelpWord)
            asked = kHelpWord;
        else if (k == kVersionWord)
            asked = kVersionWord;
    }
    BOOL IsSlashFlag(const char* word) const override
    {
        return CString(word).CompareNoCase(kHelpWord) == 0 || CString(word).CompareNoCase(kVersionWord) == 0;
    }

    const char* asked = nullptr;  // kHelpWord or kVersionWord
};
}

BOOL CTavilonApp::AnswerInformationWords()
{
    InformationWords words;
    ParseCommandLineWords(m_argc, m_argv, words);
    if (words.asked == kHelpWord)
        std::fputs(kUsage, stdout);
    else if (words.asked == kVersionWord)
        std::printf("%s\n", CPictureView::kProductLine);
    return words.asked != nullptr;
}

void CTavilonApp::ApplyCommandLine(CMainFrame& frame)
{
    const CStringArray& words = *m_pArgs;
    const int n = words.GetSize();
    frame.m_bIncludeSubdirs = IncludesSubdirs(words);
    for (int i = 0; i < n; ++i) {
        const CString k = Lowered(words[i]);
        if (k == kViewModeWord && i + 1 < n) {
            const CString v = Lowered(words[i + 1]);
            if (v == "fullscreen") {
                frame.m_bWindowed = 0;
                frame.EnterFullScreen();
            } else if (v == "withpreview") {
                frame.m_bWindowed = 1;
                frame.m_bTreeShown = FALSE;
                frame.HideTree();
            } else if (v == "browserview") {
                frame.m_bWindowed = 1;
                frame.m_bTreeShown = TRUE;
                frame.ApplyWindowedLayout();
            }
        }
        if (k == kAutoShowWord)
            frame.StartAutoShow();
        if (k == kAutoShowDelayWord && i + 1 < n)
            frame.SetAutoShowDelay(SecondsOf(words[i + 1]));
    }
    const StartWord start = StartWordOf(words);
    if (start.index >= 0)
        ApplyStartWord(frame, words[start.index], start.afterPath);
}

CTavilonApp::StartWord CTavilonApp::StartWordOf(const CStringArray& words)
{
    StartWord start;
    for (int i = 0; i < words.GetSize(); ++i) {
        const CString k = Lowered(words[i]);
        if (k == kPathWord && i + 1 < words.GetSize())
            start = {i + 1, true};
        // A word of its own, as a file manager passes it, names a folder or a picture.
        if (!IsKeyword(k) && !(i > 0 && TakesValue(Lowered(words[i - 1]))))
            start = {i, false};
    }
    return start;
}

bool CTavilonApp::IncludesSubdirs(const CStringArray& words)
{
    for (int i = 0; i < words.GetSize(); ++i)
        if (Lowered(words[i]) == kIncludeSubdirsWord)
            return true;
    return false;
}

CTavilonApp::StartFolder CTavilonApp::StartFolderOf(const CString& word, bool afterPath)
{
    const DWORD attributes = GetFileAttributesA(word);
    if (attributes == FILE_ATTRIBUTE_DIRECTORY)
        return {word, {}, true};
    if (!afterPath && attributes == FILE_ATTRIBUTE_NORMAL &&
        CMainFrame::IsPictureName(word, static_cast<size_t>(word.GetLength()))) {
        // The list's entries are the folder's path, ending in its separator, and the name.
        const int slash = word.ReverseFind('/');
        return {slash >= 0 ? word.Left(slash + 1) : CString("./"), slash >= 0 ? word : "./" + word, true};
    }
    return {word, {}, false};
}

// A folder is loaded as "path" loads it; a picture's folder is loaded and the picture shown.
// A word that names neither is reported, unless it is a tree path, and loads its empty list,
// as "path" does.
void CTavilonApp::ApplyStartWord(CMainFrame& frame, const CString& word, bool afterPath)
{
    const StartFolder start = StartFolderOf(word, afterPath);
    frame.m_strFolder = start.folder;
    m_strStartPicture = start.picture;
    m_strStartReport.Empty();
    if (start.named)
        return;
    m_strStartReport.Format(afterPath ? "Tavilon: \"%s\" is no folder.\n"
                                      : "Tavilon: \"%s\" is neither a folder nor a JPEG picture.\n",
                            word.GetString());
}

// After the tree's selection: a word that the tree found as the path of one of its folders
// named that folder.
void CTavilonApp::ReportUnknownStart(CMainFrame& frame, const CString& word)
{
    if (m_strStartReport.IsEmpty())
        return;
    if (word.IsEmpty() || frame.m_pSelectionView->m_pNamespace->GetTreePath() != word)
        std::fputs(m_strStartReport, stderr);
    m_strStartReport.Empty();
}

// The strip stands as if the user had stepped there from the first picture: its frame moves
// up to the middle cell, and the previews scroll beyond it.
void CTavilonApp::ShowStartPicture(CMainFrame& frame)
{
    if (m_strStartPicture.IsEmpty())
        return;
    for (int i = 0; i < frame.m_nCount; ++i) {
        if (frame.m_Pictures[i] != m_strStartPicture)
            continue;
        CPreView& strip = *frame.m_pPreView;
        frame.m_nCurrent = i;
        strip.m_nCurCell = frame.m_nCount > strip.m_nVisibleCells ? std::min(i, strip.m_nMiddleCell) : i;
        strip.DrawPreviewsAround([&frame, i] { frame.m_pPictureView->ShowPicture(frame.m_Pictures[i]); });
        return;
    }
}
