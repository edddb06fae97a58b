/*
 * Pins down what callers rely on in the string, string array and string map classes: byte-wise
 * comparison and lower-casing, forgiving substring bounds, and containers that stay consistent
 * after removals. Each test builds its own objects, so they can run in any order.
 */
#include "platform/core/MapStringToPtr.h"
#include "platform/core/StringArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

TEST(CString, FormatCounterLineAndTextsHoldingPercent)
{
    CString s;
    s.Format("%d/%d : ", 3, 12);
    EXPECT_EQ(s, "3/12 : ");

    // The percent signs in an argument must come out as they are, so the result may not be
    // formatted a second time.
    CString text("100% sure %s %d");
    CString q;
    q.Format("Are you sure to remove\n\"%s\" ?", text);
    EXPECT_EQ(q, "Are you sure to remove\n\"100% sure %s %d\" ?");

    CString longer(std::string(5000, 'x').c_str());
    q.Format("<%s>", longer);
    // 5000 characters plus the two brackets: nothing is cut.
    EXPECT_EQ(q.GetLength(), 5002);
}

TEST(CString, LowerCasesAsciiLettersOnly)
{
    // The last four characters sit just outside the ranges A-Z and a-z, so a bound off by one
    // shows.
    CString s("A\xC3\x84Z-\xC4@[`{");  // A, UTF-8 A-umlaut, Z, '-', byte C4, '@', '[', '`', '{'
    s.MakeLower();
    EXPECT_EQ(s, "a\xC3\x84z-\xC4@[`{");
}

TEST(CString, ComparesUnsignedBytesLikeStrcmp)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"b-1.jpg", "b.jpg", -1},       // '-' sorts before '.'
        {"img10.jpg", "img2.jpg", -1},  // no natural number order
        {"a", "\xE4", -1},              // bytes above 127 sort after ASCII
        {"abc", "ab", 1},
        {"same", "same", 0},
    };
    for (const Case& c : cases) {
        CString a(c.a), b(c.b);
        int cmp = a.Compare(b);
        // Only the sign of Compare is promised, so it is reduced to -1, 0 or 1; operator< has to
        // agree with it.
        EXPECT_EQ((cmp > 0) - (cmp < 0), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(a < b, c.sign < 0) << c.a << " vs " << c.b;
    }
}

TEST(CString, FindsTheLastSeparatorAndCutsAroundIt)
{
    CString p("/home/u/Photos/img_0042.jpg");
    int slash = p.ReverseFind('/');
    EXPECT_EQ(slash, 14);
    EXPECT_EQ(p.Mid(slash + 1), "img_0042.jpg");
    EXPECT_EQ(p.Left(slash), "/home/u/Photos");
    EXPECT_EQ(CString("noslash").ReverseFind('/'), -1);
    EXPECT_EQ(CString("abc").Right(2), "bc");
    // A start past the end or a negative count gives an empty string and no error.
    EXPECT_EQ(CString("abc").Mid(5), "");
    EXPECT_EQ(CString("abc").Left(-1), "");
}

TEST(CString, LoadsStringTableEntries)
{
    CString s;
    EXPECT_TRUE(s.LoadString(32793));
    EXPECT_EQ(s, "Are you sure to remove\n\"%s\" ?");
    // s still holds the earlier text here, so a failed load must also clear it.
    EXPECT_FALSE(s.LoadString(1));
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CStringArray, AddsRemovesAndSwapsInPlace)
{
    CStringArray a;
    a.Add("x");
    a.Add("y");
    a.Add("z");
    a.RemoveAt(1);
    ASSERT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a[1], "z");
    swap(a[0], a[1]);
    EXPECT_EQ(a[0], "z");
    a.RemoveAll();
    EXPECT_TRUE(a.IsEmpty());
}

TEST(CMapStringToPtr, LooksUpRemovesAndVisitsEveryEntryOnce)
{
    CMapStringToPtr map(10);
    int values[50];
    for (int i = 0; i < 50; ++i) {
        CString k;
        k.Format("key%d", i);
        map.SetAt(k, &values[i]);
    }
    void* v = nullptr;
    EXPECT_TRUE(map.Lookup("key7", v));
    EXPECT_EQ(v, &values[7]);
    EXPECT_FALSE(map.Lookup("KEY7", v));  // keys are case-sensitive
    EXPECT_TRUE(map.RemoveKey("key7"));
    EXPECT_FALSE(map.RemoveKey("key7"));

    std::set<std::string> seen;
    // GetNextAssoc moves pos on, and a null pos ends the walk. A key visited twice would make
    // insert report false.
    for (POSITION pos = map.GetStartPosition(); pos;) {
        CString key;
        map.GetNextAssoc(pos, key, v);
        EXPECT_TRUE(seen.insert(key.str()).second);
    }
    EXPECT_EQ(seen.size(), 49u);
    EXPECT_EQ(map.GetCount(), 49);
}
