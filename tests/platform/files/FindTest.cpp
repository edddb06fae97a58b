/*
 * Checks the directory search calls against real entries made in a temporary folder. A helper runs
 * a whole search, from the first match to closing the handle, and gathers the entries by name, so
 * the tests can look one up or compare sets of names whatever order the results come in. One test
 * covers attributes, odd names and file identity, the other which names a pattern matches and how
 * a search that finds nothing reports it.
 */
#include "platform/files/Find.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <set>
#include <string>

#include <sys/stat.h>

namespace {

// A search that cannot start gives an empty map, and there is no handle to close then.
std::map<std::string, _finddata_t> FindAll(const std::string& search)
{
    std::map<std::string, _finddata_t> found;
    _finddata_t entry;
    std::intptr_t handle = _findfirst(search.c_str(), &entry);
    if (handle == -1)
        return found;
    // The first match is already in entry when _findfirst returns, so it is stored before
    // _findnext overwrites it.
    do
        found[entry.name] = entry;
    while (_findnext(handle, &entry) == 0);
    EXPECT_EQ(_findclose(handle), 0);
    return found;
}

std::set<std::string> NamesOf(const std::map<std::string, _finddata_t>& found)
{
    std::set<std::string> names;
    for (const auto& [name, entry] : found)
        names.insert(name);
    return names;
}

struct stat StatOf(const std::string& path)
{
    // The word struct is required, as the function stat hides the type's name. stat follows links,
    // so a link is described by its target.
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st;
}

}

TEST(Find, DescribesEveryKindOfEntryAndKeepsNamesByteForByte)
{
    TempDir dir;
    std::string photo = dir.WriteFile("photo.jpg", "12345");
    dir.MakeDir("sub");
    dir.MakeDir(".dotdir");
    dir.WriteFile(".hidden.jpg");
    ASSERT_EQ(mkfifo((dir / "x.jpg").c_str(), 0644), 0);  // would block whoever opens it
    // The targets are relative and resolve from the folder that holds the link, not from the
    // working directory.
    ASSERT_EQ(symlink("photo.jpg", (dir / "link.jpg").c_str()), 0);
    ASSERT_EQ(symlink("sub", (dir / "dirlink").c_str()), 0);
    ASSERT_EQ(symlink("missing.jpg", (dir / "dangling.jpg").c_str()), 0);
    // The bytes 0xFF and 0xFE occur in no valid UTF-8 text, so this name comes back intact only if
    // nothing converts it.
    const std::string oddNames[] = {"with blank.jpg", "100%d %s.jpg", "quote\"'`.jpg", "bad\xff\xfe utf8.JPG", "noext"};
    for (const std::string& name : oddNames)
        dir.WriteFile(name);

    auto found = FindAll(dir.path() + "/*.*");

    struct Expected {
        std::string name;
        unsigned attrib;
    } expected[] = {
        {".", _A_SUBDIR | _A_HIDDEN},
        {"..", _A_SUBDIR | _A_HIDDEN},
        {"photo.jpg", _A_NORMAL},
        {"sub", _A_SUBDIR},
        {".dotdir", _A_SUBDIR | _A_HIDDEN},
        {".hidden.jpg", _A_HIDDEN},
        {"x.jpg", _A_SYSTEM},
        {"link.jpg", _A_NORMAL},
        {"dirlink", _A_SUBDIR},
    };
    std::set<std::string> names;
    for (const Expected& e : expected) {
        names.insert(e.name);
        // Tested before the lookup below, because found[] would add a missing name to the map.
        ASSERT_TRUE(found.count(e.name)) << e.name;
        EXPECT_EQ(found[e.name].attrib, e.attrib) << e.name;
    }
    for (const std::string& name : oddNames) {
        names.insert(name);
        EXPECT_EQ(found[name].attrib, _A_NORMAL) << name;
    }
    EXPECT_EQ(NamesOf(found), names);  // the dangling link is left out

    const _finddata_t& entry = found["photo.jpg"];
    struct stat st = StatOf(photo);
    EXPECT_EQ(entry.device, static_cast<std::uint64_t>(st.st_dev));
    EXPECT_EQ(entry.inode, static_cast<std::uint64_t>(st.st_ino));
    // A link is what it leads to, also for the identity a scan uses against loops.
    EXPECT_EQ(found["link.jpg"].inode, entry.inode);
    EXPECT_EQ(found["dirlink"].inode, found["sub"].inode);
    EXPECT_EQ(found["."].inode, static_cast<std::uint64_t>(StatOf(dir.path()).st_ino));
}

TEST(Find, MatchesPatternsAndNamesLikeTheRunTime)
{
    TempDir dir;
    for (const char* name : {"a.jpg", "B.JPG", "ab.png", "noext", ".hidden"})
        dir.WriteFile(name);
    const std::set<std::string> everything = {".", "..", "a.jpg", "B.JPG", "ab.png", "noext", ".hidden"};

    struct Case {
        std::string pattern;
        std::set<std::string> names;
    } cases[] = {
        {"*.*", everything},  // also the names without a dot
        {"*", everything},
        {"*.jpg", {"a.jpg", "B.JPG"}},  // letters match in either case
        {"?.jpg", {"a.jpg", "B.JPG"}},
        {"a*", {"a.jpg", "ab.png"}},
        {"*ext", {"noext"}},
        {"a.jpg", {"a.jpg"}},  // a plain name finds that entry
        {".", {"."}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NamesOf(FindAll(dir.path() + "/" + c.pattern)), c.names) << c.pattern;

    _finddata_t entry;
    for (const std::string& search : {dir / "*.gif", dir / "none.jpg", dir / "missing/*.*", dir.path() + "/"}) {
        // Cleared for each search, so that a nonzero value afterwards comes from this call and not
        // from an earlier one.
        errno = 0;
        EXPECT_EQ(_findfirst(search.c_str(), &entry), -1) << search;
        EXPECT_NE(errno, 0) << search;
    }
}
