// Painting on the Win32 window system: the device context of a window's paint (the system's own
// during WM_PAINT, the window's common one outside it), the dialog's face behind a minimised
// window's icon, and the native icons of the framework's icons.
#include "framework/controls/icons.h"
#include "framework/resources/icon_resource.h"

#include "framework/backends/win32/win32_window_system.h"

HICON CWin32WindowSystem::NativeIconOf(HICON hIcon)
{
    if (hIcon == nullptr)
    {
        return nullptr;
    }
    auto it = m_mapIcons.find(hIcon);
    if (it != m_mapIcons.end())
    {
        return it->second;
    }
    const IconImage* pImage = AfxGetIconImage(hIcon);
    if (pImage == nullptr || pImage->nWidth <= 0 || pImage->nHeight <= 0 ||
        pImage->argb.size() !=
            static_cast<size_t>(pImage->nWidth) * static_cast<size_t>(pImage->nHeight))
    {
        return nullptr;
    }

    // A 32-bit top-down colour bitmap with the image's alpha, and a mask that the alpha makes
    // redundant (all zero: the colour shows wherever the alpha lets it).
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = pImage->nWidth;
    header.bV5Height = -pImage->nHeight;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* pBits = nullptr;
    HDC hScreen = GetDC(nullptr);
    HBITMAP hColor = CreateDIBSection(hScreen, reinterpret_cast<const BITMAPINFO*>(&header),
                                      DIB_RGB_COLORS, &pBits, nullptr, 0);
    ReleaseDC(nullptr, hScreen);
    if (hColor == nullptr || pBits == nullptr)
    {
        return nullptr;
    }
    auto* pPixels = static_cast<uint32_t*>(pBits);
    for (size_t i = 0; i < pImage->argb.size(); ++i)
    {
        pPixels[i] = pImage->argb[i];
    }
    HBITMAP hMask = CreateBitmap(pImage->nWidth, pImage->nHeight, 1, 1, nullptr);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = hColor;
    info.hbmMask = hMask;
    HICON hNativeIcon = CreateIconIndirect(&info);
    DeleteObject(hColor);
    DeleteObject(hMask);
    // Like the framework's icons, a native icon lives for the whole process.
    m_mapIcons[hIcon] = hNativeIcon;
    return hNativeIcon;
}

HDC CWin32WindowSystem::BeginPaint(HWND hWnd)
{
    HWND hNative = NativeOf(hWnd);
    if (hNative == nullptr)
    {
        return nullptr;
    }
    PaintData paint;
    paint.hNative = hNative;
    HDC hDC = nullptr;
    // The system's paint of a WM_PAINT being delivered, once; any other paint draws into the
    // window's client area as it is.
    bool bInPaint = false;
    for (const NativeMessage& message : m_vecNativeMessages)
    {
        bInPaint = bInPaint || (message.hWnd == hWnd && message.message == WM_PAINT);
    }
    for (const auto& entry : m_mapPaints)
    {
        bInPaint = bInPaint && !(entry.second.hNative == hNative && entry.second.bPaintStruct);
    }
    if (bInPaint)
    {
        paint.bPaintStruct = true;
        hDC = ::BeginPaint(hNative, &paint.ps);
    }
    else
    {
        hDC = GetDC(hNative);
    }
    if (hDC == nullptr)
    {
        return nullptr;
    }
    m_mapPaints[hDC] = paint;
    return hDC;
}

void CWin32WindowSystem::EndPaint(HWND, HDC hDC)
{
    auto it = m_mapPaints.find(hDC);
    if (it == m_mapPaints.end())
    {
        return;
    }
    if (it->second.bPaintStruct)
    {
        ::EndPaint(it->second.hNative, &it->second.ps);
    }
    else
    {
        ReleaseDC(it->second.hNative, hDC);
    }
    m_mapPaints.erase(it);
}

void CWin32WindowSystem::EraseBackground(HDC hDC)
{
    RECT rc{0, 0, 0, 0};
    auto it = m_mapPaints.find(hDC);
    if (it != m_mapPaints.end())
    {
        GetClientRect(it->second.hNative, &rc);
    }
    else if (GetClipBox(hDC, &rc) == ERROR)
    {
        return;
    }
    FillRect(hDC, &rc, GetSysColorBrush(COLOR_BTNFACE));
}

bool CWin32WindowSystem::DrawIcon(HDC hDC, int x, int y, HICON hIcon)
{
    HICON hNativeIcon = NativeIconOf(hIcon);
    if (hDC == nullptr || hNativeIcon == nullptr)
    {
        return false;
    }
    return DrawIconEx(hDC, x, y, hNativeIcon, ::GetSystemMetrics(SM_CXICON),
                      ::GetSystemMetrics(SM_CYICON), 0, nullptr, DI_NORMAL) != FALSE;
}
