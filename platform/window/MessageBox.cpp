/*
 * Asks the user a question and returns the id of the chosen button. The backend is offered the
 * question first; only when it gives no answer is a popup built, which lays out its text and
 * buttons, paints them into an image and shows that as an overlay. A modal input filter then feeds
 * events to the popup while the modal loop runs until an answer is set or the program quits. The
 * earlier filter is put back before a close request is passed on to the main window.
 */
#include "platform/window/MessageBox.h"

#include "platform/gdi/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Overlay.h"
#include "platform/window/Screen.h"
#include "platform/window/WindowState.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int kFontHeight = 16;
constexpr int kPadding = 16;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 10;
constexpr int kLineGap = 2;
constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kShadow = RGB(128, 128, 128);

struct BoxButton {
    int answer;
    const char* label;
    UINT key;  // the letter that chooses it
    // Relative to the box's top left corner; empty until Layout fills it in.
    CRect rect;
};

std::vector<BoxButton> ButtonsOf(UINT type)
{
    const BoxButton ok{IDOK, "OK", 'O', CRect()};
    const BoxButton cancel{IDCANCEL, "Cancel", 'C', CRect()};
    const BoxButton yes{IDYES, "Yes", 'Y', CRect()};
    const BoxButton no{IDNO, "No", 'N', CRect()};
    // The low four bits choose the buttons; icon and default-button bits are masked off. 0x124
    // (MB_YESNO, MB_ICONQUESTION, MB_DEFBUTTON2) gives 4 here, so Yes and No.
    switch (type & 0x0F) {
    case MB_OKCANCEL:
        return {ok, cancel};
    case MB_YESNOCANCEL:
        return {yes, no, cancel};
    case MB_YESNO:
        return {yes, no};
    default:
        return {ok};
    }
}

// A default button the box does not have is the first one.
int FocusOf(UINT type, size_t buttons)
{
    // MB_DEFBUTTON2 is 0x100 and gives index 1, the second button.
    const size_t index = (type & 0xF00) >> 8;
    return index < buttons ? static_cast<int>(index) : 0;
}

// Cancel is looked for before No, so a Yes/No/Cancel box gives IDCANCEL and a Yes/No box IDNO.
int NoAnswerOf(const std::vector<BoxButton>& buttons)
{
    for (const int answer : {IDCANCEL, IDNO})
        for (const BoxButton& button : buttons)
            if (button.answer == answer)
                return answer;
    return IDOK;
}

HFONT BoxFont() { return CreateSansFont(kFontHeight, FW_NORMAL, "Arial"); }

// Lines at the text's line breaks, and wherever a line is wider than maxWidth (at a blank
// when there is one, else between characters).
std::vector<CString> WrapLines(CDC& dc, const CString& text, int maxWidth)
{
    std::vector<CString> lines;
    int start = 0;
    // With <= an empty text still gives one empty line, and a text ending in a line break gets an
    // empty last line.
    while (start <= text.GetLength()) {
        int end = text.Find('\n', start);
        if (end < 0)
            end = text.GetLength();
        CString rest = text.Mid(start, end - start);
        // A single character is never split, however narrow maxWidth is. As fit starts at 1, each
        // turn takes something off rest and the loop ends.
        while (dc.GetTextExtent(rest).cx > maxWidth && rest.GetLength() > 1) {
            int fit = 1;
            while (fit < rest.GetLength() && dc.GetTextExtent(rest.Left(fit + 1)).cx <= maxWidth)
                ++fit;
            // Looks one character past what fits, so a word that just fits stays whole: with "one
            // two" and room for three characters, the blank is found at 3, giving "one" and "two".
            // A blank at position 0 does not count, since cutting there would give an empty line.
            const int blank = rest.Left(fit + 1).ReverseFind(' ');
            const int cut = blank > 0 ? blank : fit;
            lines.push_back(rest.Left(cut));
            // The blank at the cut is dropped; a cut between characters loses nothing.
            rest = rest.Mid(blank > 0 ? cut + 1 : cut);
        }
        lines.push_back(rest);
        start = end + 1;
    }
    return lines;
}

class MessageBoxPopup {
public:
    MessageBoxPopup(const char* text, UINT type) : m_buttons(ButtonsOf(type)), m_noAnswer(NoAnswerOf(m_buttons))
    {
        // The order matters: Layout sets the area and lines that the image size and Paint depend
        // on, and Redraw needs the overlay made last.
        m_focus = FocusOf(type, m_buttons.size());
        Layout(text);
        Surface image(m_area.Width(), m_area.Height());
        Paint(image);
        m_overlay = std::make_unique<Overlay>(m_area, image);
    }

    int Answer() const { return m_answer; }
    bool CloseAsked() const { return m_closeAsked; }
    void AnswerNo() { m_answer = m_noAnswer; }

    bool OnInput(const InputEvent& event)
    {
        switch (event.type) {
        case InputEvent::KeyDown:
            OnKey(event.key);
            break;
        case InputEvent::ButtonDown:
            if (event.button == InputEvent::Left)
                m_pressed = ButtonAt(event.point);
            Redraw();
            break;
        case InputEvent::ButtonUp:
            if (event.button == InputEvent::Left && m_pressed >= 0 && ButtonAt(event.point) == m_pressed)
                m_answer = m_buttons[static_cast<size_t>(m_pressed)].answer;
            m_pressed = -1;
            Redraw();
            break;
        case InputEvent::Close:
            // Remembered apart from the answer, so that AfxMessageBox can pass the close on once
            // the box is done.
            m_closeAsked = true;
            m_answer = m_noAnswer;
            break;
        default:
            break;
        }
        // Also true for events the box ignores, which keeps them from the windows behind it.
        return true;
    }

private:
    void OnKey(UINT key)
    {
        const int count = static_cast<int>(m_buttons.size());
        switch (key) {
        case VK_RETURN:
        case VK_SPACE:
            m_answer = m_buttons[static_cast<size_t>(m_focus)].answer;
            return;
        case VK_ESCAPE:
            m_answer = m_noAnswer;
            return;
        case VK_TAB:
        case VK_RIGHT:
            m_focus = (m_focus + 1) % count;
            Redraw();
            return;
        case VK_LEFT:
            // Adding count keeps the left operand of % from going negative: from button 0 of 3, (0
            // + 3 - 1) % 3 is 2, the last one.
            m_focus = (m_focus + count - 1) % count;
            Redraw();
            return;
        default:
            for (const BoxButton& button : m_buttons)
                if (button.key == key)
                    m_answer = button.answer;
        }
    }

    int ButtonAt(CPoint point) const
    {
        for (size_t i = 0; i < m_buttons.size(); ++i) {
            CRect onScreen = m_buttons[i].rect;
            // Button rectangles are relative to the box while the pointer is in screen
            // coordinates.
            onScreen.OffsetRect(m_area.TopLeft());
            if (onScreen.PtInRect(point))
                return static_cast<int>(i);
        }
        return -1;
    }

    void Layout(const char* text)
    {
        const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
        const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
        // Nothing is drawn here; the surface only backs a device context for measuring text.
        Surface scratch(1, 1);
        CDC dc(&scratch, CPoint(0, 0), CRect(0, 0, 1, 1));
        HFONT font = BoxFont();
        HGDIOBJ old = dc.SelectObject(font);
        // On a screen 800 wide, lines may be 800 - 64 = 736 wide; with padding the box is then at
        // most 768, leaving 16 on each side.
        m_lines = WrapLines(dc, text ? text : "", std::max(screenWidth - 4 * kPadding, 100));
        int textWidth = 0;
        for (const CString& line : m_lines)
            textWidth = std::max(textWidth, static_cast<int>(dc.GetTextExtent(line).cx));
        m_lineHeight = std::max(static_cast<int>(dc.GetTextExtent("Ag", 2).cy), kFontHeight) + kLineGap;
        // The font must be out of the device context before it is deleted.
        dc.SelectObject(old);
        DeleteObject(font);

        const int count = static_cast<int>(m_buttons.size());
        // Three buttons take 3 * 80 + 2 * 10 = 260, so such a box is at least 292 wide, with
        // buttons at x 16, 106 and 196 when the text is no wider than they are.
        const int buttonsWidth = count * kButtonWidth + (count - 1) * kButtonGap;
        const int width = std::max(textWidth, buttonsWidth) + 2 * kPadding;
        const int textHeight = static_cast<int>(m_lines.size()) * m_lineHeight;
        const int height = kPadding + textHeight + kPadding + kButtonHeight + kPadding;
        const int left = (screenWidth - width) / 2;
        const int top = std::max((screenHeight - height) / 2, 0);
        m_area = CRect(left, top, left + width, top + height);
        int x = (width - buttonsWidth) / 2;
        const int y = height - kPadding - kButtonHeight;
        for (BoxButton& button : m_buttons) {
            button.rect = CRect(x, y, x + kButtonWidth, y + kButtonHeight);
            x += kButtonWidth + kButtonGap;
        }
    }

    void Paint(Surface& image) const
    {
        CDC dc(&image, CPoint(0, 0), CRect(0, 0, image.Width(), image.Height()));
        const int width = image.Width();
        const int height = image.Height();
        dc.FillSolidRect(0, 0, width, height, kBlack);
        // Leaves a black frame one pixel wide from the fill before it.
        dc.FillSolidRect(1, 1, width - 2, height - 2, kFace);
        HFONT font = BoxFont();
        HGDIOBJ old = dc.SelectObject(font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(kBlack);
        int y = kPadding;
        for (const CString& line : m_lines) {
            dc.TextOut(kPadding, y, line);
            y += m_lineHeight;
        }
        for (size_t i = 0; i < m_buttons.size(); ++i) {
            const BoxButton& button = m_buttons[i];
            const CRect& r = button.rect;
            const bool pressed = static_cast<int>(i) == m_pressed;
            const bool focused = static_cast<int>(i) == m_focus;
            // Each fill covers all but the rim of the one before: a frame, two pixels wide and
            // black for the focused button, else one pixel of grey; then a one-pixel edge, dark
            // while pressed; then the face. The label moves a pixel down and right while pressed.
            dc.FillSolidRect(&r, focused ? kBlack : kShadow);
            CRect face = r;
            face.InflateRect(focused ? -2 : -1, focused ? -2 : -1);
            dc.FillSolidRect(&face, pressed ? kShadow : kWhite);
            face.InflateRect(-1, -1);
            dc.FillSolidRect(&face, kFace);
            const CSize extent = dc.GetTextExtent(CString(button.label));
            dc.TextOut(r.left + (r.Width() - extent.cx) / 2 + (pressed ? 1 : 0),
                       r.top + (r.Height() - extent.cy) / 2 + (pressed ? 1 : 0), button.label);
        }
        dc.SelectObject(old);
        DeleteObject(font);
    }

    // Paints the whole box anew; needed after each change of m_focus or m_pressed, as the overlay
    // shows a finished image.
    void Redraw()
    {
        Surface image(m_area.Width(), m_area.Height());
        Paint(image);
        m_overlay->Show(image);
    }

    std::vector<BoxButton> m_buttons;
    // Computed from m_buttons in the initializer list, so it must stay declared after it.
    int m_noAnswer;
    std::vector<CString> m_lines;
    int m_lineHeight = kFontHeight;
    // In screen coordinates.
    CRect m_area;
    std::unique_ptr<Overlay> m_overlay;
    int m_focus = 0;
    // Index of the button the left mouse button went down on, -1 for none.
    int m_pressed = -1;
    // 0 means not answered yet; any other value ends the modal loop.
    int m_answer = 0;
    bool m_closeAsked = false;
};
}

int AfxMessageBox(const char* lpszText, UINT nType, UINT)
{
    WindowSystem::EnsureStarted();
    int answer = IDOK;
    if (TheBackend().AnswerMessageBox(lpszText ? lpszText : "", nType, answer))
        return answer;

    WindowState& state = TheWindowState();
    // Kept so that a box opened while another modal filter is active hands input back to it
    // afterwards.
    auto previousFilter = state.modalInput;
    MessageBoxPopup popup(lpszText, nType);
    SetModalInputFilter([&popup](const InputEvent& event) { return popup.OnInput(event); });
    RunModalLoop([&popup] { return popup.Answer() != 0; });
    // The filter holds a reference to popup, so it must be replaced before popup goes out of
    // scope.
    SetModalInputFilter(previousFilter);
    if (popup.Answer() == 0)
        popup.AnswerNo();  // a quit while the box was up
    // The close that reached the box is for the program.
    if (popup.CloseAsked())
        if (CWnd* main = MainWindow())
            main->PostMessage(WM_CLOSE);
    return popup.Answer();
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    text.LoadString(nIDPrompt);
    return AfxMessageBox(text, nType, nIDHelp);
}
