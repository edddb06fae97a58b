/*
 * Runs the frame's sort step on lists built in memory and compares it with std::sort under the
 * Before ordering. The inputs are short lists, names that differ in case alone, and a large random
 * set that is shuffled, already sorted and reversed. Each input gets a new frame, because Sort
 * adds to the frame's list and does not clear it.
 */
#include "frame/MainFrame.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Gives the test the sort step on its own.
class SortingFrame : public CMainFrame {
public:
    std::vector<std::string> Sort(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            AddPicture("/p/", name.c_str());
        // Both bounds are inclusive, hence the size less one.
        SortPictures(0, m_Pictures.GetSize() - 1);
        std::vector<std::string> sorted;
        for (int i = 0; i < m_Pictures.GetSize(); ++i)
            sorted.push_back(m_Pictures[i].str());
        return sorted;
    }
};

std::string Lower(std::string s)
{
    for (char& c : s)
        c = AsciiLower(c);
    return s;
}

// The lower-cased bytes, unsigned, then the real bytes.
bool Before(const std::string& a, const std::string& b)
{
    // Since strcmp compares bytes as unsigned, 0xE4 sorts after the letters. For A.jpg and a.JPG
    // the lower-cased texts tie, and the real bytes then put A first.
    int order = std::strcmp(Lower(a).c_str(), Lower(b).c_str());
    return order != 0 ? order < 0 : std::strcmp(a.c_str(), b.c_str()) < 0;
}

}

TEST(SortPictures, OrdersAnyInputLikeAReferenceSort)
{
    TempDir config;
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);

    // The fixed seed gives the same names on each run, so a failure can be repeated.
    std::mt19937 random(7);
    auto name = [&random] {
        // Few letters in both cases, a dash, a dot and a high byte: many ties and near-ties.
        static const char letters[] = "aAbB-.\xE4";
        std::string s;
        // One to four characters, drawn without the array's terminating zero.
        for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n)
            s += letters[random() % (sizeof letters - 1)];
        return s + (random() % 2 ? ".jpg" : ".JPG");
    };
    std::vector<std::string> many;
    for (int i = 0; i < 3000; ++i)
        many.push_back(name());
    std::sort(many.begin(), many.end());
    // Duplicates must be adjacent for unique to drop them, so the names are sorted first and
    // shuffled afterwards.
    many.erase(std::unique(many.begin(), many.end()), many.end());
    std::shuffle(many.begin(), many.end(), random);

    std::vector<std::string> inOrder = many;
    std::sort(inOrder.begin(), inOrder.end(), Before);
    std::vector<std::string> reversed(inOrder.rbegin(), inOrder.rend());
    // The expected order is A.JPG, A.jpg, a.JPG, a.Jpg, a.jpg, decided by the real bytes alone.
    std::vector<std::string> caseVariants = {"a.JPG", "A.jpg", "a.jpg", "A.JPG", "a.Jpg"};

    const std::vector<std::string> inputs[] = {
        {"b.jpg", "a.jpg"}, {"c.jpg", "a.jpg", "b.jpg"}, caseVariants, many, inOrder, reversed,
    };
    for (const std::vector<std::string>& input : inputs) {
        std::vector<std::string> expected;
        for (const std::string& n : input)
            expected.push_back("/p/" + n);
        // The common prefix "/p/" does not affect the order.
        std::sort(expected.begin(), expected.end(), Before);
        SortingFrame frame;
        EXPECT_EQ(frame.Sort(input), expected) << input.size() << " names";
    }
}
