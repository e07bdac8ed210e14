// The POSIX platform: the file system of the renaming pass and the locale's code page.
// The only engine file that includes platform headers.

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <langinfo.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "engine/file_system.h"
#include "engine/naming.h"
#include "engine/platform.h"

namespace {
// Bytes asked of each directory read. Large reads keep the number of system calls small for a
// folder of a million entries; the buffer lives only while the folder is read.
constexpr std::size_t kDirectoryReadBytes = std::size_t{1} << 20;

// The record getdents64 fills, as the kernel lays it out.
struct LinuxDirent64
{
    std::uint64_t nInode;
    std::int64_t nOffset;
    unsigned short nRecordLength;
    unsigned char nType;
    char szName[1];
};

// The errno value nError as the interface's error.
std::error_code ErrnoError(int nError) { return std::error_code(nError, std::generic_category()); }

// The error of the system call that has just failed.
std::error_code LastError() { return ErrnoError(errno); }

bool IsDotOrDotDot(const char* pszName)
{
    return pszName[0] == '.' && (pszName[1] == '\0' || (pszName[1] == '.' && pszName[2] == '\0'));
}

class CPosixFolder : public CFolder
{
public:
    CPosixFolder(int nDescriptor, CPosixFileSystem::MoveMethod eMoveMethod)
        : m_nDescriptor(nDescriptor)
        , m_eMoveMethod(eMoveMethod)
    {}
    ~CPosixFolder() override { close(m_nDescriptor); }
    CPosixFolder(const CPosixFolder&) = delete;
    CPosixFolder& operator=(const CPosixFolder&) = delete;

    std::error_code ReadNames(const std::string& strPattern, CNameSnapshot& snapshot) override
    {
        // A descriptor of its own, so that the read starts at the beginning and leaves the
        // folder's own descriptor (and its lock) alone.
        const int nRead = openat(m_nDescriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (nRead < 0)
        {
            return LastError();
        }
        std::error_code ecError;
        try
        {
            const std::unique_ptr<char[]> pBuffer(new char[kDirectoryReadBytes]);
            for (;;)
            {
                const long nBytes =
                    syscall(SYS_getdents64, nRead, pBuffer.get(), kDirectoryReadBytes);
                if (nBytes < 0)
                {
                    ecError = LastError();
                    break;
                }
                if (nBytes == 0)
                {
                    break;
                }
                for (long nAt = 0; nAt < nBytes;)
                {
                    const auto* pEntry =
                        reinterpret_cast<const LinuxDirent64*>(pBuffer.get() + nAt);
                    nAt += pEntry->nRecordLength;
                    const char* pszName = pEntry->szName;
                    if (IsDotOrDotDot(pszName))
                    {
                        continue;
                    }
                    const std::size_t nLength = std::strlen(pszName);
                    if (MatchesWildcard(pszName, nLength, strPattern))
                    {
                        snapshot.Add(pszName, nLength);
                    }
                }
            }
        }
        catch (...)
        {
            close(nRead);
            throw;
        }
        close(nRead);
        return ecError;
    }

    std::error_code Lock() override
    {
        if (flock(m_nDescriptor, LOCK_EX | LOCK_NB) != 0)
        {
            return errno == EAGAIN ? std::make_error_code(std::errc::operation_would_block)
                                   : LastError();
        }
        return std::error_code();
    }

    std::error_code GetNameLimit(std::size_t& nLimit) override
    {
        errno = 0;
        const long nMax = fpathconf(m_nDescriptor, _PC_NAME_MAX);
        if (nMax < 0)
        {
            if (errno != 0)
            {
                return LastError();
            }
            nLimit = SIZE_MAX;
            return std::error_code();
        }
        nLimit = static_cast<std::size_t>(nMax);
        return std::error_code();
    }

    std::error_code OpenSubfolder(const char* pszName, bool bCreate, std::unique_ptr<CFolder>& pSub,
                                  bool& bCreated) override
    {
        bCreated = false;
        if (bCreate)
        {
            if (mkdirat(m_nDescriptor, pszName, 0700) == 0)
            {
                bCreated = true;
            }
            else if (errno != EEXIST)
            {
                return LastError();
            }
        }
        const int nSub =
            openat(m_nDescriptor, pszName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (nSub < 0)
        {
            const std::error_code ecOpen = LastError();
            struct stat st;
            if (fstatat(m_nDescriptor, pszName, &st, AT_SYMLINK_NOFOLLOW) == 0)
            {
                if (S_ISLNK(st.st_mode))
                {
                    return std::make_error_code(std::errc::too_many_symbolic_link_levels);
                }
                if (!S_ISDIR(st.st_mode))
                {
                    return std::make_error_code(std::errc::not_a_directory);
                }
            }
            return ecOpen;
        }
        try
        {
            pSub = std::make_unique<CPosixFolder>(nSub, m_eMoveMethod);
        }
        catch (...)
        {
            // A folder made for nothing is not left behind.
            close(nSub);
            if (bCreated)
            {
                unlinkat(m_nDescriptor, pszName, AT_REMOVEDIR);
            }
            throw;
        }
        return std::error_code();
    }

    std::error_code GetOwnership(bool& bOwnedByUser, bool& bWritableByOthers) override
    {
        struct stat st;
        if (fstat(m_nDescriptor, &st) != 0)
        {
            return LastError();
        }
        bOwnedByUser = st.st_uid == geteuid();
        bWritableByOthers = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
        return std::error_code();
    }

    std::error_code MoveEntry(const char* pszFrom, CFolder& to, const char* pszTo) override
    {
        const int nTo = static_cast<CPosixFolder&>(to).m_nDescriptor;
        if (m_eMoveMethod == CPosixFileSystem::MoveMethod::LinkAndUnlink)
        {
            return MoveByLink(pszFrom, nTo, pszTo, EINVAL);
        }
        if (renameat2(m_nDescriptor, pszFrom, nTo, pszTo, RENAME_NOREPLACE) == 0)
        {
            return std::error_code();
        }
        const int nError = errno;
        // EINVAL also answers a directory moved into itself; the fallback refuses directories,
        // so that case still fails with EINVAL.
        if (nError == EINVAL || nError == ENOSYS || nError == ENOTSUP)
        {
            return MoveByLink(pszFrom, nTo, pszTo, nError);
        }
        return ErrnoError(nError);
    }

    std::error_code RemoveSubfolder(const char* pszName, CFolder& sub) override
    {
        struct stat stNamed;
        struct stat stHeld;
        if (fstatat(m_nDescriptor, pszName, &stNamed, AT_SYMLINK_NOFOLLOW) != 0)
        {
            return LastError();
        }
        if (fstat(static_cast<CPosixFolder&>(sub).m_nDescriptor, &stHeld) != 0)
        {
            return LastError();
        }
        // Hazard: between this check and the removal another program can still swap the name;
        // the removal then takes an empty folder of that name, never anything that holds data.
        if (stNamed.st_dev != stHeld.st_dev || stNamed.st_ino != stHeld.st_ino)
        {
            return FolderError::Replaced;
        }
        return unlinkat(m_nDescriptor, pszName, AT_REMOVEDIR) == 0 ? std::error_code()
                                                                   : LastError();
    }

    std::error_code WriteNewFile(const char* pszName, const std::string& strContent) override
    {
        const int nFile = openat(m_nDescriptor, pszName,
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (nFile < 0)
        {
            return LastError();
        }
        int nError = 0;
        for (std::size_t nAt = 0; nAt < strContent.size();)
        {
            const ssize_t nWritten = write(nFile, strContent.data() + nAt, strContent.size() - nAt);
            if (nWritten < 0)
            {
                if (errno == EINTR)
                {
                    continue;
                }
                nError = errno;
                break;
            }
            nAt += static_cast<std::size_t>(nWritten);
        }
        if (nError == 0 && fsync(nFile) != 0)
        {
            nError = errno;
        }
        if (close(nFile) != 0 && nError == 0)
        {
            nError = errno;
        }
        // The file's name is in the folder; flushing the folder makes the name itself durable.
        if (nError == 0 && fsync(m_nDescriptor) != 0 && errno != EINVAL)
        {
            nError = errno;
        }
        if (nError != 0)
        {
            unlinkat(m_nDescriptor, pszName, 0);
            return ErrnoError(nError);
        }
        return std::error_code();
    }

    std::error_code ReadFile(const char* pszName, std::string& strContent) override
    {
        strContent.clear();
        // O_NONBLOCK: a named pipe of that name is refused below instead of waiting for a writer.
        const int nFile =
            openat(m_nDescriptor, pszName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (nFile < 0)
        {
            return LastError();
        }
        struct stat st;
        int nError = 0;
        if (fstat(nFile, &st) != 0)
        {
            nError = errno;
        }
        else if (!S_ISREG(st.st_mode))
        {
            nError = EINVAL;
        }
        else
        {
            try
            {
                strContent.resize(static_cast<std::size_t>(st.st_size));
                std::size_t nAt = 0;
                while (nAt < strContent.size())
                {
                    const ssize_t nRead = read(nFile, &strContent[nAt], strContent.size() - nAt);
                    if (nRead < 0 && errno == EINTR)
                    {
                        continue;
                    }
                    if (nRead <= 0)
                    {
                        nError = nRead < 0 ? errno : 0;
                        break;
                    }
                    nAt += static_cast<std::size_t>(nRead);
                }
                strContent.resize(nAt);
            }
            catch (...)
            {
                close(nFile);
                throw;
            }
        }
        close(nFile);
        return nError != 0 ? ErrnoError(nError) : std::error_code();
    }

    std::error_code RemoveFile(const char* pszName) override
    {
        return unlinkat(m_nDescriptor, pszName, 0) == 0 ? std::error_code() : LastError();
    }

private:
    // Moves a non-directory by giving it the new name and then taking the old one away. linkat
    // fails when the new name exists, so nothing is replaced; it does not follow a symbolic link.
    // A directory fails with the errno value nRefusal, the flag's refusal.
    std::error_code MoveByLink(const char* pszFrom, int nTo, const char* pszTo, int nRefusal)
    {
        struct stat st;
        if (fstatat(m_nDescriptor, pszFrom, &st, AT_SYMLINK_NOFOLLOW) != 0)
        {
            return LastError();
        }
        if (S_ISDIR(st.st_mode))
        {
            // A directory cannot be linked; moving it without the flag could replace an empty one.
            return ErrnoError(nRefusal);
        }
        if (linkat(m_nDescriptor, pszFrom, nTo, pszTo, 0) != 0)
        {
            return LastError();
        }
        if (unlinkat(m_nDescriptor, pszFrom, 0) != 0)
        {
            const std::error_code ecUnlink = LastError();
            unlinkat(nTo, pszTo, 0);
            return ecUnlink;
        }
        return std::error_code();
    }

    int m_nDescriptor;
    CPosixFileSystem::MoveMethod m_eMoveMethod;
};
}  // namespace

std::error_code CPosixFileSystem::OpenFolder(const std::string& strPath,
                                             std::unique_ptr<CFolder>& pFolder)
{
    pFolder.reset();
    const char* pszPath = strPath.empty() ? "." : strPath.c_str();
    const int nFolder = open(pszPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nFolder < 0)
    {
        return LastError();
    }
    try
    {
        pFolder = std::make_unique<CPosixFolder>(nFolder, m_eMoveMethod);
    }
    catch (...)
    {
        close(nFolder);
        throw;
    }
    return std::error_code();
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
