// String tables read from the resources. Entries are stored in blocks of 16: block n (the
// RT_STRING resource named n) holds the entries (n - 1) * 16 to (n - 1) * 16 + 15, each a
// 16-bit character count followed by that many UTF-16 code units (0 for an absent entry).
#ifndef FRAMEWORK_RESOURCES_STRING_TABLE_H
#define FRAMEWORK_RESOURCES_STRING_TABLE_H

#include "framework/resources/resource_image.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Reads entry nIndex (0 to 15) of one string-table block. Returns false, leaving str empty,
// when the entry is absent or empty or the block is too short to hold it.
bool ReadStringTableEntry(const uint8_t* pData, size_t nSize, unsigned nIndex, std::u16string& str);

// Loads string nId (language fallback as CResourceImage::Find, applied to its block). Returns
// false and leaves str empty when the string is absent or empty.
bool LoadResourceString(const CResourceImage& image, uint16_t nId, uint16_t nLanguage,
                        std::u16string& str);

#endif  // FRAMEWORK_RESOURCES_STRING_TABLE_H
