/*
 * Builds the text of a numbering record and reads it back. The writers append zero-ended fields to
 * one string, beginning with the fixed first field, and Finish closes it with a checksum over what
 * stands before it. ParseRecord goes the other way and checks the first field and the checksum
 * before it looks at an entry. Both directions share the field and checksum functions here, so a
 * change to what a writer appends needs the same change in the parser.
 */
#include "engine/pass_record.h"

#include <cstdint>
#include <cstring>

#include "engine/naming.h"

namespace {
constexpr char kRecordMagic[] = "kovix numbering record 2";
constexpr char kFirstFormMagic[] = "kovix numbering record 1";
constexpr char kTargetFormMagic[] = "kovix numbering record 3";
static_assert(sizeof kRecordMagic == sizeof kFirstFormMagic &&
                  sizeof kRecordMagic == sizeof kTargetFormMagic,
              "every form begins alike");

// The comparison takes in the array's closing zero byte, so the whole first field has to match: a
// text that is shorter, or that goes on after the magic's last character, does not.
bool BeginsWith(const std::string& strText, const char (&szMagic)[sizeof kRecordMagic])
{
    return strText.compare(0, sizeof kRecordMagic, szMagic, sizeof kRecordMagic) == 0;
}

// FNV-1a, 64 bits: enough to tell a record cut short or with stray blocks from a whole one.
}  // namespace

std::uint64_t RecordChecksum(const char* pData, std::size_t nBytes, std::uint64_t nChecksum)
{
    std::uint64_t nHash = nChecksum;
    for (std::size_t i = 0; i < nBytes; ++i)
    {
        // Without the cast a byte above 127 would be sign-extended where char is signed, and the
        // same record would get different sums on different platforms.
        nHash ^= static_cast<unsigned char>(pData[i]);
        nHash *= 1099511628211ull;
    }
    return nHash;
}

namespace {
std::string HexOf(std::uint64_t n)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string strHex(16, '0');
    // Filled from the last digit backwards, so leading zeros stay: 255 gives fourteen zeros and
    // "ff". ParseRecord counts on the fixed length of sixteen.
    for (int i = 15; i >= 0; --i)
    {
        strHex[static_cast<std::size_t>(i)] = kDigits[n & 0xF];
        n >>= 4;
    }
    return strHex;
}

}  // namespace

std::string RecordChecksumDigits(std::uint64_t nChecksum) { return HexOf(nChecksum); }

std::string RecordChecksumText(const char* pData, std::size_t nBytes)
{
    return HexOf(RecordChecksum(pData, nBytes));
}

// Reads the field at nAt (up to its zero byte) and moves past it; false when none is left.
bool NextRecordField(const std::string& strText, std::size_t& nAt, std::string_view& strField)
{
    if (nAt >= strText.size())
    {
        return false;
    }
    // A last field without its zero byte counts as cut off: the result is false, and nAt and
    // strField keep their values.
    const void* pEnd = std::memchr(strText.data() + nAt, '\0', strText.size() - nAt);
    if (pEnd == nullptr)
    {
        return false;
    }
    const std::size_t nEnd =
        static_cast<std::size_t>(static_cast<const char*>(pEnd) - strText.data());
    strField = std::string_view(strText).substr(nAt, nEnd - nAt);
    nAt = nEnd + 1;
    return true;
}

// A decimal number of at most nMaxDigits digits, nothing else.
void AddRecordDecimalField(std::string& strText, std::uint64_t nValue)
{
    char szDigits[21];  // 2^64 has twenty digits, and the field its zero byte
    char* p = szDigits + sizeof szDigits;
    *--p = '\0';
    // The digits are written from the back: 305 puts down 5, then 0, then 3. The loop runs once
    // even for zero, which gives "0" and not an empty field.
    do
    {
        *--p = static_cast<char>('0' + nValue % 10);
        nValue /= 10;
    } while (nValue != 0);
    strText.append(p, static_cast<std::size_t>(szDigits + sizeof szDigits - p));
}

// False for an empty field, a sign, a space or too many digits; nValue may then hold a part of the
// number. The calls here allow at most ten digits, which cannot overflow 64 bits.
bool ReadRecordDecimal(std::string_view strField, std::size_t nMaxDigits, std::uint64_t& nValue)
{
    if (strField.empty() || strField.size() > nMaxDigits)
    {
        return false;
    }
    nValue = 0;
    for (char c : strField)
    {
        if (c < '0' || c > '9')
        {
            return false;
        }
        nValue = nValue * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

CRecordWriter::CRecordWriter(const std::string& strBase, const std::string& strExtension,
                             int nWidth, bool bDescending, std::size_t nEntries,
                             std::size_t nNameBytes)
{
    // Twelve bytes for each entry are a sequence number of up to ten digits and the two zero
    // bytes. A low estimate costs a reallocation, nothing more.
    m_strText.reserve(sizeof kRecordMagic + strBase.size() + strExtension.size() + 64 +
                      nEntries * 12 + nNameBytes);
    AddField(kRecordMagic);
    AddField(strBase);
    AddField(strExtension);
    AddField(std::to_string(nWidth));
    AddField(bDescending ? "descending" : "ascending");
    AddField(std::to_string(nEntries));
}

CTargetRecordWriter::CTargetRecordWriter(std::size_t nEntries, std::size_t nNameBytes)
{
    m_strText.reserve(sizeof kTargetFormMagic + 32 + nEntries * 2 + nNameBytes);
    AddField(kTargetFormMagic);
    AddField(std::to_string(nEntries));
}

void CRecordWriter::AddField(std::string_view strField)
{
    m_strText.append(strField.data(), strField.size());
    m_strText.push_back('\0');
}

void CRecordWriter::Add(int nSequence, const char* pszName, std::size_t nLength)
{
    // The number has to be 1 or more, since ParseRecord refuses the whole record over a smaller
    // one. The name must hold no zero byte, which would end its field early.
    AddRecordDecimalField(m_strText, static_cast<std::uint64_t>(nSequence));
    m_strText.append(pszName, nLength);
    m_strText.push_back('\0');
}

std::string CRecordWriter::Finish()
{
    // The sum is worked out before its own field is appended, so it covers exactly the bytes that
    // ParseRecord sums up again.
    AddField(RecordChecksumText(m_strText.data(), m_strText.size()));
    return std::move(m_strText);
}

bool LooksLikeRecord(const std::string& strText)
{
    return BeginsWith(strText, kRecordMagic) || BeginsWith(strText, kFirstFormMagic) ||
           BeginsWith(strText, kTargetFormMagic);
}

bool IsRecordRemnant(const std::string& strText)
{
    // The forms' first fields differ in their last character alone.
    const auto remnantOf = [&strText](const char* pszMagic) {
        // Skips what agrees with the magic, at most its visible characters, and then allows zero
        // bytes alone. "kovix" and three zero bytes is a remnant; "kovix" and an "x" is not.
        std::size_t nAt = 0;
        while (nAt < strText.size() && nAt < sizeof kRecordMagic - 1 &&
               strText[nAt] == pszMagic[nAt])
        {
            ++nAt;
        }
        return strText.find_first_not_of('\0', nAt) == std::string::npos;
    };
    return remnantOf(kRecordMagic) || remnantOf(kTargetFormMagic);
}

namespace {
// The entries of a record of the third form, from nAt to the checksum at nSumAt.
bool ParseTargetEntries(const std::string& strText, std::size_t nAt, std::size_t nSumAt,
                        PassRecord& record)
{
    record.bExplicitTargets = true;
    std::string_view strCount;
    std::uint64_t nCount = 0;
    if (!NextRecordField(strText, nAt, strCount) || !ReadRecordDecimal(strCount, 10, nCount))
    {
        return false;
    }
    // Each entry takes at least four bytes (two names of a byte and their ends).
    if (nAt > nSumAt || nCount > (nSumAt - nAt) / 4)
    {
        return false;
    }
    record.vecEntries.reserve(static_cast<std::size_t>(nCount));
    for (std::uint64_t i = 0; i < nCount; ++i)
    {
        RecordEntry entry;
        // NextRecordField does not know where the entries end and could read on into the checksum,
        // hence the comparison with nSumAt after the fields are read.
        if (nAt >= nSumAt || !NextRecordField(strText, nAt, entry.strName) ||
            !NextRecordField(strText, nAt, entry.strTarget) || entry.strName.empty() ||
            entry.strTarget.empty() || nAt > nSumAt)
        {
            return false;
        }
        record.vecEntries.push_back(entry);
    }
    return nAt == nSumAt;
}
}  // namespace

bool ParseRecord(const std::string& strText, PassRecord& record)
{
    // A false result can leave record partly filled, so its contents count only after true.
    record = PassRecord();
    // The checksum is the last field: sixteen hexadecimal digits and a zero byte.
    if (strText.size() < 17 || strText.back() != '\0' || !LooksLikeRecord(strText))
    {
        return false;
    }
    // In a text of 100 bytes the sum begins at 83: digits in 83 to 98, the closing zero byte at
    // 99.
    const std::size_t nSumAt = strText.size() - 17;
    if (RecordChecksumText(strText.data(), nSumAt) != std::string_view(strText).substr(nSumAt, 16))
    {
        return false;
    }
    // The three magics have one length, so the second field begins here in each form.
    std::size_t nAt = sizeof kRecordMagic;
    if (BeginsWith(strText, kTargetFormMagic))
    {
        return ParseTargetEntries(strText, nAt, nSumAt, record);
    }
    std::string_view strBase;
    std::string_view strExtension;
    std::string_view strWidth;
    std::string_view strOrder;
    std::string_view strCount;
    std::uint64_t nWidth = 0;
    std::uint64_t nCount = 0;
    const bool bFirstForm = BeginsWith(strText, kFirstFormMagic);
    if (!NextRecordField(strText, nAt, strBase) || !NextRecordField(strText, nAt, strExtension) ||
        !NextRecordField(strText, nAt, strWidth) || !ReadRecordDecimal(strWidth, 1, nWidth) ||
        nWidth < kMinDigitWidth || nWidth > kMaxDigitWidth ||
        (!bFirstForm && !NextRecordField(strText, nAt, strOrder)) ||
        !NextRecordField(strText, nAt, strCount) || !ReadRecordDecimal(strCount, 10, nCount))
    {
        return false;
    }
    if (bFirstForm)
    {
        record.eOrder = PassRecord::Order::Unknown;
    }
    else if (strOrder == "ascending" || strOrder == "descending")
    {
        record.eOrder =
            strOrder == "ascending" ? PassRecord::Order::Ascending : PassRecord::Order::Descending;
    }
    else
    {
        return false;
    }
    record.strBase = std::string(strBase);
    record.strExtension = std::string(strExtension);
    record.nWidth = static_cast<int>(nWidth);
    // Each entry takes at least four bytes (a digit, a byte of name and their two ends): a
    // count the text cannot hold is damage, not a size to allocate.
    if (nAt > nSumAt || nCount > (nSumAt - nAt) / 4)
    {
        // The comparison of nAt comes first because the unsigned difference would wrap if the
        // fields had run past the checksum. With 40 bytes left, a count of 11 is refused, as 40 /
        // 4 is 10.
        return false;
    }
    record.vecEntries.reserve(static_cast<std::size_t>(nCount));
    for (std::uint64_t i = 0; i < nCount; ++i)
    {
        std::string_view strSequence;
        std::string_view strName;
        std::uint64_t nSequence = 0;
        if (nAt >= nSumAt || !NextRecordField(strText, nAt, strSequence) ||
            !NextRecordField(strText, nAt, strName) ||
            !ReadRecordDecimal(strSequence, 10, nSequence) || nSequence < 1 ||
            nSequence > 2147483647u || strName.empty() || nAt > nSumAt)
        {
            return false;
        }
        record.vecEntries.push_back({static_cast<int>(nSequence), strName, {}});
    }
    // Anything between the last entry and the checksum means that the count and the entries
    // disagree.
    return nAt == nSumAt;
}
