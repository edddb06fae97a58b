/*
 * Implements the CString operations that search, cut, compare and format, on top of the
 * std::string it holds. Positions and counts are in bytes, so a character of several bytes can be
 * cut in two. Cuts clamp their arguments to the text, and searches answer -1 when nothing is
 * found. LoadString takes its text from the registered resource tables.
 */
#include "platform/core/String.h"

#include "platform/core/Resources.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

int CString::CompareNoCase(const char* s) const
{
    // Bytes are compared after lowering: 'Z' becomes 'z' (122) and sorts after '_' (95), although
    // Compare puts it before. The loop ends at the first difference or the first NUL.
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_s.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(s ? s : "");
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(AsciiLower(static_cast<char>(*a)));
        unsigned char cb = static_cast<unsigned char>(AsciiLower(static_cast<char>(*b)));
        if (ca != cb || ca == 0)
            return ca < cb ? -1 : (ca > cb ? 1 : 0);
    }
}

CString CString::Left(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(m_s.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(m_s.substr(m_s.size() - static_cast<size_t>(count)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    first = std::clamp(first, 0, GetLength());
    // The count is limited to what is left after first: on 6 bytes, Mid(4, 10) gives the last 2.
    // Clamping first before this keeps the upper bound from going below 0 and substr from
    // throwing.
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

int CString::Find(char ch, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    size_t p = m_s.find(ch, static_cast<size_t>(start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const char* sub, int start) const
{
    // Unlike the search for a char, start may equal the length, where an empty sub is still found.
    if (start < 0 || start > GetLength())
        return -1;
    size_t p = m_s.find(sub ? sub : "", static_cast<size_t>(start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char ch) const
{
    size_t p = m_s.rfind(ch);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

CString& CString::MakeLower()
{
    for (char& c : m_s)
        c = AsciiLower(c);
    return *this;
}

void CString::FormatV(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // Measuring uses up args, so the second pass, which writes the text, needs its own copy.
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        m_s.clear();
        return;
    }
    // The extra byte takes the NUL that vsnprintf writes; the resize below drops it again. The
    // text is built apart from m_s because an argument may point into it, as in s.Format("%s!",
    // s).
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, again);
    va_end(again);
    out.resize(static_cast<size_t>(n));
    m_s.swap(out);
}

BOOL CString::LoadString(UINT id)
{
    const char* text = FindStringResource(id);
    *this = text;
    return text != nullptr;
}
