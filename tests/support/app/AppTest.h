// AppTest: the fixture of the tests that look at the running program (start-up, the frame,
// the slide show and the panes). Each test gets settings and a picture folder of its
// own, and a Tavilon started on a headless screen the way main() starts it: the command line
// goes through the application object's InitInstance, then the message loop runs until
// nothing is left to do. Every state is reached as a user reaches it: by settings written
// before the start, command-line words, keys, clicks and the wheel; the tests only look.
//
// Starting
//   Start(words, width, height)    start on a width x height screen; false when the program
//                                  is not to run. "$DIR" in a word stands for Folder().
//   Launch(words, width, height)   as Start, but the message loop is left to the test: Pump,
//                                  Deliver, or RunMessageLoop as main() runs it.
//   StartWithPictures(count, words, width, height)
//                                  WritePictures(count, width, height), then
//                                  Start({"path", "$DIR", words...}) on a 1024 x 768 screen.
//   WriteSettings(lines)           settings of a later run (no info screen), plus these lines.
//   makeScreen                     set before the start: makes the headless screen of the
//                                  given size instead of the plain one, for a screen that
//                                  answers otherwise (DrawnBoxScreen below).
//   decodeMode                     set before the start: DecodeMode::Threads decodes on the
//                                  decoding threads; unset, as main() leaves it, the headless
//                                  screen decodes inline, in idle turns of the loop.
//   TearDown()                     closes the program; a test may start it again afterwards.
// Pictures, in Folder(): the folder Pics of the test's own HOME (home), which the tree shows
// as Home/Pics/.
//   WritePictures(count, w, h)     p001.jpg, p002.jpg...: picture n is list entry n - 1 and
//                                  has the solid colour ColourOf(n - 1). The folder is emptied
//                                  first.
//   PicturePath(n), Unreadable(n)  the path of picture n; Unreadable makes it no JPEG.
// Input (each pumps the message loop until idle)
//   Key(vk), CtrlKey(vk)           a key press in the pane that has the focus.
//   Click(button, point), Wheel(point, notches), MoveTo(point)   at a point on the screen.
//   ClickStrip(x, y), MoveOverStrip(x, y)   at a point of the strip's client area.
//   Pump(), PumpFor(ms)            runs the loop until idle; lets ms pass on the virtual clock.
//   Deliver()                      handles the input and messages that wait and shows the
//                                  screen, but leaves the idle tasks (such as the decodes of
//                                  previews) waiting: what a user sees as that work begins.
//   screen                         the headless screen itself: other input (Inject), the
//                                  answers to message boxes, the cursor shown.
//   ClickAt(button, point, ctrl)   a click (with Ctrl held when asked), then a pause, so that
//                                  the next click is no double click.
//   ClickTreeItem(treePath, ctrl)  a click on the label of a visible tree item such as
//                                  "Home/Pics/"; ClickThroughTree opens each level with its
//                                  button first. TreeItem(treePath) is the item, null for none;
//                                  TreeLabelPoint and TreeButtonPoint are points on the screen.
// Looking
//   Frame(), View(), Strip(), Tree()   the main window and its panes.
//   Shown()                        the number of the picture the view shows, 0 for none.
//   ViewCentre(), StripOnScreen(x, y)   points on the screen; CursorHotX() the cursor.
//   ScreenColour(x, y)             what the screen shows; StripPixel, ViewPixel in a pane.
//   IndexInCell(cell), CellHas, IsFramed, FramedCells   what the strip's cells show.
//   Near(a, b, tolerance)          colours that differ by at most tolerance in each channel
//                                  (tests/support/Colours.h).
#pragma once

#include "app/TavilonApp.h"
#include "frame/MainFrame.h"
#include "pictureview/PictureView.h"
#include "platform/backend/Headless.h"
#include "strip/PreView.h"
#include "tests/support/Colours.h"
#include "tests/support/HomeDir.h"
#include "tests/support/SettingsHome.h"
#include "tree/SelectionView.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF Gray = RGB(128, 128, 128);
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF LightBlue = RGB(232, 248, 255);
constexpr COLORREF Navy = RGB(0, 0, 128);

// The strip's cells with the default settings, in its client area.
constexpr int W = 99;
constexpr int H = 66;
constexpr int P = W + 10;
constexpr int kCellTop = 14;
inline int CellLeft(int cell) { return 20 + cell * P; }

// The screen width that makes the strip beside the tree 600 pixels wide: five cells.
constexpr int kStripWidth600 = 778;

// The colour of list entry i: distinct for the first 128 entries, and far enough apart that
// a decoded preview is still told from its neighbours.
inline COLORREF ColourOf(int i) { return RGB(40 + (i % 8) * 25, 40 + (i / 8 % 8) * 25, 40 + (i / 64) * 100); }

// A screen whose message boxes are drawn and answer the input given (screen->Key(VK_RETURN)
// ...), as on the real screen, instead of taking scripted answers.
class DrawnBoxScreen : public HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    bool AnswerMessageBox(const char*, UINT, int&) override { return false; }
};

class AppTest : public ::testing::Test {
protected:
    void TearDown() override;

    bool Start(const std::vector<std::string>& words = {}, int width = 1024, int height = 768);
    bool Launch(const std::vector<std::string>& words = {}, int width = 1024, int height = 768);
    void StartWithPictures(int count, const std::vector<std::string>& words = {}, int width = 64, int height = 48);
    void WriteSettings(const std::string& lines = "");

    std::string Folder() const { return home / "Pics"; }
    std::string PicturePath(int number) const;
    void WritePictures(int count, int width = 64, int height = 48);
    void Unreadable(int number);

    CMainFrame& Frame() const { return *static_cast<CMainFrame*>(app->m_pMainWnd); }
    CPictureView& View() const { return *Frame().m_pPictureView; }
    CPreView& Strip() const { return *Frame().m_pPreView; }
    CSelectionView& Tree() const { return *Frame().m_pSelectionView; }
    CTreeCtrl& TreeCtrl() const { return Tree().GetTreeCtrl(); }
    int Shown() const;
    CPoint ViewCentre() const;

    void Pump();
    void PumpFor(int ms);
    void Deliver();
    void Key(UINT virtualKey);
    void CtrlKey(UINT virtualKey);
    void Click(int button, CPoint point);
    void Wheel(CPoint point, int notches);
    void MoveTo(CPoint point);
    void ClickAt(int button, CPoint point, bool ctrl = false);
    HTREEITEM TreeItem(const std::string& treePath) const;
    // The tree is scrolled to the item first, as a user would.
    CPoint TreeLabelPoint(HTREEITEM item) const;
    CPoint TreeButtonPoint(HTREEITEM item) const;
    void ClickTreeItem(const std::string& treePath, bool ctrl = false);
    void ClickThroughTree(const std::string& treePath);

    COLORREF ScreenColour(int x, int y) const;
    COLORREF ViewPixel(int x, int y) const;
    COLORREF StripPixel(int x, int y) const;
    CPoint StripOnScreen(int x, int y) const;
    void ClickStrip(int x, int y);
    void MoveOverStrip(int x, int y);
    // The list index whose colour the middle of a cell shows; -1 for anything else.
    int IndexInCell(int cell) const;
    // Whether any pixel of the cell is near the colour.
    bool CellHas(int cell, COLORREF colour) const;
    // Whether the four lines of a cell's frame are red.
    bool IsFramed(int cell) const;
    // The framed cells among the first `cells`.
    std::vector<int> FramedCells(int cells = 8) const;
    // The hot spot's x of the cursor shown: 8 for the strip's next arrow, 22 for its previous
    // one, -1 for the ordinary arrow.
    int CursorHotX() const;

    SettingsHome settings;
    HomeDir home;
    HeadlessBackend* screen = nullptr;
    std::function<std::unique_ptr<HeadlessBackend>(int width, int height)> makeScreen;
    std::optional<DecodeMode> decodeMode;
    // The ICC profile that the headless screen reports as its display's from the next start.
    std::string displayProfile;
    std::unique_ptr<CTavilonApp> app;

private:
    int m_written = 0;  // pictures whose colour tells their list index
    std::vector<std::string> m_words;
    std::vector<const char*> m_argv;
};
