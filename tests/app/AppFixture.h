// A Tavilon started through its application object on a headless screen, with settings and
// picture folders of its own for each test.
#pragma once

#include "app/TavilonApp.h"
#include "frame/MainFrame.h"
#include "pictureview/PictureView.h"
#include "platform/backend/Headless.h"
#include "tests/support/SettingsHome.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class AppTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Runs InitInstance with these command-line words and delivers what it leaves waiting;
    // true when the application is to run. "$DIR" in a word stands for the picture folder.
    bool Start(const std::vector<std::string>& words, int width = 1024, int height = 768);
    // Starts on `count` pictures p01.jpg... of width x height, in the windowed view, with the
    // picture view holding the focus.
    void StartWithPictures(int count, const std::vector<std::string>& words = {}, int width = 64, int height = 48);

    // Settings that make the start no first run, plus the given lines.
    void WriteSettings(const std::string& lines = "");

    // The picture folder "Pics"; the pictures are named p01.jpg, p02.jpg... Writing them
    // empties the folder first.
    std::string Folder() const { return pictures / "Pics"; }
    std::string PicturePath(int number) const;
    void WritePictures(int count, int width = 64, int height = 48);

    CMainFrame& Frame() const { return *static_cast<CMainFrame*>(app->m_pMainWnd); }
    CPictureView& View() const { return *Frame().m_pPictureView; }
    // The number of the picture shown (1 for p01.jpg), 0 when none is.
    int Shown() const;
    CPoint ViewCentre() const;

    void Pump();
    void PumpFor(int ms);
    void Key(UINT virtualKey);
    void CtrlKey(UINT virtualKey);
    std::uint32_t PixelAt(int x, int y) const { return screen->Framebuffer().Pixel(x, y); }

    SettingsHome settings;
    TempDir pictures;
    HeadlessBackend* screen = nullptr;
    std::unique_ptr<CTavilonApp> app;

private:
    std::vector<std::string> m_words;
    std::vector<const char*> m_argv;
};

// A colour channel read from the screen, compared with what a JPEG of that colour gives back.
bool Near(int value, int expected, int tolerance = 8);
bool IsWhite(std::uint32_t pixel);
