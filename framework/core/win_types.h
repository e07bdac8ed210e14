// The core's basic types: those of the seam (basic_types.h) under the names the framework's
// programs use (RECT, POINT), sizes, CRect, and the helpers that pack two 16-bit values into
// one message parameter.
#ifndef FRAMEWORK_CORE_WIN_TYPES_H
#define FRAMEWORK_CORE_WIN_TYPES_H

#include "framework/core/basic_types.h"
#include "framework/core/win_constants.h"

#include <cstdint>

typedef uint32_t DWORD;
typedef int32_t LONG;
typedef const char* LPCTSTR;
typedef char* LPTSTR;

typedef PixelRect RECT;
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
typedef PixelPoint POINT;

struct SIZE
{
    LONG cx;
    LONG cy;
};

class CRect : public RECT
{
public:
    CRect()
        : RECT{0, 0, 0, 0}
    {}
    CRect(LONG l, LONG t, LONG r, LONG b)
        : RECT{l, t, r, b}
    {}
    CRect(const RECT& rc)
        : RECT(rc)
    {}

    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    void OffsetRect(LONG dx, LONG dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    bool operator==(const RECT& rc) const
    {
        return left == rc.left && top == rc.top && right == rc.right && bottom == rc.bottom;
    }
    bool operator!=(const RECT& rc) const { return !(*this == rc); }
};

inline constexpr WORD LOWORD(UINT_PTR value) { return static_cast<WORD>(value & 0xFFFF); }
inline constexpr WORD HIWORD(UINT_PTR value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
inline constexpr LONG MAKELONG(WORD wLow, WORD wHigh)
{
    return static_cast<LONG>(static_cast<DWORD>(wLow) | (static_cast<DWORD>(wHigh) << 16));
}
// Both parameters take the 32-bit value zero-extended, as the window system packs them.
inline constexpr WPARAM MAKEWPARAM(WORD wLow, WORD wHigh)
{
    return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(wLow, wHigh)));
}
inline constexpr LPARAM MAKELPARAM(WORD wLow, WORD wHigh)
{
    return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(wLow, wHigh)));
}

// Multiplies two 32-bit values and divides by a third, rounding half away from zero, without
// overflowing in between. Returns -1 when nDenominator is 0.
int MulDiv(int nNumber, int nNumerator, int nDenominator);

// System metrics: the standard icon sizes (SM_CXICON, SM_CYICON: 32; SM_CXSMICON,
// SM_CYSMICON: 16). 0 for an index it does not know.
int GetSystemMetrics(int nIndex);

#endif  // FRAMEWORK_CORE_WIN_TYPES_H
