#include "framework/core/path_names.h"

size_t AfxFileNameOffset(const std::string& strPath)
{
    // '/' is never part of a character of another code page: no trail byte is 0x2F.
    size_t nSlash = strPath.find_last_of('/');
    return nSlash == std::string::npos ? 0 : nSlash + 1;
}
