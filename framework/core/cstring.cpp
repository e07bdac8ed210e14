/*
 * Loads string-table entries into CString and fills in their numbered arguments, working on bytes
 * in the active code page.
 */
#include "framework/core/cstring.h"

#include "framework/core/code_page.h"
#include "framework/resources/resource_image.h"
#include "framework/resources/string_table.h"

BOOL CString::LoadString(UINT nID)
{
    m_str.clear();
    // Without this test the cast below would wrap, and 0x10001 would load entry 1.
    if (nID > 0xFFFF)
    {
        return FALSE;
    }
    std::u16string str;
    if (!LoadResourceString(AfxGetResourceImage(), static_cast<uint16_t>(nID),
                            AfxResourceLanguage(), str))
    {
        return FALSE;
    }
    m_str = AfxFromUtf16(str);
    return !m_str.empty();
}

CString AfxFormatStrings(const CString& strFormat, const char* const* rglpsz, int nString)
{
    std::string out;
    const std::string& str = strFormat.StdString();
    for (size_t i = 0; i < str.size(); ++i)
    {
        // Only one digit is read, so "%12" is argument 1 followed by '2'. Inserted text is not
        // scanned again, so an argument containing "%2" stays as it is.
        if (str[i] == '%' && i + 1 < str.size() && str[i + 1] >= '1' && str[i + 1] <= '9')
        {
            int nArg = str[i + 1] - '1';
            if (nArg < nString && rglpsz[nArg] != nullptr)
            {
                out += rglpsz[nArg];
                ++i;
                continue;
            }
        }
        out += str[i];
    }
    return CString(out);
}

CString AfxFormatFrameworkString(UINT nID, const char* pszEnglish,
                                 std::initializer_list<const char*> args)
{
    CString strFormat;
    // An entry that exists but is empty also takes the English text.
    if (!strFormat.LoadString(nID))
    {
        strFormat = pszEnglish;
    }
    return AfxFormatStrings(strFormat, args.begin(), static_cast<int>(args.size()));
}

void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2)
{
    CString strFormat;
    strFormat.LoadString(nIDS);
    const char* rglpsz[2] = {lpsz1, lpsz2};
    // The result is built apart from rString, so lpsz1 or lpsz2 may point into rString's old text.
    rString = AfxFormatStrings(strFormat, rglpsz, 2);
}
