// What the test folders of every platform share: building entries and the layout expected after
// a renaming.
#include "test_folders.h"

// Builds a folder from a list of entries and predicts its contents after a renaming. Both
// functions derive content from the entry's original name, while ExpectedLayout takes paths from
// the new names, so comparing its map with ReadLayout's shows which entry ended up where.
void BuildEntries(const std::string& strFolder, const std::vector<TestEntry>& entries)
{
    for (const TestEntry& entry : entries)
    {
        const std::string strPath = strFolder + "/" + entry.strName;
        if (entry.bFolder)
        {
            MakeFolder(strPath);
            WriteFile(strPath + "/inside", entry.strName + "/inside");
        }
        else
        {
            WriteFile(strPath, entry.strName);
        }
    }
}

std::map<std::string, std::string>
ExpectedLayout(const std::vector<TestEntry>& entries,
               const std::map<std::string, std::string>& finalNames)
{
    std::map<std::string, std::string> layout;
    for (const TestEntry& entry : entries)
    {
        const auto it = finalNames.find(entry.strName);
        // An entry without a mapping keeps its name.
        const std::string strFinal = it != finalNames.end() ? it->second : entry.strName;
        // Lists each parent folder of the new name: "a/b/c" adds "a/" and "a/b/".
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
