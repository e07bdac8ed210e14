#include "test_folders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

CTempFolder::CTempFolder()
{
    std::string strTemplate = (fs::temp_directory_path() / "kovix-test-XXXXXX").string();
    if (mkdtemp(strTemplate.data()) == nullptr)
    {
        throw std::runtime_error("cannot make a temporary folder");
    }
    m_strPath = strTemplate;
}

CTempFolder::~CTempFolder()
{
    std::error_code error;
    fs::remove_all(m_strPath, error);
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

void BuildEntries(const std::string& strFolder, const std::vector<TestEntry>& entries)
{
    for (const TestEntry& entry : entries)
    {
        const std::string strPath = strFolder + "/" + entry.strName;
        if (entry.bFolder)
        {
            fs::create_directory(strPath);
            WriteFile(strPath + "/inside", entry.strName + "/inside");
        }
        else
        {
            WriteFile(strPath, entry.strName);
        }
    }
}

std::map<std::string, std::string> ReadLayout(const std::string& strFolder)
{
    std::map<std::string, std::string> layout;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(strFolder))
    {
        const std::string strRelative = entry.path().lexically_relative(strFolder).string();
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

std::map<std::string, std::string>
ExpectedLayout(const std::vector<TestEntry>& entries,
               const std::map<std::string, std::string>& finalNames)
{
    std::map<std::string, std::string> layout;
    for (const TestEntry& entry : entries)
    {
        const auto it = finalNames.find(entry.strName);
        const std::string strFinal = it != finalNames.end() ? it->second : entry.strName;
        for (std::size_t n = strFinal.find('/'); n != std::string::npos;
             n = strFinal.find('/', n + 1))
        {
            layout[strFinal.substr(0, n + 1)] = "";
        }
        if (entry.bFolder)
        {
            layout[strFinal + "/"] = "";
            layout[strFinal + "/inside"] = entry.strName + "/inside";
        }
        else
        {
            layout[strFinal] = entry.strName;
        }
    }
    return layout;
}
