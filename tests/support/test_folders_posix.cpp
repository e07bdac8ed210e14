// The test folders on POSIX.
#include "test_folders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

// Implements the test folders with std::filesystem and mkdtemp. Helpers that change the disk
// report failure by throwing, so a test stops at a broken setup, except MakeSymlink, which returns
// false.
CTempFolder::CTempFolder()
{
    std::string strTemplate = (fs::temp_directory_path() / "kovix-test-XXXXXX").string();
    // mkdtemp replaces the X characters in the string's own buffer, which then holds the real
    // path.
    if (mkdtemp(strTemplate.data()) == nullptr)
    {
        throw std::runtime_error("cannot make a temporary folder");
    }
    m_strPath = strTemplate;
}

CTempFolder::~CTempFolder()
{
    std::error_code error;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    fs::remove_all(m_strPath, error);
}

std::string CTempFolder::operator/(const std::string& strRelative) const
{
    return m_strPath + "/" + strRelative;
}

std::string PlatformPath(const std::string& strPosixPath) { return strPosixPath; }

void MakeFolder(const std::string& strPath)
{
    std::error_code error;
    // False also when the folder already exists, so that throws too.
    if (!fs::create_directory(strPath, error))
    {
        throw std::runtime_error("cannot make the folder " + strPath);
    }
}

void MakeOwnFolder(const std::string& strPath)
{
    MakeFolder(strPath);
    // Sets the mode exactly, whatever the umask left.
    fs::permissions(strPath, fs::perms::owner_all, fs::perm_options::replace);
}

void RenamePath(const std::string& strFrom, const std::string& strTo)
{
    std::error_code error;
    // A POSIX rename silently replaces an existing file, hence the check. symlink_status does not
    // follow links, so a dangling link counts as taken.
    if (fs::exists(fs::symlink_status(strTo)))
    {
        throw std::runtime_error("cannot rename " + strFrom + ": " + strTo + " exists");
    }
    fs::rename(strFrom, strTo, error);
    if (error)
    {
        throw std::runtime_error("cannot rename " + strFrom + " to " + strTo);
    }
}

bool MakeSymlink(const std::string& strTarget, const std::string& strPath)
{
    std::error_code error;
    fs::create_symlink(strTarget, strPath, error);
    return !error;
}

void WriteFile(const std::string& strPath, const std::string& strContent)
{
    std::ofstream file(strPath, std::ios::binary);
    file << strContent;
    if (!file)
    {
        throw std::runtime_error("cannot write " + strPath);
    }
}

std::map<std::string, std::string> ReadLayout(const std::string& strFolder)
{
    std::map<std::string, std::string> layout;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(strFolder))
    {
        const std::string strRelative = entry.path().lexically_relative(strFolder).string();
        // Links are tested first because is_directory follows them and would list a link to a
        // folder as a folder.
        if (entry.is_symlink())
        {
            layout[strRelative] = "-> " + fs::read_symlink(entry.path()).string();
        }
        else if (entry.is_directory())
        {
            layout[strRelative + "/"] = "";
        }
        else
        {
            std::ifstream file(entry.path(), std::ios::binary);
            layout[strRelative] = std::string(std::istreambuf_iterator<char>(file), {});
        }
    }
    return layout;
}
