// Code-page conversion on Windows: the active code page is the system's ANSI code page, and the
// system converts between it and UTF-16. Each character is converted on its own, so that a byte
// the code page does not know is carried as an escape (code_page_utf8.h) and a character the
// code page cannot hold becomes one '?', never a look-alike of the system's best fit.
#include "framework/core/code_page.h"

#include "framework/core/code_page_utf8.h"

#include "charsets/charset_names.h"

#include <windows.h>

namespace {

constexpr UINT kUtf8CodePage = 65001;

// The code page of a character set named as iconv names it; 0 for one the system lacks.
UINT CodePageOfCharset(const std::string& strCharset)
{
    const UINT nCodePage = static_cast<UINT>(CodePageOfCharsetName(strCharset));
    if (nCodePage == kUtf8CodePage)
    {
        return nCodePage;
    }
    return nCodePage != 0 && IsValidCodePage(nCodePage) ? nCodePage : 0;
}

// One character of the code page; false when the system refuses it.
bool DecodeCharacter(UINT nCodePage, const char* pch, int nLength, std::u16string& strOut)
{
    wchar_t wsz[4];
    int n = MultiByteToWideChar(nCodePage, MB_ERR_INVALID_CHARS, pch, nLength, wsz, 4);
    if (n <= 0)
    {
        return false;
    }
    strOut.append(reinterpret_cast<const char16_t*>(wsz), static_cast<size_t>(n));
    return true;
}

std::u16string DecodeCodePage(const std::string& str, UINT nCodePage)
{
    if (nCodePage == kUtf8CodePage)
    {
        return AfxDecodeUtf8(str);
    }
    std::u16string strOut;
    size_t i = 0;
    while (i < str.size())
    {
        const unsigned char b = static_cast<unsigned char>(str[i]);
        if (b < 0x80)
        {
            strOut.push_back(b);
            ++i;
            continue;
        }
        const bool bLead = nCodePage != 0 && IsDBCSLeadByteEx(nCodePage, b);
        if (bLead && i + 1 < str.size() && DecodeCharacter(nCodePage, &str[i], 2, strOut))
        {
            i += 2;
            continue;
        }
        if (!bLead && nCodePage != 0 && DecodeCharacter(nCodePage, &str[i], 1, strOut))
        {
            ++i;
            continue;
        }
        // A byte the code page does not know, or a lead byte without its trail byte.
        strOut.push_back(AfxEscapeByte(b));
        ++i;
    }
    return strOut;
}

std::string EncodeCodePage(const std::u16string& str, UINT nCodePage)
{
    if (nCodePage == kUtf8CodePage)
    {
        return AfxEncodeUtf8(str);
    }
    std::string strOut;
    AfxForEachCodePoint(str, [&](char32_t ch) {
        if (AfxIsEscapedByte(ch))
        {
            strOut.push_back(static_cast<char>(ch - AFX_ESCAPE_BASE));
            return;
        }
        if (ch < 0x80)
        {
            strOut.push_back(static_cast<char>(ch));
            return;
        }
        if (AfxIsSurrogate(ch) || nCodePage == 0)
        {
            strOut.push_back('?');
            return;
        }
        std::u16string strChar;
        AfxAppendUtf16(ch, strChar);
        char sz[8];
        BOOL bUsedDefault = FALSE;
        int n = WideCharToMultiByte(
            nCodePage, WC_NO_BEST_FIT_CHARS, reinterpret_cast<const wchar_t*>(strChar.data()),
            static_cast<int>(strChar.size()), sz, sizeof sz, "?", &bUsedDefault);
        if (n <= 0 || bUsedDefault)
        {
            strOut.push_back('?');
        }
        else
        {
            strOut.append(sz, static_cast<size_t>(n));
        }
    });
    return strOut;
}

}  // namespace

std::string GetActiveCharset()
{
    const UINT nCodePage = GetACP();
    return nCodePage == kUtf8CodePage ? std::string("UTF-8") : "CP" + std::to_string(nCodePage);
}

std::string ConvertToCodePage(const std::u16string& str, const std::string& strCharset)
{
    return EncodeCodePage(str, CodePageOfCharset(strCharset));
}

std::u16string ConvertFromCodePage(const std::string& str, const std::string& strCharset)
{
    // A character set the system lacks is ASCII: what is not ASCII is carried as escapes.
    return DecodeCodePage(str, CodePageOfCharset(strCharset));
}

std::string ConvertToActiveCodePage(const std::u16string& str)
{
    return EncodeCodePage(str, GetACP());
}

std::u16string ConvertFromActiveCodePage(const std::string& str)
{
    return DecodeCodePage(str, GetACP());
}
