// Byte strings as JSON text on Windows: bytes of the ANSI code page, converted to UTF-8 where
// they convert both ways exactly.
#include <windows.h>

#include "cli/json_output.h"

namespace {
// The UTF-16 text as bytes of code page nCodePage; empty when it cannot be converted.
std::string FromWide(UINT nCodePage, DWORD dwFlags, const std::wstring& strWide)
{
    const int nWide = static_cast<int>(strWide.size());
    const int nBytes = WideCharToMultiByte(nCodePage, dwFlags, strWide.data(), nWide, nullptr, 0,
                                           nullptr, nullptr);
    if (nBytes <= 0)
    {
        return std::string();
    }
    std::string strBytes(static_cast<std::size_t>(nBytes), '\0');
    WideCharToMultiByte(nCodePage, dwFlags, strWide.data(), nWide, strBytes.data(), nBytes, nullptr,
                        nullptr);
    return strBytes;
}
}  // namespace

bool CodePageTextToUtf8(const std::string& strBytes, std::string& strUtf8)
{
    if (strBytes.empty() || GetACP() == CP_UTF8)
    {
        // The system's own UTF-8 conversion would let a lone surrogate's bytes through.
        if (!IsValidUtf8(strBytes))
        {
            return false;
        }
        strUtf8 = strBytes;
        return true;
    }
    const int nLength = static_cast<int>(strBytes.size());
    const int nWide =
        MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, strBytes.data(), nLength, nullptr, 0);
    if (nWide <= 0)
    {
        return false;
    }
    std::wstring strWide(static_cast<std::size_t>(nWide), L'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, strBytes.data(), nLength, strWide.data(),
                        nWide);
    if (FromWide(CP_ACP, WC_NO_BEST_FIT_CHARS, strWide) != strBytes)
    {
        return false;
    }
    strUtf8 = FromWide(CP_UTF8, 0, strWide);
    return !strUtf8.empty();
}
