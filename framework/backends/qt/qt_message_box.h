// The message box on Qt. Internal to the Qt backend.
#ifndef FRAMEWORK_BACKENDS_QT_QT_MESSAGE_BOX_H
#define FRAMEWORK_BACKENDS_QT_QT_MESSAGE_BOX_H

#include "framework/core/basic_types.h"

#include <QString>

#include <string>

// Runs a modal message box with nType's icon and buttons, owned by hOwner, and returns the id
// of the button that closed it. With a non-empty strAction the box has OK and a button of that
// label instead of nType's buttons, and gives IDOK or, for the action's button, IDRETRY.
//
// The box looks as the program's dialogs do: its buttons carry no icons, as the dialogs' push
// buttons carry none, and a box without an owner shows the program's icon. A path in the text
// is wrapped after one of its separators, never inside a name; Ctrl+C copies the text as given.
int AfxRunQtMessageBox(HWND hOwner, const std::string& strText, const std::string& strCaption,
                       UINT nType, const std::string& strAction);

// The text as the box shows it: in each run of characters without white space that holds a
// '/', a line may break only after a '/' (a zero-width space follows each, a word joiner stands
// between the other characters). Exposed for tests.
QString AfxBreakPathsAtSeparators(const QString& strText);

#endif  // FRAMEWORK_BACKENDS_QT_QT_MESSAGE_BOX_H
