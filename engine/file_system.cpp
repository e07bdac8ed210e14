/*
 * Holds the parts of the file-system layer that need no system call: the error category of
 * FolderError, the name matching, and the fallback that writes a file from pieces. MatchesWildcard
 * compares plain bytes. The functions that take a code page step through CharLength instead, so
 * that the trail byte of a two-byte character is never taken for a letter. Both wildcard matchers
 * share one scheme, so a change to the backtracking of one belongs in the other too.
 */
#include "engine/file_system.h"

#include <cstddef>
#include <cstring>

#include "engine/message_catalogue.h"
#include "engine/naming.h"

namespace {
class CFolderErrorCategory : public std::error_category
{
public:
    const char* name() const noexcept override { return "folder"; }
    std::string message(int nValue) const override
    {
        // There is no default label: a number that is no enumerator, such as 0, drops out of the
        // switch to the last return.
        switch (static_cast<FolderError>(nValue))
        {
        case FolderError::Replaced:
            return Translate("Another entry has taken the folder's name");
        case FolderError::CannotMove:
            return Translate(
                "The file system cannot rename entries without the risk of replacing others");
        case FolderError::CloudPlaceholder:
            return Translate("The file is a placeholder of a cloud storage provider (such as "
                             "OneDrive), which did not let it be moved; have the provider keep it "
                             "on this device");
        }
        return Translate("Unknown folder error");
    }
};
}  // namespace

const std::error_category& FolderErrorCategory()
{
    // Error categories compare by address, so every code must refer to this one object; a second
    // instance would make equal codes differ.
    static const CFolderErrorCategory category;
    return category;
}

std::error_code make_error_code(FolderError eError)
{
    // The enumerators start at 1 because an error_code of value 0 tests as success, whatever its
    // category.
    return std::error_code(static_cast<int>(eError), FolderErrorCategory());
}

bool MatchesWildcard(const char* pszName, std::size_t nLength, const std::string& strPattern)
{
    // A pattern of one '*' (base*extension, as the pass reads a folder with) is its two ends.
    if (const std::size_t nStar = strPattern.find('*');
        nStar != std::string::npos && strPattern.find('*', nStar + 1) == std::string::npos)
    {
        const std::size_t nTail = strPattern.size() - nStar - 1;
        // The length test keeps both memcmp calls inside the name and the two ends from
        // overlapping: for ab*ba the name aba has 3 bytes, fewer than 2 + 2, and fails although it
        // starts with ab and ends with ba.
        return nLength >= nStar + nTail && std::memcmp(pszName, strPattern.data(), nStar) == 0 &&
               std::memcmp(pszName + nLength - nTail, strPattern.data() + nStar + 1, nTail) == 0;
    }
    // Greedy match with one point of return: the last '*' seen and the name position it has
    // swallowed up to. Linear in practice, never worse than the product of the two lengths.
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t nStarPattern = std::string::npos;
    std::size_t nStarName = 0;
    while (n < nLength)
    {
        // Tested before the literal comparison, as a name may itself hold a '*', which would
        // otherwise use up the pattern's star as a plain byte.
        if (p < strPattern.size() && strPattern[p] == '*')
        {
            nStarPattern = p++;
            nStarName = n;
        }
        else if (p < strPattern.size() && strPattern[p] == pszName[n])
        {
            ++p;
            ++n;
        }
        else if (nStarPattern != std::string::npos)
        {
            // The last star swallows one byte more and matching resumes behind it. For *ab* and
            // the name aab, the b fails against the second a, the star takes the first a, and ab
            // then matches at position 1.
            p = nStarPattern + 1;
            n = ++nStarName;
        }
        else
        {
            return false;
        }
    }
    // With the name used up, stars that are left match an empty run; any other byte left makes the
    // match fail.
    while (p < strPattern.size() && strPattern[p] == '*')
    {
        ++p;
    }
    return p == strPattern.size();
}

namespace {
// Length in bytes of the character at position i of a text of nLength bytes.
std::size_t CharLength(const char* psz, std::size_t i, std::size_t nLength, int nCodePage)
{
    // A lead byte that ends the text counts as one byte, so no caller steps or reads past the end.
    return IsLeadByte(static_cast<unsigned char>(psz[i]), nCodePage) && i + 1 < nLength ? 2 : 1;
}

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the characters at pszA (nA bytes) and pszB (nB bytes) are one: ASCII letters without
// regard to case, a two-byte character byte for byte (its trail byte may look like a letter).
bool SameCharacter(const char* pszA, std::size_t nA, const char* pszB, std::size_t nB)
{
    if (nA != nB)
    {
        return false;
    }
    if (nA == 1)
    {
        return FoldAscii(*pszA) == FoldAscii(*pszB);
    }
    return pszA[0] == pszB[0] && pszA[1] == pszB[1];
}
}  // namespace

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b, int nCodePage)
{
    std::size_t i = 0;
    while (i < a.size() && i < b.size())
    {
        const std::size_t nCharA = CharLength(a.data(), i, a.size(), nCodePage);
        const std::size_t nCharB = CharLength(b.data(), i, b.size(), nCodePage);
        if (!SameCharacter(a.data() + i, nCharA, b.data() + i, nCharB))
        {
            return false;
        }
        // SameCharacter has just found both characters equally long, so one index serves both
        // names.
        i += nCharA;
    }
    return i == a.size() && i == b.size();
}

bool TurnAsciiCase(std::string& strText, int nCodePage)
{
    bool bTurned = false;
    for (std::size_t i = 0; i < strText.size();)
    {
        const std::size_t nChar = CharLength(strText.data(), i, strText.size(), nCodePage);
        char& c = strText[i];
        if (nChar == 1 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
        {
            // ASCII cases differ only in bit 0x20: 'a' (0x61) becomes 'A' (0x41), and a second
            // call turns it back.
            c = static_cast<char>(c ^ 0x20);
            bTurned = true;
        }
        i += nChar;
    }
    return bTurned;
}

bool MatchesWildcardIgnoringCase(const char* pszName, std::size_t nLength,
                                 const std::string& strPattern, int nCodePage)
{
    // The greedy match of MatchesWildcard with its one point of return, stepping by characters.
    const char* pszPattern = strPattern.data();
    const std::size_t nPattern = strPattern.size();
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t nStarPattern = std::string::npos;
    std::size_t nStarName = 0;
    while (n < nLength)
    {
        if (p < nPattern && pszPattern[p] == '*')
        {
            nStarPattern = p++;
            nStarName = n;
            continue;
        }
        const std::size_t nNameChar = CharLength(pszName, n, nLength, nCodePage);
        // A pattern used up while name bytes remain is a mismatch too, and falls through to the
        // last star.
        if (p < nPattern)
        {
            const std::size_t nPatternChar = CharLength(pszPattern, p, nPattern, nCodePage);
            if (SameCharacter(pszName + n, nNameChar, pszPattern + p, nPatternChar))
            {
                n += nNameChar;
                p += nPatternChar;
                continue;
            }
        }
        if (nStarPattern == std::string::npos)
        {
            return false;
        }
        p = nStarPattern + 1;
        // The star grows by a whole character. In code page 932 the bytes 0x83 0x41 are one
        // character; a step of one byte would let *a match its trail byte as the letter A.
        nStarName += CharLength(pszName, nStarName, nLength, nCodePage);
        n = nStarName;
    }
    while (p < nPattern && pszPattern[p] == '*')
    {
        ++p;
    }
    return p == nPattern;
}

std::error_code CFolder::WriteNewFileInPieces(const char* pszName, CContentSource& source)
{
    std::string strContent;
    std::string_view strPiece;
    while (source.Next(strPiece))
    {
        // Copied at once, since a piece is valid only until the next call of Next. The file is
        // made after the last piece, so a source that throws leaves none behind.
        strContent.append(strPiece.data(), strPiece.size());
    }
    return WriteNewFile(pszName, strContent);
}
