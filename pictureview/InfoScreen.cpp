// The info screen: a title page and a help page drawn in place of the picture. The strip's
// cells 0 and 1 stand for the pages while it is shown, and every key turns the page.
#include "pictureview/PictureView.h"

#include "frame/MainFrame.h"
#include "picture/ColourProfile.h"
#include "platform/registry/SettingsFile.h"
#include "strip/PreView.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {
constexpr int kPageCount = 2;

// The page's text in the string table, and the y from which it is laid out.
struct InfoPageText {
    UINT text;
    int firstY;
};
constexpr InfoPageText kPages[kPageCount] = {{32787, 60}, {32779, -5}};

constexpr COLORREF kGround = RGB(232, 248, 255);
constexpr COLORREF kTitleColour = RGB(128, 0, 0);
constexpr COLORREF kMakerColour = RGB(0, 0, 128);
constexpr COLORREF kTextColour = RGB(0, 0, 0);

constexpr const char* kMakerLines[] = {
    "A JPEG viewer and slide show for Linux desktops",
    "by the Tavilon developers",
};

constexpr int kTextX = 5;
constexpr int kLineAdvance = 13;
constexpr int kParagraphAdvance = 4;
constexpr int kFontSwitchAdvance = 5;
}

CString CPictureView::SettingsFileLine()
{
    const std::string path = SettingsFilePath();
    if (path.empty())
        return "Settings cannot be kept: there is no home folder";
    std::string line = "Settings are kept in ";
    // The home folder is written the short way.
    const char* home = std::getenv("HOME");
    const size_t length = home ? std::strlen(home) : 0;
    if (length > 1 && path.compare(0, length, home) == 0 && path[length] == '/')
        line.append("~").append(path, length);
    else
        line.append(path);
    return CString(std::move(line));
}

CString CPictureView::DisplayProfileLine()
{
    std::string line = "Display profile: " + TheDisplayColour()->Description();
    if (!ManagedDisplayColour())
        line += " (colour management is off)";
    return CString(std::move(line));
}

void CPictureView::OpenInfoScreen()
{
    m_pFrame->m_bInfoShown = TRUE;
    CPreView* strip = m_pFrame->m_pPreView;
    strip->DrawFilm();
    strip->DrawInfoButtons();
    strip->MarkCell(m_pFrame->m_nInfoPage);
    DrawInfoPage(m_pFrame->m_nInfoPage);
}

void CPictureView::NextInfoPage()
{
    m_pFrame->m_pPreView->UnmarkCell(m_pFrame->m_nInfoPage);
    m_pFrame->m_nInfoPage = (m_pFrame->m_nInfoPage + 1) % kPageCount;
    m_pFrame->m_pPreView->MarkCell(m_pFrame->m_nInfoPage);
    DrawInfoPage(m_pFrame->m_nInfoPage);
}

void CPictureView::PreviousInfoPage()
{
    m_pFrame->m_pPreView->UnmarkCell(m_pFrame->m_nInfoPage);
    m_pFrame->m_nInfoPage = (m_pFrame->m_nInfoPage + kPageCount - 1) % kPageCount;
    m_pFrame->m_pPreView->MarkCell(m_pFrame->m_nInfoPage);
    DrawInfoPage(m_pFrame->m_nInfoPage);
}

void CPictureView::DrawInfoPage(int page)
{
    if (page < 0 || page >= kPageCount)
        return;
    HFONT title = CreateSansFont(36, FW_NORMAL, "Verdana");
    HFONT maker = CreateSansFont(18, FW_NORMAL, "Verdana");
    HFONT body = CreateSansFont(14, FW_NORMAL, "Arial");
    HFONT heading = CreateSansFont(16, FW_BOLD, "Arial");
    CRect rc;
    GetClientRect(&rc);
    CDC* pDC = GetDC();
    HGDIOBJ oldFont = pDC->SelectObject(body);
    pDC->FillSolidRect(&rc, kGround);
    if (page == 0) {
        pDC->SelectObject(title);
        pDC->SetTextColor(kTitleColour);
        pDC->TextOut(2, 10, kProductLine);
        pDC->SelectObject(maker);
        pDC->SetTextColor(kMakerColour);
        pDC->TextOut(kTextX, 200, kMakerLines[0]);
        pDC->TextOut(kTextX, 220, kMakerLines[1]);
        pDC->SelectObject(body);
        pDC->TextOut(kTextX, 240, SettingsFileLine());
        pDC->TextOut(kTextX, 254, DisplayProfileLine());
    }
    pDC->SetTextColor(kTextColour);
    pDC->SelectObject(body);
    CString text;
    text.LoadString(kPages[page].text);
    DrawInfoText(pDC, text, kPages[page].firstY, body, heading);
    pDC->SelectObject(oldFont);
    ReleaseDC(pDC);
    DeleteObject(title);
    DeleteObject(maker);
    DeleteObject(body);
    DeleteObject(heading);
}

// TAB switches between the body and the heading font, CR ends a line, LF a paragraph. A line
// is drawn in the font in effect when it ends; text after the last CR or LF is not drawn.
void CPictureView::DrawInfoText(CDC* pDC, const CString& text, int y, HFONT body, HFONT heading)
{
    CString line;
    bool inHeading = false;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            y += kLineAdvance;
            pDC->TextOut(kTextX, y, line);
            line.Empty();
        }
        if (c == '\n')
            y += kParagraphAdvance;
        if (c == '\t') {
            y += kFontSwitchAdvance;
            inHeading = !inHeading;
            pDC->SelectObject(inHeading ? heading : body);
        }
        if (c != '\t' && c != '\r' && c != '\n')
            line += c;
    }
}
