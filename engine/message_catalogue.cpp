/*
 * Turns an English text into the text shown to the user. The language is settled at the first
 * lookup, passed through the code page check and kept in one atomic that later calls read. In
 * Japanese, the English text is the key of a binary search in a sorted table, and a text that is
 * not found comes back as it was given. Numbers and arguments go in after the lookup, so the key
 * still holds its placeholders.
 */
#include "engine/message_catalogue.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "engine/naming.h"
#include "engine/pass_report.h"
#include "engine/platform.h"

namespace {
// Find searches this table by halves, so the entries must stand in strcmp order of the English
// text, then of the plural, with a null plural counting as empty. An entry out of order can be
// missed, and its text then stays English.
const CatalogueEntry kCatalogue[] = {
#include "catalogue_data.inc"
};

// A locale name or a LANGUAGE entry that names Japanese: "ja", "ja_JP.UTF-8", "ja@...".
bool NamesJapanese(const char* pszBegin, std::size_t nLength)
{
    return nLength >= 2 && pszBegin[0] == 'j' && pszBegin[1] == 'a' &&
           (nLength == 2 || std::strchr("_.@", pszBegin[2]) != nullptr);
}

// "en" and "en_GB" match, "eng" does not. With a length of 2 the byte after it is not looked at,
// as it may be the ':' before the next entry.
bool NamesEnglish(const char* pszBegin, std::size_t nLength)
{
    return nLength >= 2 && pszBegin[0] == 'e' && pszBegin[1] == 'n' &&
           (nLength == 2 || std::strchr("_.@", pszBegin[2]) != nullptr);
}

bool IsSet(const char* pszValue) { return pszValue != nullptr && *pszValue != '\0'; }

// Not yet chosen, or the MessageLanguage's value.
constexpr int kUnchosen = -1;
// Holds the language after Shown has been applied, so readers need not check the code page again.
std::atomic<int> s_nLanguage{kUnchosen};

MessageLanguage Shown(MessageLanguage eLanguage)
{
    return eLanguage == MessageLanguage::Japanese && CodePageShowsJapanese(GetActiveCodePage())
               ? MessageLanguage::Japanese
               : MessageLanguage::English;
}

// The key is the pair of both forms: a text without a plural and the same text with one are
// different entries. Null when there is no exact match.
const CatalogueEntry* Find(const char* pszEnglish, const char* pszPlural)
{
    const CatalogueEntry* pEnd = kCatalogue + sizeof kCatalogue / sizeof kCatalogue[0];
    const auto before = [](const CatalogueEntry& entry,
                           const std::pair<const char*, const char*>& key) {
        const int nOrder = std::strcmp(entry.pszEnglish, key.first);
        if (nOrder != 0)
        {
            return nOrder < 0;
        }
        return std::strcmp(entry.pszEnglishPlural ? entry.pszEnglishPlural : "",
                           key.second ? key.second : "") < 0;
    };
    // lower_bound gives the first entry not below the key, which may be a different text or the
    // end, hence the comparison that follows.
    const CatalogueEntry* pAt =
        std::lower_bound(kCatalogue, pEnd, std::make_pair(pszEnglish, pszPlural), before);
    if (pAt == pEnd || std::strcmp(pAt->pszEnglish, pszEnglish) != 0 ||
        std::strcmp(pAt->pszEnglishPlural ? pAt->pszEnglishPlural : "",
                    pszPlural ? pszPlural : "") != 0)
    {
        return nullptr;
    }
    return pAt;
}

// Shown admits Japanese for two code pages only, so whatever is not Shift-JIS here is UTF-8.
const char* JapaneseOf(const CatalogueEntry& entry)
{
    return GetActiveCodePage() == kCodePageShiftJis ? entry.pszJapaneseShiftJis
                                                    : entry.pszJapaneseUtf8;
}
}  // namespace

MessageLanguage ChooseMessageLanguage(const char* pszLanguage, const char* pszLcAll,
                                      const char* pszLcMessages, const char* pszLang)
{
    const char* pszLocale = IsSet(pszLcAll)        ? pszLcAll
                            : IsSet(pszLcMessages) ? pszLcMessages
                            : IsSet(pszLang)       ? pszLang
                                                   : "C";
    // "C.UTF-8" counts as plain too: LANGUAGE is then ignored and the result is English.
    const bool bPlainLocale = std::strcmp(pszLocale, "C") == 0 ||
                              std::strcmp(pszLocale, "POSIX") == 0 ||
                              std::strncmp(pszLocale, "C.", 2) == 0;
    if (IsSet(pszLanguage) && !bPlainLocale)
    {
        // Entries in other languages are passed over: "fr:ja:en" gives Japanese. If no entry
        // decides, the locale does, so "fr" with LANG "ja_JP.UTF-8" also gives Japanese.
        for (const char* pszEntry = pszLanguage; *pszEntry != '\0';)
        {
            const std::size_t nLength = std::strcspn(pszEntry, ":");
            if (NamesJapanese(pszEntry, nLength))
            {
                return MessageLanguage::Japanese;
            }
            if (NamesEnglish(pszEntry, nLength))
            {
                return MessageLanguage::English;
            }
            pszEntry += nLength;
            // The last entry ends at the terminator, which must not be stepped over. An empty
            // entry has length 0, and its colon alone moves the loop on.
            if (*pszEntry == ':')
            {
                ++pszEntry;
            }
        }
    }
    return NamesJapanese(pszLocale, std::strlen(pszLocale)) ? MessageLanguage::Japanese
                                                            : MessageLanguage::English;
}

bool CodePageShowsJapanese(int nCodePage)
{
    return nCodePage == kCodePageShiftJis || nCodePage == kCodePageUtf8;
}

MessageLanguage GetMessageLanguage()
{
    int nLanguage = s_nLanguage.load();
    if (nLanguage == kUnchosen)
    {
        nLanguage = static_cast<int>(Shown(GetPlatformMessageLanguage()));
        int nExpected = kUnchosen;
        // Another thread may have stored a language since the load. The exchange then fails and
        // puts the stored value in nExpected, so all callers agree and a choice made by
        // SetMessageLanguage is not overwritten.
        if (!s_nLanguage.compare_exchange_strong(nExpected, nLanguage))
        {
            nLanguage = nExpected;
        }
    }
    return static_cast<MessageLanguage>(nLanguage);
}

void SetMessageLanguage(MessageLanguage eLanguage)
{
    s_nLanguage.store(static_cast<int>(Shown(eLanguage)));
}

const char* Translate(const char* pszEnglish)
{
    if (GetMessageLanguage() != MessageLanguage::Japanese)
    {
        return pszEnglish;
    }
    const CatalogueEntry* pEntry = Find(pszEnglish, nullptr);
    return pEntry != nullptr ? JapaneseOf(*pEntry) : pszEnglish;
}

std::string TranslateCount(std::size_t n, const char* pszOne, const char* pszMany)
{
    // The English form follows n, but the lookup below uses both forms as its key whatever n is.
    const char* pszText = n == 1 ? pszOne : pszMany;
    if (GetMessageLanguage() == MessageLanguage::Japanese)
    {
        if (const CatalogueEntry* pEntry = Find(pszOne, pszMany))
        {
            pszText = JapaneseOf(*pEntry);
        }
    }
    std::string strText = pszText;
    const std::string strCount = FormatCount(n);
    // The search goes on behind the inserted count, so the inserted text is not searched again.
    for (std::size_t nAt = strText.find("%n"); nAt != std::string::npos;
         nAt = strText.find("%n", nAt + strCount.size()))
    {
        strText.replace(nAt, 2, strCount);
    }
    return strText;
}

std::string FillIn(const char* pszText, std::initializer_list<std::string> args)
{
    std::string strText;
    for (const char* p = pszText; *p != '\0'; ++p)
    {
        // Reading p[1] stays within the text, since p[0] is not the terminator. One digit is
        // taken: "%10" is argument 1 followed by "0". Other uses of '%', such as "%F" or "%0", are
        // copied unchanged.
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9')
        {
            const std::size_t nIndex = static_cast<std::size_t>(p[1] - '1');
            if (nIndex < args.size())
            {
                strText += args.begin()[nIndex];
            }
            ++p;
            continue;
        }
        strText += *p;
    }
    return strText;
}

const CatalogueEntry* CatalogueEntries(std::size_t& nCount)
{
    nCount = sizeof kCatalogue / sizeof kCatalogue[0];
    return kCatalogue;
}
