/*
 * Checks how the shell's folders list, mark, sort and name real directories. A test builds a small
 * tree with the fixture's Make helpers, opens Home from the desktop, and compares the names,
 * attributes or paths that come back. The mount table decides which folders are read at all, so
 * the network test writes it before it opens Home. NameOrderTest calls CompareNames directly,
 * without a home folder. The allocator and reference tests work on the COM interfaces themselves,
 * because they look at results the listing helper would hide or reject.
 */
#include "platform/shell/NameOrder.h"
#include "tests/platform/shell/ShellFixture.h"

#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using FolderTest = ShellTest;
using NameList = std::vector<std::string>;

// List asks for these two bits and SFGAO_HASSUBFOLDER and no others, so the tests can compare
// whole attribute values instead of testing single bits.
constexpr ULONG kFolder = SFGAO_FOLDER | SFGAO_FILESYSTEM;
constexpr ULONG kFolderWithSubFolders = kFolder | SFGAO_HASSUBFOLDER;

}

// Only folders are items; a link counts as what it leads to, dot names are never listed.
TEST_F(FolderTest, ListsTheFoldersOnly)
{
    MakeDir("album");
    MakeDir(".hidden");
    MakeFile("picture.jpg");
    // A link's target is resolved from the folder that holds the link, so this leads to the album
    // beside it.
    MakeLink("to album", "album");
    MakeLink("to picture", "picture.jpg");
    MakeLink("dangling", "missing");
    FolderPtr home = Open({"Home"});
    ASSERT_TRUE(home);
    EXPECT_EQ(Names(List(home.get())), (NameList{"album", "to album"}));
}

// The mark stops at the first sub-folder that would be listed; a link counts as what it
// leads to, inside a folder and as the folder itself.
TEST_F(FolderTest, MarksFoldersThatHoldSubFolders)
{
    // This folder gathers what must not earn the mark: plain files, a dot folder, a link to a file
    // and a link that leads nowhere.
    MakeFile("files only/a.jpg");
    MakeFile("files only/b.txt");
    MakeDir("files only/.thumbnails");
    MakeLink("files only/to file", "a.jpg");
    MakeLink("files only/dangling", "missing");
    MakeDir("empty");
    MakeDir("nested/inner");
    MakeDir("linked");
    MakeDir("target/inner");
    // Resolved from inside "linked", so it reaches the target folder in the home folder. The link
    // is the sole entry of "linked", hence the mark can come from nothing else.
    MakeLink("linked/to target", "../target");
    MakeLink("to target", "target");
    MakeLink("to empty", "empty");
    FolderPtr home = Open({"Home"});
    ASSERT_TRUE(home);
    std::map<std::string, ULONG> attributes;
    for (const ShellItem& item : List(home.get()))
        attributes[item.name] = item.attributes;
    // Comparing whole maps also fails on a folder that is missing or one too many, which a lookup
    // by name would not notice.
    EXPECT_EQ(attributes, (std::map<std::string, ULONG>{{"empty", kFolder},
                                                        {"files only", kFolder},
                                                        {"linked", kFolderWithSubFolders},
                                                        {"nested", kFolderWithSubFolders},
                                                        {"target", kFolderWithSubFolders},
                                                        {"to empty", kFolder},
                                                        {"to target", kFolderWithSubFolders}}));
}

// Folders on network and FUSE mounts are marked without being read, below their mount point
// too; a folder that is a link into such a mount as well.
TEST_F(FolderTest, AssumesSubFoldersOnNetworkMounts)
{
    // Each folder holds a file and no listed sub-folder except nfs, so a mark on the others can
    // come from the mount type alone. "local" is the counterpart: on ext4 it is read and found to
    // have none.
    for (const char* name : {"nfs", "net share", "sshfs", "plan9", "local"})
        MakeFile(std::string(name) + "/only.jpg");
    MakeFile("nfs/inner/only.jpg");
    MakeLink("to nfs", "nfs");
    // The mount points start with the canonical home path, and the blank in "net share" is written
    // as the table writes it, \040; otherwise they would not match the folders made above.
    WriteMountTable({{"/", "ext4"},
                     {HomePath("nfs"), "nfs"},
                     {HomePath("net\\040share"), "cifs"},
                     {HomePath("sshfs"), "fuse.sshfs"},
                     {HomePath("plan9"), "9p"},
                     {HomePath("local"), "ext4"}});
    FolderPtr home = Open({"Home"});
    ASSERT_TRUE(home);
    std::vector<ShellItem> items = List(home.get());
    for (const char* name : {"nfs", "net share", "sshfs", "plan9", "to nfs"})
        EXPECT_EQ(Find(items, name).attributes, kFolderWithSubFolders) << name;
    EXPECT_EQ(Find(items, "local").attributes, kFolder);

    // "inner" is no mount point and holds just a file, so its mark shows that the type of the
    // mount above it is what counts.
    FolderPtr nfs = Bind(home.get(), Find(items, "nfs"));
    ASSERT_TRUE(nfs);
    EXPECT_EQ(Find(List(nfs.get()), "inner").attributes, kFolderWithSubFolders);
}

TEST_F(FolderTest, SortsNamesWithoutCaseAndDigitRunsAsNumbers)
{
    for (const char* name : {"zeta", "Photos10b", "photos 10", "Photos 2"})
        MakeDir(name);
    FolderPtr home = Open({"Home"});
    ASSERT_TRUE(home);
    // 2 sorts before 10 by value, though "1" is the smaller byte. "photos 10" precedes "Photos10b"
    // because a blank is a smaller byte than a digit.
    EXPECT_EQ(Names(List(home.get())), (NameList{"Photos 2", "photos 10", "Photos10b", "zeta"}));
}

TEST(NameOrderTest, ComparesLettersWithoutCaseDigitsByValueAndTiesByBytes)
{
    // The pairs pin down the order of the rules. "x01" and "x1" are equal in value, so bytes break
    // the tie; in "x1" and "x01y" the longer rest decides before any tie-break. The runs of 20 and
    // 21 digits do not fit 64 bits, so values cannot be compared as plain integers. "a\x7F" before
    // "a\xFF" needs unsigned bytes, as a signed 0xFF would be -1. For "a19" and "a100", skipping
    // the common "a1" and comparing 9 with 00 would give the wrong answer: whole runs must be
    // compared.
    struct Case {
        const char* first;
        const char* second;
    };
    // first comes before second
    for (Case c : std::initializer_list<Case>{{"Photos 2", "photos 10"},
                                              {"photos 10", "Photos10b"},
                                              {"apple", "Banana"},
                                              {"v9", "v10"},
                                              {"n99999999999999999999", "n100000000000000000000"},
                                              {"A", "a"},
                                              {"x01", "x1"},
                                              {"x1", "x01y"},
                                              {"ab", "abc"},
                                              {"z", "\xC3\xA4"},
                                              {"a\x7F", "a\xFF"},
                                              // a shared start that ends inside a digit run
                                              {"a19", "a100"},
                                              {"n12345678901234567890b", "n12345678901234567891a"},
                                              {"x0012", "x012a"},
                                              {"x0012", "x012"},
                                              {"Photo 7 \xC3\xA4", "photo 7 \xC3\xA4"},
                                              {"\xC3\xA4"
                                               "1",
                                               "\xC3\xA4"
                                               "2"}}) {
        EXPECT_LT(CompareNames(c.first, c.second), 0) << c.first << " / " << c.second;
        // A sort needs the comparison to change sign when its arguments are swapped, so each pair
        // is tried both ways.
        EXPECT_GT(CompareNames(c.second, c.first), 0) << c.second << " / " << c.first;
    }
    EXPECT_EQ(CompareNames("same 10", "same 10"), 0);
}

// Blanks, percent signs, quotes and bytes that are no UTF-8 reach names and paths unchanged.
TEST_F(FolderTest, KeepsNamesByteForByte)
{
    // 0xFF and 0xFE occur in no valid UTF-8, so a conversion on the way would change or lose that
    // name.
    NameList odd{"with  blanks ", "100%", "%s%n", "say \"cheese\"", "it's", "bad \xFF\xFE utf-8", "tab\there"};
    // The inner folder makes the mark below a second proof: it appears only if the odd name also
    // worked as a path when the folder was read.
    for (const std::string& name : odd)
        MakeDir(name + "/sub");
    FolderPtr home = Open({"Home"});
    ASSERT_TRUE(home);
    std::vector<ShellItem> items = List(home.get());
    EXPECT_EQ(items.size(), odd.size());
    for (const std::string& name : odd) {
        EXPECT_EQ(Find(items, name).attributes, kFolderWithSubFolders) << name;
        EXPECT_EQ(PathOf({"Home", name, "sub"}), HomePath(name + "/sub")) << name;
    }
}

// Linux paths run well past 259 bytes; names keep to 255.
TEST_F(FolderTest, GivesWholePathsPastMaxPath)
{
    // Three such names and two slashes make 767 bytes before the home path is added, far past 259,
    // while each name is at the limit for one component.
    std::string name(255, 'n');
    MakeDir(name + "/" + name + "/" + name);
    EXPECT_EQ(PathOf({"Home", name, name, name}), HomePath(name + "/" + name + "/" + name));
    FolderPtr level = Open({"Home", name, name});
    ASSERT_TRUE(level);
    EXPECT_EQ(Names(List(level.get())), NameList{name});
}

TEST_F(FolderTest, UnreadableFolderHasNoSubFoldersAndNoError)
{
    // Permission bits do not stop root, so the listing below would succeed and show "inner".
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every folder; LinkLoopEndsWhereThePathCannotBeOpened covers a folder that "
                        "cannot be opened";
    MakeDir("locked/inner");
    ASSERT_EQ(chmod(HomePath("locked").c_str(), 0), 0);
    FolderPtr home = Open({"Home"});
    ASSERT_TRUE(home);
    std::vector<ShellItem> items = List(home.get());
    EXPECT_EQ(Find(items, "locked").attributes, kFolder);
    // Binding succeeds although the folder cannot be read. List also expects the enumeration to
    // end with S_FALSE, so an unreadable folder must look empty and not fail.
    FolderPtr locked = Bind(home.get(), Find(items, "locked"));
    ASSERT_TRUE(locked);
    EXPECT_TRUE(List(locked.get()).empty());
}

// A link to its own folder opens level after level, until the system refuses a path with too
// many links in it (for every user, root too): that level is a folder that cannot be read.
TEST_F(FolderTest, LinkLoopEndsWhereThePathCannotBeOpened)
{
    // The link leads to the home folder itself, so each level shows the same single item and the
    // path grows by one "loop" at a time.
    MakeLink("loop", ".");
    FolderPtr folder = Open({"Home"});
    int levels = 0;
    std::vector<ShellItem> items;
    ShellItem last;
    // The limit of 100 ends the test if the shell never meets a refusal. Linux gives up after 40
    // links in one path, well below it.
    while (folder && levels < 100) {
        items = List(folder.get());
        if (items.empty())
            break;
        ASSERT_EQ(Names(items), NameList{"loop"});
        // A copy is kept because items is overwritten by the next listing. After the loop it
        // describes the link into the level that could not be read, which therefore carries no
        // mark.
        last = items[0];
        folder = Bind(folder.get(), items[0]);
        ++levels;
    }
    // Still set when the loop was left through the empty listing; a failed Bind would have made it
    // null.
    ASSERT_TRUE(folder);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(last.attributes, kFolder);
    EXPECT_GT(levels, 2);
    EXPECT_LT(levels, 100);
}

TEST_F(FolderTest, EnumerationEndsWhenTheAllocatorFails)
{
    for (const char* name : {"a", "b", "c", "d"})
        MakeDir(name);
    FolderPtr home = Open({"Home"});
    ASSERT_TRUE(home);
    IEnumIDList* enumerator = nullptr;
    // The enumerator is used directly, since List expects the enumeration to end with S_FALSE and
    // asks for one item at a time.
    ASSERT_EQ(home->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &enumerator), S_OK);
    // Set after the enumerator exists, so that the failure falls into Next, on the third of the
    // four items.
    allocator.FailAfter(2);
    LPITEMIDLIST ids[4] = {};
    // Starting at 99 shows that Next writes the count even when it fails.
    ULONG fetched = 99;
    EXPECT_EQ(enumerator->Next(4, ids, &fetched), E_OUTOFMEMORY);
    EXPECT_EQ(fetched, 2u);
    // The two lists delivered before the failure belong to the caller; left alone, they would fail
    // the fixture's check for live allocations.
    for (ULONG i = 0; i < fetched; ++i)
        allocator.Free(ids[i]);
    EXPECT_TRUE(FAILED(enumerator->Next(1, ids, nullptr)));
    enumerator->Release();
    allocator.FailAfter(-1);
}

// A bound folder holds no reference to its parent: each lives as long as its own references.
TEST_F(FolderTest, FoldersLiveByTheirOwnReferences)
{
    MakeDir("a/b");
    FolderPtr desktop = Desktop();
    // Find returns a reference into the temporary list, which lives until the end of this
    // statement, long enough for Bind.
    FolderPtr home = Bind(desktop.get(), Find(List(desktop.get()), "Home"));
    ASSERT_TRUE(home);
    desktop.reset();
    // A result of 2 means that the pointer held here was the sole reference, so nothing else keeps
    // the folder alive.
    EXPECT_EQ(home->AddRef(), 2u);
    EXPECT_EQ(home->Release(), 1u);
    EXPECT_EQ(Names(List(home.get())), NameList{"a"});

    // Starts as a non-null value so that null afterwards proves the refused call cleared it.
    void* bound = reinterpret_cast<void*>(1);
    IID other = IID_IShellFolder;
    other.Data1 = 0;
    EXPECT_EQ(home->BindToObject(Find(List(home.get()), "a").Id(), nullptr, other, &bound), E_NOINTERFACE);
    EXPECT_EQ(bound, nullptr);
}
