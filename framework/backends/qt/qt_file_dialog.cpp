#include "framework/backends/qt/qt_file_dialog.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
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

// Whether a platform theme plugin is installed where Qt looks for plugins.
bool HasPlatformThemePlugin()
{
    for (const QString& strPath : QCoreApplication::libraryPaths())
    {
        const QDir themes(strPath + QStringLiteral("/platformthemes"));
        if (!themes.entryList(QDir::Files).isEmpty())
        {
            return true;
        }
    }
    return false;
}

bool AskQtForDesktopFileDialog()
{
    if (QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs) || !HasPlatformThemePlugin())
    {
        return false;
    }
    // A QFileDialog makes its widgets, the file system model among them, only where no helper
    // takes its place. Made in the root folder, so that Qt's own, if that is what it makes,
    // reads no more than that.
    QFileDialog probe(nullptr, QString(), QDir::rootPath());
    return probe.findChild<QFileSystemModel*>() == nullptr;
}

}  // namespace

bool AfxQtDesktopHasFileDialog()
{
    static const bool s_bHas = AskQtForDesktopFileDialog();
    return s_bHas;
}

void AfxPrepareQtFileDialog(QFileDialog& dialog)
{
    // One provider for the program's life: the dialog keeps a pointer to it, not a copy.
    static CPlainFileIconProvider s_provider;
    dialog.setIconProvider(&s_provider);
}
