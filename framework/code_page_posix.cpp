// Code-page conversion on POSIX: the active code page is the LC_CTYPE locale's character set.
#include "framework/code_page.h"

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
            continue;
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

// A byte that is not valid in the code page travels through UTF-16 as the unpaired surrogate
// U+DC80 + (byte - 0x80), so that a name in another encoding comes back byte for byte after a
// round trip through the toolkit's text (an edit box, say). Only bytes of 0x80 and above are
// carried this way; ASCII bytes are valid in every code page used here.
constexpr char32_t kEscapeBase = 0xDC00;

char16_t EscapeByte(unsigned char b) { return static_cast<char16_t>(kEscapeBase + b); }

bool IsEscapedByte(char32_t ch) { return ch >= kEscapeBase + 0x80 && ch <= kEscapeBase + 0xFF; }

bool IsSurrogate(char32_t ch) { return ch >= 0xD800 && ch <= 0xDFFF; }

// The code points of a UTF-16 text; an unpaired surrogate is given as itself.
template <typename Emit>
void ForEachCodePoint(const std::u16string& str, Emit emit)
{
    for (size_t i = 0; i < str.size(); ++i)
    {
        char32_t ch = str[i];
        if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < str.size() && str[i + 1] >= 0xDC00 &&
            str[i + 1] <= 0xDFFF)
        {
            ch = 0x10000 + ((ch - 0xD800) << 10) + (str[i + 1] - 0xDC00);
            ++i;
        }
        emit(ch);
    }
}

void AppendUtf8(char32_t ch, std::string& str)
{
    if (ch < 0x80)
    {
        str.push_back(static_cast<char>(ch));
    }
    else if (ch < 0x800)
    {
        str.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        str.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
    else if (ch < 0x10000)
    {
        str.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        str.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        str.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
    else
    {
        str.push_back(static_cast<char>(0xF0 | (ch >> 18)));
        str.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
        str.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        str.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

void AppendUtf16(char32_t ch, std::u16string& str)
{
    if (ch < 0x10000)
    {
        str.push_back(static_cast<char16_t>(ch));
    }
    else
    {
        ch -= 0x10000;
        str.push_back(static_cast<char16_t>(0xD800 + (ch >> 10)));
        str.push_back(static_cast<char16_t>(0xDC00 + (ch & 0x3FF)));
    }
}

std::u16string DecodeUtf8(const std::string& str)
{
    std::u16string strOut;
    size_t i = 0;
    while (i < str.size())
    {
        unsigned char b = static_cast<unsigned char>(str[i]);
        size_t nLength = 0;
        char32_t ch = 0;
        if (b < 0x80)
        {
            nLength = 1;
            ch = b;
        }
        else if ((b >> 5) == 0x6)
        {
            nLength = 2;
            ch = b & 0x1F;
        }
        else if ((b >> 4) == 0xE)
        {
            nLength = 3;
            ch = b & 0x0F;
        }
        else if ((b >> 3) == 0x1E)
        {
            nLength = 4;
            ch = b & 0x07;
        }
        bool bValid = nLength != 0 && i + nLength <= str.size();
        for (size_t k = 1; bValid && k < nLength; ++k)
        {
            unsigned char c = static_cast<unsigned char>(str[i + k]);
            bValid = (c & 0xC0) == 0x80;
            ch = (ch << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static const char32_t s_minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (bValid && (ch < s_minimum[nLength] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)))
            bValid = false;
        if (!bValid)
        {
            strOut.push_back(EscapeByte(b));
            ++i;
            continue;
        }
        AppendUtf16(ch, strOut);
        i += nLength;
    }
    return strOut;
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
            iconv_close(m_cd);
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
                return false;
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
        return "UTF-8";
    return strCharset;
}

std::string ConvertToCodePage(const std::u16string& str, const std::string& strCharset)
{
    std::string strOut;
    if (IsUtf8Name(strCharset))
    {
        ForEachCodePoint(str, [&](char32_t ch) {
            if (IsEscapedByte(ch))
                strOut.push_back(static_cast<char>(ch - kEscapeBase));
            else if (IsSurrogate(ch))
                strOut.push_back('?');
            else
                AppendUtf8(ch, strOut);
        });
        return strOut;
    }
    CIconv conv(strCharset.c_str(), "UTF-8");
    // One character at a time, so that a character the code page lacks becomes one '?'.
    ForEachCodePoint(str, [&](char32_t ch) {
        if (IsEscapedByte(ch))
        {
            strOut.push_back(static_cast<char>(ch - kEscapeBase));
            return;
        }
        if (!conv.IsValid())
        {
            strOut.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
            return;
        }
        std::string strUtf8;
        if (!IsSurrogate(ch))
            AppendUtf8(ch, strUtf8);
        if (!IsSurrogate(ch) && conv.Convert(strUtf8.data(), strUtf8.size(), strOut))
            return;
        if (!conv.Convert("?", 1, strOut))
            strOut.push_back('?');
    });
    if (conv.IsValid())
        conv.Finish(strOut);
    return strOut;
}

std::u16string ConvertFromCodePage(const std::string& str, const std::string& strCharset)
{
    if (IsUtf8Name(strCharset))
        return DecodeUtf8(str);
    std::u16string strOut;
    CIconv conv("UTF-8", strCharset.c_str());
    if (!conv.IsValid())
    {
        for (char ch : str)
        {
            unsigned char b = static_cast<unsigned char>(ch);
            strOut.push_back(b < 0x80 ? static_cast<char16_t>(b) : EscapeByte(b));
        }
        return strOut;
    }
    std::string strUtf8;
    const char* pIn = str.data();
    size_t nIn = str.size();
    while (nIn > 0)
    {
        if (conv.Step(pIn, nIn, strUtf8) || errno == E2BIG)
            continue;
        // An invalid or incomplete sequence (or any other refusal): its first byte is carried
        // as itself, then the conversion goes on after it.
        conv.Finish(strUtf8);
        strOut += DecodeUtf8(strUtf8);
        strUtf8.clear();
        const unsigned char b = static_cast<unsigned char>(*pIn);
        strOut.push_back(b < 0x80 ? static_cast<char16_t>(kReplacement) : EscapeByte(b));
        ++pIn;
        --nIn;
    }
    conv.Finish(strUtf8);
    return strOut + DecodeUtf8(strUtf8);
}

std::string ConvertToActiveCodePage(const std::u16string& str)
{
    return ConvertToCodePage(str, GetActiveCharset());
}

std::u16string ConvertFromActiveCodePage(const std::string& str)
{
    return ConvertFromCodePage(str, GetActiveCharset());
}
