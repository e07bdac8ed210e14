/* The identifiers of the framework's own string-table entries (framework.rc). Plain macros, so
   that the resource compiler, the core and the window systems' files, beside the platform's
   headers, can all include this file. */
#ifndef FRAMEWORK_CORE_FRAMEWORK_STRING_IDS_H
#define FRAMEWORK_CORE_FRAMEWORK_STRING_IDS_H

#define AFX_IDP_PARSE_INT             0xF110
#define AFX_IDP_PARSE_REAL            0xF111
#define AFX_IDP_PARSE_INT_RANGE       0xF112
#define AFX_IDP_FAILED_MEMORY_ALLOC   0xF191
/* A chosen path that the active code page cannot hold exactly; %1 is the path. */
#define AFX_IDP_NAME_NOT_IN_CODE_PAGE 0xF1A0
/* The program cannot start its window system; %1 is the reason (one of the AFX_IDS_ below, or
   the window system's own). */
#define AFX_IDP_NO_WINDOW             0xF1A1
/* The program has no application object. */
#define AFX_IDP_NO_APPLICATION        0xF1A2
/* Why no window can open: no window system was linked in; no display is named; the named
   display (%1) does not answer; the Win32 backend's set-up failed with the system's error %1. */
#define AFX_IDS_NO_WINDOW_SYSTEM      0xF1A3
#define AFX_IDS_NO_DISPLAY            0xF1A4
#define AFX_IDS_DISPLAY_UNREACHABLE   0xF1A5
#define AFX_IDS_DIALOG_CLASS_FAILED   0xF1A6
#define AFX_IDS_MESSAGE_WINDOW_FAILED 0xF1A7
/* The items of an edit box's own context menu, where the window system draws that menu itself
   (Qt); the Win32 edit control has the system's. Each with its mnemonic. */
#define AFX_IDS_EDIT_UNDO             0xF1B0
#define AFX_IDS_EDIT_CUT              0xF1B1
#define AFX_IDS_EDIT_COPY             0xF1B2
#define AFX_IDS_EDIT_PASTE            0xF1B3
#define AFX_IDS_EDIT_DELETE           0xF1B4
#define AFX_IDS_EDIT_SELECT_ALL       0xF1B5

/* The texts of the Open dialog where the framework draws it itself (Qt, where the desktop
   offers no file dialog of its own). */
#define AFX_IDS_FILE_OPEN_TITLE 0xF1C0
#define AFX_IDS_FILE_SAVE_TITLE 0xF1C1
#define AFX_IDS_FILE_LOOK_IN    0xF1C2
#define AFX_IDS_FILE_PARENT     0xF1C3
#define AFX_IDS_FILE_NAME       0xF1C4
#define AFX_IDS_FILE_TYPES      0xF1C5
#define AFX_IDS_FILE_ALL_FILES  0xF1C6
#define AFX_IDS_FILE_OPEN       0xF1C7
#define AFX_IDS_FILE_SAVE       0xF1C8
#define AFX_IDS_FILE_CANCEL     0xF1C9
#define AFX_IDS_FILE_UNREADABLE 0xF1CA
#define AFX_IDS_FILE_READING    0xF1CB
#define AFX_IDS_FILE_NO_FOLDER  0xF1CC
#define AFX_IDS_FILE_NO_FILE    0xF1CD
#define AFX_IDS_FILE_REPLACE    0xF1CE
#define AFX_IDS_FILE_YES        0xF1CF
#define AFX_IDS_FILE_NO         0xF1D0

#endif /* FRAMEWORK_CORE_FRAMEWORK_STRING_IDS_H */
