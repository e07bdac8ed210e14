/*
 * Keeps icon images in a process-wide map under made-up handles, with a second map from resource
 * ID to handle. AfxLoadIconResource answers from the second map or decodes the image and registers
 * it through AfxCreateIcon.
 */
#include "framework/controls/icons.h"

#include "framework/core/win_types.h"
#include "framework/resources/icon_resource.h"
#include "framework/resources/resource_image.h"

#include <cstdint>
#include <map>
#include <utility>

namespace {

struct IconState
{
    std::map<HICON, IconImage> mapImages;
    std::map<UINT, HICON> mapResourceIcons;
    uintptr_t nNextIcon = 0x20000;
};

// Built on first use and never destroyed, like the rest of the framework's process-wide state.
IconState& Icons()
{
    static IconState* pState = new IconState;
    return *pState;
}

}  // namespace

HICON AfxLoadIconResource(UINT nIDResource)
{
    auto& map = Icons().mapResourceIcons;
    auto it = map.find(nIDResource);
    if (it != map.end())
    {
        return it->second;
    }
    // A larger ID would be cut to another ordinal: 0x10001 would load icon 1.
    if (nIDResource > 0xFFFF)
    {
        return nullptr;
    }
    IconImage image;
    // A failure is not remembered, so the next call tries again.
    if (!LoadIconImage(
            AfxGetResourceImage(), ResourceId::FromOrdinal(static_cast<uint16_t>(nIDResource)),
            AfxResourceLanguage(), GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), image))
    {
        return nullptr;
    }
    HICON hIcon = AfxCreateIcon(std::move(image));
    map[nIDResource] = hIcon;
    return hIcon;
}

HICON AfxCreateIcon(IconImage image)
{
    // Handles are plain numbers, 0x20000, 0x20004 and so on, not addresses to dereference.
    HICON hIcon = reinterpret_cast<HICON>(Icons().nNextIcon);
    Icons().nNextIcon += 4;
    Icons().mapImages.emplace(hIcon, std::move(image));
    return hIcon;
}

const IconImage* AfxGetIconImage(HICON hIcon)
{
    auto& map = Icons().mapImages;
    auto it = map.find(hIcon);
    return it == map.end() ? nullptr : &it->second;
}
