/*
 * Writes renamings to a journal folder as numbered files of zero-ended fields closed by a
 * checksum, and reads them back. OpenJournal gives the folder that the other entry points work on.
 * AddToJournal picks the next number, lets CEntryText produce the text piece by piece while moves
 * are pulled from the caller's source, then removes what falls out of the limit. ReadJournal
 * parses the files with ParseEntry, whose order of fields must stay that of CEntryText::Next, and
 * sets bUndone from the marks MarkUndoneInJournal writes. The file names are the only index:
 * numbers are found by listing the folder anew on each call.
 */
#include "engine/journal.h"

#include <algorithm>
#include <cstdio>

#include "engine/pass_parts.h"
#include "engine/pass_record.h"

namespace {
// The array's own closing zero doubles as the zero byte that ends the first field, so sizeof of
// this constant is the length of that whole field, 22 bytes.
constexpr char kEntryMagic[] = "kovix journal entry 1";
constexpr char kUndoneMagic[] = "kovix journal undone 1";
constexpr char kRenamingSuffix[] = ".renaming";
constexpr char kUndoneSuffix[] = ".undone";
// Enough for the largest 64-bit number, 18446744073709551615. The format in FileName repeats the
// 20, so the two change together, and files named with another width would no longer be
// recognized.
constexpr std::size_t kNumberDigits = 20;

// The field must hold no zero byte itself, as the reader would take it for the field's end and
// misread all that follows.
void AddField(std::string& strText, std::string_view strField)
{
    strText.append(strField.data(), strField.size());
    strText.push_back('\0');
}

// Must be the last field added: it covers what strText holds at the call, including the zero byte
// of the field before it.
void AddChecksum(std::string& strText)
{
    AddField(strText, RecordChecksumText(strText.data(), strText.size()));
}

// Whether strText ends in the checksum of all before it; nEnd is where that checksum begins.
bool ChecksumHolds(const std::string& strText, std::size_t& nEnd)
{
    // Seventeen bytes are the sixteen checksum digits and their ending zero. A shorter text is
    // refused first, so that the subtraction below cannot wrap.
    if (strText.size() < 17 || strText.back() != '\0')
    {
        return false;
    }
    nEnd = strText.size() - 17;
    return RecordChecksumText(strText.data(), nEnd) == std::string_view(strText).substr(nEnd, 16);
}

std::string FileName(std::uint64_t nNumber, const char* pszSuffix)
{
    char szNumber[kNumberDigits + 1];
    std::snprintf(szNumber, sizeof szNumber, "%020llu", static_cast<unsigned long long>(nNumber));
    return std::string(szNumber) + pszSuffix;
}

// The number of a journal file's name, zero for a name that is none of the journal's.
std::uint64_t NumberOf(std::string_view strName, const char* pszSuffix)
{
    // Name lengths are fixed: 29 characters for ".renaming", 27 for ".undone". Zero can stand for
    // "not ours" because numbering starts at 1; a file named with twenty zeros is passed over too.
    const std::string_view strSuffix(pszSuffix);
    std::uint64_t nNumber = 0;
    if (strName.size() != kNumberDigits + strSuffix.size() ||
        strName.substr(kNumberDigits) != strSuffix ||
        !ReadRecordDecimal(strName.substr(0, kNumberDigits), kNumberDigits, nNumber))
    {
        return 0;
    }
    return nNumber;
}

// Sorted ascending, which the callers rely on: back() is the highest number, ReadJournal gives the
// oldest first and searches the undone numbers by halving.
std::vector<std::uint64_t> ReadNumbers(CNameSnapshot& names, const char* pszSuffix)
{
    std::vector<std::uint64_t> vecNumbers;
    for (std::size_t i = 0; i < names.GetCount(); ++i)
    {
        const std::uint64_t nNumber =
            NumberOf(std::string_view(names.GetName(i), names.GetLength(i)), pszSuffix);
        if (nNumber != 0)
        {
            vecNumbers.push_back(nNumber);
        }
    }
    std::sort(vecNumbers.begin(), vecNumbers.end());
    return vecNumbers;
}

std::string Decimal(std::uint64_t n) { return std::to_string(n); }

bool ReadNumberField(const std::string& strText, std::size_t& nAt, std::uint64_t& nValue)
{
    std::string_view strField;
    return NextRecordField(strText, nAt, strField) && ReadRecordDecimal(strField, 20, nValue);
}

// Reads one journal file's text into renaming; false when it is no whole, sound entry.
bool ParseEntry(const std::string& strText, PathSyntax eSyntax, int nCodePage, bool bWithMoves,
                JournalRenaming& renaming)
{
    std::size_t nEnd = 0;
    // The comparison takes in the zero after the magic, so a longer first field that merely begins
    // the same does not match. A text shorter than the magic compares unequal.
    if (strText.compare(0, sizeof kEntryMagic, kEntryMagic, sizeof kEntryMagic) != 0 ||
        !ChecksumHolds(strText, nEnd))
    {
        return false;
    }
    std::size_t nAt = sizeof kEntryMagic;
    std::string_view strFolder;
    std::string_view strBase;
    std::string_view strExtension;
    std::string_view strOrder;
    std::uint64_t nTime = 0;
    std::uint64_t nWidth = 0;
    std::uint64_t nCount = 0;
    // The order of the tests matters: nAt > nEnd is ruled out before nEnd - nAt is taken, which
    // would otherwise wrap. The count is then held against the bytes left at six a move, so 600
    // bytes admit at most 100 moves; this keeps the reserve below in proportion to the file's
    // size. The folder's identity is written into renaming as it is read, so after a false return
    // renaming is to be dropped.
    if (!ReadNumberField(strText, nAt, nTime) || !NextRecordField(strText, nAt, strFolder) ||
        !ReadNumberField(strText, nAt, renaming.folder.nVolume) ||
        !ReadNumberField(strText, nAt, renaming.folder.nFile) ||
        !NextRecordField(strText, nAt, strBase) || !NextRecordField(strText, nAt, strExtension) ||
        !ReadNumberField(strText, nAt, nWidth) || nWidth < kMinDigitWidth ||
        nWidth > kMaxDigitWidth || !NextRecordField(strText, nAt, strOrder) ||
        (strOrder != "ascending" && strOrder != "descending") ||
        !ReadNumberField(strText, nAt, nCount) || nAt > nEnd || nCount > (nEnd - nAt) / 6 ||
        nCount > 2147483647u || HoldsPathSeparator(strBase, eSyntax, nCodePage) ||
        HoldsPathSeparator(strExtension, eSyntax, nCodePage))
    {
        return false;
    }
    renaming.nTime = static_cast<std::int64_t>(nTime);
    renaming.strFolder = std::string(strFolder);
    renaming.strBase = std::string(strBase);
    renaming.strExtension = std::string(strExtension);
    renaming.nWidth = static_cast<int>(nWidth);
    renaming.bDescending = strOrder == "descending";
    renaming.nMoves = static_cast<std::size_t>(nCount);
    // The moves are left unparsed here, though the checksum already verified has covered their
    // bytes. nMoves still tells how many there are.
    if (!bWithMoves)
    {
        return true;
    }
    renaming.vecMoves.reserve(renaming.nMoves);
    for (std::uint64_t i = 0; i < nCount; ++i)
    {
        std::uint64_t nSequence = 0;
        std::string_view strOldName;
        std::string_view strVolume;
        JournalMove move;
        // The first test stops a count that is too high from reading the checksum as a move, the
        // last one stops a field that began before the checksum from running into it. The sequence
        // limit makes the cast to int below exact.
        if (nAt >= nEnd || !ReadNumberField(strText, nAt, nSequence) || nSequence < 1 ||
            nSequence > 2147483647u || !NextRecordField(strText, nAt, strOldName) ||
            !IsPlainEntryName(strOldName, eSyntax, nCodePage) ||
            !ReadNumberField(strText, nAt, move.identity.nFile) ||
            !NextRecordField(strText, nAt, strVolume) || nAt > nEnd)
        {
            return false;
        }
        // An entry on the folder's own volume, as nearly all are, leaves its volume out.
        move.identity.nVolume = renaming.folder.nVolume;
        if (!strVolume.empty() && !ReadRecordDecimal(strVolume, 20, move.identity.nVolume))
        {
            return false;
        }
        move.nSequence = static_cast<int>(nSequence);
        move.strOldName = std::string(strOldName);
        renaming.vecMoves.push_back(std::move(move));
    }
    // The moves must end exactly where the checksum begins; bytes left over mean the count was too
    // low, and the entry is refused.
    return nAt == nEnd;
}

// The number stands in the text as well as in the file's name, so the mark of one renaming copied
// to another's name does not count there.
std::string UndoneText(std::uint64_t nNumber)
{
    std::string strText;
    AddField(strText, kUndoneMagic);
    AddField(strText, Decimal(nNumber));
    AddChecksum(strText);
    return strText;
}
}  // namespace

std::error_code OpenJournal(CFileSystem& fileSystem, const JournalPlace& place, bool bCreate,
                            std::unique_ptr<CFolder>& pJournal)
{
    // Cleared first and set only at the end, so that the caller holds no folder after any error.
    // An empty vecFolders is refused, so the root itself does not become the journal.
    pJournal.reset();
    if (place.strRoot.empty() || place.vecFolders.empty())
    {
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    std::unique_ptr<CFolder> pFolder;
    if (const std::error_code ecOpen = fileSystem.OpenFolder(place.strRoot, pFolder))
    {
        return ecOpen;
    }
    // Each step opens the next folder through the one before it, which is let go once the deeper
    // one is held. The root is only opened; bCreate applies to the folders below it.
    for (const std::string& strName : place.vecFolders)
    {
        std::unique_ptr<CFolder> pSub;
        bool bCreated = false;
        if (const std::error_code ecSub =
                pFolder->OpenSubfolder(strName.c_str(), bCreate, pSub, bCreated))
        {
            return ecSub;
        }
        pFolder = std::move(pSub);
    }
    // Both start at the values that refuse.
    bool bOwnedByUser = false;
    bool bWritableByOthers = true;
    if (const std::error_code ecOwner = pFolder->GetOwnership(bOwnedByUser, bWritableByOthers))
    {
        return ecOwner;
    }
    if (!bOwnedByUser || bWritableByOthers)
    {
        return std::make_error_code(std::errc::permission_denied);
    }
    pJournal = std::move(pFolder);
    return std::error_code();
}

namespace {
// A journal entry's text as the file is written, in pieces of about kPieceBytes: the heading,
// the moves as the source gives them, the checksum of everything before it. Stops early, with
// the error kept, when the source gives fewer moves than the heading counts or fails.
class CEntryText : public CContentSource
{
public:
    // Keeps references only: renaming and moves must outlive this object, and renaming must not
    // change while the text is being written.
    CEntryText(const JournalRenaming& renaming, CJournalMoveSource& moves)
        : m_renaming(renaming)
        , m_moves(moves)
    {}

    // One call may pass through several steps: a small renaming gives heading, moves and checksum
    // in a single piece, and the second call returns false. The piece is a view of m_strPiece and
    // holds only until the next call.
    bool Next(std::string_view& strPiece) override
    {
        m_strPiece.clear();
        if (m_eStep == Step::Done)
        {
            return false;
        }
        if (m_eStep == Step::Heading)
        {
            AddField(m_strPiece, kEntryMagic);
            // A time before 1970 is stored as 0, since the cast would turn it into a huge number.
            AddField(m_strPiece, Decimal(static_cast<std::uint64_t>(
                                     std::max<std::int64_t>(m_renaming.nTime, 0))));
            AddField(m_strPiece, m_renaming.strFolder);
            AddField(m_strPiece, Decimal(m_renaming.folder.nVolume));
            AddField(m_strPiece, Decimal(m_renaming.folder.nFile));
            AddField(m_strPiece, m_renaming.strBase);
            AddField(m_strPiece, m_renaming.strExtension);
            AddField(m_strPiece, Decimal(static_cast<std::uint64_t>(m_renaming.nWidth)));
            AddField(m_strPiece, m_renaming.bDescending ? "descending" : "ascending");
            AddField(m_strPiece, Decimal(m_renaming.nMoves));
            m_eStep = Step::Moves;
        }
        JournalMove move;
        // The size is tested before each move, so a piece passes kPieceBytes by no more than the
        // last move added. Moves the source has beyond nMoves are not asked for.
        while (m_eStep == Step::Moves && m_strPiece.size() < kPieceBytes)
        {
            if (m_nWritten == m_renaming.nMoves)
            {
                m_eStep = Step::Checksum;
                break;
            }
            if (!m_moves.Next(move))
            {
                // False also ends a complete text, so only GetError tells the two apart. A source
                // that ran out without an error of its own gets invalid_argument. The piece begun
                // in this call is dropped.
                m_ecError = m_moves.GetError();
                if (!m_ecError)
                {
                    m_ecError = std::make_error_code(std::errc::invalid_argument);
                }
                m_eStep = Step::Done;
                return false;
            }
            ++m_nWritten;
            AddRecordDecimalField(m_strPiece, static_cast<std::uint64_t>(move.nSequence));
            AddField(m_strPiece, move.strOldName);
            AddRecordDecimalField(m_strPiece, move.identity.nFile);
            if (move.identity.nVolume == m_renaming.folder.nVolume)
            {
                // An empty field, which ParseEntry reads as the folder's own volume.
                m_strPiece.push_back('\0');
            }
            else
            {
                AddRecordDecimalField(m_strPiece, move.identity.nVolume);
            }
        }
        // Carried from piece to piece, and taken before the digits are appended, because the
        // checksum does not cover itself. ChecksumHolds later computes it over the whole text at
        // once.
        m_nChecksum = RecordChecksum(m_strPiece.data(), m_strPiece.size(), m_nChecksum);
        if (m_eStep == Step::Checksum)
        {
            AddField(m_strPiece, RecordChecksumDigits(m_nChecksum));
            m_eStep = Step::Done;
        }
        strPiece = m_strPiece;
        return true;
    }

    const std::error_code& GetError() const { return m_ecError; }

private:
    static constexpr std::size_t kPieceBytes = 64 * 1024;
    enum class Step
    {
        Heading,
        Moves,
        Checksum,
        Done,
    };

    const JournalRenaming& m_renaming;
    CJournalMoveSource& m_moves;
    Step m_eStep = Step::Heading;
    std::size_t m_nWritten = 0;
    std::uint64_t m_nChecksum = kRecordChecksumStart;
    std::string m_strPiece;
    std::error_code m_ecError;
};
}  // namespace

std::error_code AddToJournal(CFolder& journal, JournalRenaming& renaming, CJournalMoveSource& moves)
{
    CNameSnapshot names;
    if (const std::error_code ecRead = journal.ReadNames("*", names))
    {
        return ecRead;
    }
    const std::vector<std::uint64_t> vecNumbers = ReadNumbers(names, kRenamingSuffix);
    const std::vector<std::uint64_t> vecUndone = ReadNumbers(names, kUndoneSuffix);
    names.Clear();
    std::uint64_t nLast = vecNumbers.empty() ? 0 : vecNumbers.back();
    // Undone marks count too, as one may outlast its renaming. With renamings up to 7 and a mark
    // left at 9 the new number is 10; taking 9 would make the new renaming read as undone.
    if (!vecUndone.empty())
    {
        nLast = std::max(nLast, vecUndone.back());
    }
    renaming.nNumber = nLast + 1;

    const std::string strName = FileName(renaming.nNumber, kRenamingSuffix);
    CEntryText text(renaming, moves);
    const std::error_code ecWrite = journal.WriteNewFileInPieces(strName.c_str(), text);
    // Looked at before ecWrite, because a text that ended early can still have been written
    // without an error.
    if (text.GetError())
    {
        // A file of fewer moves than its heading counts would fail its checksum when read; it
        // is taken away all the same.
        if (!ecWrite)
        {
            journal.RemoveFile(strName.c_str());
        }
        return text.GetError();
    }
    if (ecWrite)
    {
        return ecWrite;
    }
    // The oldest go once the new one is in place. A removal that fails leaves one more entry,
    // which the next renaming removes.
    for (const std::uint64_t nNumber : vecNumbers)
    {
        // With the limit at 50, adding number 51 removes 1 and keeps 2 to 51. Adding on the left
        // avoids a subtraction that would wrap while the numbers are still below 50. The limit
        // counts numbers, not files, so gaps use it up as well.
        if (nNumber + kJournalLimit <= renaming.nNumber)
        {
            journal.RemoveFile(FileName(nNumber, kRenamingSuffix).c_str());
        }
    }
    for (const std::uint64_t nNumber : vecUndone)
    {
        if (nNumber + kJournalLimit <= renaming.nNumber)
        {
            journal.RemoveFile(FileName(nNumber, kUndoneSuffix).c_str());
        }
    }
    return std::error_code();
}

std::error_code ReadJournal(CFolder& journal, PathSyntax eSyntax, int nCodePage, bool bWithMoves,
                            std::vector<JournalRenaming>& vecRenamings)
{
    vecRenamings.clear();
    CNameSnapshot names;
    if (const std::error_code ecRead = journal.ReadNames("*", names))
    {
        return ecRead;
    }
    const std::vector<std::uint64_t> vecNumbers = ReadNumbers(names, kRenamingSuffix);
    const std::vector<std::uint64_t> vecUndone = ReadNumbers(names, kUndoneSuffix);
    for (const std::uint64_t nNumber : vecNumbers)
    {
        std::string strText;
        bool bOwnedByUser = false;
        JournalRenaming renaming;
        // A file that fails here costs only its own entry; the loop goes on to the others. Only a
        // failure to list the folder is returned as an error.
        if (journal.ReadFile(FileName(nNumber, kRenamingSuffix).c_str(), strText, bOwnedByUser) ||
            !bOwnedByUser || !ParseEntry(strText, eSyntax, nCodePage, bWithMoves, renaming))
        {
            continue;
        }
        renaming.nNumber = nNumber;
        if (std::binary_search(vecUndone.begin(), vecUndone.end(), nNumber))
        {
            std::string strUndone;
            // The mark counts only when it can be read, is the user's own and matches the expected
            // text to the byte; otherwise the renaming is still given, as not undone. bOwnedByUser
            // is reused, so it must be tested after the ReadFile that sets it anew.
            renaming.bUndone = !journal.ReadFile(FileName(nNumber, kUndoneSuffix).c_str(),
                                                 strUndone, bOwnedByUser) &&
                               bOwnedByUser && strUndone == UndoneText(nNumber);
        }
        vecRenamings.push_back(std::move(renaming));
    }
    return std::error_code();
}

// The renaming's own file is left as it is, so its checksum still holds. nNumber is the one
// ReadJournal or AddToJournal set; whether such a renaming exists is not checked here.
std::error_code MarkUndoneInJournal(CFolder& journal, std::uint64_t nNumber)
{
    return journal.WriteNewFile(FileName(nNumber, kUndoneSuffix).c_str(), UndoneText(nNumber));
}
