// The resources of the executable's own resource section, which the linker built from the
// compiled resource script, read through the system's resource functions. Every language of
// every resource is taken, so that CResourceImage::Find falls back from one to another as it
// does for an embedded image.
#include "framework/resources/resource_image.h"

#include <windows.h>

#include <vector>

namespace {

bool IsOrdinal(LPCWSTR psz) { return (reinterpret_cast<ULONG_PTR>(psz) >> 16) == 0; }

ResourceId IdOf(LPCWSTR psz)
{
    if (IsOrdinal(psz))
    {
        return ResourceId::FromOrdinal(static_cast<uint16_t>(reinterpret_cast<ULONG_PTR>(psz)));
    }
    return ResourceId::FromName(std::u16string(reinterpret_cast<const char16_t*>(psz)));
}

// Names as the enumeration gives them; a string is valid only during its callback, so it is
// kept as an id and turned back into a pointer for the next call.
struct Enumerated
{
    std::vector<ResourceId> vecIds;
    std::vector<WORD> vecLanguages;
};

BOOL CALLBACK OnType(HMODULE, LPWSTR pszType, LONG_PTR lParam)
{
    reinterpret_cast<Enumerated*>(lParam)->vecIds.push_back(IdOf(pszType));
    return TRUE;
}

BOOL CALLBACK OnName(HMODULE, LPCWSTR, LPWSTR pszName, LONG_PTR lParam)
{
    reinterpret_cast<Enumerated*>(lParam)->vecIds.push_back(IdOf(pszName));
    return TRUE;
}

BOOL CALLBACK OnLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD wLanguage, LONG_PTR lParam)
{
    reinterpret_cast<Enumerated*>(lParam)->vecLanguages.push_back(wLanguage);
    return TRUE;
}

// The pointer form of an id for the resource functions; a name points into the id itself.
LPCWSTR PointerOf(const ResourceId& id)
{
    if (id.bIsOrdinal)
    {
        return MAKEINTRESOURCEW(id.nOrdinal);
    }
    return reinterpret_cast<LPCWSTR>(id.strName.c_str());
}

}  // namespace

void AfxLoadModuleResources(CResourceImage& image)
{
    HMODULE hModule = GetModuleHandleW(nullptr);
    Enumerated types;
    EnumResourceTypesW(hModule, OnType, reinterpret_cast<LONG_PTR>(&types));
    for (const ResourceId& idType : types.vecIds)
    {
        Enumerated names;
        EnumResourceNamesW(hModule, PointerOf(idType), OnName, reinterpret_cast<LONG_PTR>(&names));
        for (const ResourceId& idName : names.vecIds)
        {
            Enumerated languages;
            EnumResourceLanguagesW(hModule, PointerOf(idType), PointerOf(idName), OnLanguage,
                                   reinterpret_cast<LONG_PTR>(&languages));
            for (WORD wLanguage : languages.vecLanguages)
            {
                HRSRC hInfo =
                    FindResourceExW(hModule, PointerOf(idType), PointerOf(idName), wLanguage);
                HGLOBAL hData = hInfo ? LoadResource(hModule, hInfo) : nullptr;
                const void* pData = hData ? LockResource(hData) : nullptr;
                if (pData == nullptr)
                {
                    continue;
                }
                // The module stays loaded for the whole process, and so do its resources.
                ResourceEntry entry;
                entry.idType = idType;
                entry.idName = idName;
                entry.nLanguage = wLanguage;
                entry.pData = static_cast<const uint8_t*>(pData);
                entry.nSize = SizeofResource(hModule, hInfo);
                image.AddEntry(entry);
            }
        }
    }
}
