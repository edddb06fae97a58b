// Tavilon installed into a prefix of its own, as a package would place it: the installed
// program runs from there (headless) and draws; the desktop's files are where desktops look;
// the Debian package names the libraries the program needs.
#include "tests/support/JpegWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// Runs a shell command line; true when it ended with 0.
bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

struct Png {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool Read(const std::string& path)
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str()))
            return false;
        image.format = PNG_FORMAT_RGBA;
        width = static_cast<int>(image.width);
        height = static_cast<int>(image.height);
        rgba.resize(PNG_IMAGE_SIZE(image));
        return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
    }
    const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

class Installed : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_prefix = std::make_unique<TempDir>();
        s_installed = Shell(Quoted(TAVILON_CMAKE) + " --install " + Quoted(TAVILON_BUILD_DIR) + " --prefix " +
                            Quoted(s_prefix->path()) + " > /dev/null");
    }
    static void TearDownTestSuite() { s_prefix.reset(); }
    void SetUp() override { ASSERT_TRUE(s_installed); }

    static std::string Prefix(const std::string& relative) { return *s_prefix / relative; }
    // The installed program with a home of its own and the headless screen.
    std::string Program(const std::string& words, const std::string& environment = "") const
    {
        return "env HOME=" + Quoted(home.path()) + " XDG_CONFIG_HOME=" + Quoted(home / "config") +
               " XDG_DATA_HOME=" + Quoted(home / "data") + " TAVILON_BACKEND=headless " + environment + " " +
               Quoted(Prefix("bin/tavilon")) + " " + words;
    }

    TempDir home;
    static inline std::unique_ptr<TempDir> s_prefix;
    static inline bool s_installed = false;
};
}

TEST_F(Installed, ProgramRunsFromThePrefixAndDraws)
{
    const std::string pictures = home.MakeDir("Pics");
    WriteJpeg(pictures + "/red.jpg", 640, 480, JpegColor::Rgb, SolidRgb(255, 0, 0));
    const std::string shot = home / "shot.png";
    ASSERT_TRUE(Shell(Program(Quoted(pictures + "/red.jpg"), "TAVILON_SCREENSHOT=" + Quoted(shot))));
    Png screen;
    ASSERT_TRUE(screen.Read(shot));
    // The picture in the view, and the toolbar's images above the strip.
    const std::uint8_t* centre = screen.At(178 + (screen.width - 178) / 2, 132 + (screen.height - 132) / 2);
    EXPECT_GT(centre[0], 230);
    EXPECT_LT(centre[1], 30);
    int dark = 0;
    for (int x = 0; x < 300; ++x)
        dark += screen.At(x, 12)[0] < 64;
    EXPECT_GT(dark, 5);

    const std::string version = home / "version.txt";
    ASSERT_TRUE(Shell(Program("--version > " + Quoted(version))));
    std::FILE* file = std::fopen(version.c_str(), "r");
    ASSERT_NE(file, nullptr);
    char line[64] = {};
    EXPECT_NE(std::fgets(line, sizeof line, file), nullptr);
    std::fclose(file);
    EXPECT_STREQ(line, "Tavilon 1.3\n");
}

TEST_F(Installed, DesktopFilesAreWhereDesktopsLook)
{
    EXPECT_TRUE(Shell("desktop-file-validate " + Quoted(Prefix("share/applications/tavilon.desktop"))));
    for (int size : {48, 128}) {
        SCOPED_TRACE(size);
        Png icon;
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        ASSERT_TRUE(icon.Read(Prefix("share/icons/hicolor/" + dir + "/apps/tavilon.png")));
        EXPECT_EQ(icon.width, size);
        EXPECT_EQ(icon.height, size);
        // Transparent in the corner, opaque in the middle.
        EXPECT_EQ(icon.At(0, 0)[3], 0);
        EXPECT_EQ(icon.At(size / 2, size / 2)[3], 255);
    }
    EXPECT_GT(fs::file_size(Prefix("share/icons/hicolor/scalable/apps/tavilon.svg")), 0u);
    // The man page reads without a warning and tells the command line.
    const std::string page = home / "page.txt";
    ASSERT_TRUE(Shell("MANWIDTH=80 man --warnings -l " + Quoted(Prefix("share/man/man1/tavilon.1.gz")) + " > " +
                      Quoted(page) + " 2> " + Quoted(home / "warnings.txt")));
    EXPECT_EQ(fs::file_size(home / "warnings.txt"), 0u);
    EXPECT_TRUE(Shell("grep -q 'tavilon \\[FOLDER | PICTURE\\]' " + Quoted(page)));
    // Software centres list it from its metainfo.
    EXPECT_TRUE(Shell("appstreamcli validate --no-net --pedantic " +
                      Quoted(Prefix("share/metainfo/org.tavilon.tavilon.metainfo.xml")) + " > /dev/null"));
}

TEST_F(Installed, DebianPackageNamesItsLibrariesAndPassesTheDistributionsChecks)
{
    const std::string out = home.MakeDir("package");
    ASSERT_TRUE(Shell("cd " + Quoted(out) + " && " + Quoted(TAVILON_CPACK) + " --config " +
                      Quoted(std::string(TAVILON_BUILD_DIR) + "/CPackConfig.cmake") + " -G DEB -B " + Quoted(out) +
                      " > /dev/null"));
    std::string deb;
    for (const auto& entry : fs::directory_iterator(out))
        if (entry.path().extension() == ".deb")
            deb = entry.path();
    ASSERT_FALSE(deb.empty());
    const std::string depends = home / "depends.txt";
    ASSERT_TRUE(Shell("dpkg-deb -f " + Quoted(deb) + " Depends > " + Quoted(depends)));
    for (const char* library : {"libsdl2", "libjpeg62-turbo", "libglib2.0", "libpng16", "libfreetype", "libfontconfig"})
        EXPECT_TRUE(Shell("grep -q " + std::string(library) + " " + Quoted(depends))) << library;
    EXPECT_TRUE(Shell("dpkg-deb -c " + Quoted(deb) + " | grep -q ' ./usr/bin/tavilon$'"));
    // The distribution's own checks find nothing to complain of.
    EXPECT_TRUE(Shell("lintian --fail-on error,warning " + Quoted(deb) + " 2> /dev/null"));
}
