/*
 * Decodes integers, UTF-16 text and resource ids from a byte buffer through one shared cursor,
 * m_nPos. Fixed-size reads and Skip ask Need for room before they touch the data or move the
 * cursor. The failure flag is never cleared here, so a caller can chain reads and test once. The
 * cursor never exceeds m_nSize, which keeps the subtraction m_nSize - m_nPos from wrapping.
 */
#include "framework/resources/byte_reader.h"

#include <utility>

bool CByteReader::Need(size_t nBytes)
{
    if (m_bFailed || nBytes > m_nSize - m_nPos)
    {
        m_bFailed = true;
        return false;
    }
    return true;
}

bool CByteReader::ReadU8(uint8_t& n)
{
    if (!Need(1))
    {
        return false;
    }
    n = m_pData[m_nPos++];
    return true;
}

bool CByteReader::ReadU16(uint16_t& n)
{
    if (!Need(2))
    {
        return false;
    }
    n = GetU16(m_pData + m_nPos);
    m_nPos += 2;
    return true;
}

bool CByteReader::ReadI16(int16_t& n)
{
    uint16_t u = 0;
    if (!ReadU16(u))
    {
        return false;
    }
    n = static_cast<int16_t>(u);
    return true;
}

bool CByteReader::ReadU32(uint32_t& n)
{
    if (!Need(4))
    {
        return false;
    }
    n = GetU32(m_pData + m_nPos);
    m_nPos += 4;
    return true;
}

bool CByteReader::ReadString(std::u16string& str)
{
    std::u16string strRead;
    size_t nPos = m_nPos;
    for (;;)
    {
        // This loop bypasses Need, so it tests the earlier failure itself. It advances a local
        // position, leaving m_nPos in place if no terminator is found.
        if (m_bFailed || m_nSize - nPos < 2)
        {
            m_bFailed = true;
            return false;
        }
        char16_t ch = static_cast<char16_t>(GetU16(m_pData + nPos));
        nPos += 2;
        if (ch == 0)
        {
            break;
        }
        strRead.push_back(ch);
    }
    m_nPos = nPos;
    str = std::move(strRead);
    return true;
}

bool CByteReader::ReadChars(size_t nCount, std::u16string& str)
{
    // Dividing first keeps nCount * 2 from overflowing: with 5 bytes left the limit is 2 units, so
    // 3 fails.
    if (nCount > (m_nSize - m_nPos) / 2 || !Need(nCount * 2))
    {
        m_bFailed = true;
        return false;
    }
    std::u16string strRead(nCount, u'\0');
    for (size_t i = 0; i < nCount; ++i)
    {
        strRead[i] = static_cast<char16_t>(GetU16(m_pData + m_nPos + 2 * i));
    }
    m_nPos += nCount * 2;
    str = std::move(strRead);
    return true;
}

bool CByteReader::ReadIdOrString(ResourceId& id, bool bAllowNone)
{
    uint16_t nFirst = 0;
    size_t nStart = m_nPos;
    if (!ReadU16(nFirst))
    {
        return false;
    }
    if (nFirst == 0xFFFF)
    {
        uint16_t nOrdinal = 0;
        if (!ReadU16(nOrdinal))
        {
            return false;
        }
        id = ResourceId::FromOrdinal(nOrdinal);
        return true;
    }
    if (nFirst == 0)
    {
        id = bAllowNone ? ResourceId() : ResourceId::FromName(std::u16string());
        return true;
    }
    // The word just read is the first character of the name, so step back and let ReadString take
    // it again.
    m_nPos = nStart;
    std::u16string strName;
    if (!ReadString(strName))
    {
        return false;
    }
    id = ResourceId::FromName(std::move(strName));
    return true;
}

bool CByteReader::Skip(size_t nBytes)
{
    if (!Need(nBytes))
    {
        return false;
    }
    m_nPos += nBytes;
    return true;
}

bool CByteReader::Align(size_t nAlign)
{
    // The outer modulo gives no padding when already aligned: for nAlign 4, position 6 skips 2 and
    // position 8 skips 0. nAlign must not be zero.
    size_t nPad = (nAlign - m_nPos % nAlign) % nAlign;
    return Skip(nPad);
}

bool CByteReader::Seek(size_t nPos)
{
    // Seeking exactly to the end is allowed, but seeking cannot revive a failed reader.
    if (m_bFailed || nPos > m_nSize)
    {
        m_bFailed = true;
        return false;
    }
    m_nPos = nPos;
    return true;
}
