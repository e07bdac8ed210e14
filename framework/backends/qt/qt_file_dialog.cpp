#include "framework/backends/qt/qt_file_dialog.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QStyle>

namespace {

// Two icons, taken from the style once; a type name per kind. The default provider asks the
// icon theme for each entry's type (failing look-ups on disk where the theme lacks it) and
// reads each file's type from its contents or name.
class CPlainFileIconProvider : public QAbstractFileIconProvider
{
public:
    // Made on the user-interface thread; the dialog's model then asks for icons from a thread
    // of its own, which only copies them.
    CPlainFileIconProvider()
        : m_folder(QApplication::style()->standardIcon(QStyle::SP_DirIcon))
        , m_file(QApplication::style()->standardIcon(QStyle::SP_FileIcon))
    {}

    QIcon icon(IconType type) const override
    {
        return type == Folder || type == Drive ? m_folder : m_file;
    }
    QIcon icon(const QFileInfo& info) const override { return info.isDir() ? m_folder : m_file; }
    QString type(const QFileInfo& info) const override
    {
        return info.isDir() ? QStringLiteral("Folder") : QStringLiteral("File");
    }

private:
    const QIcon m_folder;
    const QIcon m_file;
};

}  // namespace

void AfxPrepareQtFileDialog(QFileDialog& dialog)
{
    // One provider for the program's life: the dialog keeps a pointer to it, not a copy.
    static CPlainFileIconProvider s_provider;
    dialog.setIconProvider(&s_provider);
}
