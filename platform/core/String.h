// CString: a byte string with the framework's operations. Comparisons are byte-wise on
// unsigned bytes (the order of strcmp); case conversion touches ASCII letters only.
#pragma once

#include "platform/core/Types.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

// Owns its bytes in a std::string. Construction, assignment and comparison from const char* take
// null as the empty string, and the implicit conversion back lets a CString go wherever a C string
// is read.
class CString {
public:
    CString() = default;
    CString(const char* s) : m_s(s ? s : "") {}
    // Takes exactly length bytes, NULs included, so s must have that many to read. A null s or a
    // length of 0 or less gives an empty string.
    CString(const char* s, int length) : m_s(s ? s : "", s && length > 0 ? static_cast<size_t>(length) : 0) {}
    CString(char ch, int repeat = 1) : m_s(repeat > 0 ? static_cast<size_t>(repeat) : 0, ch) {}
    explicit CString(std::string s) : m_s(std::move(s)) {}

    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    const char* GetString() const { return m_s.c_str(); }
    // The pointer stays the string's own: it is good only until the string is changed or
    // destroyed.
    operator const char*() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }

    // The index is not checked here or in SetAt; callers keep it from 0 to GetLength() - 1.
    char GetAt(int i) const { return m_s[static_cast<size_t>(i)]; }
    char operator[](int i) const { return GetAt(i); }
    void SetAt(int i, char ch) { m_s[static_cast<size_t>(i)] = ch; }

    CString& operator=(const char* s)
    {
        m_s = s ? s : "";
        return *this;
    }
    CString& operator+=(const CString& o)
    {
        m_s += o.m_s;
        return *this;
    }
    CString& operator+=(const char* s)
    {
        // std::string may not be given a null pointer, so null is skipped and appends nothing.
        if (s)
            m_s += s;
        return *this;
    }
    CString& operator+=(char ch)
    {
        m_s += ch;
        return *this;
    }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, const char* b)
    {
        CString r(a);
        r += b;
        return r;
    }
    friend CString operator+(const char* a, const CString& b)
    {
        CString r(a);
        r += b;
        return r;
    }
    // The exact match for char matters: without it, adding a char would be ambiguous between
    // making a CString of it and doing pointer arithmetic through operator const char*.
    friend CString operator+(const CString& a, char b)
    {
        CString r(a);
        r += b;
        return r;
    }

    // strcmp stops at the first NUL, and so do the four ordering operators, which come through
    // here. Equality of two CStrings compares the full length instead.
    int Compare(const char* s) const { return std::strcmp(m_s.c_str(), s ? s : ""); }
    int CompareNoCase(const char* s) const;
    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    friend bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
    friend bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
    friend bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
    friend bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;

    // Changes this string in place and returns it for chaining; it makes no copy.
    CString& MakeLower();

    // printf-style formatting; CString arguments may be passed as they are.
    template <class... Args>
    void Format(const char* format, const Args&... args)
    {
        // Each argument passes through FormatArg first, since C's variable arguments cannot
        // portably carry a class such as CString. Conversions in format must still match the
        // resulting types.
        FormatV(format, FormatArg(args)...);
    }
    // The text of a string-table entry; FALSE (and empty) when there is none.
    BOOL LoadString(UINT id);

    void swap(CString& o) noexcept { m_s.swap(o.m_s); }

private:
    // Also serves string literals: they are arrays, which the template below cannot return, so
    // they become a temporary CString that lives until FormatV has returned.
    static const char* FormatArg(const CString& s) { return s.GetString(); }
    template <class T>
    static T FormatArg(const T& v)
    {
        // Stops a std::string or another class at compile time, before it could reach vsnprintf as
        // a raw object.
        static_assert(std::is_arithmetic_v<T> || std::is_pointer_v<T> || std::is_enum_v<T>,
                      "Format takes numbers, pointers and strings");
        return v;
    }
    void FormatV(const char* format, ...);

    std::string m_s;
};

// Lets generic code that calls swap unqualified exchange the buffers instead of copying the text.
inline void swap(CString& a, CString& b) noexcept { a.swap(b); }

// ASCII-only lower-casing of one byte.
constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
