// Texts and fonts at Qt's edge: the framework's UTF-16 and byte strings as Qt's text, and a
// FontRequest as Qt's font. Internal to the Qt backend.
#ifndef FRAMEWORK_BACKENDS_QT_QT_TEXT_H
#define FRAMEWORK_BACKENDS_QT_QT_TEXT_H

#include "framework/core/code_page.h"
#include "framework/core/cstring.h"
#include "framework/core/window_system.h"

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

// The framework's own string nID (framework_string_ids.h) in the resources' language, or
// pszEnglish where the program has no such entry, as Qt's text.
inline QString AfxQtFrameworkText(UINT nID, const char* pszEnglish)
{
    return AfxBytesToQString(AfxFormatFrameworkString(nID, pszEnglish).Str());
}

// A text shown as it is by a widget that reads '&' as a mnemonic mark.
inline QString AfxQtEscapeAmpersands(QString str)
{
    return str.replace(u'&', QStringLiteral("&&"));
}

// The Qt font of a FontRequest: the application's font when the face is empty. The
// template's Japanese faces are mapped as AfxQtMapDialogFace maps them.
QFont AfxQtMakeFont(const FontRequest& fontRequest);

// The installed family to use for a template's face. The Japanese system faces are not
// installed on a Linux desktop; Debian's IPA fonts stand in for them: "ＭＳ ゴシック" (and
// "MS Gothic") becomes AFX_QT_GOTHIC_FAMILY, "ＭＳ Ｐゴシック" (and "MS PGothic")
// AFX_QT_PGOTHIC_FAMILY, each an empty string (the default face) when that family is not
// installed. Any other face is kept as it is.
std::u16string AfxQtMapDialogFace(const std::u16string& strFace, bool bGothicInstalled,
                                  bool bPGothicInstalled);
constexpr const char16_t* AFX_QT_GOTHIC_FAMILY = u"IPAGothic";
constexpr const char16_t* AFX_QT_PGOTHIC_FAMILY = u"IPAPGothic";

#endif  // FRAMEWORK_BACKENDS_QT_QT_TEXT_H
