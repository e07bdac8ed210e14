/*
 * Parses a binary dialog template, in its plain or extended layout, into a DialogTemplate and maps
 * each control's class id to a DialogControlClass. ParseDialogTemplate picks the layout from the
 * first two words, then reads the header, the optional font and the controls in stored order
 * through one CByteReader. Individual read results are ignored, because the reader remembers a
 * failure and IsFailed is tested after each section. LoadDialogTemplate finds the resource in an
 * image and passes its bytes to the parser.
 */
#include "framework/resources/dialog_template.h"

#include "framework/resources/byte_reader.h"

#include <utility>

// Style bit that says font fields follow the caption; without it the controls come next.
static constexpr uint32_t kDsSetFont = 0x0040;

// Only str is folded to lower case, so psz must already be lower case.
static bool EqualsAsciiNoCase(const std::u16string& str, const char* psz)
{
    size_t i = 0;
    for (; psz[i] != '\0'; ++i)
    {
        if (i >= str.size())
        {
            return false;
        }
        char16_t ch = str[i];
        if (ch >= u'A' && ch <= u'Z')
        {
            ch = static_cast<char16_t>(ch - u'A' + u'a');
        }
        if (ch != static_cast<char16_t>(psz[i]))
        {
            return false;
        }
    }
    // Both must end together: "editor" matches all of "edit" but is rejected here because i is 4
    // and the size is 6.
    return i == str.size();
}

// A class may be stored as a predefined ordinal or as a name, and both forms lead to the same
// kinds. Up-down and progress controls are recognised by name only. Anything unmatched becomes
// Other rather than an error.
DialogControlClass DialogItemTemplate::GetControlClass() const
{
    if (idClass.bIsOrdinal)
    {
        switch (idClass.nOrdinal)
        {
        case DLG_CLASS_BUTTON:
            return DialogControlClass::Button;
        case DLG_CLASS_EDIT:
            return DialogControlClass::Edit;
        case DLG_CLASS_STATIC:
            return DialogControlClass::Static;
        case DLG_CLASS_LISTBOX:
            return DialogControlClass::ListBox;
        case DLG_CLASS_SCROLLBAR:
            return DialogControlClass::ScrollBar;
        case DLG_CLASS_COMBOBOX:
            return DialogControlClass::ComboBox;
        default:
            return DialogControlClass::Other;
        }
    }
    static const struct
    {
        const char* pszName;
        DialogControlClass kind;
    } s_names[] = {
        {"button", DialogControlClass::Button},
        {"edit", DialogControlClass::Edit},
        {"static", DialogControlClass::Static},
        {"listbox", DialogControlClass::ListBox},
        {"scrollbar", DialogControlClass::ScrollBar},
        {"combobox", DialogControlClass::ComboBox},
        {"msctls_updown32", DialogControlClass::UpDown},
        {"msctls_progress32", DialogControlClass::ProgressBar},
    };
    for (const auto& name : s_names)
    {
        if (EqualsAsciiNoCase(idClass.strName, name.pszName))
        {
            return name.kind;
        }
    }
    return DialogControlClass::Other;
}

// Returns false only when the reader has failed, which is why the caller can ignore the result. A
// zero count leaves the item's data empty.
static bool ReadCreationData(CByteReader& reader, DialogItemTemplate& item)
{
    uint16_t nCount = 0;
    if (!reader.ReadU16(nCount))
    {
        return false;
    }
    if (nCount == 0)
    {
        return true;
    }
    // Taken before Skip moves the cursor, and read from only after Skip has confirmed that nCount
    // bytes exist.
    const uint8_t* p = reader.GetCurrent();
    if (!reader.Skip(nCount))
    {
        return false;
    }
    item.vecCreationData.assign(p, p + nCount);
    return true;
}

bool ParseDialogTemplate(const uint8_t* pData, size_t nSize, DialogTemplate& tmpl,
                         std::string* pstrError)
{
    // Returns false so that a caller can report and leave in one statement; the message is
    // optional.
    auto fail = [pstrError](const char* pszWhat) {
        if (pstrError)
        {
            *pstrError = pszWhat;
        }
        return false;
    };

    // Filled locally and moved to tmpl only at the end, so a failed parse leaves the caller's
    // template unchanged.
    DialogTemplate result;
    CByteReader reader(pData, nSize);
    uint16_t nItems = 0;
    // GetU16 checks no bounds, hence the size test first. The words 1 and 0xFFFF mark the extended
    // layout.
    if (nSize >= 4 && GetU16(pData) == 1 && GetU16(pData + 2) == 0xFFFF)
    {
        result.bExtended = true;
        reader.Skip(4);
        reader.ReadU32(result.dwHelpId);
        reader.ReadU32(result.dwExStyle);
        reader.ReadU32(result.dwStyle);
    }
    else
    {
        // The marker with a first word other than 1, such as 2, is refused instead of being read
        // as a plain template's style.
        if (nSize >= 4 && GetU16(pData + 2) == 0xFFFF)
        {
            return fail("dialog template of an unknown version");
        }
        // The plain layout stores the style before the extended style, the reverse of the extended
        // one, and has no help id.
        reader.ReadU32(result.dwStyle);
        reader.ReadU32(result.dwExStyle);
    }
    reader.ReadU16(nItems);
    reader.ReadI16(result.x);
    reader.ReadI16(result.y);
    reader.ReadI16(result.cx);
    reader.ReadI16(result.cy);
    reader.ReadIdOrString(result.idMenu, true);
    reader.ReadIdOrString(result.idClass, true);
    reader.ReadString(result.strCaption);
    if (reader.IsFailed())
    {
        return fail("dialog template header is truncated");
    }

    // Tested after the header check, so the style is known to have been read in full.
    if (result.dwStyle & kDsSetFont)
    {
        result.bHasFont = true;
        reader.ReadU16(result.nPointSize);
        if (result.bExtended)
        {
            uint8_t nItalic = 0;
            reader.ReadU16(result.nWeight);
            reader.ReadU8(nItalic);
            reader.ReadU8(result.nCharSet);
            result.bItalic = nItalic != 0;
        }
        reader.ReadString(result.strFaceName);
        if (reader.IsFailed())
        {
            return fail("dialog template font is truncated");
        }
    }

    // The count is 16 bits wide, so even a false one reserves room for at most 65535 items.
    result.vecItems.reserve(nItems);
    for (uint16_t i = 0; i < nItems; ++i)
    {
        DialogItemTemplate item;
        // Each control starts on a 4-byte boundary counted from pData, so pData must point at the
        // template's first byte. Data ending at offset 58 puts the next control at 60. Aligning
        // here, not after an item, demands no padding behind the last one.
        reader.Align(4);
        if (result.bExtended)
        {
            uint32_t dwId = 0;
            reader.ReadU32(item.dwHelpId);
            reader.ReadU32(item.dwExStyle);
            reader.ReadU32(item.dwStyle);
            reader.ReadI16(item.x);
            reader.ReadI16(item.y);
            reader.ReadI16(item.cx);
            reader.ReadI16(item.cy);
            reader.ReadU32(dwId);
            item.nId = static_cast<int>(static_cast<int32_t>(dwId));
        }
        else
        {
            uint16_t nId = 0;
            reader.ReadU32(item.dwStyle);
            reader.ReadU32(item.dwExStyle);
            reader.ReadI16(item.x);
            reader.ReadI16(item.y);
            reader.ReadI16(item.cx);
            reader.ReadI16(item.cy);
            reader.ReadU16(nId);
            // Widens the plain layout's 0xFFFF to -1, the value the extended layout gets from
            // 0xFFFFFFFF; other ids stay non-negative.
            item.nId = nId == 0xFFFF ? -1 : nId;
        }
        reader.ReadIdOrString(item.idClass, false);
        reader.ReadIdOrString(item.idTitle, true);
        ReadCreationData(reader, item);
        if (reader.IsFailed())
        {
            return fail("dialog control is truncated");
        }
        result.vecItems.push_back(std::move(item));
    }

    tmpl = std::move(result);
    return true;
}

// A missing resource and a malformed one both give false, with no message to tell them apart.
bool LoadDialogTemplate(const CResourceImage& image, const ResourceId& idName, uint16_t nLanguage,
                        DialogTemplate& tmpl)
{
    const ResourceEntry* pEntry = image.Find(ResourceId::FromOrdinal(RT_DIALOG), idName, nLanguage);
    return pEntry && ParseDialogTemplate(pEntry->pData, pEntry->nSize, tmpl);
}
