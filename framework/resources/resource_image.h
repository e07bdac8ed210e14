// The program's compiled resources: a reader of the standard .res image that the resource
// compiler writes, and the one image registered by the program at static initialisation.
//
// A .res image is a sequence of records, each a header (sizes, type, name, flags, language,
// versions) followed by the resource's bytes, every header and every data block starting on a
// 4-byte boundary. Type and name are either a 16-bit ordinal or a UTF-16 string. All multi-byte
// values are little-endian; the reader decodes them byte by byte and works on any host.
#ifndef FRAMEWORK_RESOURCES_RESOURCE_IMAGE_H
#define FRAMEWORK_RESOURCES_RESOURCE_IMAGE_H

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

// Resource types, by their documented ordinals.
constexpr uint16_t RT_CURSOR = 1;
constexpr uint16_t RT_BITMAP = 2;
constexpr uint16_t RT_ICON = 3;
constexpr uint16_t RT_MENU = 4;
constexpr uint16_t RT_DIALOG = 5;
constexpr uint16_t RT_STRING = 6;
constexpr uint16_t RT_ACCELERATOR = 9;
constexpr uint16_t RT_RCDATA = 10;
constexpr uint16_t RT_GROUP_CURSOR = 12;
constexpr uint16_t RT_GROUP_ICON = 14;
constexpr uint16_t RT_VERSION = 16;

// A language identifier from its primary and sub-language (0x0411 is Japanese, default).
constexpr uint16_t MakeLangId(uint16_t nPrimary, uint16_t nSub)
{
    return static_cast<uint16_t>((nSub << 10) | nPrimary);
}
constexpr uint16_t PrimaryLangId(uint16_t nLanguage) { return nLanguage & 0x3FF; }

// A resource type or name, or a class, menu or title reference inside a dialog template: either
// a 16-bit ordinal or a UTF-16 string. The default value is "none" (no ordinal, empty name),
// which templates use for an absent menu, class or title.
struct ResourceId
{
    bool bIsOrdinal = false;
    uint16_t nOrdinal = 0;
    std::u16string strName;

    static ResourceId FromOrdinal(uint16_t nOrdinal);
    static ResourceId FromName(std::u16string strName);

    bool IsNone() const { return !bIsOrdinal && strName.empty(); }
    // Ordinals compare by value; names compare without regard to ASCII case, as resource
    // lookups by name do (the resource compiler stores type and resource names in capitals).
    bool operator==(const ResourceId& other) const;
    bool operator!=(const ResourceId& other) const { return !(*this == other); }
};

// One resource of an image. pData points into the image that holds the entry and stays valid
// for that image's lifetime.
struct ResourceEntry
{
    ResourceId idType;
    ResourceId idName;
    uint16_t nMemoryFlags = 0;
    uint16_t nLanguage = 0;
    uint32_t dwDataVersion = 0;
    uint32_t dwVersion = 0;
    uint32_t dwCharacteristics = 0;
    const uint8_t* pData = nullptr;
    size_t nSize = 0;
};

// A parsed set of resources. It owns copies of the bytes it was loaded from, so the caller's
// buffer may go away after Load. Not copyable (entries point into its buffers); movable.
class CResourceImage
{
public:
    CResourceImage() = default;
    CResourceImage(const CResourceImage&) = delete;
    CResourceImage& operator=(const CResourceImage&) = delete;
    CResourceImage(CResourceImage&&) = default;
    CResourceImage& operator=(CResourceImage&&) = default;

    // Parses a .res image and adds its resources to this set; a resource that an earlier image
    // already holds (same type, name and language) is found from the earlier one. Returns false
    // and adds nothing when the image is malformed (a record runs past the end, a size or
    // string is inconsistent); GetLastError then says what and where.
    bool Load(const unsigned char* pData, size_t nSize);
    // Adds one resource whose bytes live outside this set for the whole process (a resource
    // of the program's own module); an entry already held is found first.
    void AddEntry(const ResourceEntry& entry);

    // Finds a resource by type and name in the wanted language. When that language is absent,
    // falls back to a resource of the same primary language, then to the neutral language, then
    // to the first one of any language. Returns nullptr when no resource has that type and name.
    const ResourceEntry* Find(const ResourceId& idType, const ResourceId& idName,
                              uint16_t nLanguage) const;
    const ResourceEntry* Find(uint16_t nType, uint16_t nName, uint16_t nLanguage) const;

    const std::vector<ResourceEntry>& GetEntries() const { return m_vecEntries; }
    bool IsEmpty() const { return m_vecEntries.empty(); }
    const std::string& GetLastError() const { return m_strLastError; }

private:
    std::list<std::vector<uint8_t>> m_listBuffers;
    std::vector<ResourceEntry> m_vecEntries;
    std::string m_strLastError;
};

// Registers a compiled resource image with the framework. Called at static initialisation by
// the source that the build generates for each embedded image; the bytes must live for the
// whole process (they are static data). Parsing is deferred to the first AfxGetResourceImage,
// so registration order against other static objects does not matter.
void AfxRegisterResourceImage(const unsigned char* pData, size_t nSize);

// The resources of the program's own module (AfxLoadModuleResources), then those of every
// registered image, parsed on first use (an image that fails to parse is skipped and
// contributes nothing). Empty when there are none. Not thread-safe against a registration
// running at the same time; registrations end before main starts.
const CResourceImage& AfxGetResourceImage();

// Adds the resources that the running program's module carries itself to image: on Windows the
// executable's own resource section, which the linker built from the compiled script, read
// through the system's resource functions (module_resources_win32.cpp); on POSIX a program has
// none, and its resources are the images the build embeds (module_resources_posix.cpp).
void AfxLoadModuleResources(CResourceImage& image);

// The language the framework looks its resources up in: Japanese (0x0411), the language of its
// own resource set, until the program chooses the user's with AfxSetResourceLanguage. A
// resource missing in that language comes from the fallback of CResourceImage::Find, so a
// program whose resources are in Japanese alone shows them in every language.
uint16_t AfxResourceLanguage();
void AfxSetResourceLanguage(uint16_t nLanguage);

#endif  // FRAMEWORK_RESOURCES_RESOURCE_IMAGE_H
