#pragma once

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

    // The folder's path, without a trailing '/'.
    const std::string& GetPath() const { return m_strPath; }
    // The path of an entry of the folder.
    std::string operator/(const std::string& strRelative) const
    {
        return m_strPath + "/" + strRelative;
    }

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

// Makes a symbolic link; false when the file system has none.
bool MakeSymlink(const std::string& strTarget, const std::string& strPath);

void WriteFile(const std::string& strPath, const std::string& strContent);
void BuildEntries(const std::string& strFolder, const std::vector<TestEntry>& entries);

// Every file below strFolder, by path relative to it, with its content; every folder as its
// relative path followed by '/', with an empty content.
std::map<std::string, std::string> ReadLayout(const std::string& strFolder);

// The layout that BuildEntries gives after each entry was moved to the name it is mapped to.
std::map<std::string, std::string>
ExpectedLayout(const std::vector<TestEntry>& entries,
               const std::map<std::string, std::string>& finalNames);
