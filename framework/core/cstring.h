// CString: a byte string in the active code page, the framework's text type, and the texts of
// the string table with their numbered arguments replaced.
//
// The bytes are exactly those the engine's std::string holds; nothing here knows characters.
// Conversion to the window system's Unicode happens only at the window system's edge.
#ifndef FRAMEWORK_CORE_CSTRING_H
#define FRAMEWORK_CORE_CSTRING_H

#include "framework/core/win_types.h"

#include <initializer_list>
#include <string>

class CString
{
public:
    CString() = default;
    CString(const char* psz)
        : m_str(psz ? psz : "")
    {}
    CString(const std::string& str)
        : m_str(str)
    {}
    CString(const char* pch, int nLength)
        : m_str(pch, static_cast<size_t>(nLength))
    {}

    // The text, ended by a zero byte; valid until the string is next changed.
    operator LPCTSTR() const { return m_str.c_str(); }
    LPCTSTR GetString() const { return m_str.c_str(); }
    // The length in bytes.
    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    char GetAt(int nIndex) const { return m_str[static_cast<size_t>(nIndex)]; }

    CString& operator=(const char* psz)
    {
        m_str = psz ? psz : "";
        return *this;
    }
    CString& operator=(const std::string& str)
    {
        m_str = str;
        return *this;
    }
    CString& operator+=(const CString& str)
    {
        m_str += str.m_str;
        return *this;
    }
    CString& operator+=(const char* psz)
    {
        if (psz)
        {
            m_str += psz;
        }
        return *this;
    }
    CString& operator+=(char ch)
    {
        m_str += ch;
        return *this;
    }

    friend CString operator+(const CString& a, const CString& b)
    {
        return CString(a.m_str + b.m_str);
    }
    friend CString operator+(const CString& a, const char* b)
    {
        return CString(a.m_str + (b ? b : ""));
    }
    friend CString operator+(const char* a, const CString& b)
    {
        return CString((a ? a : "") + b.m_str);
    }
    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char* b) { return a.m_str == (b ? b : ""); }
    friend bool operator==(const char* a, const CString& b) { return b == a; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    friend bool operator!=(const char* a, const CString& b) { return !(b == a); }

    // The bytes as the engine's string type.
    std::string Str() const { return m_str; }
    const std::string& StdString() const { return m_str; }

    // Loads string-table entry nID from the program's resources, converted into the active
    // code page. An absent or empty entry leaves the string empty and returns FALSE.
    BOOL LoadString(UINT nID);

private:
    std::string m_str;
};

// Loads string nIDS and replaces every "%1" with lpsz1 and every "%2" with lpsz2.
void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2);
// The replacement itself: every "%1" .. "%9" whose argument is given is replaced; other text,
// a lone '%' included, stays as it is.
CString AfxFormatStrings(const CString& strFormat, const char* const* rglpsz, int nString);
// The framework's string nID with "%1" .. "%9" replaced by args, in the resources' language;
// where the program has no such entry (a test's program is built without resources), the
// English block's text pszEnglish, filled in the same way.
CString AfxFormatFrameworkString(UINT nID, const char* pszEnglish,
                                 std::initializer_list<const char*> args = {});

#endif  // FRAMEWORK_CORE_CSTRING_H
