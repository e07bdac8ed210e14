/* Constants of the window system, with their documented numeric values.
   This header holds #define lines only, so that resource scripts can include it through the C
   preprocessor as well as C++ code. Values are plain integer literals: no casts, no C++. */
#ifndef FRAMEWORK_CORE_WIN_CONSTANTS_H
#define FRAMEWORK_CORE_WIN_CONSTANTS_H

/* Window styles. */
#define WS_OVERLAPPED   0x00000000L
/* As a hexadecimal literal this is unsigned where long has 32 bits and a positive signed value
   where it has 64. Keep styles in an unsigned 32-bit type such as DWORD; in a LONG this bit makes
   the value negative. */
#define WS_POPUP        0x80000000L
#define WS_CHILD        0x40000000L
#define WS_MINIMIZE     0x20000000L
#define WS_VISIBLE      0x10000000L
#define WS_DISABLED     0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE     0x01000000L
/* Both bits of WS_BORDER and WS_DLGFRAME: 0x00800000 | 0x00400000. A test for a caption must
   compare the masked value with WS_CAPTION, as a window with only a border also gives a nonzero
   result. */
#define WS_CAPTION      0x00C00000L
#define WS_BORDER       0x00800000L
#define WS_DLGFRAME     0x00400000L
#define WS_VSCROLL      0x00200000L
#define WS_HSCROLL      0x00100000L
#define WS_SYSMENU      0x00080000L
#define WS_THICKFRAME   0x00040000L
/* This bit and the next have second names below, WS_MINIMIZEBOX and WS_MAXIMIZEBOX. Which is meant
   depends on the window: the system-command handling tests the box names only after it has turned
   away windows with a parent. */
#define WS_GROUP        0x00020000L
#define WS_TABSTOP      0x00010000L
#define WS_MINIMIZEBOX  0x00020000L
#define WS_MAXIMIZEBOX  0x00010000L

/* Extended window styles. */
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_TOPMOST       0x00000008L
#define WS_EX_TOOLWINDOW    0x00000080L
#define WS_EX_WINDOWEDGE    0x00000100L
#define WS_EX_CLIENTEDGE    0x00000200L
#define WS_EX_CONTEXTHELP   0x00000400L
#define WS_EX_STATICEDGE    0x00020000L
#define WS_EX_APPWINDOW     0x00040000L

/* Dialog styles. */
#define DS_ABSALIGN      0x0001L
#define DS_SYSMODAL      0x0002L
#define DS_3DLOOK        0x0004L
#define DS_FIXEDSYS      0x0008L
#define DS_NOFAILCREATE  0x0010L
#define DS_LOCALEDIT     0x0020L
#define DS_SETFONT       0x0040L
#define DS_MODALFRAME    0x0080L
#define DS_NOIDLEMSG     0x0100L
#define DS_SETFOREGROUND 0x0200L
#define DS_CONTROL       0x0400L
#define DS_CENTER        0x0800L
#define DS_CENTERMOUSE   0x1000L
#define DS_CONTEXTHELP   0x2000L
/* 0x0040 | 0x0008 = 0x0048. A template has this style only with both bits set, so compare the
   masked value with 0x0048; DS_SETFONT alone is nonzero under the mask too. */
#define DS_SHELLFONT     (DS_SETFONT | DS_FIXEDSYS)

/* Edit control styles. */
#define ES_LEFT        0x0000L
#define ES_CENTER      0x0001L
#define ES_RIGHT       0x0002L
#define ES_MULTILINE   0x0004L
#define ES_UPPERCASE   0x0008L
#define ES_LOWERCASE   0x0010L
#define ES_PASSWORD    0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL   0x0100L
#define ES_OEMCONVERT  0x0400L
#define ES_READONLY    0x0800L
#define ES_WANTRETURN  0x1000L
#define ES_NUMBER      0x2000L

/* Button styles. */
#define BS_PUSHBUTTON      0x00000000L
#define BS_DEFPUSHBUTTON   0x00000001L
#define BS_CHECKBOX        0x00000002L
#define BS_AUTOCHECKBOX    0x00000003L
#define BS_RADIOBUTTON     0x00000004L
#define BS_3STATE          0x00000005L
#define BS_AUTO3STATE      0x00000006L
#define BS_GROUPBOX        0x00000007L
#define BS_USERBUTTON      0x00000008L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_OWNERDRAW       0x0000000BL
/* Button types are numbers, not flags, so mask first and then compare for equality.
   BS_AUTORADIOBUTTON (9) contains the bit of BS_DEFPUSHBUTTON (1), and a bit test would take one
   for the other. */
#define BS_TYPEMASK        0x0000000FL
#define BS_LEFTTEXT        0x00000020L

/* Static control styles. */
#define SS_LEFT           0x00000000L
#define SS_CENTER         0x00000001L
#define SS_RIGHT          0x00000002L
#define SS_ICON           0x00000003L
#define SS_BLACKRECT      0x00000004L
#define SS_SIMPLE         0x0000000BL
#define SS_LEFTNOWORDWRAP 0x0000000CL
#define SS_TYPEMASK       0x0000001FL
#define SS_NOPREFIX       0x00000080L
#define SS_NOTIFY         0x00000100L
#define SS_CENTERIMAGE    0x00000200L
#define SS_SUNKEN         0x00001000L

/* Up-down control styles. */
#define UDS_WRAP        0x0001
#define UDS_SETBUDDYINT 0x0002
#define UDS_ALIGNRIGHT  0x0004
#define UDS_ALIGNLEFT   0x0008
#define UDS_AUTOBUDDY   0x0010
#define UDS_ARROWKEYS   0x0020
#define UDS_HORZ        0x0040
#define UDS_NOTHOUSANDS 0x0080

/* Dialog and command identifiers. */
#define IDOK       1
#define IDCANCEL   2
#define IDABORT    3
#define IDRETRY    4
#define IDIGNORE   5
#define IDYES      6
#define IDNO       7
/* Parentheses keep the minus sign with its number when the macro stands inside an expression. In a
   16-bit id field the value becomes 0xFFFF. */
#define IDC_STATIC (-1)
/* Must fit in 16 bits, since it travels as the low word of WM_COMMAND's wParam. It is above
   0x7FFF, so a signed 16-bit variable would turn it negative and it would no longer match. */
#define ID_HELP    0xE146

/* Window messages. */
#define WM_NULL           0x0000
#define WM_DESTROY        0x0002
#define WM_SETTEXT        0x000C
#define WM_GETTEXT        0x000D
#define WM_PAINT          0x000F
#define WM_CLOSE          0x0010
#define WM_ICONERASEBKGND 0x0027
#define WM_QUERYDRAGICON  0x0037
#define WM_HELP           0x0053
#define WM_CONTEXTMENU    0x007B
#define WM_SETICON        0x0080
#define WM_INITDIALOG     0x0110
#define WM_COMMAND        0x0111
#define WM_SYSCOMMAND     0x0112
/* Numbers from here up to WM_APP belong to the window class, so the same value can mean different
   things to different controls. Default processing therefore looks at the window's kind before it
   interprets such a message. */
#define WM_USER           0x0400
#define WM_APP            0x8000

/* Button notification. */
#define BN_CLICKED 0

/* System-menu commands. */
#define SC_SIZE     0xF000
#define SC_MOVE     0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE    0xF060
#define SC_KEYMENU  0xF100
#define SC_RESTORE  0xF120

/* Menu flags. */
#define MF_STRING     0x0000
#define MF_BYCOMMAND  0x0000
#define MF_ENABLED    0x0000
#define MF_GRAYED     0x0001
#define MF_DISABLED   0x0002
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR  0x0800

/* Message box types and icons. */
#define MB_OK              0x00000000L
#define MB_OKCANCEL        0x00000001L
#define MB_YESNOCANCEL     0x00000003L
#define MB_YESNO           0x00000004L
#define MB_TYPEMASK        0x0000000FL
#define MB_ICONHAND        0x00000010L
#define MB_ICONERROR       MB_ICONHAND
#define MB_ICONSTOP        MB_ICONHAND
#define MB_ICONQUESTION    0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING     MB_ICONEXCLAMATION
#define MB_ICONASTERISK    0x00000040L
#define MB_ICONINFORMATION MB_ICONASTERISK
/* Icons are numbers in this field: MB_ICONEXCLAMATION (0x30) has the bits of both MB_ICONHAND and
   MB_ICONQUESTION. For 0x33 this mask gives 0x30, and MB_TYPEMASK gives 3, MB_YESNOCANCEL. */
#define MB_ICONMASK        0x000000F0L

/* System metrics. */
#define SM_CXSCREEN     0
#define SM_CYSCREEN     1
#define SM_CXICON       11
#define SM_CYICON       12
#define SM_CXSMICON     49
#define SM_CYSMICON     50
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17

/* Window icons. */
#define ICON_SMALL 0
#define ICON_BIG   1

/* Up-down control messages. */
#define UDM_SETRANGE (WM_USER + 101)
#define UDM_GETRANGE (WM_USER + 102)
#define UDM_SETPOS   (WM_USER + 103)
#define UDM_GETPOS   (WM_USER + 104)
#define UDM_SETBUDDY (WM_USER + 105)
#define UDM_GETBUDDY (WM_USER + 106)

/* Progress bar messages. */
#define PBM_SETPOS     (WM_USER + 2)
#define PBM_SETRANGE32 (WM_USER + 6)
#define PBM_GETPOS     (WM_USER + 8)

/* Open dialog flags. */
#define OFN_READONLY        0x00000001L
#define OFN_OVERWRITEPROMPT 0x00000002L
#define OFN_HIDEREADONLY    0x00000004L
#define OFN_NOCHANGEDIR     0x00000008L
#define OFN_PATHMUSTEXIST   0x00000800L
#define OFN_FILEMUSTEXIST   0x00001000L

/* Languages. */
#define LANG_NEUTRAL    0x00
#define LANG_ENGLISH    0x09
#define LANG_JAPANESE   0x11
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01

/* Version resource. */
#define VS_VERSION_INFO      1
#define VS_FFI_FILEFLAGSMASK 0x0000003FL
#define VS_FF_DEBUG          0x00000001L
#define VOS_UNKNOWN          0x00000000L
#define VOS__WINDOWS32       0x00000004L
#define VOS_NT_WINDOWS32     0x00040004L
#define VFT_UNKNOWN          0x00000000L
#define VFT_APP              0x00000001L
#define VFT2_UNKNOWN         0x00000000L

/* The framework's own string-table entries. */
#include "framework/core/framework_string_ids.h"

/* Show commands. */
#define SW_HIDE          0
#define SW_SHOWNORMAL    1
/* Same value as SW_SHOWNORMAL, as SW_MAXIMIZE is of SW_SHOWMAXIMIZED; a switch can have a case for
   only one name of each pair. */
#define SW_NORMAL        1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE      3
#define SW_SHOW          5
#define SW_MINIMIZE      6
#define SW_RESTORE       9

/* More window messages. */
#define WM_SETFOCUS    0x0007
#define WM_KILLFOCUS   0x0008
#define WM_ENABLE      0x000A
#define WM_SHOWWINDOW  0x0018
#define WM_NEXTDLGCTL  0x0028
#define WM_SETFONT     0x0030
#define WM_GETICON     0x007F
#define WM_NCDESTROY   0x0082
#define WM_KEYDOWN     0x0100
#define WM_KEYUP       0x0101
#define WM_CHAR        0x0102
#define WM_SYSKEYDOWN  0x0104
#define WM_LBUTTONDOWN 0x0201
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP   0x0205

/* Button and edit control messages. */
#define BM_GETCHECK   0x00F0
#define BM_SETCHECK   0x00F1
#define BM_CLICK      0x00F5
#define BST_UNCHECKED 0x0000
#define BST_CHECKED   0x0001
#define EM_SETSEL     0x00B1

/* Dialog manager messages. */
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
/* High word of the answer to DM_GETDEFID when there is a default button, with the button's id in
   the low word: id 1 gives 0x534B0001. An answer of 0 means there is none. */
#define DC_HASDEFID 0x534B

/* 32-bit up-down control messages. */
#define UDM_SETRANGE32 (WM_USER + 111)
#define UDM_GETRANGE32 (WM_USER + 112)
#define UDM_SETPOS32   (WM_USER + 113)
#define UDM_GETPOS32   (WM_USER + 114)

/* Virtual keys. */
#define VK_BACK    0x08
#define VK_TAB     0x09
#define VK_RETURN  0x0D
#define VK_SHIFT   0x10
#define VK_CONTROL 0x11
#define VK_MENU    0x12
#define VK_ESCAPE  0x1B
#define VK_SPACE   0x20
#define VK_PRIOR   0x21
#define VK_NEXT    0x22
#define VK_END     0x23
#define VK_HOME    0x24
/* Virtual keys share numbers with characters: VK_LEFT is '%' and VK_DELETE is '.' in ASCII.
   Compare them with the wParam of WM_KEYDOWN, not with that of WM_CHAR. */
#define VK_LEFT    0x25
#define VK_UP      0x26
#define VK_RIGHT   0x27
#define VK_DOWN    0x28
#define VK_DELETE  0x2E
#define VK_APPS    0x5D
#define VK_F1      0x70
#define VK_F4      0x73
#define VK_F10     0x79

/* More menu flags. */
#define MF_BITMAP    0x0004
#define MF_CHECKED   0x0008
#define MF_POPUP     0x0010
#define MF_OWNERDRAW 0x0100

#endif /* FRAMEWORK_CORE_WIN_CONSTANTS_H */
