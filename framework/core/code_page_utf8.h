// What the code-page conversions of every platform share: UTF-8 and UTF-16 with the escapes
// that carry a byte the code page does not know through UTF-16 text. Internal to the framework.
#ifndef FRAMEWORK_CORE_CODE_PAGE_UTF8_H
#define FRAMEWORK_CORE_CODE_PAGE_UTF8_H

#include <string>

// A byte that is not valid in the code page travels through UTF-16 as the unpaired surrogate
// U+DC80 + (byte - 0x80), so that a name in another encoding comes back byte for byte after a
// round trip through the toolkit's text (an edit box, say). Only bytes of 0x80 and above are
// carried this way; ASCII bytes are valid in every code page used here.
constexpr char32_t AFX_ESCAPE_BASE = 0xDC00;

inline char16_t AfxEscapeByte(unsigned char b)
{
    return static_cast<char16_t>(AFX_ESCAPE_BASE + b);
}

inline bool AfxIsEscapedByte(char32_t ch)
{
    return ch >= AFX_ESCAPE_BASE + 0x80 && ch <= AFX_ESCAPE_BASE + 0xFF;
}

inline bool AfxIsSurrogate(char32_t ch) { return ch >= 0xD800 && ch <= 0xDFFF; }

// Calls emit with each code point of a UTF-16 text; an unpaired surrogate is given as itself.
template <typename Emit>
void AfxForEachCodePoint(const std::u16string& str, Emit emit)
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

// Appends one code point in UTF-8 or in UTF-16.
void AfxAppendUtf8(char32_t ch, std::string& str);
void AfxAppendUtf16(char32_t ch, std::u16string& str);

// UTF-16 to UTF-8: an escaped byte becomes that byte, any other unpaired surrogate '?'.
std::string AfxEncodeUtf8(const std::u16string& str);
// UTF-8 to UTF-16: each byte of a sequence that is not UTF-8 (overlong forms, surrogates, values
// past U+10FFFF, sequences cut short) is escaped.
std::u16string AfxDecodeUtf8(const std::string& str);

#endif  // FRAMEWORK_CORE_CODE_PAGE_UTF8_H
