/*
 * Asks std::filesystem through its error_code overloads, so a missing path gives false rather than
 * an exception.
 */
#include "cli/entry_checks.h"

#include <filesystem>
#include <system_error>

bool IsFolder(const std::string& strPath)
{
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::path(strPath), error);
}

bool Exists(const std::string& strPath)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(strPath, error));
}
