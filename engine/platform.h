#pragma once

// What the engine asks of the platform beyond the file system; implemented once per platform.

// The code page of the program's byte strings as the platform reports it at the moment of the
// call: on POSIX the one that follows from the current locale's character set (see
// CodePageFromCharset), on Windows the ANSI code page.
int GetPlatformCodePage();
