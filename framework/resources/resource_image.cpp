/*
 * Holds the program's resources as one list of entries and looks them up by type, name and
 * language. Registration only queues a pointer and a size; the first AfxGetResourceImage call
 * takes in the module's own resources and then parses the queue into a single process-wide set.
 * Parsing copies an image's bytes and appends one entry per record, pointing into that copy.
 * Lookups scan the list from the front, so the order of loading decides which of two equal
 * resources is found. The lookup language is a separate atomic value that callers pass to Find
 * themselves.
 */
#include "framework/resources/resource_image.h"

#include <atomic>

#include "framework/resources/byte_reader.h"

#include <utility>

ResourceId ResourceId::FromOrdinal(uint16_t nOrdinal)
{
    ResourceId id;
    id.bIsOrdinal = true;
    id.nOrdinal = nOrdinal;
    return id;
}

ResourceId ResourceId::FromName(std::u16string strName)
{
    ResourceId id;
    id.strName = std::move(strName);
    return id;
}

static char16_t FoldAsciiCase(char16_t ch)
{
    return (ch >= u'a' && ch <= u'z') ? static_cast<char16_t>(ch - u'a' + u'A') : ch;
}

// An ordinal never equals a name, even one spelling the same number. Folding covers a to z only;
// other characters must match exactly.
bool ResourceId::operator==(const ResourceId& other) const
{
    if (bIsOrdinal != other.bIsOrdinal)
    {
        return false;
    }
    if (bIsOrdinal)
    {
        return nOrdinal == other.nOrdinal;
    }
    if (strName.size() != other.strName.size())
    {
        return false;
    }
    for (size_t i = 0; i < strName.size(); ++i)
    {
        if (FoldAsciiCase(strName[i]) != FoldAsciiCase(other.strName[i]))
        {
            return false;
        }
    }
    return true;
}

// Smallest record header: the two sizes, type and name as empty strings (one word each), the
// data version, flags, language, version and characteristics.
static constexpr size_t kMinHeaderSize = 4 + 4 + 2 + 2 + 4 + 2 + 2 + 4 + 4;

// Walks the records over a private copy and gathers entries in vecNew, so a fault in the last
// record still leaves the set unchanged. An image of zero bytes succeeds and adds no entries.
bool CResourceImage::Load(const unsigned char* pData, size_t nSize)
{
    m_strLastError.clear();
    std::vector<uint8_t> vecBuffer(pData, pData + nSize);
    std::vector<ResourceEntry> vecNew;
    CByteReader reader(vecBuffer.data(), vecBuffer.size());

    auto fail = [this](const char* pszWhat, size_t nOffset) {
        m_strLastError = std::string(pszWhat) + " at offset " + std::to_string(nOffset);
        return false;
    };

    while (reader.GetRemaining() > 0)
    {
        size_t nRecord = reader.GetPos();
        uint32_t dwDataSize = 0, dwHeaderSize = 0;
        if (!reader.ReadU32(dwDataSize) || !reader.ReadU32(dwHeaderSize))
        {
            return fail("truncated resource header", nRecord);
        }
        // Sizes are compared with the bytes left instead of being added to the offset, so a huge
        // value cannot wrap around. This test must precede the next one, whose subtraction relies
        // on the header fitting.
        if (dwHeaderSize < kMinHeaderSize || dwHeaderSize > nSize - nRecord)
        {
            return fail("resource header size out of range", nRecord);
        }
        if (dwDataSize > nSize - nRecord - dwHeaderSize)
        {
            return fail("resource data runs past the end of the image", nRecord);
        }

        // A reader confined to this header keeps an unterminated type or name from running on into
        // the resource's data.
        CByteReader header(vecBuffer.data() + nRecord, dwHeaderSize);
        ResourceEntry entry;
        // Passes over the two sizes already read.
        header.Skip(8);
        header.ReadIdOrString(entry.idType, false);
        header.ReadIdOrString(entry.idName, false);
        header.Align(4);
        header.ReadU32(entry.dwDataVersion);
        header.ReadU16(entry.nMemoryFlags);
        header.ReadU16(entry.nLanguage);
        header.ReadU32(entry.dwVersion);
        header.ReadU32(entry.dwCharacteristics);
        if (header.IsFailed())
        {
            return fail("resource type or name runs past its header", nRecord);
        }

        entry.pData = vecBuffer.data() + nRecord + dwHeaderSize;
        entry.nSize = dwDataSize;
        // The image opens with an empty record of type 0 that only marks the format.
        bool bMarker = entry.idType.bIsOrdinal && entry.idType.nOrdinal == 0 && dwDataSize == 0;
        if (!bMarker)
        {
            vecNew.push_back(std::move(entry));
        }

        // Rounds up to the next 4-byte boundary: a record at 32 with a 32-byte header and 5 bytes
        // of data ends at 69, and the next starts at 72. The outer remainder leaves an aligned
        // offset alone.
        size_t nNext = nRecord + dwHeaderSize + dwDataSize;
        nNext += (4 - nNext % 4) % 4;
        // Padding after the last record may be missing.
        if (nNext > nSize)
        {
            nNext = nSize;
        }
        reader.Seek(nNext);
    }

    // The entries point into vecBuffer's heap block, which moving it into the list keeps.
    m_listBuffers.push_back(std::move(vecBuffer));
    // Appending keeps earlier images in front, which is what gives them precedence in Find.
    for (ResourceEntry& entry : vecNew)
    {
        m_vecEntries.push_back(std::move(entry));
    }
    return true;
}

void CResourceImage::AddEntry(const ResourceEntry& entry) { m_vecEntries.push_back(entry); }

// One pass suffices: an exact language returns at once, while the first candidate of each fallback
// kind is remembered. A request for 0x0809 takes a 0x0409 entry (same primary, 0x09) before a
// neutral one. The result points into m_vecEntries, so a later Load or AddEntry may invalidate it.
const ResourceEntry* CResourceImage::Find(const ResourceId& idType, const ResourceId& idName,
                                          uint16_t nLanguage) const
{
    const ResourceEntry* pPrimary = nullptr;
    const ResourceEntry* pNeutral = nullptr;
    const ResourceEntry* pAny = nullptr;
    for (const ResourceEntry& entry : m_vecEntries)
    {
        if (entry.idType != idType || entry.idName != idName)
        {
            continue;
        }
        if (entry.nLanguage == nLanguage)
        {
            return &entry;
        }
        if (!pPrimary && PrimaryLangId(entry.nLanguage) == PrimaryLangId(nLanguage))
        {
            pPrimary = &entry;
        }
        if (!pNeutral && entry.nLanguage == 0)
        {
            pNeutral = &entry;
        }
        if (!pAny)
        {
            pAny = &entry;
        }
    }
    if (pPrimary)
    {
        return pPrimary;
    }
    if (pNeutral)
    {
        return pNeutral;
    }
    return pAny;
}

const ResourceEntry* CResourceImage::Find(uint16_t nType, uint16_t nName, uint16_t nLanguage) const
{
    return Find(ResourceId::FromOrdinal(nType), ResourceId::FromOrdinal(nName), nLanguage);
}

namespace {

// Holds only the pointer; the bytes are not read or copied until Load.
struct RegisteredImage
{
    const unsigned char* pData;
    size_t nSize;
};

// Function-local statics, so that registrations from other translation units' static
// initialisers find them constructed whatever the initialisation order.
std::vector<RegisteredImage>& RegisteredImages()
{
    static std::vector<RegisteredImage> s_vecImages;
    return s_vecImages;
}

// nParsed counts the registered images already handed to Load, always a leading part of the
// registration list.
struct ParsedImages
{
    CResourceImage image;
    bool bModuleLoaded = false;
    size_t nParsed = 0;
};

ParsedImages& Parsed()
{
    static ParsedImages s_parsed;
    return s_parsed;
}

}  // namespace

void AfxRegisterResourceImage(const unsigned char* pData, size_t nSize)
{
    RegisteredImages().push_back(RegisteredImage{pData, nSize});
}

const CResourceImage& AfxGetResourceImage()
{
    ParsedImages& parsed = Parsed();
    // The module's resources go in first and so win over an embedded resource with the same type,
    // name and language.
    if (!parsed.bModuleLoaded)
    {
        parsed.bModuleLoaded = true;
        AfxLoadModuleResources(parsed.image);
    }
    const std::vector<RegisteredImage>& vecImages = RegisteredImages();
    while (parsed.nParsed < vecImages.size())
    {
        // The index advances before Load runs, so an image that fails is not tried again on the
        // next call and the remaining ones still load. An image registered after the first call is
        // picked up by the next.
        const RegisteredImage& image = vecImages[parsed.nParsed++];
        parsed.image.Load(image.pData, image.nSize);
    }
    return parsed.image;
}

namespace {
std::atomic<uint16_t> s_nResourceLanguage{MakeLangId(0x11, 0x01)};
}  // namespace

uint16_t AfxResourceLanguage() { return s_nResourceLanguage.load(); }

// Affects later lookups only. Nothing needs reloading, because the set keeps the entries of every
// language.
void AfxSetResourceLanguage(uint16_t nLanguage) { s_nResourceLanguage.store(nLanguage); }
