// Texts at the Win32 edge: the framework's UTF-16 strings as the wide strings of the W
// functions. Internal to the Win32 backend.
#ifndef FRAMEWORK_BACKENDS_WIN32_WIN32_TEXT_H
#define FRAMEWORK_BACKENDS_WIN32_WIN32_TEXT_H

#include <string>

// wchar_t is the UTF-16 code unit on Windows, so the two strings share their representation.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "wchar_t must be a UTF-16 code unit");

inline const wchar_t* AfxWide(const std::u16string& str)
{
    return reinterpret_cast<const wchar_t*>(str.c_str());
}

inline std::u16string AfxFromWide(const wchar_t* psz, size_t nLength)
{
    return std::u16string(reinterpret_cast<const char16_t*>(psz), nLength);
}

#endif  // FRAMEWORK_BACKENDS_WIN32_WIN32_TEXT_H
