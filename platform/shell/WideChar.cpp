/*
 * Converts wide text to UTF-8, whatever code page or flags the caller passes. The whole result is
 * first built in a string, which makes it possible to report the size needed or to refuse a buffer
 * that is too small before a byte of it is touched. AppendUtf8 encodes one code point and relies
 * on its caller to have replaced the invalid ones.
 */
#include "platform/shell/WideChar.h"

#include <string>

namespace {

// The lead byte tells the length and each further byte carries six bits: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}

int WideCharToMultiByte(UINT, DWORD, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr, int cbMultiByte,
                        LPCSTR lpDefaultChar, BOOL* lpUsedDefaultChar)
{
    if (lpUsedDefaultChar)
        *lpUsedDefaultChar = FALSE;
    if (!lpWideCharStr || cchWideChar == 0 || cbMultiByte < 0 || (cbMultiByte > 0 && !lpMultiByteStr))
        return 0;
    size_t count = 0;
    if (cchWideChar < 0) {
        while (lpWideCharStr[count])
            ++count;
        // The terminator is converted like any other character, so it is counted in the size and
        // written to the buffer.
        ++count;
    } else {
        count = static_cast<size_t>(cchWideChar);
    }
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        char32_t c = static_cast<char32_t>(lpWideCharStr[i]);
        // Wide strings written as pairs of 16-bit halves are joined.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < count) {
            char32_t low = static_cast<char32_t>(lpWideCharStr[i + 1]);
            if (low >= 0xDC00 && low < 0xE000) {
                // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600. The extra step of i skips the low half.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // Half of a pair left on its own has no UTF-8 form, nor has a value above 0x10FFFF. Only
        // the first byte of lpDefaultChar is used.
        if ((c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) {
            out += lpDefaultChar && *lpDefaultChar ? *lpDefaultChar : '?';
            if (lpUsedDefaultChar)
                *lpUsedDefaultChar = TRUE;
            continue;
        }
        AppendUtf8(out, c);
    }
    if (cbMultiByte == 0)
        return static_cast<int>(out.size());
    if (out.size() > static_cast<size_t>(cbMultiByte))
        return 0;
    // copy adds no terminator: with an explicit cchWideChar the output ends in one only if the
    // input did.
    out.copy(lpMultiByteStr, out.size());
    return static_cast<int>(out.size());
}
