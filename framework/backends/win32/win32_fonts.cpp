// Fonts on the Win32 window system: the font a FontRequest asks for, and its measure for the dialog
// manager's base units. The template's face is asked for as it is: the system has the Japanese
// faces (or, under Wine, maps them to installed ones itself).
#include "framework/backends/win32/win32_window_system.h"

#include <cwchar>

namespace {
// The DPI of the display (the system's DPI, that of the primary display at log-on).
int DisplayDpi()
{
    static const int nDpi = []() {
        int n = 96;
        if (HDC hDC = GetDC(nullptr))
        {
            n = GetDeviceCaps(hDC, LOGPIXELSY);
            ReleaseDC(nullptr, hDC);
        }
        return n > 0 ? n : 96;
    }();
    return nDpi;
}
}  // namespace

HFONT CWin32WindowSystem::FontOf(const FontRequest& font) const
{
    // An empty face is the dialog font of the system ("MS Shell Dlg" names it on every version).
    const std::u16string strFace =
        font.strFace.empty() ? std::u16string(u"MS Shell Dlg") : font.strFace;
    const auto key = std::make_tuple(strFace, font.nPixelHeight, font.nWeight, font.bItalic);
    auto it = m_mapFonts.find(key);
    if (it != m_mapFonts.end())
    {
        return it->second;
    }
    LOGFONTW lf{};
    // A negative height asks for the character height, internal leading excluded. The core counts
    // pixels of a 96 DPI display; the program is DPI aware (its manifest says so), so the system
    // scales nothing and the font is made for the display's own DPI. The dialog manager's base
    // units, measured with this font, then scale every dialog with it.
    const int nPixelHeight = font.nPixelHeight > 0 ? font.nPixelHeight : 12;
    lf.lfHeight = -::MulDiv(nPixelHeight, DisplayDpi(), 96);
    lf.lfWeight = font.nWeight > 0 ? font.nWeight : FW_NORMAL;
    lf.lfItalic = font.bItalic ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    const size_t nLength = strFace.size() < LF_FACESIZE - 1 ? strFace.size() : LF_FACESIZE - 1;
    for (size_t i = 0; i < nLength; ++i)
    {
        lf.lfFaceName[i] = static_cast<wchar_t>(strFace[i]);
    }
    HFONT hFont = CreateFontIndirectW(&lf);
    // Kept for the whole process: every window of a template shares its font.
    m_mapFonts[key] = hFont;
    return hFont;
}

void CWin32WindowSystem::MeasureFont(const FontRequest& font, int& rnAlphabetWidth,
                                     int& rnHeight) const
{
    rnAlphabetWidth = 0;
    rnHeight = 0;
    HDC hDC = GetDC(nullptr);
    if (hDC == nullptr)
    {
        return;
    }
    HGDIOBJ hOld = SelectObject(hDC, FontOf(font));
    static const wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size{0, 0};
    if (GetTextExtentPoint32W(hDC, kAlphabet, static_cast<int>(std::wcslen(kAlphabet)), &size))
    {
        rnAlphabetWidth = size.cx;
    }
    TEXTMETRICW tm{};
    if (GetTextMetricsW(hDC, &tm))
    {
        rnHeight = tm.tmHeight;
    }
    SelectObject(hDC, hOld);
    ReleaseDC(nullptr, hDC);
}
