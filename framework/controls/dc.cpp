/*
 * CPaintDC takes a device context from BeginPaint and returns it in its destructor; CDC::DrawIcon
 * draws through the handle held.
 */
#include "framework/controls/dc.h"

#include "framework/core/window_registry.h"
#include "framework/core/wnd.h"

BOOL CDC::DrawIcon(int x, int y, HICON hIcon)
{
    if (m_hDC == nullptr || hIcon == nullptr)
    {
        return FALSE;
    }
    // The hook is told of the draw but does not replace it.
    if (AfxDrawIconHook())
    {
        AfxDrawIconHook()(m_hPaintWnd, x, y, hIcon);
    }
    IWindowSystem* pSystem = AfxGetWindowSystem();
    return pSystem != nullptr && pSystem->DrawIcon(m_hDC, x, y, hIcon);
}

CPaintDC::CPaintDC(CWnd* pWnd)
{
    m_hPaintWnd = pWnd ? pWnd->m_hWnd : nullptr;
    IWindowSystem* pSystem = AfxGetWindowSystem();
    // Without a window record m_hDC stays null, so the destructor skips EndPaint.
    if (pSystem != nullptr && AfxFindWindowRecord(m_hPaintWnd) != nullptr)
    {
        m_hDC = pSystem->BeginPaint(m_hPaintWnd);
    }
}

CPaintDC::~CPaintDC()
{
    IWindowSystem* pSystem = AfxGetWindowSystem();
    if (pSystem != nullptr && m_hDC != nullptr)
    {
        pSystem->EndPaint(m_hPaintWnd, m_hDC);
    }
}
