/*
 * Checks the shell's icon images and the numbers SHGetFileInfoA gives for items and paths. The
 * images live in one registration shared by the whole process: they have to be registered before
 * ShellIconImage yields any, and a later registration replaces them. The item tests build an
 * absolute ID list with the fixture and ask for its icon twice, once closed and once open.
 */
#include "platform/gdi/Xpm.h"
#include "platform/shell/ShellIcons.h"
#include "res/ShellIcons.h"
#include "tests/platform/shell/ShellFixture.h"

#include <set>

namespace {

using IconTest = ShellTest;

// SHGFI_PIDL makes the call read its first argument as an ID list instead of a path, which is why
// IconOf may cast the bytes to a string pointer.
constexpr UINT kSmallIcon = SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON;
constexpr UINT kOpenIcon = kSmallIcon | SHGFI_OPENICON;

// Returns the icon index, or -1 if the call leaves the field alone. The image list is expected as
// the result even for an unknown item.
int IconOf(const std::vector<BYTE>& absoluteId, UINT flags)
{
    SHFILEINFOA info{};
    info.iIcon = -1;
    EXPECT_EQ(SHGetFileInfoA(reinterpret_cast<LPCSTR>(absoluteId.data()), 0, &info, sizeof info, flags),
              reinterpret_cast<DWORD_PTR>(ShellSystemImageList()));
    return info.iIcon;
}

}

// The program's images, as start-up hands them over, become the system image list's.
TEST(ShellIconsTest, AreDistinctSmallImages)
{
    // Registering null first clears what an earlier test may have left, so the images seen below
    // come from the second call.
    RegisterShellIcons(nullptr);
    EXPECT_EQ(ShellIconImage(ShellIconFolder), nullptr);
    RegisterShellIcons(ProgramShellIcons());
    std::set<std::vector<std::uint32_t>> seen;
    for (int i = 0; i < ShellIconCount; ++i) {
        XpmImage image;
        ASSERT_TRUE(ParseXpm(ShellIconImage(i), image)) << i;
        EXPECT_EQ(image.width, kShellIconSize);
        EXPECT_EQ(image.height, kShellIconSize);
        // The set compares whole pixel arrays, so insertion fails as soon as two icons look the
        // same, whatever their sources.
        EXPECT_TRUE(seen.insert(image.pixels).second) << "icon " << i << " repeats another";
    }
    EXPECT_EQ(ShellIconImage(ShellIconCount), nullptr);
}

// The root's path, in either spelling, yields the system image list.
TEST(ShellIconsTest, TheSystemImageListComesWithAnyRootPath)
{
    for (const char* root : {"/", "C:\\"}) {
        SHFILEINFOA info{};
        DWORD_PTR list = SHGetFileInfoA(root, 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
        EXPECT_NE(list, 0u) << root;
        EXPECT_EQ(list, reinterpret_cast<DWORD_PTR>(ShellSystemImageList())) << root;
        EXPECT_EQ(info.iIcon, ShellIconDrive) << root;
    }
    // Without SHGFI_SYSICONINDEX there is no list to return, and the missing info structure is
    // accepted.
    EXPECT_EQ(SHGetFileInfoA("/", 0, nullptr, 0, SHGFI_SMALLICON), 0u);
}

TEST_F(IconTest, EachItemHasItsIcon)
{
    MakeDir("Pictures/holiday");
    MakeDir("Desktop");
    WriteUserDirs("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
    struct Case {
        std::vector<std::string> names;
        int icon;
        int openIcon;
    };
    // The ordinary folder "holiday" alone has a separate open image; the special folders and the
    // drive keep theirs when opened.
    for (const Case& c : std::initializer_list<Case>{{{"Home"}, ShellIconHome, ShellIconHome},
                                                     {{"Desktop"}, ShellIconDesktop, ShellIconDesktop},
                                                     {{"Pictures"}, ShellIconPictures, ShellIconPictures},
                                                     {{"Pictures", "holiday"}, ShellIconFolder, ShellIconOpenFolder},
                                                     {{"Computer"}, ShellIconComputer, ShellIconComputer},
                                                     {{"Computer", "File System"}, ShellIconDrive, ShellIconDrive},
                                                     {{"Network"}, ShellIconNetwork, ShellIconNetwork}}) {
        std::vector<BYTE> id = AbsoluteId(c.names);
        EXPECT_EQ(IconOf(id, kSmallIcon), c.icon) << c.names.back();
        EXPECT_EQ(IconOf(id, kOpenIcon), c.openIcon) << c.names.back();
    }
    // A list that is none of the shell's leaves the caller's value.
    EXPECT_EQ(IconOf({5, 0, 99, 0, 0, 0, 0}, kSmallIcon), -1);
}
