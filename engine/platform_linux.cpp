// The POSIX platform: the file system of the renaming pass and the locale's code page.
// The only engine file that includes platform headers.

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "engine/file_system.h"
#include "engine/linux_file_system.h"
#include "engine/message_catalogue.h"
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

// Writes all of strData to the descriptor; 0, or the errno value of the write that failed.
int WriteAll(int nDescriptor, std::string_view strData)
{
    for (std::size_t nAt = 0; nAt < strData.size();)
    {
        const ssize_t nWritten = write(nDescriptor, strData.data() + nAt, strData.size() - nAt);
        if (nWritten < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return errno;
        }
        nAt += static_cast<std::size_t>(nWritten);
    }
    return 0;
}

// Closes the descriptor it holds when it goes.
class CDescriptor
{
public:
    explicit CDescriptor(int nDescriptor = -1)
        : m_nDescriptor(nDescriptor)
    {}
    ~CDescriptor()
    {
        if (m_nDescriptor >= 0)
        {
            close(m_nDescriptor);
        }
    }
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;

    int Get() const { return m_nDescriptor; }
    bool IsOpen() const { return m_nDescriptor >= 0; }
    // Closes the descriptor now and says how that went, as close does: a write that the file
    // system reports only at the close is not lost.
    int Close()
    {
        const int nResult = close(m_nDescriptor);
        m_nDescriptor = -1;
        return nResult;
    }
    // Gives the descriptor up without closing it.
    int Release()
    {
        const int nDescriptor = m_nDescriptor;
        m_nDescriptor = -1;
        return nDescriptor;
    }

private:
    int m_nDescriptor;
};

// The errno value nError as the interface's error.
std::error_code ErrnoError(int nError) { return std::error_code(nError, std::generic_category()); }

// The error of the system call that has just failed.
std::error_code LastError() { return ErrnoError(errno); }

bool IsDotOrDotDot(const char* pszName)
{
    return pszName[0] == '.' && (pszName[1] == '\0' || (pszName[1] == '.' && pszName[2] == '\0'));
}

// Whether pszName names an entry of the folder itself: not empty, no separator, not "." or "..".
// A name that is not would reach another folder, so the steps that change something refuse it.
bool IsPlainName(const char* pszName)
{
    return pszName[0] != '\0' && std::strchr(pszName, '/') == nullptr && !IsDotOrDotDot(pszName);
}

// Magic numbers of statfs's f_type (linux/magic.h) for the file systems that other computers
// may reach too.
constexpr unsigned long kFuseMagic = 0x65735546;
constexpr unsigned long kSharedFileSystems[] = {
    kFuseMagic,  // sshfs, smbnetfs, ntfs-3g, exfat-fuse and every other FUSE file system
    0x6969,      // NFS
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x73757245,  // Coda
    0x5346414F,  // AFS
    0x00C36400,  // Ceph
    0x01021997,  // 9P
};

// Magic numbers of statfs's f_type for the file systems whose folder listing gives every entry
// that is no folder the inode number that fstatat gives it, on the folder's own device: ext2,
// ext3 and ext4, XFS, Btrfs and tmpfs. Elsewhere the listing's numbers may be made up (FAT,
// exFAT, FUSE file systems such as sshfs), be another layer's (overlayfs) or be the server's
// and not the client's (NFS, SMB), and an entry's identity is looked up by name. A folder
// entry is looked up everywhere: it may be the root of another volume (a Btrfs subvolume, a
// mount point), whose device and inode the listing does not give.
constexpr unsigned long kListingTellsIdentities[] = {
    0xEF53,      // ext2, ext3, ext4
    0x58465342,  // XFS
    0x9123683E,  // Btrfs
    0x01021994,  // tmpfs
};

bool ListingTellsIdentities(int nDescriptor)
{
    struct statfs st;
    if (fstatfs(nDescriptor, &st) != 0)
    {
        return false;
    }
    return std::find(std::begin(kListingTellsIdentities), std::end(kListingTellsIdentities),
                     static_cast<unsigned long>(st.f_type)) != std::end(kListingTellsIdentities);
}

// The type that /proc/self/mountinfo gives the mount of the device nDevice ("fuseblk",
// "fuse.sshfs", ...), or an empty text when it cannot be read.
std::string MountTypeOf(dev_t nDevice)
{
    std::ifstream mountInfo("/proc/self/mountinfo");
    const std::string strDevice =
        std::to_string(major(nDevice)) + ":" + std::to_string(minor(nDevice));
    std::string strLine;
    while (std::getline(mountInfo, strLine))
    {
        // "36 35 98:0 /root /mnt rw,noatime master:1 - ext3 /dev/root rw": the third field is
        // the device, the first after " - " the type.
        std::istringstream fields(strLine);
        std::string strId;
        std::string strParent;
        std::string strField;
        if (!(fields >> strId >> strParent >> strField) || strField != strDevice)
        {
            continue;
        }
        const std::size_t nDash = strLine.find(" - ");
        if (nDash == std::string::npos)
        {
            return std::string();
        }
        std::istringstream rest(strLine.substr(nDash + 3));
        std::string strType;
        rest >> strType;
        return strType;
    }
    return std::string();
}

// The method the moves of one folder and the folders opened with it have found, shared by all
// of them, so that the file system is probed once per pass rather than once per move.
struct MoveState
{
    MoveMethod eMethod = MoveMethod::NoReplaceRename;  // the method tried first
    bool bMethodWorked = false;  // a move by eMethod succeeded: its refusals are real errors
    MoveMethod eWeakestUsed = MoveMethod::NoReplaceRename;

    void Used(MoveMethod eUsed)
    {
        if (static_cast<int>(eUsed) > static_cast<int>(eWeakestUsed))
        {
            eWeakestUsed = eUsed;
        }
    }
    // The file system refused eRefused in a way that says it does not have it; the next method
    // is tried, unless eRefused has worked before and the refusal is an error of this entry.
    bool MovesOn(MoveMethod eRefused)
    {
        if (eMethod != eRefused || bMethodWorked)
        {
            return false;
        }
        eMethod = static_cast<MoveMethod>(static_cast<int>(eRefused) + 1);
        return true;
    }
};

// Whether renameat2 refused RENAME_NOREPLACE itself: EINVAL (FUSE file systems without it,
// also any file system that has no rename with flags), ENOSYS (a kernel or C library without
// renameat2), EOPNOTSUPP.
bool RefusesNoReplace(int nError)
{
    return nError == EINVAL || nError == ENOSYS || nError == ENOTSUP;
}

// Whether linkat refused hard links as such: EPERM (FAT, exFAT, SMB shares: "the file system
// does not support the creation of hard links"), EOPNOTSUPP, ENOSYS.
bool RefusesLinks(int nError) { return nError == EPERM || nError == ENOTSUP || nError == ENOSYS; }

class CPosixFolder : public CFolder
{
public:
    // Takes the descriptor from folder, once nothing can throw any more.
    CPosixFolder(CDescriptor& folder, std::shared_ptr<MoveState> pMoves)
        : m_pMoves(std::move(pMoves))
        , m_nDescriptor(folder.Release())
    {}
    ~CPosixFolder() override { close(m_nDescriptor); }
    CPosixFolder(const CPosixFolder&) = delete;
    CPosixFolder& operator=(const CPosixFolder&) = delete;

    std::error_code ReadNames(const std::string& strPattern, CNameSnapshot& snapshot) override
    {
        // A descriptor of its own, so that the read starts at the beginning and leaves the
        // folder's own descriptor (and its lock) alone.
        const CDescriptor read(openat(m_nDescriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!read.IsOpen())
        {
            return LastError();
        }
        std::error_code ecError;
        const bool bListedFiles = snapshot.KeepsListedFiles() && ListingTellsIdentities(read.Get());
        {
            const std::unique_ptr<char[]> pBuffer(new char[kDirectoryReadBytes]);
            for (;;)
            {
                const long nBytes =
                    syscall(SYS_getdents64, read.Get(), pBuffer.get(), kDirectoryReadBytes);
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
                        const bool bListed = bListedFiles && pEntry->nType != DT_DIR &&
                                             pEntry->nType != DT_UNKNOWN &&
                                             pEntry->nInode <= 0xFFFFFFFFu;
                        snapshot.Add(pszName, nLength,
                                     bListed ? static_cast<std::uint32_t>(pEntry->nInode) : 0);
                    }
                }
            }
        }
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

    std::error_code CheckWritable() override
    {
        // The effective user's rights, as the moves will meet them.
        if (faccessat(m_nDescriptor, ".", W_OK | X_OK, AT_EACCESS) != 0)
        {
            return LastError();
        }
        return std::error_code();
    }

    LockReach GetLockReach() override
    {
        struct statfs st;
        if (fstatfs(m_nDescriptor, &st) != 0)
        {
            return LockReach::ThisComputerOnly;
        }
        // A FUSE file system on a block device of this computer (ntfs-3g, exfat-fuse on a
        // card or a stick) is reached by no other; any other FUSE file system may be a share.
        struct stat stFolder;
        if (static_cast<unsigned long>(st.f_type) == kFuseMagic &&
            fstat(m_nDescriptor, &stFolder) == 0 && MountTypeOf(stFolder.st_dev) == "fuseblk")
        {
            return LockReach::Everywhere;
        }
        for (const unsigned long nMagic : kSharedFileSystems)
        {
            if (static_cast<unsigned long>(st.f_type) == nMagic)
            {
                return LockReach::ThisComputerOnly;
            }
        }
        return LockReach::Everywhere;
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
        CDescriptor sub(
            openat(m_nDescriptor, pszName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!sub.IsOpen())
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
            pSub = std::make_unique<CPosixFolder>(sub, m_pMoves);
        }
        catch (...)
        {
            // A folder made for nothing is not left behind.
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
        if (!IsPlainName(pszFrom) || !IsPlainName(pszTo))
        {
            return ErrnoError(EINVAL);
        }
        const int nTo = static_cast<CPosixFolder&>(to).m_nDescriptor;
        MoveState& moves = *m_pMoves;
        if (moves.eMethod == MoveMethod::NoReplaceRename)
        {
            if (renameat2(m_nDescriptor, pszFrom, nTo, pszTo, RENAME_NOREPLACE) == 0)
            {
                moves.bMethodWorked = true;
                return std::error_code();
            }
            const int nError = errno;
            // EINVAL also answers a folder moved into itself, which the pass never asks for.
            if (!RefusesNoReplace(nError) || !moves.MovesOn(MoveMethod::NoReplaceRename))
            {
                return ErrnoError(nError);
            }
        }
        if (moves.eMethod == MoveMethod::LinkAndUnlink)
        {
            const std::error_code ecLink = MoveByLink(pszFrom, nTo, pszTo);
            if (!ecLink || !RefusesLinks(ecLink.value()))
            {
                return ecLink;
            }
            // A folder has no hard links (linkat gives EPERM for it too); it moves after a
            // look-up, and the files keep to links.
            struct stat st;
            if (fstatat(m_nDescriptor, pszFrom, &st, AT_SYMLINK_NOFOLLOW) != 0)
            {
                return LastError();
            }
            if (!S_ISDIR(st.st_mode) && !moves.MovesOn(MoveMethod::LinkAndUnlink))
            {
                return ecLink;
            }
        }
        return MoveByCheckedRename(pszFrom, nTo, pszTo);
    }

    MoveMethod GetMoveMethod() const override { return m_pMoves->eWeakestUsed; }

    std::error_code FindEntry(const char* pszName, bool& bFound) override
    {
        struct stat st;
        if (fstatat(m_nDescriptor, pszName, &st, AT_SYMLINK_NOFOLLOW) == 0)
        {
            bFound = true;
            return std::error_code();
        }
        bFound = false;
        return errno == ENOENT ? std::error_code() : LastError();
    }

    std::error_code IsSameEntry(const char* pszName, CFolder& other, const char* pszOther,
                                bool& bSame) override
    {
        bSame = false;
        const int nOther = static_cast<CPosixFolder&>(other).m_nDescriptor;
        struct stat st;
        struct stat stOther;
        if (fstatat(m_nDescriptor, pszName, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            fstatat(nOther, pszOther, &stOther, AT_SYMLINK_NOFOLLOW) != 0)
        {
            return LastError();
        }
        if (st.st_dev == stOther.st_dev && st.st_ino == stOther.st_ino)
        {
            bSame = true;
            return std::error_code();
        }
        // A FUSE file system may make up an identity for every name (sshfs gives two links of
        // one file two inode numbers and a link count of 1 each), so identities that differ
        // prove nothing there. Two regular files of equal size, modification time and content
        // are then taken for one; where they are in fact two, keeping one of them loses no
        // data, since the other holds the very same bytes and time.
        struct statfs stfs;
        if (fstatfs(m_nDescriptor, &stfs) != 0 ||
            static_cast<unsigned long>(stfs.f_type) != kFuseMagic || !S_ISREG(st.st_mode) ||
            !S_ISREG(stOther.st_mode) || st.st_nlink != 1 || stOther.st_nlink != 1 ||
            st.st_size != stOther.st_size || st.st_mtim.tv_sec != stOther.st_mtim.tv_sec ||
            st.st_mtim.tv_nsec != stOther.st_mtim.tv_nsec)
        {
            return std::error_code();
        }
        return SameContent(m_nDescriptor, pszName, nOther, pszOther, bSame);
    }

    std::error_code Flush() override
    {
        // Some file systems cannot flush a folder and say so with EINVAL (or EROFS, ENOTSUP on
        // FUSE); what they hold is then as durable as they make it.
        if (fsync(m_nDescriptor) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP &&
            errno != ENOSYS)
        {
            return LastError();
        }
        return std::error_code();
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
        CWholeContent source(strContent);
        return WriteNewFileInPieces(pszName, source);
    }

    std::error_code WriteNewFileInPieces(const char* pszName, CContentSource& source) override
    {
        CDescriptor file(openat(m_nDescriptor, pszName,
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file.IsOpen())
        {
            return LastError();
        }
        int nError = 0;
        try
        {
            std::string_view strPiece;
            while (nError == 0 && source.Next(strPiece))
            {
                nError = WriteAll(file.Get(), strPiece);
            }
        }
        catch (...)
        {
            file.Close();
            unlinkat(m_nDescriptor, pszName, 0);
            throw;
        }
        if (nError == 0 && fsync(file.Get()) != 0)
        {
            nError = errno;
        }
        if (file.Close() != 0 && nError == 0)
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

    std::error_code ReadFile(const char* pszName, std::string& strContent,
                             bool& bOwnedByUser) override
    {
        strContent.clear();
        bOwnedByUser = false;
        // O_NONBLOCK: a named pipe of that name is refused below instead of waiting for a writer.
        const CDescriptor file(
            openat(m_nDescriptor, pszName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!file.IsOpen())
        {
            return LastError();
        }
        struct stat st;
        int nError = 0;
        if (fstat(file.Get(), &st) != 0)
        {
            nError = errno;
        }
        else if (!S_ISREG(st.st_mode))
        {
            nError = EINVAL;
        }
        else
        {
            bOwnedByUser = st.st_uid == geteuid();
            strContent.resize(static_cast<std::size_t>(st.st_size));
            std::size_t nAt = 0;
            while (nAt < strContent.size())
            {
                const ssize_t nRead = read(file.Get(), &strContent[nAt], strContent.size() - nAt);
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
        return nError != 0 ? ErrnoError(nError) : std::error_code();
    }

    std::error_code RemoveFile(const char* pszName) override
    {
        if (!IsPlainName(pszName))
        {
            return ErrnoError(EINVAL);
        }
        return unlinkat(m_nDescriptor, pszName, 0) == 0 ? std::error_code() : LastError();
    }

    std::error_code GetIdentity(const char* pszName, EntryIdentity& identity) override
    {
        identity = EntryIdentity();
        if (pszName != nullptr && !IsPlainName(pszName))
        {
            return ErrnoError(EINVAL);
        }
        struct stat st;
        const int nResult = pszName == nullptr
                                ? fstat(m_nDescriptor, &st)
                                : fstatat(m_nDescriptor, pszName, &st, AT_SYMLINK_NOFOLLOW);
        if (nResult != 0)
        {
            return LastError();
        }
        identity.nVolume = static_cast<std::uint64_t>(st.st_dev);
        identity.nFile = static_cast<std::uint64_t>(st.st_ino);
        return std::error_code();
    }

private:
    // Moves a non-directory by giving it the new name and then taking the old one away. linkat
    // fails when the new name exists, so nothing is replaced; it does not follow a symbolic link.
    std::error_code MoveByLink(const char* pszFrom, int nTo, const char* pszTo)
    {
        if (linkat(m_nDescriptor, pszFrom, nTo, pszTo, 0) != 0)
        {
            return LastError();
        }
        m_pMoves->bMethodWorked = true;
        m_pMoves->Used(MoveMethod::LinkAndUnlink);
        if (unlinkat(m_nDescriptor, pszFrom, 0) != 0)
        {
            const std::error_code ecUnlink = LastError();
            unlinkat(nTo, pszTo, 0);
            return ecUnlink;
        }
        return std::error_code();
    }

    // Looks up the new name and renames only when it is free. This has a race between the
    // look-up and the rename: an entry that another program creates under that very name in
    // between is replaced (a folder only when it is empty). The pass holds the folder's lock,
    // which keeps other renamings out; nothing keeps out a program that creates files.
    std::error_code MoveByCheckedRename(const char* pszFrom, int nTo, const char* pszTo)
    {
        struct stat st;
        if (fstatat(nTo, pszTo, &st, AT_SYMLINK_NOFOLLOW) == 0)
        {
            return ErrnoError(EEXIST);
        }
        if (errno != ENOENT)
        {
            return LastError();
        }
        if (renameat(m_nDescriptor, pszFrom, nTo, pszTo) != 0)
        {
            // A file system without any rename (ENOSYS, EOPNOTSUPP) has no way left.
            return errno == ENOSYS || errno == ENOTSUP ? make_error_code(FolderError::CannotMove)
                                                       : LastError();
        }
        m_pMoves->Used(MoveMethod::CheckThenRename);
        return std::error_code();
    }

    // Whether the regular files pszA of folder nA and pszB of folder nB hold the same bytes.
    static std::error_code SameContent(int nA, const char* pszA, int nB, const char* pszB,
                                       bool& bSame)
    {
        bSame = false;
        const CDescriptor fileA(openat(nA, pszA, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fileA.IsOpen())
        {
            return LastError();
        }
        const CDescriptor fileB(openat(nB, pszB, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fileB.IsOpen())
        {
            return LastError();
        }
        std::error_code ecRead;
        char bufferA[65536];
        char bufferB[65536];
        for (;;)
        {
            const ssize_t nReadA = ReadFull(fileA.Get(), bufferA, sizeof bufferA);
            const ssize_t nReadB = ReadFull(fileB.Get(), bufferB, sizeof bufferB);
            if (nReadA < 0 || nReadB < 0)
            {
                ecRead = LastError();
                break;
            }
            if (nReadA != nReadB ||
                std::memcmp(bufferA, bufferB, static_cast<std::size_t>(nReadA)) != 0)
            {
                break;
            }
            if (nReadA == 0)
            {
                bSame = true;
                break;
            }
        }
        return ecRead;
    }

    // Reads until the buffer is full or the file ends; -1 on an error.
    static ssize_t ReadFull(int nFile, char* pBuffer, std::size_t nSize)
    {
        std::size_t nAt = 0;
        while (nAt < nSize)
        {
            const ssize_t nRead = read(nFile, pBuffer + nAt, nSize - nAt);
            if (nRead < 0 && errno == EINTR)
            {
                continue;
            }
            if (nRead < 0)
            {
                return -1;
            }
            if (nRead == 0)
            {
                break;
            }
            nAt += static_cast<std::size_t>(nRead);
        }
        return static_cast<ssize_t>(nAt);
    }

    std::shared_ptr<MoveState> m_pMoves;
    int m_nDescriptor;
};
}  // namespace

std::error_code CLinuxFileSystem::OpenFolder(const std::string& strPath,
                                             std::unique_ptr<CFolder>& pFolder)
{
    pFolder.reset();
    const char* pszPath = strPath.empty() ? "." : strPath.c_str();
    CDescriptor folder(open(pszPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.IsOpen())
    {
        return LastError();
    }
    auto pMoves = std::make_shared<MoveState>();
    pMoves->eMethod = m_eFirstMethod;
    pFolder = std::make_unique<CPosixFolder>(folder, std::move(pMoves));
    return std::error_code();
}

CFileSystem& GetNativeFileSystem()
{
    static CLinuxFileSystem fileSystem;
    return fileSystem;
}

int GetPlatformCodePage()
{
    const char* pszCodeset = nl_langinfo(CODESET);
    return CodePageFromCharset(pszCodeset != nullptr ? pszCodeset : "");
}

MessageLanguage GetPlatformMessageLanguage()
{
    return ChooseMessageLanguage(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                 std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

std::string GetPlatformErrorText(const std::error_code& ec, MessageLanguage eLanguage)
{
    if (ec.category() != std::generic_category() && ec.category() != std::system_category())
    {
        return std::string();
    }
    // The C library's messages in the wanted language: the Japanese ones in the character set
    // of the program's texts, from a Japanese locale where one is installed; the English ones
    // from the C locale. Each locale is made once and kept for the program's life.
    static const locale_t s_english = newlocale(LC_ALL_MASK, "C", locale_t{});
    static const locale_t s_japaneseUtf8 = newlocale(LC_ALL_MASK, "ja_JP.UTF-8", locale_t{});
    static const locale_t s_japaneseShiftJis = newlocale(LC_ALL_MASK, "ja_JP.SJIS", locale_t{});
    locale_t locale = s_english;
    if (eLanguage == MessageLanguage::Japanese)
    {
        locale = GetActiveCodePage() == kCodePageShiftJis ? s_japaneseShiftJis : s_japaneseUtf8;
    }
    if (locale == locale_t{})
    {
        return std::string();
    }
    return strerror_l(ec.value(), locale);
}
