// One item of a menu, as CMenu holds it and the window system shows it.
#ifndef FRAMEWORK_CONTROLS_MENU_ITEM_H
#define FRAMEWORK_CONTROLS_MENU_ITEM_H

#include "framework/core/basic_types.h"

#include <string>

struct MenuItem
{
    // MF_STRING (0) or MF_SEPARATOR, with MF_GRAYED or MF_DISABLED (win_constants.h).
    UINT nFlags = 0;
    UINT nID = 0;
    std::string strText;  // active code page; '&' marks the mnemonic, '\t' starts the key text
};

#endif  // FRAMEWORK_CONTROLS_MENU_ITEM_H
