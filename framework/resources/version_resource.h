// The version resource (RT_VERSION): a tree of blocks, each a length, a value length, a type
// (1 for text, 0 for binary), a UTF-16 key and its value, then its children, every piece on a
// 4-byte boundary. The root "VS_VERSION_INFO" holds the fixed file information, then
// "StringFileInfo" with one table of strings per language and code page (its key, such as
// "041104b0", names them), and "VarFileInfo" whose "Translation" lists language and code-page
// pairs.
#ifndef FRAMEWORK_RESOURCES_VERSION_RESOURCE_H
#define FRAMEWORK_RESOURCES_VERSION_RESOURCE_H

#include "framework/resources/resource_image.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The fixed file information, field by field (dwSignature is 0xFEEF04BD).
struct FixedFileInfo
{
    uint32_t dwSignature = 0;
    uint32_t dwStrucVersion = 0;
    uint32_t dwFileVersionMS = 0;
    uint32_t dwFileVersionLS = 0;
    uint32_t dwProductVersionMS = 0;
    uint32_t dwProductVersionLS = 0;
    uint32_t dwFileFlagsMask = 0;
    uint32_t dwFileFlags = 0;
    uint32_t dwFileOS = 0;
    uint32_t dwFileType = 0;
    uint32_t dwFileSubtype = 0;
    uint32_t dwFileDateMS = 0;
    uint32_t dwFileDateLS = 0;
};

struct VersionStringTable
{
    std::u16string strKey;  // language and code page in hex, such as "041104b0"
    std::map<std::u16string, std::u16string> mapStrings;
};

struct VersionInfo
{
    bool bHasFixedInfo = false;
    FixedFileInfo fixed;
    std::vector<VersionStringTable> vecStringTables;
    // Language and code page of each translation, in stored order.
    std::vector<std::pair<uint16_t, uint16_t>> vecTranslations;

    // The value of strName in the first string table that has it; nullptr when none has it.
    const std::u16string* FindString(const std::u16string& strName) const;
};

// Parses a version resource. Returns false when it is malformed (a block runs past its parent
// or the end) or its root is not "VS_VERSION_INFO"; blocks of unknown keys are skipped.
bool ParseVersionResource(const uint8_t* pData, size_t nSize, VersionInfo& info);

// Finds RT_VERSION resource nId (usually 1) and parses it.
bool LoadVersionResource(const CResourceImage& image, uint16_t nId, uint16_t nLanguage,
                         VersionInfo& info);

#endif  // FRAMEWORK_RESOURCES_VERSION_RESOURCE_H
