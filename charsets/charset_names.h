#ifndef CHARSETS_CHARSET_NAMES_H
#define CHARSETS_CHARSET_NAMES_H

#include <string_view>

// The code page of a character set named as the C library and iconv name it ("SHIFT_JIS",
// "EUC-KR", "UTF-8", "ANSI_X3.4-1968", "CP1252", ...): the number by which Windows knows that
// set, or 0 for a name that stands for none. Letter case, '-' and '_' are ignored; "CP" or
// "WINDOWS" followed by digits stands for the code page of that number, whether or not a system
// has it.
int CodePageOfCharsetName(std::string_view strCharset);

#endif  // CHARSETS_CHARSET_NAMES_H
