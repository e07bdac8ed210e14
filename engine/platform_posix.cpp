// The POSIX platform: the file system of the renaming pass and the locale's code page.
// The only engine file that includes platform headers.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/file_system.h"
#include "engine/naming.h"
#include "engine/platform.h"

namespace
{
// The matching names of one folder as read when the search began: all names in one buffer,
// each ended by a zero byte, and the start of each in byte order of the names. One buffer
// instead of one string per name keeps a large folder's snapshot small.
class CPosixSearch : public CDirectorySearch
{
public:
    int Read(const std::string& strFolder, const std::string& strNamePattern)
    {
        DIR* pDir = opendir(strFolder.c_str());
        if (pDir == nullptr)
        {
            return errno;
        }
        std::string strName;
        for (;;)
        {
            errno = 0;
            const dirent* pEntry = readdir(pDir);
            if (pEntry == nullptr)
            {
                break;
            }
            strName.assign(pEntry->d_name);
            if (MatchesWildcard(strName, strNamePattern))
            {
                m_vecStarts.push_back(m_strNames.size());
                m_strNames.append(strName.c_str(), strName.size() + 1);
            }
        }
        const int nError = errno;
        closedir(pDir);
        if (nError != 0)
        {
            return nError;
        }
        const char* pszNames = m_strNames.data();
        std::sort(m_vecStarts.begin(), m_vecStarts.end(),
                  [pszNames](std::size_t a, std::size_t b)
                  { return std::strcmp(pszNames + a, pszNames + b) < 0; });
        return 0;
    }

    bool Next(std::string& strName) override
    {
        if (m_nNext == m_vecStarts.size())
        {
            return false;
        }
        strName.assign(m_strNames.data() + m_vecStarts[m_nNext++]);
        return true;
    }

private:
    std::string m_strNames;
    std::vector<std::size_t> m_vecStarts;
    std::size_t m_nNext = 0;
};

// Moves a non-directory by giving it the new name and then taking the old one away. linkat
// fails when strTo exists, so nothing is replaced; it does not follow a symbolic link.
int MoveByLink(const std::string& strFrom, const std::string& strTo, int nRefusal)
{
    struct stat st;
    if (lstat(strFrom.c_str(), &st) != 0)
    {
        return errno;
    }
    if (S_ISDIR(st.st_mode))
    {
        // A directory cannot be linked; moving it without the flag could replace an empty one.
        return nRefusal;
    }
    if (linkat(AT_FDCWD, strFrom.c_str(), AT_FDCWD, strTo.c_str(), 0) != 0)
    {
        return errno;
    }
    if (unlink(strFrom.c_str()) != 0)
    {
        const int nError = errno;
        unlink(strTo.c_str());
        return nError;
    }
    return 0;
}
} // namespace

int CPosixFileSystem::BeginSearch(const std::string& strPattern,
                                  std::unique_ptr<CDirectorySearch>& pSearch)
{
    pSearch.reset();
    const std::size_t nSlash = strPattern.rfind('/');
    std::string strFolder = ".";
    std::string strNamePattern = strPattern;
    if (nSlash != std::string::npos)
    {
        strFolder = strPattern.substr(0, nSlash + 1);
        strNamePattern = strPattern.substr(nSlash + 1);
    }
    auto pPosixSearch = std::make_unique<CPosixSearch>();
    const int nError = pPosixSearch->Read(strFolder, strNamePattern);
    if (nError != 0)
    {
        return nError;
    }
    pSearch = std::move(pPosixSearch);
    return 0;
}

int CPosixFileSystem::CreateFolder(const std::string& strPath, bool& bExisted)
{
    bExisted = false;
    if (mkdir(strPath.c_str(), 0777) == 0)
    {
        return 0;
    }
    const int nError = errno;
    struct stat st;
    if (lstat(strPath.c_str(), &st) != 0)
    {
        return nError;
    }
    if (S_ISLNK(st.st_mode))
    {
        return ELOOP;
    }
    if (!S_ISDIR(st.st_mode))
    {
        return ENOTDIR;
    }
    bExisted = true;
    return 0;
}

int CPosixFileSystem::MoveEntry(const std::string& strFrom, const std::string& strTo)
{
    if (m_eMoveMethod == MoveMethod::LinkAndUnlink)
    {
        return MoveByLink(strFrom, strTo, EINVAL);
    }
    if (renameat2(AT_FDCWD, strFrom.c_str(), AT_FDCWD, strTo.c_str(), RENAME_NOREPLACE) == 0)
    {
        return 0;
    }
    const int nError = errno;
    // EINVAL also answers a directory moved into itself; the fallback refuses directories, so
    // that case still fails with EINVAL.
    if (nError == EINVAL || nError == ENOSYS || nError == ENOTSUP)
    {
        return MoveByLink(strFrom, strTo, nError);
    }
    return nError;
}

int CPosixFileSystem::RemoveFolder(const std::string& strPath)
{
    return rmdir(strPath.c_str()) == 0 ? 0 : errno;
}

CFileSystem& GetNativeFileSystem()
{
    static CPosixFileSystem fileSystem;
    return fileSystem;
}

int GetPlatformCodePage()
{
    const char* pszCodeset = nl_langinfo(CODESET);
    return CodePageFromCharset(pszCodeset != nullptr ? pszCodeset : "");
}
