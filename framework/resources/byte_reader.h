// A bounds-checked reader of little-endian binary data, for the resource reader's parsers.
// Internal to the framework.
#ifndef FRAMEWORK_RESOURCES_BYTE_READER_H
#define FRAMEWORK_RESOURCES_BYTE_READER_H

#include "framework/resources/resource_image.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Reads values one after another from a buffer. Every read checks that the bytes are there;
// the first read that would pass the end fails, leaves its output untouched and marks the
// reader as failed, and every read after it fails as well, so a parser may check once at the
// end. Alignment is counted from the start of the buffer.
class CByteReader
{
public:
    CByteReader(const uint8_t* pData, size_t nSize)
        : m_pData(pData)
        , m_nSize(nSize)
    {}

    bool ReadU8(uint8_t& n);
    bool ReadU16(uint16_t& n);
    bool ReadI16(int16_t& n);
    bool ReadU32(uint32_t& n);
    // A zero-terminated UTF-16 string; the terminator is consumed, not stored.
    bool ReadString(std::u16string& str);
    // nCount UTF-16 code units, no terminator.
    bool ReadChars(size_t nCount, std::u16string& str);
    // A 0xFFFF word followed by an ordinal, or a zero-terminated string. When bAllowNone, a
    // single 0x0000 word means "none" (dialog templates' menu, class and title fields); without
    // it, that word reads as an empty name.
    bool ReadIdOrString(ResourceId& id, bool bAllowNone);
    bool Skip(size_t nBytes);
    // Moves to the next multiple of nAlign (counted from the start); fails past the end.
    bool Align(size_t nAlign);
    bool Seek(size_t nPos);

    size_t GetPos() const { return m_nPos; }
    size_t GetSize() const { return m_nSize; }
    size_t GetRemaining() const { return m_nSize - m_nPos; }
    const uint8_t* GetCurrent() const { return m_pData + m_nPos; }
    bool IsFailed() const { return m_bFailed; }

private:
    bool Need(size_t nBytes);

    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
    bool m_bFailed = false;
};

// Little-endian values at a known offset; the caller has checked the bounds.
inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t GetU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

#endif  // FRAMEWORK_RESOURCES_BYTE_READER_H
