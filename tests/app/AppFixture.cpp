/*
 * Runs the whole application on a headless screen, with pictures and settings written for the
 * test. Start installs the screen, creates the app, hands it the words as its arguments and calls
 * InitInstance. The key helpers act on that screen, so they need Start first, and they pump until
 * idle so that a test can check the result at once.
 */
#include "tests/app/AppFixture.h"

#include "platform/window/MessageLoop.h"
#include "platform/window/WindowSystem.h"
#include "tests/support/JpegWriter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

void AppTest::TearDown()
{
    // Either can be null: a test may never call Start, and InitInstance may leave no main window.
    if (app && app->m_pMainWnd)
        app->m_pMainWnd->DestroyWindow();
    app.reset();
}

bool AppTest::Start(const std::vector<std::string>& words, int width, int height)
{
    screen = &InstallHeadlessBackend(width, height);
    app = std::make_unique<CTavilonApp>();
    m_words = {"tavilon"};
    for (const std::string& word : words)
        m_words.push_back(word == "$DIR" ? Folder() : word);
    m_argv.clear();
    // Pointers are taken only once m_words is complete, since a growing vector moves its strings
    // and would leave earlier pointers dangling.
    for (const std::string& word : m_words)
        m_argv.push_back(word.c_str());
    app->m_argc = static_cast<int>(m_argv.size());
    app->m_argv = m_argv.data();
    const BOOL running = app->InitInstance();
    Pump();
    return running;
}

void AppTest::StartWithPictures(int count, const std::vector<std::string>& words, int width, int height)
{
    // Width and height are those of the pictures; the screen keeps Start's default size.
    WritePictures(count, width, height);
    std::vector<std::string> all = {"path", "$DIR"};
    all.insert(all.end(), words.begin(), words.end());
    ASSERT_TRUE(Start(all));
    Frame().SetActiveView(&View());
}

void AppTest::WriteSettings(const std::string& lines)
{
    settings.WriteFileText("REGEDIT4\n\n[Software\\Tavilon]\n\"FirstRun\"=dword:00000001\n" + lines);
}

std::string AppTest::PicturePath(int number) const
{
    char name[16];
    // Number 3 gives p03.jpg, and the 16 bytes hold even p2147483647.jpg with its terminator.
    std::snprintf(name, sizeof name, "p%02d.jpg", number);
    return Folder() + "/" + name;
}

// Each picture has a colour of its own. What the folder held before goes.
void AppTest::WritePictures(int count, int width, int height)
{
    std::filesystem::remove_all(Folder());
    pictures.MakeDir("Pics");
    // Red rises and blue falls by 20 a picture: 20 and 230 for the first, 240 and 10 for the
    // twelfth. From 13 on the casts wrap, so 260 becomes 4.
    for (int i = 1; i <= count; ++i)
        WriteJpeg(PicturePath(i), width, height, JpegColor::Rgb,
                  SolidRgb(static_cast<std::uint8_t>(20 * i), 100, static_cast<std::uint8_t>(250 - 20 * i)));
}

int AppTest::Shown() const
{
    for (int i = 1; i <= 99; ++i)
        if (View().m_strPath == PicturePath(i).c_str())
            return i;
    // Zero stands for no match, which includes pictures numbered above 99.
    return 0;
}

CPoint AppTest::ViewCentre() const
{
    const CRect r = View().ClientRectOnScreen();
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void AppTest::Pump() { PumpUntilIdle(); }

// Without the leading :: this member would call itself.
void AppTest::PumpFor(int ms) { ::PumpFor(static_cast<std::uint64_t>(ms)); }

void AppTest::Key(UINT virtualKey)
{
    screen->Key(virtualKey);
    Pump();
}

void AppTest::CtrlKey(UINT virtualKey)
{
    screen->KeyDown(VK_CONTROL);
    screen->Key(virtualKey);
    screen->KeyUp(VK_CONTROL);
    Pump();
}

bool Near(int value, int expected, int tolerance) { return std::abs(value - expected) <= tolerance; }

// The top byte is ignored, so 0x00FFFFFF and 0xFFFFFFFF both count as white.
bool IsWhite(std::uint32_t pixel) { return (pixel & 0xFFFFFF) == 0xFFFFFF; }
