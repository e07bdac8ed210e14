/*
 * Answers two questions about names: whether a name belongs to a device, and whether an entry
 * outside the run already holds one of its new names in another spelling. The first works on the
 * text alone. The second reads the folder's names once and, instead of trying each new name
 * against each entry, takes the number out of an entry and composes only the new name with that
 * number.
 */
#include "engine/system_names.h"

#include "engine/naming.h"

namespace {
char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
        {
            return false;
        }
    }
    return true;
}
}  // namespace

bool IsReservedDeviceName(std::string_view strName)
{
    // The first dot ends the stem, so COM1.tar.gz gives COM1; without a dot, find returns npos and
    // the whole name is the stem.
    std::string_view strStem = strName.substr(0, strName.find('.'));
    while (!strStem.empty() && strStem.back() == ' ')
    {
        strStem.remove_suffix(1);
    }
    for (const char* pszDevice : {"CON", "PRN", "AUX", "NUL"})
    {
        if (EqualsIgnoringAsciiCase(strStem, pszDevice))
        {
            return true;
        }
    }
    // The size test comes first: it keeps strStem[3] in range and lets COM and COM10 through as
    // ordinary names.
    return strStem.size() == 4 && strStem[3] >= '0' && strStem[3] <= '9' &&
           (EqualsIgnoringAsciiCase(strStem.substr(0, 3), "COM") ||
            EqualsIgnoringAsciiCase(strStem.substr(0, 3), "LPT"));
}

std::error_code
FindNewNameHeldInAnotherSpelling(CFolder& folder, std::size_t nCount, int nCodePage,
                                 const std::function<std::string(std::size_t)>& newName,
                                 const std::function<bool(const std::string&)>& bInRun,
                                 std::string& strNewName, std::string& strTakenBy)
{
    strNewName.clear();
    strTakenBy.clear();
    CNameSnapshot names;
    if (const std::error_code ecRead = folder.ReadNames("*", names))
    {
        return ecRead;
    }
    for (std::size_t i = 0; i < names.GetCount(); ++i)
    {
        // A new name's number is its first run of ASCII digits: its base has none, and no
        // other case of a letter is an ASCII digit. Scanned by characters, so that a trail
        // byte is never taken for a digit.
        const std::string_view strName(names.GetName(i), names.GetLength(i));
        std::size_t nAt = 0;
        while (nAt < strName.size() && !(strName[nAt] >= '0' && strName[nAt] <= '9'))
        {
            nAt += IsLeadByte(static_cast<unsigned char>(strName[nAt]), nCodePage) &&
                           nAt + 1 < strName.size()
                       ? 2
                       : 1;
        }
        std::size_t nNumber = 0;
        std::size_t nDigits = 0;
        for (; nAt < strName.size() && strName[nAt] >= '0' && strName[nAt] <= '9' && nDigits < 10;
             ++nAt, ++nDigits)
        {
            nNumber = nNumber * 10 + static_cast<std::size_t>(strName[nAt] - '0');
        }
        // With an nCount of 12, img0.jpg and img13.jpg are passed over, because no new name has
        // such a number; img007.jpg goes on as 7.
        if (nDigits == 0 || nNumber == 0 || nNumber > nCount)
        {
            continue;
        }
        const std::string strNew = newName(nNumber);
        // An entry that equals the new name byte for byte is not another spelling and is not
        // reported here.
        if (folder.IsSameName(strName, strNew) && strName != strNew)
        {
            const std::string strEntry(strName);
            if (!bInRun(strEntry))
            {
                strNewName = strNew;
                strTakenBy = strEntry;
                return std::error_code();
            }
        }
    }
    return std::error_code();
}
