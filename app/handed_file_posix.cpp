/*
 * Turns a path from the command line into an absolute one: it must exist and be no folder, and a
 * relative path is joined to the current folder as text, without resolving links or "..".
 */
#include "app/program_arguments.h"
#include "engine/message_catalogue.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string ResolveHandedFile(const std::string& strFile, std::string& rstrError)
{
    struct stat st;
    if (::stat(strFile.c_str(), &st) != 0)
    {
        rstrError = FillIn(Translate("cannot open '%1': %2"), {strFile, std::strerror(errno)});
        return std::string();
    }
    if (S_ISDIR(st.st_mode))
    {
        rstrError =
            FillIn(Translate("'%1' is a folder; name one file of the run in it"), {strFile});
        return std::string();
    }
    if (strFile[0] == '/')
    {
        return strFile;
    }
    std::string strFolder;
    // getcwd reports a buffer that is too small as ERANGE, so the size doubles (256, 512, ...)
    // until the path fits; any other error ends the search.
    for (size_t nSize = 256;; nSize *= 2)
    {
        strFolder.resize(nSize);
        if (::getcwd(&strFolder[0], nSize) != nullptr)
        {
            strFolder.resize(std::strlen(strFolder.c_str()));
            break;
        }
        if (errno != ERANGE)
        {
            rstrError =
                FillIn(Translate("cannot find the current folder: %1"), {std::strerror(errno)});
            return std::string();
        }
    }
    // "./img007.jpg" names the same file as "img007.jpg"; the leading "./" would only show.
    std::string strRelative = strFile;
    while (strRelative.compare(0, 2, "./") == 0)
    {
        // The search starts at the slash, so repeated slashes go too: ".//a.jpg" becomes "a.jpg".
        strRelative.erase(0, strRelative.find_first_not_of('/', 1));
    }
    return strFolder + (strFolder.back() == '/' ? "" : "/") + strRelative;
}
