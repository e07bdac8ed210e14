// Code-page conversion on POSIX: the active code page is the LC_CTYPE locale's character set.
#include "framework/core/code_page.h"

#include "framework/core/code_page_utf8.h"

#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <langinfo.h>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsUtf8Name(const std::string& strCharset)
{
    std::string strFolded;
    for (char ch : strCharset)
    {
        if (ch == '-' || ch == '_')
        {
            continue;
        }
        strFolded.push_back((ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch);
    }
    return strFolded == "UTF8";
}

// The C and POSIX locales name ASCII as their character set ("ANSI_X3.4-1968" in glibc), but the
// texts of a program started in them (file names, the resources' Japanese strings) are UTF-8 on
// current systems, and current runtimes take them so. ASCII is a subset of UTF-8, so nothing
// that such a locale can hold changes meaning.
bool IsAsciiName(const std::string& strCharset)
{
    return strCharset.empty() || strCharset == "ANSI_X3.4-1968" || strCharset == "ASCII" ||
           strCharset == "US-ASCII";
}

// Owns an iconv descriptor; invalid when the conversion is not available.
class CIconv
{
public:
    CIconv(const char* pszTo, const char* pszFrom)
        : m_cd(iconv_open(pszTo, pszFrom))
    {}
    ~CIconv()
    {
        if (IsValid())
        {
            iconv_close(m_cd);
        }
    }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;

    bool IsValid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts all of pIn; false (with nothing appended) when iconv refuses it.
    bool Convert(const char* pIn, size_t nIn, std::string& strOut)
    {
        std::string strPart;
        while (nIn > 0)
        {
            if (!Step(pIn, nIn, strPart) && errno != E2BIG)
            {
                return false;
            }
        }
        strOut += strPart;
        return true;
    }

    // One iconv call: converts what it can of pIn (advancing pIn and nIn) into strOut.
    // False when iconv stopped early; errno then says why (E2BIG: call again).
    bool Step(const char*& pIn, size_t& nIn, std::string& strOut)
    {
        char buffer[256];
        char* pInBuf = const_cast<char*>(pIn);
        char* pOut = buffer;
        size_t nOut = sizeof buffer;
        size_t nResult = iconv(m_cd, &pInBuf, &nIn, &pOut, &nOut);
        pIn = pInBuf;
        strOut.append(buffer, static_cast<size_t>(pOut - buffer));
        return nResult != static_cast<size_t>(-1);
    }

    // Ends a conversion: the shift sequence back to the initial state, if any.
    void Finish(std::string& strOut)
    {
        char buffer[16];
        char* pOut = buffer;
        size_t nOut = sizeof buffer;
        iconv(m_cd, nullptr, nullptr, &pOut, &nOut);
        strOut.append(buffer, static_cast<size_t>(pOut - buffer));
    }

private:
    iconv_t m_cd;
};

}  // namespace

std::string GetActiveCharset()
{
    const char* pszCodeset = nl_langinfo(CODESET);
    std::string strCharset = pszCodeset ? pszCodeset : "";
    if (IsUtf8Name(strCharset) || IsAsciiName(strCharset))
    {
        return "UTF-8";
    }
    return strCharset;
}

std::string ConvertToCodePage(const std::u16string& str, const std::string& strCharset)
{
    std::string strOut;
    if (IsUtf8Name(strCharset))
    {
        return AfxEncodeUtf8(str);
    }
    CIconv conv(strCharset.c_str(), "UTF-8");
    // One character at a time, so that a character the code page lacks becomes one '?'.
    AfxForEachCodePoint(str, [&](char32_t ch) {
        if (AfxIsEscapedByte(ch))
        {
            strOut.push_back(static_cast<char>(ch - AFX_ESCAPE_BASE));
            return;
        }
        if (!conv.IsValid())
        {
            strOut.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
            return;
        }
        std::string strUtf8;
        if (!AfxIsSurrogate(ch))
        {
            AfxAppendUtf8(ch, strUtf8);
        }
        if (!AfxIsSurrogate(ch) && conv.Convert(strUtf8.data(), strUtf8.size(), strOut))
        {
            return;
        }
        if (!conv.Convert("?", 1, strOut))
        {
            strOut.push_back('?');
        }
    });
    if (conv.IsValid())
    {
        conv.Finish(strOut);
    }
    return strOut;
}

std::u16string ConvertFromCodePage(const std::string& str, const std::string& strCharset)
{
    if (IsUtf8Name(strCharset))
    {
        return AfxDecodeUtf8(str);
    }
    std::u16string strOut;
    CIconv conv("UTF-8", strCharset.c_str());
    if (!conv.IsValid())
    {
        for (char ch : str)
        {
            unsigned char b = static_cast<unsigned char>(ch);
            strOut.push_back(b < 0x80 ? static_cast<char16_t>(b) : AfxEscapeByte(b));
        }
        return strOut;
    }
    std::string strUtf8;
    const char* pIn = str.data();
    size_t nIn = str.size();
    while (nIn > 0)
    {
        if (conv.Step(pIn, nIn, strUtf8) || errno == E2BIG)
        {
            continue;
        }
        // An invalid or incomplete sequence (or any other refusal): its first byte is carried
        // as itself, then the conversion goes on after it.
        conv.Finish(strUtf8);
        strOut += AfxDecodeUtf8(strUtf8);
        strUtf8.clear();
        const unsigned char b = static_cast<unsigned char>(*pIn);
        strOut.push_back(b < 0x80 ? static_cast<char16_t>(kReplacement) : AfxEscapeByte(b));
        ++pIn;
        --nIn;
    }
    conv.Finish(strUtf8);
    return strOut + AfxDecodeUtf8(strUtf8);
}

std::string ConvertToActiveCodePage(const std::u16string& str)
{
    return ConvertToCodePage(str, GetActiveCharset());
}

std::u16string ConvertFromActiveCodePage(const std::string& str)
{
    return ConvertFromCodePage(str, GetActiveCharset());
}
