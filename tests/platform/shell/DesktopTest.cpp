#include "tests/platform/shell/ShellFixture.h"

using NameList = std::vector<std::string>;

namespace {

using DesktopTest = ShellTest;

struct DesktopCase {
    const char* label;
    const char* userDirs;  // null: no user-dirs.dirs
    NameList expected;
    const char* pictures;  // the folder of Pictures in the home folder, when it is listed
};

class DesktopItems : public ShellTest, public ::testing::WithParamInterface<DesktopCase> {};

}

// Desktop and Pictures are listed only when they exist and are not the home folder itself;
// where user-dirs.dirs names no folder (or there is none), the folders of those names are.
TEST_P(DesktopItems, InTheirOrder)
{
    MakeDir("Desktop");
    MakeDir("Pictures");
    MakeDir("Bilder");
    if (GetParam().userDirs)
        WriteUserDirs(GetParam().userDirs);
    FolderPtr desktop = Desktop();
    EXPECT_EQ(Names(List(desktop.get())), GetParam().expected);
    if (GetParam().pictures) {
        EXPECT_EQ(PathOf({"Pictures"}), HomePath(GetParam().pictures));
    }
}

INSTANTIATE_TEST_SUITE_P(
    UserDirs, DesktopItems,
    ::testing::Values(
        DesktopCase{
            "BothNamed",
            "# written by the desktop\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n  XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n",
            {"Home", "Desktop", "Pictures", "Computer", "Network"},
            "Bilder"},
        DesktopCase{"NamedHomeAndMissing",
                    "XDG_DESKTOP_DIR=\"$HOME/\"\nXDG_PICTURES_DIR=\"$HOME/Missing\"\n",
                    {"Home", "Computer", "Network"},
                    nullptr},
        // A value that is no absolute path counts as no line.
        DesktopCase{"UnreadableValue",
                    "XDG_DESKTOP_DIR=\"$HOME\"\nXDG_PICTURES_DIR=\"Bilder\"\n",
                    {"Home", "Pictures", "Computer", "Network"},
                    "Pictures"},
        DesktopCase{"PicturesNamedOnly",
                    "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
                    {"Home", "Desktop", "Pictures", "Computer", "Network"},
                    "Bilder"},
        DesktopCase{"NoFile", nullptr, {"Home", "Desktop", "Pictures", "Computer", "Network"}, "Pictures"}),
    [](const ::testing::TestParamInfo<DesktopCase>& info) { return info.param.label; });

TEST_F(DesktopTest, VirtualFoldersAreFoldersOutsideTheFileSystem)
{
    MakeDir("Desktop");
    MakeDir("Desktop/inner");
    WriteUserDirs("XDG_DESKTOP_DIR=\"" + HomePath("Desktop") + "\"\n");
    FolderPtr desktop = Desktop();
    std::vector<ShellItem> items = List(desktop.get());
    const ULONG folder = SFGAO_FOLDER, inFileSystem = SFGAO_FOLDER | SFGAO_FILESYSTEM;
    EXPECT_EQ(Find(items, "Home").attributes, inFileSystem | SFGAO_HASSUBFOLDER);
    EXPECT_EQ(Find(items, "Desktop").attributes, inFileSystem | SFGAO_HASSUBFOLDER);
    EXPECT_EQ(Find(items, "Computer").attributes, folder | SFGAO_HASSUBFOLDER);
    EXPECT_EQ(Find(items, "Network").attributes, folder);

    EXPECT_EQ(PathOf({"Home"}), Home());
    EXPECT_EQ(PathOf({"Desktop"}), HomePath("Desktop"));
    EXPECT_EQ(PathOf({"Desktop", "inner"}), HomePath("Desktop/inner"));
    EXPECT_EQ(PathOf({"Computer"}), std::nullopt);
    EXPECT_EQ(PathOf({"Network"}), std::nullopt);
    EXPECT_EQ(PathOf({}), std::nullopt);

    FolderPtr network = Bind(desktop.get(), Find(items, "Network"));
    ASSERT_TRUE(network);
    EXPECT_TRUE(List(network.get()).empty());
}

// The table's own escapes (\040 for a blank) are read; only mounts below the three volume
// folders count, and a network volume is marked without being read (this one does not exist).
TEST_F(DesktopTest, ComputerHoldsTheFileSystemAndTheMountedVolumes)
{
    WriteMountTable({{"/", "ext4"},
                     {"/proc", "proc"},
                     {"/mnt", "tmpfs"},
                     {"/media2/other", "ext4"},
                     {"/media/user/USB\\040STICK", "vfat"},
                     {"/run/media/user/CARD", "exfat"},
                     {"/mnt/backup", "ext4"},
                     {"/mnt/backup", "ext4"},
                     {"/mnt/nas", "nfs4"}});
    FolderPtr computer = Open({"Computer"});
    ASSERT_TRUE(computer);
    std::vector<ShellItem> items = List(computer.get());
    EXPECT_EQ(Names(items), (NameList{"File System", "backup", "CARD", "nas", "USB STICK"}));
    EXPECT_EQ(Find(items, "File System").attributes, SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_HASSUBFOLDER);
    EXPECT_EQ(Find(items, "nas").attributes, SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_HASSUBFOLDER);
    EXPECT_EQ(Find(items, "CARD").attributes, SFGAO_FOLDER | SFGAO_FILESYSTEM);

    EXPECT_EQ(PathOf({"Computer", "File System"}), "/");
    EXPECT_EQ(PathOf({"Computer", "USB STICK"}), "/media/user/USB STICK");
    EXPECT_EQ(PathOf({"Computer", "File System", "proc"}), "/proc");
}

// A volume is a mount on a folder of /mnt, /media or /run/media, or of the user's own folder in
// the last two; a name taken already gets the next number, in the table's order, so that the
// tree tells the volumes apart and the first keeps its name.
TEST_F(DesktopTest, VolumesAreFirstLevelMountsOfDistinctNames)
{
    WriteMountTable({{"/", "ext4"},
                     {"/media/user/stick", "vfat"},
                     {"/media/user/stick/inner", "ext4"},
                     {"/mnt/a/b", "ext4"},
                     {"/media/other/c", "ext4"},
                     {"/run/media/user/DISK", "ext4"},
                     {"/mnt/stick", "ext4"},
                     {"/run/media/user/stick", "ext4"},
                     {"/mnt/File\\040System", "ext4"}});
    std::vector<ShellItem> items = List(Open({"Computer"}).get());
    EXPECT_EQ(Names(items), (NameList{"File System", "DISK", "File System (2)", "stick", "stick (2)", "stick (3)"}));
    struct {
        const char* name;
        const char* path;
    } volumes[] = {{"stick", "/media/user/stick"},
                   {"stick (2)", "/mnt/stick"},
                   {"stick (3)", "/run/media/user/stick"},
                   {"File System (2)", "/mnt/File System"},
                   {"DISK", "/run/media/user/DISK"}};
    for (const auto& volume : volumes)
        EXPECT_EQ(PathOf({"Computer", volume.name}), std::string(volume.path)) << volume.name;
}

// The tree sorts the desktop's items with CompareIDs: it must keep the desktop's own order.
TEST_F(DesktopTest, CompareIDsKeepsTheDesktopOrder)
{
    MakeDir("Desktop");
    MakeDir("Pictures");
    WriteUserDirs("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
    FolderPtr desktop = Desktop();
    std::vector<ShellItem> items = List(desktop.get());
    ASSERT_EQ(items.size(), 5u);
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = 0; j < items.size(); ++j) {
            auto order = static_cast<std::int16_t>(HRESULT_CODE(desktop->CompareIDs(0, items[i].Id(), items[j].Id())));
            EXPECT_EQ(order < 0, i < j) << items[i].name << " " << items[j].name;
            EXPECT_EQ(order == 0, i == j) << items[i].name << " " << items[j].name;
        }
}
