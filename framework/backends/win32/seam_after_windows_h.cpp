// The seam between the framework's core and its backends, included after the platform's own
// headers: none of the seam's names may be one of their macros or clash with their types. The
// build compiles this file; nothing links it.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include "framework/core/window_system.h"
#include "framework/dialogs/common_dialogs.h"
