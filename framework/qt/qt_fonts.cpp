// Fonts on the Qt window system: the font of a specification, its measure for the dialog
// manager's base units, and the installed families.
#include "framework/qt/qt_window_system.h"

#include "framework/qt/qt_text.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>

QFont AfxQtMakeFont(const FontSpec& fontSpec)
{
    QFont font =
        fontSpec.strFace.empty() ? QApplication::font() : QFont(AfxToQString(fontSpec.strFace));
    if (fontSpec.nPixelHeight > 0)
        font.setPixelSize(fontSpec.nPixelHeight);
    font.setWeight(static_cast<QFont::Weight>(fontSpec.nWeight > 0 ? fontSpec.nWeight : 400));
    font.setItalic(fontSpec.bItalic);
    return font;
}

void CQtWindowSystem::MeasureFont(const FontSpec& font, int& rnAlphabetWidth, int& rnHeight) const
{
    QFontMetrics metrics(AfxQtMakeFont(font));
    rnAlphabetWidth = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    rnHeight = metrics.height();
}

bool CQtWindowSystem::HasFontFamily(const std::u16string& strFamily) const
{
    return QFontDatabase::families().contains(AfxToQString(strFamily), Qt::CaseInsensitive);
}
