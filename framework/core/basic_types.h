// The window system's integer types, handles, rectangles and points, as the seam between the
// framework's core and a backend speaks them (window_system.h, common_dialogs.h).
//
// A backend on the platform's own interface includes the platform's headers beside the seam, so
// each integer type and handle here is declared as the very type those headers declare (a
// typedef may be repeated for the same type), and nothing here is a macro or function that
// they define too. Rectangles and points are the framework's own records under names of their
// own; win_types.h gives them the names RECT and POINT for the core.
#ifndef FRAMEWORK_CORE_BASIC_TYPES_H
#define FRAMEWORK_CORE_BASIC_TYPES_H

#include <cstdint>

typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned int UINT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef UINT_PTR WPARAM;
typedef INT_PTR LPARAM;
typedef INT_PTR LRESULT;

// Handles are opaque: each names an object that the framework keeps. They are never
// dereferenced by the code that holds them.
struct HWND__;
struct HICON__;
struct HMENU__;
struct HDC__;
typedef HWND__* HWND;
typedef HICON__* HICON;
typedef HICON HCURSOR;
typedef HMENU__* HMENU;
typedef HDC__* HDC;

// A rectangle in pixels: left and top inside, right and bottom just outside.
struct PixelRect
{
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// A point in pixels.
struct PixelPoint
{
    int32_t x;
    int32_t y;
};

#endif  // FRAMEWORK_CORE_BASIC_TYPES_H
