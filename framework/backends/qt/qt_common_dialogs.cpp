// The Open dialog and the message box on Qt. The Open dialog is the desktop's own where it
// offers one (through QFileDialog), the backend's own chooser (qt_file_chooser.h) elsewhere.
#include "framework/backends/qt/qt_common_dialogs.h"

#include "framework/backends/qt/qt_file_chooser.h"
#include "framework/backends/qt/qt_file_dialog.h"
#include "framework/backends/qt/qt_file_names.h"
#include "framework/backends/qt/qt_message_box.h"
#include "framework/backends/qt/qt_text.h"
#include "framework/backends/qt/qt_window_system.h"
#include "framework/core/framework_string_ids.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStringList>

namespace {

// "*.*" matches every name, with or without a dot, as it does on the platform the filter
// syntax comes from; Qt's "*" does that.
QString ToQtPatterns(const std::string& strPatterns)
{
    QStringList list;
    for (const QString& pattern : AfxBytesToQString(strPatterns).split(u';', Qt::SkipEmptyParts))
    {
        QString trimmed = pattern.trimmed();
        list << (trimmed == QStringLiteral("*.*") ? QStringLiteral("*") : trimmed);
    }
    return list.join(u' ');
}

// The folder part of a chosen path (bytes): everything before its last '/'.
std::string FolderOf(const std::string& strPath)
{
    const std::size_t nSlash = strPath.rfind('/');
    if (nSlash == std::string::npos)
    {
        return std::string();
    }
    return nSlash == 0 ? std::string("/") : strPath.substr(0, nSlash);
}

// Text of the active code page as the bytes that file names have.
std::string FileNameBytes(const std::string& strText)
{
    return AfxQtFileNameBytes(AfxBytesToQString(strText));
}

class CQtCommonDialogs : public ICommonDialogs
{
public:
    BOOL RunFileDialog(const OpenFileRequest& request, std::string& rstrPath) override
    {
        const BOOL bChosen = AfxQtDesktopHasFileDialog() ? RunDesktopsDialog(request, rstrPath)
                                                         : RunOwnChooser(request, rstrPath);
        if (bChosen)
        {
            m_strLastFolder = FolderOf(rstrPath);
        }
        return bChosen;
    }

    int RunMessageBox(HWND hOwner, const std::string& strText, const std::string& strCaption,
                      UINT nType) override
    {
        return AfxRunQtMessageBox(hOwner, strText, strCaption, nType, std::string());
    }

    BOOL RunActionMessageBox(HWND hOwner, const std::string& strText, const std::string& strCaption,
                             UINT nType, const std::string& strAction) override
    {
        return AfxRunQtMessageBox(hOwner, strText, strCaption, nType, strAction) == IDRETRY;
    }

private:
    static QString TitleOf(const OpenFileRequest& request)
    {
        return request.bOpenFileDialog ? AfxQtFrameworkText(AFX_IDS_FILE_OPEN_TITLE, "Open")
                                       : AfxQtFrameworkText(AFX_IDS_FILE_SAVE_TITLE, "Save As");
    }

    // Where no desktop offers a dialog (a bare X display, say): the backend's own chooser.
    BOOL RunOwnChooser(const OpenFileRequest& request, std::string& rstrPath)
    {
        FileChooserSettings settings;
        settings.strTitle = TitleOf(request);
        settings.bSave = !request.bOpenFileDialog;
        settings.bFileMustExist = (request.dwFlags & OFN_FILEMUSTEXIST) != 0;
        settings.bConfirmOverwrite = (request.dwFlags & OFN_OVERWRITEPROMPT) != 0;
        for (const FileFilter& filter : request.vecFilters)
        {
            settings.vecFilters.push_back(
                {AfxBytesToQString(filter.strName) + QStringLiteral(" (") +
                     ToQtPatterns(filter.strPatterns) + QStringLiteral(")"),
                 FileNameBytes(filter.strPatterns)});
        }
        settings.strDefaultExtension = FileNameBytes(request.strDefExt);
        settings.strFolder = m_strLastFolder;
        settings.strInitialName = FileNameBytes(request.strFileName);
        CQtFileChooser chooser(AfxQtWidgetOf(request.hOwner), std::move(settings));
        if (chooser.exec() != QDialog::Accepted || chooser.ChosenPath().empty())
        {
            return FALSE;
        }
        rstrPath = chooser.ChosenPath();
        return TRUE;
    }

    // The desktop's own dialog, through Qt's.
    BOOL RunDesktopsDialog(const OpenFileRequest& request, std::string& rstrPath)
    {
        QFileDialog dialog(AfxQtWidgetOf(request.hOwner), TitleOf(request));
        AfxPrepareQtFileDialog(dialog);
        dialog.setAcceptMode(request.bOpenFileDialog ? QFileDialog::AcceptOpen
                                                     : QFileDialog::AcceptSave);
        dialog.setFileMode((request.dwFlags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                 : QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite,
                         !(request.dwFlags & OFN_OVERWRITEPROMPT));
        QStringList filters;
        for (const FileFilter& filter : request.vecFilters)
        {
            filters << AfxBytesToQString(filter.strName) + QStringLiteral(" (") +
                           ToQtPatterns(filter.strPatterns) + QStringLiteral(")");
        }
        if (!filters.isEmpty())
        {
            dialog.setNameFilters(filters);
        }
        if (!request.strDefExt.empty())
        {
            dialog.setDefaultSuffix(AfxBytesToQString(request.strDefExt));
        }
        // The dialog starts in the folder of the file chosen last, as the platform's own Open
        // dialog does, or in the current folder (given, since Qt would take the folder that
        // its last dialog showed, the one AfxQtDesktopHasFileDialog made among them); an
        // initial name that names a folder of its own takes it there instead.
        dialog.setDirectory(m_strLastFolder.empty()
                                ? QDir::currentPath()
                                : QFile::decodeName(QByteArray::fromStdString(m_strLastFolder)));
        if (!request.strFileName.empty())
        {
            dialog.selectFile(AfxBytesToQString(request.strFileName));
        }
        if (dialog.exec() != QDialog::Accepted)
        {
            return FALSE;
        }
        QStringList files = dialog.selectedFiles();
        if (files.isEmpty())
        {
            return FALSE;
        }
        rstrPath = AfxQtFileNameBytes(files.first());
        return TRUE;
    }

private:
    // The folder of the file chosen last in this process (bytes); empty before the first
    // choice, when the dialog starts in the current folder.
    std::string m_strLastFolder;
};

}  // namespace

std::unique_ptr<ICommonDialogs> AfxCreateQtCommonDialogs()
{
    return std::make_unique<CQtCommonDialogs>();
}
