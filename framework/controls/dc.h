// Device contexts: enough to draw an icon into a window while it paints.
#ifndef FRAMEWORK_CONTROLS_DC_H
#define FRAMEWORK_CONTROLS_DC_H

#include "framework/core/win_types.h"

class CWnd;

class CDC
{
public:
    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC() = default;

    HDC m_hDC = nullptr;
    HWND m_hPaintWnd = nullptr;  // the window this context paints, when it is a window's

    HDC GetSafeHdc() const { return m_hDC; }
    // Draws hIcon with its top-left corner at (x, y) of the window's client area, at the
    // standard icon size. Returns FALSE without a device context or icon.
    BOOL DrawIcon(int x, int y, HICON hIcon);
};

// The device context of one WM_PAINT: begins painting the window on construction and ends it
// on destruction (also when left by an exception).
class CPaintDC : public CDC
{
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
};

#endif  // FRAMEWORK_CONTROLS_DC_H
