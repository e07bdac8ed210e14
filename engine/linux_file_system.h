// The file system of Linux: large directory reads (getdents64), moves that never replace
// (renameat2), the lock on the folder's descriptor. Declared only where it is built.
#ifndef ENGINE_LINUX_FILE_SYSTEM_H
#define ENGINE_LINUX_FILE_SYSTEM_H

#include <memory>
#include <string>
#include <system_error>

#include "engine/file_system.h"

// The Linux file system, in Posix path syntax.
//
// ReadNames reads the folder with large directory reads into the snapshot, in the order the
// file system gives. Letters match case-sensitively; where the file system itself ignores
// case (FAT, exFAT, SMB shares), FindEntry and the moves follow its rule. The lock is flock on
// the folder's own descriptor; its reach follows from the file system's type (fstatfs).
//
// MoveEntry tries the methods of MoveMethod in order on its first move and keeps the first the
// file system supports: renameat2 with RENAME_NOREPLACE; where the flag is refused (EINVAL,
// ENOSYS, EOPNOTSUPP), linkat and unlinkat, which cannot replace either but is not atomic
// (when the unlink fails the new name is removed again); where hard links are refused too
// (EPERM, EOPNOTSUPP, ENOSYS), fstatat to see that the name is free and then renameat. A folder
// has no hard links: where the flag is refused it is moved by fstatat and renameat. Plain
// rename is never used without that check, since it replaces.
class CLinuxFileSystem : public CFileSystem
{
public:
    // eFirstMethod is the method a folder's first move tries first; a test starts further down
    // to have a weaker method on a file system that supports a stronger one.
    explicit CLinuxFileSystem(MoveMethod eFirstMethod = MoveMethod::NoReplaceRename)
        : m_eFirstMethod(eFirstMethod)
    {}

    std::error_code OpenFolder(const std::string& strPath,
                               std::unique_ptr<CFolder>& pFolder) override;

private:
    MoveMethod m_eFirstMethod;
};

#endif  // ENGINE_LINUX_FILE_SYSTEM_H
