#ifndef ENGINE_PASS_RECORD_H
#define ENGINE_PASS_RECORD_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The numbering record: what the second phase of a renaming will do, written to the work folder
// and flushed before the first entry goes back under its new name, so that a pass interrupted
// at any later point can be completed exactly. It names each parked entry with its sequence
// number; the new name is base + the number zero-filled to the width + extension.
//
// The form is binary-safe (names are any bytes but zero): fields ended by a zero byte, after a
// fixed first field, and last a checksum of everything before it, so that a record cut short
// by a crash while it was written is told from a whole one. The second form adds the order of
// the renaming after the width; records of the first form are still read. The third form, of a
// renaming whose new names follow no numbering (an undo, whose entries go back to their old
// names), gives each parked entry's target name itself in place of a sequence number, and has
// no base, extension, width or order.

struct RecordEntry
{
    int nSequence = 0;           // zero in a record of the third form
    std::string_view strName;    // points into the text the record was read from
    std::string_view strTarget;  // the name it takes, in a record of the third form alone
};

struct PassRecord
{
    std::string strBase;
    std::string strExtension;
    int nWidth = 1;
    // The order of the renaming; unknown in a record of the first form, which did not keep it.
    enum class Order
    {
        Unknown,
        Ascending,
        Descending,
    } eOrder = Order::Unknown;
    std::vector<RecordEntry> vecEntries;
    // A record of the third form: every entry names its target, and base, extension and width
    // are empty.
    bool bExplicitTargets = false;
};

// Builds a record's text; Add once for each entry, then Finish.
class CRecordWriter
{
public:
    CRecordWriter(const std::string& strBase, const std::string& strExtension, int nWidth,
                  bool bDescending, std::size_t nEntries, std::size_t nNameBytes);
    void Add(int nSequence, const char* pszName, std::size_t nLength);
    // The whole text; the writer is empty afterwards.
    std::string Finish();

protected:
    CRecordWriter() = default;
    void AddField(std::string_view strField);
    std::string m_strText;
};

// Builds a record of the third form; Add once for each entry with the name it takes, then
// Finish.
class CTargetRecordWriter : private CRecordWriter
{
public:
    CTargetRecordWriter(std::size_t nEntries, std::size_t nNameBytes);
    void Add(std::string_view strName, std::string_view strTarget)
    {
        AddField(strName);
        AddField(strTarget);
    }
    using CRecordWriter::Finish;
};

// The fields the record is made of, shared with the renaming journal, whose entries are built
// alike: a 64-bit FNV-1a checksum and its sixteen hexadecimal digits, the field at nAt (up to
// its zero byte, false when none is left), and a decimal number of at most nMaxDigits digits.
// A checksum goes on over further data when given the checksum of the data before it.
inline constexpr std::uint64_t kRecordChecksumStart = 14695981039346656037ull;
std::uint64_t RecordChecksum(const char* pData, std::size_t nBytes,
                             std::uint64_t nChecksum = kRecordChecksumStart);
std::string RecordChecksumDigits(std::uint64_t nChecksum);
std::string RecordChecksumText(const char* pData, std::size_t nBytes);
bool NextRecordField(const std::string& strText, std::size_t& nAt, std::string_view& strField);
bool ReadRecordDecimal(std::string_view strField, std::size_t nMaxDigits, std::uint64_t& nValue);
// Appends nValue's decimal digits and the zero byte that ends the field, as fast as the large
// records and journal entries need: no format string, no string of its own.
void AddRecordDecimalField(std::string& strText, std::uint64_t nValue);

// Whether strText begins as a record does (written by this program, whether whole or cut short).
bool LooksLikeRecord(const std::string& strText);

// Whether strText is what the writing of a record can leave when a kill or a power cut stops
// it before the record's first field is whole: nothing, zero bytes where blocks were never
// written, or the beginning of that field followed by zero bytes.
bool IsRecordRemnant(const std::string& strText);

// Reads a whole record; false when strText is no record or one cut short or damaged. The
// entries point into strText, which must outlive record.
bool ParseRecord(const std::string& strText, PassRecord& record);

#endif  // ENGINE_PASS_RECORD_H
