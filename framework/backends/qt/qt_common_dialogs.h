// The window system's own Open dialog and message box, on Qt. Internal to the Qt backend.
#ifndef FRAMEWORK_BACKENDS_QT_QT_COMMON_DIALOGS_H
#define FRAMEWORK_BACKENDS_QT_QT_COMMON_DIALOGS_H

#include "framework/dialogs/common_dialogs.h"

#include <memory>

std::unique_ptr<ICommonDialogs> AfxCreateQtCommonDialogs();

#endif  // FRAMEWORK_BACKENDS_QT_QT_COMMON_DIALOGS_H
