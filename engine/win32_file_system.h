// The file system of Windows through the Win32 API. Declared only where it is built.
#ifndef ENGINE_WIN32_FILE_SYSTEM_H
#define ENGINE_WIN32_FILE_SYSTEM_H

#include <memory>
#include <string>
#include <system_error>

#include "engine/file_system.h"

// The Windows file system, in Windows path syntax, through the Win32 API; names and paths are
// bytes in the ANSI code page.
//
// A folder is held open, from OpenFolder or OpenSubfolder until the object goes, without
// delete sharing, so that no program can rename it, remove it or put another folder in its
// place meanwhile; entries are addressed by the held folder's path and their names. ReadNames
// searches with the pattern once, in the order the file system gives, and keeps a result only
// when its long name matches the pattern with ASCII letters compared without regard to case and
// two-byte characters byte for byte: the system also matches the short (8.3) names, so
// img*.jpg finds imgfile.jpgx through IMGFIL~1.JPG. A name the code page cannot hold exactly is
// left out, since no byte string names it. MoveEntry is MoveFileA, which never replaces (also
// not a name that differs only in case). The lock is a named object of the folder's identity,
// which the system deletes with its last handle. OpenSubfolder refuses a reparse point (a
// symbolic link or junction) with too_many_symbolic_link_levels and makes a folder with an
// access list that lets the user alone in. A failed system call gives its Win32 error in the
// system category, which the standard library matches with the std::errc condition of its kind
// (ERROR_ALREADY_EXISTS file_exists, ERROR_DIR_NOT_EMPTY directory_not_empty,
// ERROR_PATH_NOT_FOUND no_such_file_or_directory, ...).
class CWin32FileSystem : public CFileSystem
{
public:
    std::error_code OpenFolder(const std::string& strPath,
                               std::unique_ptr<CFolder>& pFolder) override;
    bool IgnoresAsciiCase() const override { return true; }
};

#endif  // ENGINE_WIN32_FILE_SYSTEM_H
