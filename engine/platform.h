#pragma once

#include <string>

// What the engine asks of the platform beyond the file system; implemented once per platform.

// The character set of the program's current locale as the C library names it ("UTF-8",
// "SHIFT_JIS", ...), or an empty text when it cannot tell.
std::string GetLocaleCharset();
