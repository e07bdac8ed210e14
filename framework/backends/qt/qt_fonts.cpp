// Fonts on the Qt window system: the font a FontRequest asks for, its measure for the dialog
// manager's base units, and the installed families.
#include "framework/backends/qt/qt_window_system.h"

#include "framework/backends/qt/qt_text.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>

namespace {

bool HasFontFamily(const char16_t* pszFamily)
{
    return QFontDatabase::families().contains(QString::fromUtf16(pszFamily), Qt::CaseInsensitive);
}

}  // namespace

std::u16string AfxQtMapDialogFace(const std::u16string& strFace, bool bGothicInstalled,
                                  bool bPGothicInstalled)
{
    // "ＭＳ ゴシック": full-width M, S, an ordinary space, then katakana; the P face has a
    // full-width P before the katakana.
    static const std::u16string strGothic = u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF";
    static const std::u16string strPGothic = u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";
    if (strFace == strGothic || strFace == u"MS Gothic")
    {
        return bGothicInstalled ? std::u16string(AFX_QT_GOTHIC_FAMILY) : std::u16string();
    }
    if (strFace == strPGothic || strFace == u"MS PGothic")
    {
        return bPGothicInstalled ? std::u16string(AFX_QT_PGOTHIC_FAMILY) : std::u16string();
    }
    return strFace;
}

QFont AfxQtMakeFont(const FontRequest& fontRequest)
{
    const std::u16string strFace =
        fontRequest.strFace.empty()
            ? std::u16string()
            : AfxQtMapDialogFace(fontRequest.strFace, HasFontFamily(AFX_QT_GOTHIC_FAMILY),
                                 HasFontFamily(AFX_QT_PGOTHIC_FAMILY));
    QFont font = strFace.empty() ? QApplication::font() : QFont(AfxToQString(strFace));
    if (fontRequest.nPixelHeight > 0)
    {
        font.setPixelSize(fontRequest.nPixelHeight);
    }
    font.setWeight(static_cast<QFont::Weight>(fontRequest.nWeight > 0 ? fontRequest.nWeight : 400));
    font.setItalic(fontRequest.bItalic);
    return font;
}

void CQtWindowSystem::MeasureFont(const FontRequest& font, int& rnAlphabetWidth,
                                  int& rnHeight) const
{
    QFontMetrics metrics(AfxQtMakeFont(font));
    rnAlphabetWidth = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    rnHeight = metrics.height();
}
