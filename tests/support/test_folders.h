#ifndef TESTS_SUPPORT_TEST_FOLDERS_H
#define TESTS_SUPPORT_TEST_FOLDERS_H

#include <map>
#include <string>
#include <vector>

// A real temporary folder, made empty at construction and removed with everything in it at
// destruction.
class CTempFolder
{
public:
    CTempFolder();
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    // The folder's path, without a trailing separator.
    const std::string& GetPath() const { return m_strPath; }
    // The path of an entry of the folder, joined with the platform's separator ('/' on POSIX,
    // '\\' on Windows); an empty strRelative gives the folder's path with its separator.
    // strRelative may hold further components separated by '/'.
    std::string operator/(const std::string& strRelative) const;

private:
    std::string m_strPath;
};

// One entry of a folder built for a test. A file holds its own name as content, so wherever it
// ends up, its content says which entry it was; a folder holds one file, "inside", whose content
// is the folder's name followed by "/inside".
struct TestEntry
{
    std::string strName;
    bool bFolder = false;
};

// A path of the tests' tables ("/photos/img7.jpg") as the platform writes it: unchanged on
// POSIX; on Windows on drive C: with '\\' between its components ("C:\\photos\\img7.jpg").
std::string PlatformPath(const std::string& strPosixPath);

#ifdef _WIN32
// A text of the ANSI code page (a name, a path) in the system's UTF-16.
std::wstring Widen(const std::string& strText);
#endif

// Makes a folder; throws when it cannot.
void MakeFolder(const std::string& strPath);

// Makes a folder that other users may not change (mode 0700 on POSIX; on Windows the access
// list it takes from its parent, the user's temporary folder); throws when it cannot.
void MakeOwnFolder(const std::string& strPath);

// Gives the entry strFrom the path strTo, which must be free; throws when it cannot.
void RenamePath(const std::string& strFrom, const std::string& strTo);

// Makes a symbolic link; false when the file system has none.
bool MakeSymlink(const std::string& strTarget, const std::string& strPath);

void WriteFile(const std::string& strPath, const std::string& strContent);
void BuildEntries(const std::string& strFolder, const std::vector<TestEntry>& entries);

// Every file below strFolder, by path relative to it (its components separated by '/' on every
// platform), with its content; every folder as its relative path followed by '/', with an empty
// content. Names are bytes, in the active code page on Windows.
std::map<std::string, std::string> ReadLayout(const std::string& strFolder);

// The layout that BuildEntries gives after each entry was moved to the name it is mapped to.
std::map<std::string, std::string>
ExpectedLayout(const std::vector<TestEntry>& entries,
               const std::map<std::string, std::string>& finalNames);

#endif  // TESTS_SUPPORT_TEST_FOLDERS_H
