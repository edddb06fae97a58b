/*
 * Checks that _fullpath gives one resolved path for different spellings of an existing folder and
 * null for what does not exist, both with memory it allocates and with a buffer from the caller.
 */
#include "platform/files/FullPath.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {
std::string Full(const std::string& path)
{
    char* full = _fullpath(nullptr, path.c_str(), 0);
    if (!full)
        return "(none)";
    std::string result = full;
    std::free(full);
    return result;
}
}

TEST(FullPath, GivesOnePathForEveryNameOfAFolder)
{
    TempDir dir;
    dir.MakeDir("a/b");
    dir.WriteFile("a/b/p.jpg");
    ASSERT_EQ(symlink((dir / "a/b").c_str(), (dir / "link").c_str()), 0);
    // The temporary folder may itself be reached through a link, so the expected paths start from
    // its resolved form.
    const std::string real = Full(dir.path()) + "/a/b";

    struct {
        std::string path;
        std::string full;
    } cases[] = {
        {dir / "a/b", real},
        {dir / "a/./b/", real},
        {dir / "a/b/../b", real},
        {dir / "link", real},
        {dir / "link/p.jpg", real + "/p.jpg"},
        {dir / "a/missing", "(none)"},
        {"", "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Full(c.path), c.full) << c.path;
}

TEST(FullPath, WritesIntoABufferOnlyWhenTheWholePathFits)
{
    TempDir dir;
    const std::string real = Full(dir.path());
    // One byte more than the path's length, for the terminating zero; the last call offers exactly
    // that byte less.
    std::string buffer(real.size() + 1, 'x');
    EXPECT_EQ(_fullpath(buffer.data(), dir.path().c_str(), buffer.size()), buffer.data());
    EXPECT_EQ(std::string(buffer.c_str()), real);
    EXPECT_EQ(_fullpath(buffer.data(), dir.path().c_str(), real.size()), nullptr);
}
