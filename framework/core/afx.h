// Every public header of the framework's core.
#ifndef FRAMEWORK_CORE_AFX_H
#define FRAMEWORK_CORE_AFX_H

#include "framework/controls/dc.h"
#include "framework/controls/menu.h"
#include "framework/controls/progress_ctrl.h"
#include "framework/controls/spin_button_ctrl.h"
#include "framework/core/cmd_target.h"
#include "framework/core/cstring.h"
#include "framework/core/message_map.h"
#include "framework/core/win_constants.h"
#include "framework/core/win_types.h"
#include "framework/core/winapp.h"
#include "framework/core/wnd.h"
#include "framework/dialogs/common_dialogs.h"
#include "framework/dialogs/data_exchange.h"
#include "framework/dialogs/dialog.h"
#include "framework/dialogs/file_dialog.h"

#endif  // FRAMEWORK_CORE_AFX_H
