/*
 * Takes file names and paths apart and builds the ones a renumbering needs, working on bytes under
 * a given code page and path syntax. Scans go character by character, so that the second byte of a
 * double-byte character is not taken for a separator, a dot or a digit. Parts that are too long
 * when a path is split are cut and flagged, while a built path that is too long is refused.
 * Numbers in names are read by one function, which both the order key and the direct reading use.
 * Apart from the code page remembered by GetActiveCodePage, no state is kept.
 */
#include "engine/naming.h"

#include <algorithm>
#include <cstdint>

#include "charsets/charset_names.h"
#include "engine/platform.h"

namespace {
// PATH_MAX of the POSIX platforms kovix runs on, terminator included.
constexpr std::size_t kPosixPathBytes = 4096;
constexpr std::size_t kWindowsFieldBytes = 256;

// Length in bytes of the character that starts at position i of strText: 2 for a lead byte
// with a byte after it, else 1.
std::size_t CharLength(std::string_view strText, std::size_t i, int nCodePage)
{
    // A lead byte at the very end counts as one byte, so a scan cannot step past the text.
    if (IsLeadByte(static_cast<unsigned char>(strText[i]), nCodePage) && i + 1 < strText.size())
    {
        return 2;
    }
    return 1;
}

// In Posix syntax a backslash is an ordinary byte of a name.
bool IsSeparator(char c, PathSyntax eSyntax)
{
    return c == '/' || (eSyntax == PathSyntax::Windows && c == '\\');
}

// CharLength for scans of paths. In Posix syntax a '/' is a character of its own even after a
// lead byte: the system splits paths at every '/' byte, and a scan that took it for a trail
// byte would put the folder boundary elsewhere than the system does.
std::size_t PathCharLength(std::string_view strPath, std::size_t i, PathSyntax eSyntax,
                           int nCodePage)
{
    const std::size_t nLength = CharLength(strPath, i, nCodePage);
    if (nLength == 2 && eSyntax == PathSyntax::Posix && strPath[i + 1] == '/')
    {
        return 1;
    }
    return nLength;
}

// Gives no value instead of a shortened path, which would name a different entry. A text of
// exactly the limit still fits.
std::optional<std::string> Fitting(std::string strText, PathSyntax eSyntax)
{
    if (strText.size() > GetFieldLimit(eSyntax))
    {
        return std::nullopt;
    }
    return strText;
}

// Sets bTruncated but never clears it, so one flag can gather the result of several cuts. The
// limit counts bytes, not characters.
std::string CutToField(std::string_view strText, PathSyntax eSyntax, bool& bTruncated)
{
    const std::size_t nLimit = GetFieldLimit(eSyntax);
    if (strText.size() > nLimit)
    {
        bTruncated = true;
        strText = strText.substr(0, nLimit);
    }
    return std::string(strText);
}

// The number that an entry's name carries after the base: read from its file-name component,
// from byte position len(base) on. A component shorter than the base carries 0.
int EntryNumberAfterBase(const std::string& strEntryName, const std::string& strBase,
                         PathSyntax eSyntax, int nCodePage)
{
    const PathComponents parts = SplitPathComponents(strEntryName, eSyntax, nCodePage);
    if (parts.strFileName.size() <= strBase.size())
    {
        return 0;
    }
    return ReadEntryNumber(std::string_view(parts.strFileName).substr(strBase.size()));
}
}  // namespace

// The longest text without its terminator: 255 bytes for Windows syntax, 4095 for Posix.
std::size_t GetFieldLimit(PathSyntax eSyntax)
{
    return (eSyntax == PathSyntax::Windows ? kWindowsFieldBytes : kPosixPathBytes) - 1;
}

// Pages without lead bytes are all scanned alike, so they fold into kCodePageSingleByte; UTF-8
// alone keeps its own number.
int CodePageFromCharset(std::string_view strCharset)
{
    const int nCodePage = CodePageOfCharsetName(strCharset);
    return HasLeadBytes(nCodePage) || nCodePage == kCodePageUtf8 ? nCodePage : kCodePageSingleByte;
}

int GetActiveCodePage()
{
    // Asked for once, at the first call; a later change of the platform's code page is not seen.
    static const int nCodePage = GetPlatformCodePage();
    return nCodePage;
}

bool IsLeadByte(unsigned char byte, int nCodePage)
{
    switch (nCodePage)
    {
    case kCodePageShiftJis:
        // The gap from 0xA0 to 0xDF holds single bytes, among them the half-width katakana.
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case kCodePageGbk:
    case kCodePageKorean:
    case kCodePageBig5:
        return byte >= 0x81 && byte <= 0xFE;
    case kCodePageJohab:
        return (byte >= 0x81 && byte <= 0xD3) || (byte >= 0xD8 && byte <= 0xDE) ||
               (byte >= 0xE0 && byte <= 0xF9);
    // UTF-8 ends up here as well. The bytes of its longer characters are all 0x80 or above, so a
    // scan byte by byte cannot mistake one for '.', '/' or a digit.
    default:
        return false;
    }
}

// Must list the same pages as IsLeadByte: ReadNumberAfterBase skips the scan by characters when
// this returns false.
bool HasLeadBytes(int nCodePage)
{
    switch (nCodePage)
    {
    case kCodePageShiftJis:
    case kCodePageGbk:
    case kCodePageKorean:
    case kCodePageBig5:
    case kCodePageJohab:
        return true;
    default:
        return false;
    }
}

// Tab to carriage return, and the space; unlike isspace, it does not depend on the locale.
bool IsWhitespaceByte(unsigned char byte) { return (byte >= 0x09 && byte <= 0x0D) || byte == 0x20; }

bool IsDigitByte(unsigned char byte) { return byte >= '0' && byte <= '9'; }

// For "photo012.jpg" the title is "photo012", the base "photo" and nDigits 3. The path is
// strPathName without whitespace at its ends.
FileAnalysis AnalyzeChosenFile(const std::string& strPathName, const std::string& strFileName,
                               int nCodePage)
{
    FileAnalysis analysis;

    // Without a dot the whole name is the title. Otherwise the last dot ends it: "a.b.txt" gives
    // "a.b".
    std::size_t nTitle = strFileName.size();
    for (std::size_t i = 0; i < strFileName.size(); i += CharLength(strFileName, i, nCodePage))
    {
        if (strFileName[i] == '.')
        {
            nTitle = i;
        }
    }
    analysis.strTitle = strFileName.substr(0, nTitle);

    // A lead byte is never whitespace, so the leading run ends at the first byte that is not.
    std::size_t nStart = 0;
    while (nStart < strPathName.size() &&
           IsWhitespaceByte(static_cast<unsigned char>(strPathName[nStart])))
    {
        ++nStart;
    }
    // nEnd is the start of the latest whitespace run, and counts only if that run reaches the end.
    // For " a b  " the runs after the start begin at 2 and 4, so nEnd is 4 and "a b" remains. The
    // scan goes forward because character boundaries in a double-byte page can be told only from
    // the front.
    std::size_t nEnd = strPathName.size();
    bool bInRun = false;
    for (std::size_t i = nStart; i < strPathName.size();)
    {
        const std::size_t nLength = CharLength(strPathName, i, nCodePage);
        const bool bWhite =
            nLength == 1 && IsWhitespaceByte(static_cast<unsigned char>(strPathName[i]));
        if (bWhite && !bInRun)
        {
            nEnd = i;
        }
        bInRun = bWhite;
        i += nLength;
    }
    // The text ends in something other than whitespace, so nEnd still points at a run inside it,
    // or was never moved.
    if (!bInRun)
    {
        nEnd = strPathName.size();
    }
    analysis.strPath = strPathName.substr(nStart, nEnd - nStart);

    const std::string& strTitle = analysis.strTitle;
    std::size_t nFirstDigit = strTitle.size();
    for (std::size_t i = 0; i < strTitle.size(); i += CharLength(strTitle, i, nCodePage))
    {
        // In Johab a trail byte can have the value of a digit; it belongs to its character and
        // must not start the number.
        if (CharLength(strTitle, i, nCodePage) == 1 &&
            IsDigitByte(static_cast<unsigned char>(strTitle[i])))
        {
            nFirstDigit = i;
            break;
        }
    }
    analysis.strBase = strTitle.substr(0, nFirstDigit);
    // Counts every byte from the first digit to the end of the title, digits or not: "a12b" gives
    // 3.
    analysis.nDigits = static_cast<int>(strTitle.size() - nFirstDigit);
    return analysis;
}

// "C:\a.b\x01.jpg" in Windows syntax gives "C:", "\a.b\", "x01" and ".jpg". Unless a part was cut,
// the four joined in this order are the path again.
PathComponents SplitPathComponents(const std::string& strPath, PathSyntax eSyntax, int nCodePage)
{
    PathComponents parts;
    std::string_view strRest(strPath);
    if (eSyntax == PathSyntax::Windows && strPath.size() >= 2 && strPath[1] == ':')
    {
        parts.strDrive = strPath.substr(0, 2);
        strRest.remove_prefix(2);
    }

    std::size_t nNameStart = 0;
    std::size_t nLastDot = std::string_view::npos;
    for (std::size_t i = 0; i < strRest.size();)
    {
        const std::size_t nLength = PathCharLength(strRest, i, eSyntax, nCodePage);
        if (nLength == 1 && IsSeparator(strRest[i], eSyntax))
        {
            nNameStart = i + 1;
        }
        else if (nLength == 1 && strRest[i] == '.')
        {
            nLastDot = i;
        }
        i += nLength;
    }

    // The directory keeps its last separator, so a name can be appended to it directly.
    parts.strDirectory = CutToField(strRest.substr(0, nNameStart), eSyntax, parts.bTruncated);
    std::size_t nNameEnd = strRest.size();
    // A dot before the name belongs to a folder: "dir.d/file" has no extension. A name that starts
    // with its only dot, such as ".abc", is all extension and has an empty file name.
    if (nLastDot != std::string_view::npos && nLastDot >= nNameStart)
    {
        parts.strExtension = CutToField(strRest.substr(nLastDot), eSyntax, parts.bTruncated);
        nNameEnd = nLastDot;
    }
    parts.strFileName =
        CutToField(strRest.substr(nNameStart, nNameEnd - nNameStart), eSyntax, parts.bTruncated);
    return parts;
}

std::string FileNameOf(const std::string& strPath, PathSyntax eSyntax, int nCodePage)
{
    const PathComponents parts = SplitPathComponents(strPath, eSyntax, nCodePage);
    return parts.strFileName + parts.strExtension;
}

bool HoldsPathSeparator(std::string_view strText, PathSyntax eSyntax, int nCodePage)
{
    // In Posix syntax every '/' byte separates, whatever comes before it.
    if (eSyntax == PathSyntax::Posix)
    {
        return strText.find('/') != std::string_view::npos;
    }
    // In Shift-JIS the bytes 0x83 0x5C are one character; its second byte equals a backslash but
    // does not separate.
    for (std::size_t i = 0; i < strText.size();)
    {
        const std::size_t nLength = PathCharLength(strText, i, eSyntax, nCodePage);
        if (nLength == 1 && IsSeparator(strText[i], eSyntax))
        {
            return true;
        }
        i += nLength;
    }
    return false;
}

// The file name itself is dropped. "C:\pics\a01.jpg" gives the folder "C:\pics\" and the extension
// ".jpg", the forms that the path builders below join without adding anything.
ChosenPathSplit SplitChosenPath(const std::string& strPath, PathSyntax eSyntax, int nCodePage)
{
    PathComponents parts = SplitPathComponents(strPath, eSyntax, nCodePage);
    ChosenPathSplit split;
    split.strFolder = parts.strDrive + parts.strDirectory;
    split.strExtension = std::move(parts.strExtension);
    split.bTruncated = parts.bTruncated;
    return split;
}

// Reads optional whitespace, a sign and digits, and stops at the first other byte: " -12ab" gives
// -12. Without digits the result is 0. Values beyond the range of int stop at its limits.
int ReadEntryNumber(std::string_view strText)
{
    std::size_t i = 0;
    while (i < strText.size() && IsWhitespaceByte(static_cast<unsigned char>(strText[i])))
    {
        ++i;
    }
    bool bNegative = false;
    if (i < strText.size() && (strText[i] == '+' || strText[i] == '-'))
    {
        bNegative = strText[i] == '-';
        ++i;
    }
    // The magnitude stops growing at 2^31, the largest that either limit needs.
    constexpr std::int64_t kCeiling = std::int64_t{1} << 31;
    std::int64_t nValue = 0;
    for (; i < strText.size() && IsDigitByte(static_cast<unsigned char>(strText[i])); ++i)
    {
        // nValue is at most 2^31 before this step, so the product fits easily in 64 bits, however
        // many digits follow.
        nValue = nValue * 10 + (strText[i] - '0');
        if (nValue > kCeiling)
        {
            nValue = kCeiling;
        }
    }
    if (bNegative)
    {
        return static_cast<int>(-nValue);
    }
    // A positive number that reached the ceiling becomes 2147483647, while the negative branch can
    // use all of 2^31.
    return static_cast<int>(nValue < kCeiling ? nValue : kCeiling - 1);
}

// The width includes the sign and is a minimum: 7 with width 3 gives "007", -5 gives "-05", 1234
// stays "1234". A width below 1 counts as 1.
std::string ZeroFillNumber(int nValue, int nWidth)
{
    // Widened first, because the lowest int has no positive counterpart in 32 bits.
    std::int64_t nMagnitude = nValue;
    const bool bNegative = nMagnitude < 0;
    if (bNegative)
    {
        nMagnitude = -nMagnitude;
    }
    std::string strDigits;
    // Runs at least once, so that 0 gives "0" and not an empty text.
    do
    {
        strDigits.insert(strDigits.begin(), static_cast<char>('0' + nMagnitude % 10));
        nMagnitude /= 10;
    } while (nMagnitude != 0);

    const std::size_t nSign = bNegative ? 1 : 0;
    const std::size_t nWanted = nWidth > 1 ? static_cast<std::size_t>(nWidth) : 1;
    if (nSign + strDigits.size() < nWanted)
    {
        strDigits.insert(0, nWanted - nSign - strDigits.size(), '0');
    }
    return bNegative ? "-" + strDigits : strDigits;
}

// As in the other builders that take strFolder, the folder must bring its own final separator or
// be empty, and the extension its dot.
std::optional<std::string> MakeSearchPattern(const std::string& strFolder,
                                             const std::string& strBase,
                                             const std::string& strExtension, PathSyntax eSyntax)
{
    return Fitting(strFolder + strBase + "*" + strExtension, eSyntax);
}

std::optional<std::string> MakeWorkFolderPath(const std::string& strFolder, PathSyntax eSyntax)
{
    return Fitting(strFolder + kWorkFolderName, eSyntax);
}

std::optional<std::string> MakeEntryPath(const std::string& strFolder,
                                         const std::string& strEntryName, PathSyntax eSyntax)
{
    return Fitting(strFolder + strEntryName, eSyntax);
}

std::optional<std::string> MakeParkedPath(const std::string& strWorkFolderPath,
                                          const std::string& strEntryName, PathSyntax eSyntax)
{
    // The separator is added here, since strWorkFolderPath is not expected to end in one.
    const char cSeparator = eSyntax == PathSyntax::Windows ? '\\' : '/';
    return Fitting(strWorkFolderPath + cSeparator + strEntryName, eSyntax);
}

// Base "photo", width 3, number 7 and ".jpg" give "photo007.jpg". Number 1000 gives
// "photo1000.jpg": a larger number makes the name longer and is not cut.
std::optional<std::string> MakeTargetPath(const std::string& strFolder, const std::string& strBase,
                                          int nWidth, int nSequence,
                                          const std::string& strExtension, PathSyntax eSyntax)
{
    return Fitting(strFolder + strBase + ZeroFillNumber(nSequence, nWidth) + strExtension, eSyntax);
}

// Writes exactly kOrderKeyDigits characters, with leading zeros and no terminator; pDigits must
// have room for them.
void WriteOrderKeyDigits(int nNumber, char* pDigits)
{
    // Adding 2^31 moves the range of int to 0 through 4294967295, so that comparing the digits as
    // text orders negative numbers first: -2 becomes 2147483646 and 12 becomes 2147483660.
    std::int64_t n = std::int64_t{nNumber} + (std::int64_t{1} << 31);
    for (std::size_t i = kOrderKeyDigits; i > 0; --i)
    {
        pDigits[i - 1] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
}

// Keys made with the same base differ only in their digits, so they sort by number: "x2" comes
// before "x10". Names such as "x1" and "x01" get equal keys. The name's own beginning is not
// compared with the base.
std::string MakeOrderKey(const std::string& strEntryName, const std::string& strBase,
                         PathSyntax eSyntax, int nCodePage)
{
    std::string strKey = strBase;
    strKey.resize(strBase.size() + kOrderKeyDigits);
    WriteOrderKeyDigits(EntryNumberAfterBase(strEntryName, strBase, eSyntax, nCodePage),
                        &strKey[strBase.size()]);
    return strKey;
}

// Gives the same number as EntryNumberAfterBase for a name without a folder part, but builds no
// strings. It does not look for separators, so the caller must pass a bare entry name. For
// "photo012.jpg" and a base length of 5, the name ends at 8 and "012" gives 12.
int ReadNumberAfterBase(std::string_view strEntryName, std::size_t nBaseLength, PathSyntax eSyntax,
                        int nCodePage)
{
    if (eSyntax == PathSyntax::Windows && strEntryName.size() >= 2 && strEntryName[1] == ':')
    {
        strEntryName.remove_prefix(2);
    }
    std::size_t nNameEnd = strEntryName.size();
    if (!HasLeadBytes(nCodePage))
    {
        // Every byte is a character of its own.
        nNameEnd = std::min(nNameEnd, strEntryName.rfind('.'));
    }
    else
    {
        for (std::size_t i = 0; i < strEntryName.size();)
        {
            const std::size_t nLength = PathCharLength(strEntryName, i, eSyntax, nCodePage);
            if (nLength == 1 && strEntryName[i] == '.')
            {
                nNameEnd = i;
            }
            i += nLength;
        }
    }
    // The same cut that SplitPathComponents makes, so that both ways read the same digits in a
    // very long name.
    nNameEnd = std::min(nNameEnd, GetFieldLimit(eSyntax));
    // Also keeps the subtraction below from wrapping around when the name is shorter than the
    // base.
    if (nNameEnd <= nBaseLength)
    {
        return 0;
    }
    return ReadEntryNumber(strEntryName.substr(nBaseLength, nNameEnd - nBaseLength));
}
