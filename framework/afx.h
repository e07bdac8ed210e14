// Every public header of the framework's core.
#ifndef FRAMEWORK_AFX_H
#define FRAMEWORK_AFX_H

#include "framework/cmd_target.h"
#include "framework/common_dialogs.h"
#include "framework/cstring.h"
#include "framework/data_exchange.h"
#include "framework/dc.h"
#include "framework/dialog.h"
#include "framework/file_dialog.h"
#include "framework/menu.h"
#include "framework/message_map.h"
#include "framework/progress_ctrl.h"
#include "framework/spin_button_ctrl.h"
#include "framework/win_constants.h"
#include "framework/win_types.h"
#include "framework/winapp.h"
#include "framework/wnd.h"

#endif
