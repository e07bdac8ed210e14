/*
 * Makes a uniquely named folder, writes marker files into it and reads the whole tree back as a
 * map of relative paths to contents.
 */
#include "temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

CTempFolder::CTempFolder()
{
    std::string strTemplate = (std::filesystem::temp_directory_path() / "kovix-ui-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, hence the writable data(); m_path is set only after
    // it succeeds.
    if (mkdtemp(strTemplate.data()) == nullptr)
    {
        throw std::runtime_error("cannot create a temporary folder");
    }
    m_path = strTemplate;
}

CTempFolder::~CTempFolder()
{
    // With ec a failed removal raises no filesystem_error, which would end the program if it left
    // a destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void CTempFolder::WriteFile(const std::string& strName) const
{
    std::ofstream(m_path / strName) << strName;
}

std::map<std::string, std::string> CTempFolder::Entries() const
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path))
    {
        const std::string strName = std::filesystem::relative(entry.path(), m_path).string();
        if (entry.is_directory())
        {
            entries[strName] = "<dir>";
        }
        else
        {
            std::ifstream file(entry.path());
            std::stringstream content;
            content << file.rdbuf();
            entries[strName] = content.str();
        }
    }
    return entries;
}
