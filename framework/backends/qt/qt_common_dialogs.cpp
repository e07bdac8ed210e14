// The Open dialog and the message box on Qt.
#include "framework/backends/qt/qt_common_dialogs.h"

#include "framework/backends/qt/qt_file_dialog.h"
#include "framework/backends/qt/qt_file_names.h"
#include "framework/backends/qt/qt_message_box.h"
#include "framework/backends/qt/qt_text.h"
#include "framework/backends/qt/qt_window_system.h"

#include <QFileDialog>
#include <QFileInfo>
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

class CQtCommonDialogs : public ICommonDialogs
{
public:
    BOOL RunFileDialog(const OpenFileRequest& request, std::string& rstrPath) override
    {
        QFileDialog dialog(AfxQtWidgetOf(request.hOwner), request.bOpenFileDialog
                                                              ? QStringLiteral("Open")
                                                              : QStringLiteral("Save As"));
        AfxPrepareQtFileDialog(dialog);
        dialog.setAcceptMode(request.bOpenFileDialog ? QFileDialog::AcceptOpen
                                                     : QFileDialog::AcceptSave);
        dialog.setFileMode((request.dwFlags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                 : QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite,
                         !(request.dwFlags & OFN_OVERWRITEPROMPT));
        QStringList filters;
        for (const FileFilter& filter : request.vecFilters)
            filters << AfxBytesToQString(filter.strName) + QStringLiteral(" (") +
                           ToQtPatterns(filter.strPatterns) + QStringLiteral(")");
        if (!filters.isEmpty())
            dialog.setNameFilters(filters);
        if (!request.strDefExt.empty())
            dialog.setDefaultSuffix(AfxBytesToQString(request.strDefExt));
        // The dialog starts in the folder of the file chosen last, as the platform's own Open
        // dialog does; an initial name that names a folder of its own takes it there instead.
        if (!m_strLastFolder.isEmpty())
            dialog.setDirectory(m_strLastFolder);
        if (!request.strFileName.empty())
            dialog.selectFile(AfxBytesToQString(request.strFileName));
        if (dialog.exec() != QDialog::Accepted)
            return FALSE;
        QStringList files = dialog.selectedFiles();
        if (files.isEmpty())
            return FALSE;
        rstrPath = AfxQtFileNameBytes(files.first());
        m_strLastFolder = QFileInfo(files.first()).absolutePath();
        return TRUE;
    }

    int RunMessageBox(HWND hOwner, const std::string& strText, const std::string& strCaption,
                      UINT nType) override
    {
        return AfxRunQtMessageBox(hOwner, strText, strCaption, nType, std::string());
    }

    BOOL RunActionMessageBox(HWND hOwner, const std::string& strText,
                             const std::string& strCaption, UINT nType,
                             const std::string& strAction) override
    {
        return AfxRunQtMessageBox(hOwner, strText, strCaption, nType, strAction) == IDRETRY;
    }

private:
    // The folder of the file chosen last in this process; empty before the first choice, when
    // the dialog starts in the current folder.
    QString m_strLastFolder;
};

}  // namespace

std::unique_ptr<ICommonDialogs> AfxCreateQtCommonDialogs()
{
    return std::make_unique<CQtCommonDialogs>();
}
