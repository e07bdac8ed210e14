// Conversion between the resources' UTF-16 texts and the byte strings of the active code page.
//
// On POSIX the active code page is the character set of the process's LC_CTYPE locale
// (nl_langinfo(CODESET)) at the time of the call; the program's start-up is expected to have
// called setlocale(LC_ALL, ""). A UTF-8 locale converts directly, and so do the C and POSIX
// locales, whose ASCII is taken as UTF-8 as current systems take it; any other character set
// (Shift_JIS, EUC-JP, ...) goes through iconv (code_page_posix.cpp). On Windows it is the
// system's ANSI code page (GetACP), converted by the system (code_page_win32.cpp).
#ifndef FRAMEWORK_CORE_CODE_PAGE_H
#define FRAMEWORK_CORE_CODE_PAGE_H

#include <string>

// UTF-16 to the active code page. An unpaired surrogate U+DC80 to U+DCFF becomes the byte 0x80
// to 0xFF it carries (see below); a character that the code page cannot hold, and any other
// unpaired surrogate, becomes '?'. Never fails.
std::string ConvertToActiveCodePage(const std::u16string& str);

// The active code page to UTF-16. Each byte of 0x80 or above that is not valid in the code page
// (a file name in another encoding, say) becomes the unpaired surrogate U+DC80 + (byte - 0x80),
// so that converting back gives the same bytes; an invalid byte below 0x80 becomes U+FFFD.
// Never fails.
std::u16string ConvertFromActiveCodePage(const std::string& str);

// The same with the character set named explicitly, as iconv names it ("UTF-8", "SHIFT_JIS",
// "CP932", ...). A character set that the platform does not know is treated as ASCII.
std::string ConvertToCodePage(const std::u16string& str, const std::string& strCharset);
std::u16string ConvertFromCodePage(const std::string& str, const std::string& strCharset);

// The character set name of the active code page ("UTF-8" for a UTF-8 locale and for the C and
// POSIX locales; "CP932" for the ANSI code page 932 on Windows).
std::string GetActiveCharset();

// The conversions at the window system's edge: its UTF-16 texts to and from the byte strings of
// the active code page, as above.
inline std::u16string AfxToUtf16(const std::string& str) { return ConvertFromActiveCodePage(str); }
inline std::string AfxFromUtf16(const std::u16string& str) { return ConvertToActiveCodePage(str); }

#endif  // FRAMEWORK_CORE_CODE_PAGE_H
