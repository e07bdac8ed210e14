// Icons as handles: each names an image read from the program's resources, kept by the
// framework for the whole process (handles are never released).
#ifndef FRAMEWORK_CONTROLS_ICONS_H
#define FRAMEWORK_CONTROLS_ICONS_H

#include "framework/core/basic_types.h"

struct IconImage;

// The icon of icon group nIDResource at the standard icon size (SM_CXICON x SM_CYICON), or
// nullptr when it is absent or cannot be decoded. Loading the same group again gives the same
// handle.
HICON AfxLoadIconResource(UINT nIDResource);

// A new handle for an icon image.
HICON AfxCreateIcon(IconImage image);

// The image of an icon, for the window system to draw; nullptr for an unknown handle.
const IconImage* AfxGetIconImage(HICON hIcon);

#endif  // FRAMEWORK_CONTROLS_ICONS_H
