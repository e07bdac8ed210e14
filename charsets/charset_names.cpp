/*
 * Folds a name to one spelling, looks it up in a fixed table, and only when that fails reads a
 * number after a known prefix.
 */
#include "charsets/charset_names.h"

#include <initializer_list>
#include <string>

int CodePageOfCharsetName(std::string_view strCharset)
{
    std::string strName;
    for (char c : strCharset)
    {
        if (c == '-' || c == '_')
        {
            continue;
        }
        // Only ASCII letters are raised, by arithmetic rather than toupper, so the locale has no
        // influence.
        strName += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    struct Entry
    {
        // Must be in the folded form, capitals without '-' or '_', or it can never match; the dot
        // of "ANSIX3.41968" stays.
        const char* pszName;
        int nCodePage;
    };
    // 65001 UTF-8, 932 Shift-JIS, 936 GBK, 949 Korean (UHC, a superset of EUC-KR), 950 Big5,
    // 1361 Johab, 20127 US-ASCII, 28591 ISO 8859-1, 20932 EUC-JP.
    static const Entry entries[] = {
        {"UTF8", 65001},   {"SHIFTJIS", 932},  {"SJIS", 932},           {"WINDOWS31J", 932},
        {"MSKANJI", 932},  {"GBK", 936},       {"GB2312", 936},         {"EUCKR", 949},
        {"UHC", 949},      {"BIG5", 950},      {"BIG5HKSCS", 950},      {"JOHAB", 1361},
        {"ASCII", 20127},  {"USASCII", 20127}, {"ANSIX3.41968", 20127}, {"ISO88591", 28591},
        {"LATIN1", 28591}, {"EUCJP", 20932},
    };
    for (const Entry& entry : entries)
    {
        if (strName == entry.pszName)
        {
            return entry.nCodePage;
        }
    }
    for (const std::string_view strPrefix : {"CP", "WINDOWS"})
    {
        // At most five digits keep std::stoi within int: "CP1252" gives 1252, while "CP" alone or
        // "CP1252X" falls through to 0.
        if (strName.size() > strPrefix.size() &&
            strName.compare(0, strPrefix.size(), strPrefix) == 0 &&
            strName.size() - strPrefix.size() <= 5 &&
            strName.find_first_not_of("0123456789", strPrefix.size()) == std::string::npos)
        {
            return std::stoi(strName.substr(strPrefix.size()));
        }
    }
    return 0;
}
