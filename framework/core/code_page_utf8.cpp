// UTF-8 and UTF-16 with the byte escapes of code_page_utf8.h, shared by every platform's
// code-page conversion.
#include "framework/core/code_page_utf8.h"

// The lead byte tells the length and each following byte carries six bits: U+20AC becomes E2 82
// AC. Surrogates and values past U+10FFFF are not checked here, so callers must filter them.
void AfxAppendUtf8(char32_t ch, std::string& str)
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

void AfxAppendUtf16(char32_t ch, std::u16string& str)
{
    if (ch < 0x10000)
    {
        str.push_back(static_cast<char16_t>(ch));
    }
    else
    {
        // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
        ch -= 0x10000;
        str.push_back(static_cast<char16_t>(0xD800 + (ch >> 10)));
        str.push_back(static_cast<char16_t>(0xDC00 + (ch & 0x3FF)));
    }
}

std::string AfxEncodeUtf8(const std::u16string& str)
{
    std::string strOut;
    AfxForEachCodePoint(str, [&](char32_t ch) {
        // Tested before the general surrogate case, since the escapes lie inside that range and
        // would otherwise become '?'. U+DCE9 gives back the byte 0xE9.
        if (AfxIsEscapedByte(ch))
        {
            strOut.push_back(static_cast<char>(ch - AFX_ESCAPE_BASE));
        }
        else if (AfxIsSurrogate(ch))
        {
            strOut.push_back('?');
        }
        else
        {
            AfxAppendUtf8(ch, strOut);
        }
    });
    return strOut;
}

std::u16string AfxDecodeUtf8(const std::string& str)
{
    std::u16string strOut;
    size_t i = 0;
    while (i < str.size())
    {
        unsigned char b = static_cast<unsigned char>(str[i]);
        size_t nLength = 0;
        char32_t ch = 0;
        // The top bits of the lead byte choose the length. A stray continuation byte, or one of
        // 0xF8 and above, matches no branch and leaves nLength at 0, which marks it invalid.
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
        // The length test comes first so that the loop never reads past the end of a sequence cut
        // short.
        bool bValid = nLength != 0 && i + nLength <= str.size();
        for (size_t k = 1; bValid && k < nLength; ++k)
        {
            unsigned char c = static_cast<unsigned char>(str[i + k]);
            bValid = (c & 0xC0) == 0x80;
            ch = (ch << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static const char32_t s_minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        // The table is indexed by sequence length: C0 80 decodes to 0, below the two-byte minimum
        // of 0x80, and is refused.
        if (bValid && (ch < s_minimum[nLength] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)))
        {
            bValid = false;
        }
        if (!bValid)
        {
            // Only the lead byte is escaped, and decoding resumes at the very next byte: E2 41
            // gives U+DCE2 and then 'A'. A byte below 0x80 is valid by itself, so b is at least
            // 0x80 here, as the escape requires.
            strOut.push_back(AfxEscapeByte(b));
            ++i;
            continue;
        }
        AfxAppendUtf16(ch, strOut);
        i += nLength;
    }
    return strOut;
}
