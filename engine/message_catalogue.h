#ifndef ENGINE_MESSAGE_CATALOGUE_H
#define ENGINE_MESSAGE_CATALOGUE_H

#include <cstddef>
#include <initializer_list>
#include <string>

// The one catalogue of what both programs say to a person: the reports, the progress window's
// lines, the result box, kovix-renumber's messages and kovix's own command line. A text is written
// in the code in English, as the call's argument, and that English is also the key under which
// po/ja.po keeps its Japanese; the build compiles the catalogue into the program
// (po/compile_catalogue.cpp), so that nothing is read at run time. A text the catalogue lacks is
// shown in English.
//
// Texts keep their own placeholders (%F, %W, %n, %1 ...); a translation has the same ones, in
// the order its language needs, and the caller fills them in after the lookup.

// The languages the programs speak. Every language but Japanese is shown in English.
enum class MessageLanguage
{
    English,
    Japanese,
};

// The language that the environment asks for, as GNU gettext reads it: LANGUAGE (a list such as
// "ja:en", of which the first entry that is Japanese or English decides), unless the locale is
// "C" or "POSIX"; then LC_ALL, LC_MESSAGES and LANG, the first one set and not empty. A null
// pointer stands for a variable that is not set. Japanese for a locale or entry "ja" or
// "ja_..."; English for everything else, "C" included.
MessageLanguage ChooseMessageLanguage(const char* pszLanguage, const char* pszLcAll,
                                      const char* pszLcMessages, const char* pszLang);

// Whether the code page can show the catalogue's Japanese: Shift-JIS (932) and UTF-8 (65001).
bool CodePageShowsJapanese(int nCodePage);

// The language the programs speak: the user's (the environment on POSIX, the user's UI
// language on Windows), or English where the active code page cannot show Japanese. Chosen at
// the first call, after the program has set its locale; SetMessageLanguage overrides it.
MessageLanguage GetMessageLanguage();

// Makes every later text of the catalogue come in eLanguage (tests, and a program that asks the
// user). Japanese is shown only where the active code page can show it.
void SetMessageLanguage(MessageLanguage eLanguage);

// The text in the language in use, in the active code page: the catalogue's Japanese or
// pszEnglish itself. The result lives as long as the program.
const char* Translate(const char* pszEnglish);

// The form of a text with a count that agrees with n ("%n file" for 1, "%n files" for the rest
// in English; Japanese has one form), with %n replaced by the count as FormatCount writes it.
std::string TranslateCount(std::size_t n, const char* pszOne, const char* pszMany);

// pszText with %1 .. %9 replaced by the arguments in one pass, so that an argument that holds
// "%2" stays as it is. A placeholder without an argument is left out.
std::string FillIn(const char* pszText, std::initializer_list<std::string> args);

// One entry of the compiled catalogue: the English key (and its plural form, or null), and the
// Japanese in UTF-8 and in Shift-JIS. Tests read the table through CatalogueEntries.
struct CatalogueEntry
{
    const char* pszEnglish;
    const char* pszEnglishPlural;
    const char* pszJapaneseUtf8;
    const char* pszJapaneseShiftJis;
};
const CatalogueEntry* CatalogueEntries(std::size_t& nCount);

#endif  // ENGINE_MESSAGE_CATALOGUE_H
