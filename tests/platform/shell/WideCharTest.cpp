/*
 * Checks the conversion of wide strings to UTF-8, including joined surrogate halves, the size
 * query and a buffer that is too small.
 */
#include "platform/shell/WideChar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// The buffer is filled with X first, so a failed call that wrote its first byte is told apart from
// one that wrote nothing. The length -1 includes the terminator in the count, and so in the
// returned string.
std::string Convert(const std::wstring& wide, int room = 64)
{
    char out[64];
    std::fill(std::begin(out), std::end(out), 'X');
    int written = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, out, room, nullptr, nullptr);
    if (written == 0)
        return out[0] == 'X' ? "(nothing written)" : "(written although it failed)";
    return std::string(out, static_cast<size_t>(written));
}

}

TEST(WideCharTest, ConvertsToUtf8WithTheTerminator)
{
    struct Case {
        std::wstring wide;
        std::string expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {L"plain", std::string("plain", 6)},
             {L"\u00E9\u20AC\U0001F4F7", std::string("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\xB7", 10)},
             // a name given as 16-bit halves is joined; a half alone cannot be written
             {std::wstring{wchar_t(0xD83D), wchar_t(0xDCF7)}, std::string("\xF0\x9F\x93\xB7", 5)},
             {std::wstring{L'a', wchar_t(0xDC00), L'b'}, std::string("a?b", 4)}})
        EXPECT_EQ(Convert(c.wide), c.expected);
    // Two bytes for each accented letter, one for t and one for the terminator make 6, so the room
    // of 5 below is one byte short.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"\u00E9t\u00E9", -1, nullptr, 0, nullptr, nullptr), 6);
    EXPECT_EQ(Convert(L"\u00E9t\u00E9", 5), "(nothing written)");
}
