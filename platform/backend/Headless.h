// The headless backend: a virtual screen of any size, a virtual clock that only moves when
// told, injected input, scripted message-box answers and the presented pixels to read back.
// Chosen for a whole run by TAVILON_BACKEND=headless (with TAVILON_SCREENSHOT=file.png the
// run ends with a picture of the screen, see ScreenshotWhenIdle), or installed by a test.
// A backend of its own rather than one of SDL's drivers without a display, which have no
// such clock, input or answers.
#pragma once

#include "platform/backend/Backend.h"

#include <atomic>
#include <deque>
#include <string>
#include <vector>

struct ShownMessageBox {
    std::string text;
    UINT type;
    int answer;
};

class HeadlessBackend : public Backend {
public:
    HeadlessBackend(int width = 1024, int height = 768);

    int ScreenWidth() const override { return m_width; }
    int ScreenHeight() const override { return m_height; }
    std::uint64_t Now() const override { return m_now; }
    // Never waits: while there is no input the waiting time passes on the virtual clock.
    bool NextEvent(InputEvent& event, int timeoutMs) override;
    // A woken wait passes no time.
    void Wake() override { m_woken = true; }
    void Present(const Surface& screen, const std::vector<CRect>& areas) override;
    void SetCursor(const CursorImage* cursor) override;
    void ShowCursor(bool visible) override { m_cursorVisible = visible; }
    bool AnswerMessageBox(const char* text, UINT type, int& answer) override;
    void SetTitle(const char* title) override { m_title = title; }
    bool ClosePending() override;
    bool OtherWindowAt(CPoint point) override;
    std::vector<std::uint8_t> DisplayProfile() const override { return m_displayProfile; }
    void SetDisplayProfile(std::vector<std::uint8_t> profile) { m_displayProfile = std::move(profile); }

    // Input, in the order given; points are screen coordinates. Buttons: InputEvent::Left...
    void KeyDown(UINT virtualKey);  // again while the key is down: an auto-repeat
    void KeyUp(UINT virtualKey);
    void Key(UINT virtualKey);    // down and up
    void Type(const char* text);  // one Char event a byte
    void MouseMove(CPoint point);
    void ButtonDown(int button, CPoint point);
    void ButtonUp(int button, CPoint point);
    void Click(int button, CPoint point);   // move, down, up
    void Wheel(CPoint point, int notches);  // positive: away from the user
    void Close();                           // the window manager's close
    void Inject(const InputEvent& event) { m_events.push_back(event); }
    // Another program's window over this part of the screen, above ours.
    void PlaceOtherWindow(const CRect& rect) { m_otherWindows.push_back(rect); }

    // The first time the program waits with no input left, the screen is written to path as
    // PNG and the program is asked to close, as its window manager would.
    void ScreenshotWhenIdle(std::string path) { m_screenshotPath = std::move(path); }

    void AdvanceClock(std::uint64_t ms) { m_now += ms; }
    void SetClock(std::uint64_t ms) { m_now = ms; }

    // Message boxes: answers are taken in order; without one a box gets its "no" answer
    // (IDNO, IDCANCEL where there is a Cancel button, IDOK for an OK box).
    void QueueMessageBoxAnswer(int answer) { m_answers.push_back(answer); }
    const std::vector<ShownMessageBox>& MessageBoxes() const { return m_boxes; }

    // What the screen showed after the last Present.
    const Surface& Framebuffer() const { return m_framebuffer; }
    const std::string& Title() const { return m_title; }
    const CursorImage* Cursor() const { return m_cursor ? &m_cursorImage : nullptr; }  // null: arrow
    bool CursorVisible() const { return m_cursorVisible; }

private:
    void PushMouse(InputEvent::Type type, int button, CPoint point);

    int m_width;
    int m_height;
    std::uint64_t m_now = 0;
    std::atomic<bool> m_woken{false};
    std::deque<InputEvent> m_events;
    std::deque<int> m_answers;
    std::vector<ShownMessageBox> m_boxes;
    Surface m_framebuffer;
    bool m_cursor = false;
    CursorImage m_cursorImage;
    bool m_cursorVisible = true;
    std::string m_screenshotPath;
    std::string m_title;
    std::vector<CRect> m_otherWindows;
    std::vector<std::uint8_t> m_displayProfile;
};

// The backend of this run when it is the headless one, else null.
HeadlessBackend* TheHeadlessBackend();
