// The program beside a file system whose server stops answering (our own test file system,
// which sleeps in every request while told to): a step onto a picture that must be read then
// leaves the window drawing and answering keys, and SIGTERM still closes the program at once
// with its settings written.
#include "tests/program/ProgramOnScreen.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <X11/keysym.h>

namespace {

constexpr int kViewCentreX = (178 + kScreenWidth) / 2;
constexpr int kViewCentreY = (132 + kScreenHeight) / 2;
const std::uint32_t kColours[] = {kRed, kGreen, kBlue, 0xFFFF00, 0x00FFFF, 0xFF00FF};
const std::string kSettings = ".config/tavilon/settings.reg";
const std::string kHeader = "REGEDIT4\n\n[Software\\Tavilon]\n\"FirstRun\"=dword:00000001\n";
const std::string kFolder = "\"LastUsedFolder\"=\"Home/Stalled/\"";

class StalledFileSystem : public ProgramOnScreen {
protected:
    void SetUp() override
    {
#ifndef TAVILON_STALLING_FS
        GTEST_SKIP() << "the test file system was not built (no libfuse3 found)";
#else
        if (access("/dev/fuse", R_OK | W_OK) != 0)
            GTEST_SKIP() << "/dev/fuse is not usable here: no FUSE mounts";
        ProgramOnScreen::SetUp();
        m_home.WriteFile(kSettings, kHeader + kFolder + "\n");
        for (std::size_t i = 0; i < std::size(kColours); ++i)
            WritePicture("backing/p" + std::to_string(i) + ".jpg", 640, 480, kColours[i]);
        std::filesystem::create_directory(m_mount);
        m_server = std::make_unique<ChildProcess>(
            std::vector<std::string>{TAVILON_STALLING_FS, m_home / "backing", m_control, m_mount, "-o", "auto_unmount"},
            std::vector<std::string>{}, std::vector<std::string>{}, m_output / "server.txt");
        if (!Eventually([&] { return Mounted() || m_server->Ended(); }, 20) || !Mounted())
            GTEST_SKIP() << "the test file system could not be mounted: " << ReadWholeFile(m_output / "server.txt");
#endif
    }

    void TearDown() override
    {
        // Answering again first, so that nothing waits for the server any longer.
        std::filesystem::remove(m_control);
        m_program.reset();
        if (m_server) {
            std::system(("fusermount3 -u -z '" + m_mount + "' 2>/dev/null").c_str());
            m_server.reset();
        }
        ProgramOnScreen::TearDown();
    }

    bool Mounted() const
    {
        struct stat mount {};
        struct stat home {};
        return stat(m_mount.c_str(), &mount) == 0 && stat(m_home.path().c_str(), &home) == 0 &&
               mount.st_dev != home.st_dev;
    }
    void Stall() const { std::ofstream(m_control).put('\n'); }

    const std::string m_mount = m_home / "Stalled";
    const std::string m_control = m_output / "stall";
    std::unique_ptr<ChildProcess> m_server;
};

TEST_P(StalledFileSystem, TheWindowAnswersAndClosesWhileTheServerSleeps)
{
    StartOnScreen();
    ASSERT_TRUE(WaitUntil([](const Shot& s) { return NearPixel(s.At(kViewCentreX, kViewCentreY), kColours[0]); }))
        << "the first picture was not shown";
    ASSERT_TRUE(WaitForKeyboardFocus());
    // The close writes the line again.
    m_home.WriteFile(kSettings, kHeader);

    Stall();
    // Two steps: the second onto a picture nothing has read for the view.
    Press(XK_space);
    Press(XK_space);
    Press(XK_F11);
    EXPECT_TRUE(WaitUntil([](const Shot& s) {
        return s.At(kScreenWidth / 2, 60) == kWhite && s.At(kViewCentreX, kViewCentreY) == kWhite;
    })) << "full screen never showed: the window is stuck";

    m_program->Send(SIGTERM);
    EXPECT_TRUE(Eventually([&] { return SettingsText().find(kFolder) != std::string::npos; }, 3))
        << "the settings were not written within 3 s:\n"
        << SettingsText();
    EXPECT_TRUE(WaitUntil([](const Shot& s) { return s.At(kViewCentreX, kViewCentreY) != kWhite; }))
        << "the window is still there";

    // The server answers again; a thread still waiting for it is let go with the process.
    std::filesystem::remove(m_control);
    ASSERT_TRUE(Ends());
    EXPECT_EQ(ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(RealScreen, StalledFileSystem, testing::Values(false, true), WindowManagerName);

}  // namespace
