#include "framework/resources/resource_image.h"

void AfxLoadModuleResources(CResourceImage&)
{
    // An executable of this platform has no resource section: the build embeds the compiled
    // images, which register themselves.
}
