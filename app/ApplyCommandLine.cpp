// The meaning of the command-line words. Every word is looked at as a keyword in its own
// turn, also one that was just taken as the value of the keyword before it.
#include "app/CommandLineWords.h"
#include "app/TavilonApp.h"
#include "frame/MainFrame.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {
// Read as atol reads (blanks, a sign, the digits up to the first other character, 0 without
// any), but a number too large for the delay gives the largest one instead of undefined
// behaviour.
int SecondsOf(const char* word)
{
    return static_cast<int>(std::clamp<long>(std::strtol(word, nullptr, 10), INT_MIN, INT_MAX));
}
}

void CTavilonApp::ApplyCommandLine(CMainFrame& frame)
{
    const CStringArray& words = *m_pArgs;
    const int n = words.GetSize();
    frame.m_bIncludeSubdirs = FALSE;
    for (int i = 0; i < n; ++i) {
        CString k = words[i];
        k.MakeLower();
        if (k == kPathWord && i + 1 < n)
            frame.m_strFolder = words[i + 1];
        if (k == kIncludeSubdirsWord)
            frame.m_bIncludeSubdirs = TRUE;
        if (k == kViewModeWord && i + 1 < n) {
            CString v = words[i + 1];
            v.MakeLower();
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
}
