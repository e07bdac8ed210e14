#pragma once

#include <filesystem>
#include <map>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes. Each file written by WriteFile holds its own name, so a test can tell where every
// entry went.
class CTempFolder
{
public:
    CTempFolder();
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string PathOf(const std::string& strName) const { return (m_path / strName).string(); }

    // Creates file strName holding strName.
    void WriteFile(const std::string& strName) const;
    // Every entry of the folder (sub-folders included, by relative path), each with the content
    // of a file or "<dir>" for a folder.
    std::map<std::string, std::string> Entries() const;

private:
    std::filesystem::path m_path;
};
