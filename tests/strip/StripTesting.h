// Shared set-up of the strip and info-screen tests: the main window with its panes on a
// headless screen, fresh settings, folders of small pictures whose colour tells their list
// index, and pixels read back through the panes' own contexts.
#pragma once

#include "app/TavilonApp.h"
#include "frame/MainFrame.h"
#include "pictureview/PictureView.h"
#include "platform/backend/Headless.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WndDC.h"
#include "strip/PreView.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/SettingsHome.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF Gray = RGB(128, 128, 128);
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF LightBlue = RGB(232, 248, 255);
constexpr COLORREF Navy = RGB(0, 0, 128);

// The cell size of the default settings.
constexpr int W = 99;
constexpr int H = 66;
constexpr int P = W + 10;

inline int CellLeft(int cell) { return 20 + cell * P; }

// The colour of the picture with list index i: distinct for the first 128 indices, and far
// enough apart that a decoded preview is still told from its neighbours.
inline COLORREF ColourOf(int i) { return RGB(40 + (i % 8) * 25, 40 + (i / 8 % 8) * 25, 40 + (i / 64) * 100); }

inline bool Near(COLORREF a, COLORREF b, int tolerance = 8)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

class StripTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts Tavilon with these command-line words, as the program does; true when it runs
    // with the strip at its height.
    bool Start(const std::vector<std::string>& words);

    // Gives the strip a client width and paints it as the window system does.
    void SetStripWidth(int width);

    // Writes count pictures p000.jpg... into a fresh folder, coloured by index; indices in
    // unreadable get a file that is no JPEG. LoadPictures also loads the folder.
    void WritePictures(int count, std::initializer_list<int> unreadable = {});
    void LoadPictures(int count, std::initializer_list<int> unreadable = {});
    // Writes pictures of the given names into a fresh folder and loads it.
    void LoadNamed(const std::vector<std::string>& names);
    std::string PathOf(int index) const { return m_pictures->path() + "/" + NameOf(index); }
    static std::string NameOf(int index);

    COLORREF StripPixel(int x, int y) const;
    COLORREF ViewPixel(int x, int y) const;
    // The list index whose colour the middle of a cell shows; -1 for anything else.
    int IndexInCell(int cell) const;
    // Whether any pixel of the cell's rectangle is (near) the colour.
    bool CellHas(int cell, COLORREF colour) const;
    // Whether the four lines of a cell's frame are red.
    bool IsFramed(int cell) const;
    // The cells that carry a red frame, among the first `cells`.
    std::vector<int> FramedCells(int cells = 8) const;

    CPoint StripOnScreen(int x, int y) const;
    void ClickStrip(int x, int y);
    void MoveOverStrip(int x, int y);
    // The hot spot's x of the cursor shown: 8 for the next arrow, 22 for the previous one,
    // -1 for the window's ordinary arrow.
    int CursorHotX() const;

    SettingsHome m_home;
    HeadlessBackend* m_screen = nullptr;
    std::unique_ptr<CTavilonApp> m_app;
    CMainFrame* m_frame = nullptr;
    CPreView* m_strip = nullptr;
    CPictureView* m_view = nullptr;
    std::unique_ptr<TempDir> m_pictures;
    int m_loaded = 0;  // pictures whose colour tells their index

private:
    std::vector<std::string> m_words;
    std::vector<const char*> m_argv;
};
