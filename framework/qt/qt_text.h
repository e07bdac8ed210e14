// Texts and fonts at Qt's edge: the framework's UTF-16 and byte strings as Qt's text, and a
// font specification as Qt's font. Internal to the Qt backend.
#ifndef FRAMEWORK_QT_QT_TEXT_H
#define FRAMEWORK_QT_QT_TEXT_H

#include "framework/code_page.h"
#include "framework/window_system.h"

#include <QFont>
#include <QString>

#include <string>

inline QString AfxToQString(const std::u16string& str)
{
    return QString::fromUtf16(str.data(), static_cast<qsizetype>(str.size()));
}

inline std::u16string AfxFromQString(const QString& str)
{
    return std::u16string(reinterpret_cast<const char16_t*>(str.utf16()),
                          static_cast<size_t>(str.size()));
}

// A byte string of the active code page as Qt's text.
inline QString AfxBytesToQString(const std::string& str)
{
    return AfxToQString(ConvertFromActiveCodePage(str));
}

// A text shown as it is by a widget that reads '&' as a mnemonic mark.
inline QString AfxQtEscapeAmpersands(QString str)
{
    return str.replace(u'&', QStringLiteral("&&"));
}

// The Qt font of a font specification: the application's font when the face is empty.
QFont AfxQtMakeFont(const FontSpec& fontSpec);

#endif
