/*
 * Stands in for a display by keeping everything in memory. The input methods append to one event
 * queue, and NextEvent takes from its front, so events come out in the order they were put in.
 * Present copies pixels into the framebuffer, which is also what the screenshot is written from.
 * Message boxes are answered at once from a second queue and recorded. Of this state only the wake
 * flag is atomic; the queues, clock and framebuffer have no lock.
 */
#include "platform/backend/Headless.h"

#include "platform/gdi/Gdi.h"
#include "platform/window/Messages.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr UINT kButtonsMask = 0x0F;

// The buttons a box of this type offers, the "no" answer first.
std::vector<int> AnswersOf(UINT type)
{
    // Flags above the low four bits, such as the icon, are masked off: 0x24 gives 4, so IDNO and
    // IDYES.
    switch (type & kButtonsMask) {
    case 1:  // MB_OKCANCEL
        return {IDCANCEL, IDOK};
    case 3:  // MB_YESNOCANCEL
        return {IDCANCEL, IDYES, IDNO};
    case 4:  // MB_YESNO
        return {IDNO, IDYES};
    default:
        return {IDOK};
    }
}
}

// m_framebuffer is declared after the two sizes, so it is built from their clamped values.
HeadlessBackend::HeadlessBackend(int width, int height)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)), m_framebuffer(m_width, m_height)
{}

bool HeadlessBackend::NextEvent(InputEvent& event, int timeoutMs)
{
    // A poll with timeout 0 does not count as idle. The queued Close makes this same call return
    // an event below, without moving the clock.
    if (m_events.empty() && timeoutMs != 0 && !m_screenshotPath.empty()) {
        if (!WritePng(m_framebuffer, m_screenshotPath.c_str()))
            std::fprintf(stderr, "Tavilon: the screen could not be written to %s\n", m_screenshotPath.c_str());
        m_screenshotPath.clear();
        Close();
    }
    if (m_events.empty()) {
        // The flag is taken only once the queue is empty, so a Wake during pending input still
        // cuts a later wait short.
        if (m_woken.exchange(false))
            return false;
        // With the clock at 100, a wait of 50 leaves it at 150; an endless wait (-1) leaves it
        // unchanged.
        if (timeoutMs > 0)
            m_now += static_cast<std::uint64_t>(timeoutMs);
        return false;
    }
    event = m_events.front();
    m_events.pop_front();
    return true;
}

void HeadlessBackend::Present(const Surface& screen, const std::vector<CRect>& areas)
{
    // Clipping to the smaller of both sizes keeps the row copies inside both surfaces.
    const CRect whole(0, 0, std::min(screen.Width(), m_width), std::min(screen.Height(), m_height));
    for (const CRect& area : areas) {
        CRect shown;
        if (!shown.IntersectRect(area, whole))
            continue;
        for (int y = shown.top; y < shown.bottom; ++y)
            std::copy(screen.Row(y) + shown.left, screen.Row(y) + shown.right, m_framebuffer.Row(y) + shown.left);
    }
}

void HeadlessBackend::SetCursor(const CursorImage* cursor)
{
    m_cursor = cursor != nullptr;
    if (cursor)
        m_cursorImage = *cursor;
}

bool HeadlessBackend::AnswerMessageBox(const char* text, UINT type, int& answer)
{
    const std::vector<int> answers = AnswersOf(type);
    answer = answers.front();
    if (!m_answers.empty()) {
        // An answer the box does not offer is used up all the same: IDYES queued for an OK/Cancel
        // box yields IDCANCEL.
        const int queued = m_answers.front();
        m_answers.pop_front();
        if (std::find(answers.begin(), answers.end(), queued) != answers.end())
            answer = queued;
    }
    m_boxes.push_back(ShownMessageBox{text ? text : "", type, answer});
    return true;
}

bool HeadlessBackend::OtherWindowAt(CPoint point)
{
    return std::any_of(m_otherWindows.begin(), m_otherWindows.end(),
                       [&](const CRect& rect) { return rect.PtInRect(point); });
}

void HeadlessBackend::KeyDown(UINT virtualKey)
{
    InputEvent event;
    event.type = InputEvent::KeyDown;
    event.key = virtualKey;
    m_events.push_back(event);
}

void HeadlessBackend::KeyUp(UINT virtualKey)
{
    InputEvent event;
    event.type = InputEvent::KeyUp;
    event.key = virtualKey;
    m_events.push_back(event);
}

void HeadlessBackend::Key(UINT virtualKey)
{
    KeyDown(virtualKey);
    KeyUp(virtualKey);
}

void HeadlessBackend::Type(const char* text)
{
    for (const char* byte = text; *byte; ++byte) {
        InputEvent event;
        event.type = InputEvent::Char;
        // Where char is signed, byte 0xE9 would otherwise become 0xFFFFFFE9.
        event.character = static_cast<unsigned char>(*byte);
        m_events.push_back(event);
    }
}

void HeadlessBackend::PushMouse(InputEvent::Type type, int button, CPoint point)
{
    InputEvent event;
    event.type = type;
    event.button = button;
    event.point = point;
    m_events.push_back(event);
}

void HeadlessBackend::MouseMove(CPoint point) { PushMouse(InputEvent::MouseMove, 0, point); }

void HeadlessBackend::ButtonDown(int button, CPoint point) { PushMouse(InputEvent::ButtonDown, button, point); }

void HeadlessBackend::ButtonUp(int button, CPoint point) { PushMouse(InputEvent::ButtonUp, button, point); }

void HeadlessBackend::Click(int button, CPoint point)
{
    MouseMove(point);
    ButtonDown(button, point);
    ButtonUp(button, point);
}

void HeadlessBackend::Wheel(CPoint point, int notches)
{
    InputEvent event;
    event.type = InputEvent::Wheel;
    event.point = point;
    event.wheelDelta = notches * 120;
    m_events.push_back(event);
}

bool HeadlessBackend::ClosePending()
{
    // A pending screenshot's Close is not seen here until NextEvent has queued it.
    return std::any_of(m_events.begin(), m_events.end(),
                       [](const InputEvent& event) { return event.type == InputEvent::Close; });
}

void HeadlessBackend::Close()
{
    InputEvent event;
    event.type = InputEvent::Close;
    m_events.push_back(event);
}
