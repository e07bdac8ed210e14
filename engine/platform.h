#ifndef ENGINE_PLATFORM_H
#define ENGINE_PLATFORM_H

#include <string>
#include <system_error>

// What the engine asks of the platform beyond the file system; implemented once per platform.

enum class MessageLanguage;

// The code page of the program's byte strings as the platform reports it at the moment of the
// call: on POSIX the one that follows from the current locale's character set (see
// CodePageFromCharset), on Windows the ANSI code page.
int GetPlatformCodePage();

// The language the user reads, as the platform tells it: on POSIX from LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG (ChooseMessageLanguage), on Windows from the user's UI language.
MessageLanguage GetPlatformMessageLanguage();

// The system's own text for an error of the system's categories, in eLanguage where the system
// has it, in the active code page; empty where the system gives none (another category, or a
// language the system lacks), and the caller then says ec.message().
std::string GetPlatformErrorText(const std::error_code& ec, MessageLanguage eLanguage);

#endif  // ENGINE_PLATFORM_H
