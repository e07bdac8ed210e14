// File names between Qt's text and the bytes the file system holds.
#ifndef FRAMEWORK_BACKENDS_QT_QT_FILE_NAMES_H
#define FRAMEWORK_BACKENDS_QT_QT_FILE_NAMES_H

#include <QString>

#include <string>

// The bytes of a path that Qt gives as text (the Open dialog's choice). Qt decodes file names as
// UTF-8 and shows what it cannot decode as U+FFFD; such a path is matched against the entries on
// disk so that the bytes are the entry's own. A path that exists as given, or whose missing part
// no entry answers to, is encoded as it stands.
std::string AfxQtFileNameBytes(const QString& qstrPath);

#endif  // FRAMEWORK_BACKENDS_QT_QT_FILE_NAMES_H
