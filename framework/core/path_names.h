// Where the file name of a path begins, as the framework takes paths apart (the Open dialog's
// choice, the program's own name). The separators are the platform's: '/' on POSIX
// (path_names_posix.cpp); '\', '/' and a drive's ':' on Windows (path_names_win32.cpp), where
// they are found by characters of the active code page, since the trail byte of a two-byte
// character may be 0x5C.
#ifndef FRAMEWORK_CORE_PATH_NAMES_H
#define FRAMEWORK_CORE_PATH_NAMES_H

#include <cstddef>
#include <string>

// The offset just after the last separator of strPath; 0 when it has none.
size_t AfxFileNameOffset(const std::string& strPath);

#endif  // FRAMEWORK_CORE_PATH_NAMES_H
