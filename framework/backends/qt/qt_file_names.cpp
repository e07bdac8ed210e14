#include "framework/backends/qt/qt_file_names.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <dirent.h>
#include <optional>
#include <sys/stat.h>

namespace {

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
    {
        return std::nullopt;
    }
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
    {
        return strPath;
    }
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
                {
                    strResolved += "/" + QFile::encodeName(components[k]).toStdString();
                }
                return strResolved;
            }
            strNext = strResolved + "/" + *strEntry;
        }
        strResolved = strNext;
    }
    return strResolved;
}
