// The Open dialog and the message box on Qt.
#include "framework/qt/qt_window_system.h"

#include "framework/code_page.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include <dirent.h>
#include <optional>
#include <sys/stat.h>

namespace {

QString ToQString(const std::string& str)
{
    std::u16string u = ConvertFromActiveCodePage(str);
    return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

// "*.*" matches every name, with or without a dot, as it does on the platform the filter
// syntax comes from; Qt's "*" does that.
QString ToQtPatterns(const std::string& strPatterns)
{
    QStringList list;
    for (const QString& pattern : ToQString(strPatterns).split(u';', Qt::SkipEmptyParts))
    {
        QString trimmed = pattern.trimmed();
        list << (trimmed == QStringLiteral("*.*") ? QStringLiteral("*") : trimmed);
    }
    return list.join(u' ');
}

bool EntryExists(const std::string& strPath)
{
    struct stat st;
    return ::lstat(strPath.c_str(), &st) == 0;
}

// The one entry of folder strFolder ("" for the root) whose name Qt shows as qstrName, or
// nothing when none or several do.
std::optional<std::string> FindEntryShownAs(const std::string& strFolder, const QString& qstrName)
{
    DIR* pDir = ::opendir(strFolder.empty() ? "/" : strFolder.c_str());
    if (pDir == nullptr)
        return std::nullopt;
    std::optional<std::string> found;
    int nFound = 0;
    while (const dirent* pEntry = ::readdir(pDir))
    {
        if (QFile::decodeName(pEntry->d_name) == qstrName)
        {
            found = pEntry->d_name;
            ++nFound;
        }
    }
    ::closedir(pDir);
    return nFound == 1 ? found : std::nullopt;
}

}  // namespace

std::string AfxQtFileNameBytes(const QString& qstrPath)
{
    const QByteArray bytes = QFile::encodeName(qstrPath);
    std::string strPath(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (!qstrPath.startsWith(u'/') || EntryExists(strPath))
        return strPath;
    // Qt shows every byte its decoding refuses as U+FFFD, so a name in another encoding comes
    // back with other bytes than it has. Each component that does not exist as given is looked
    // up among its folder's entries by the name Qt shows; a component no entry answers to (a
    // new name typed into the dialog) and everything after it stay as given.
    std::string strResolved;
    const QStringList components = qstrPath.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < components.size(); ++i)
    {
        std::string strNext = strResolved + "/" + QFile::encodeName(components[i]).toStdString();
        if (!EntryExists(strNext))
        {
            std::optional<std::string> strEntry = FindEntryShownAs(strResolved, components[i]);
            if (!strEntry)
            {
                for (qsizetype k = i; k < components.size(); ++k)
                    strResolved += "/" + QFile::encodeName(components[k]).toStdString();
                return strResolved;
            }
            strNext = strResolved + "/" + *strEntry;
        }
        strResolved = strNext;
    }
    return strResolved;
}

namespace {

class CQtCommonDialogs : public ICommonDialogs
{
public:
    BOOL GetOpenFileName(const OpenFileRequest& request, std::string& rstrPath) override
    {
        QFileDialog dialog(AfxQtWidgetOf(request.hOwner),
                           request.bOpenFileDialog ? QStringLiteral("Open") : QStringLiteral("Save As"));
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setAcceptMode(request.bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dialog.setFileMode((request.dwFlags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.dwFlags & OFN_OVERWRITEPROMPT));
        QStringList filters;
        for (const FileFilter& filter : request.vecFilters)
            filters << ToQString(filter.strName) + QStringLiteral(" (") + ToQtPatterns(filter.strPatterns) + QStringLiteral(")");
        if (!filters.isEmpty())
            dialog.setNameFilters(filters);
        if (!request.strDefExt.empty())
            dialog.setDefaultSuffix(ToQString(request.strDefExt));
        if (!request.strFileName.empty())
            dialog.selectFile(ToQString(request.strFileName));
        if (dialog.exec() != QDialog::Accepted)
            return FALSE;
        QStringList files = dialog.selectedFiles();
        if (files.isEmpty())
            return FALSE;
        rstrPath = AfxQtFileNameBytes(files.first());
        return TRUE;
    }

    int MessageBox(HWND hOwner, const std::string& strText, const std::string& strCaption, UINT nType) override
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        switch (nType & MB_ICONMASK)
        {
        case MB_ICONHAND: icon = QMessageBox::Critical; break;
        case MB_ICONQUESTION: icon = QMessageBox::Question; break;
        case MB_ICONEXCLAMATION: icon = QMessageBox::Warning; break;
        case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
        default: break;
        }
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        switch (nType & MB_TYPEMASK)
        {
        case MB_OKCANCEL: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
        case MB_YESNO: buttons = QMessageBox::Yes | QMessageBox::No; break;
        case MB_YESNOCANCEL: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
        default: break;
        }
        QMessageBox box(icon, ToQString(strCaption), ToQString(strText), buttons, AfxQtWidgetOf(hOwner));
        box.setTextFormat(Qt::PlainText);
        if (buttons == QMessageBox::Ok)
            box.setEscapeButton(QMessageBox::Ok);
        switch (box.exec())
        {
        case QMessageBox::Cancel: return IDCANCEL;
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        default: return IDOK;
        }
    }
};

}  // namespace

std::unique_ptr<ICommonDialogs> AfxCreateQtCommonDialogs() { return std::make_unique<CQtCommonDialogs>(); }
