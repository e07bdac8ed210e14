/*
 * Fills a CString from the program's string resources; the old text is dropped first, so a failed
 * load leaves it empty.
 */
#include "framework/cstring.h"

#include "framework/resources/resource_image.h"
#include "framework/resources/string_table.h"
#include "framework/window_registry.h"

BOOL CString::LoadString(UINT nID)
{
    m_str.clear();
    // The cast below would otherwise turn 0x10001 into ID 1.
    if (nID > 0xFFFF)
        return FALSE;
    std::u16string str;
    if (!LoadResourceString(AfxGetResourceImage(), static_cast<uint16_t>(nID), AfxResourceLanguage(), str))
        return FALSE;
    m_str = AfxFromUtf16(str);
    return !m_str.empty();
}
