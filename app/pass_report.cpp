/*
 * Builds the user's message about a renaming pass from its request and report. A clean report
 * gives an empty text, and a pass that did not start gives only its refusal; otherwise the count
 * of renamed entries comes first, then the kept entries, the parked ones and the work folder left
 * behind, each only when there is something to tell. The helpers in the unnamed namespace see to
 * punctuation, singular and plural, and the cutting of long lists.
 */
#include "app/pass_report.h"

#include <algorithm>
#include <optional>

namespace
{

std::string Sentence(const std::string& strPhrase)
{
    if (strPhrase.empty())
    {
        return "no reason was given.";
    }
    if (strPhrase.back() == '.')
    {
        return strPhrase;
    }
    return strPhrase + ".";
}

std::string CountOf(size_t n, const char* pszOne, const char* pszMany)
{
    return std::to_string(n) + " " + (n == 1 ? pszOne : pszMany);
}

// The name part of a path, as the pass composed it.
std::string NameOf(const std::string& strPath)
{
    const PathComponents parts = SplitPathComponents(strPath);
    return parts.strFileName + parts.strExtension;
}

template <typename Entry, typename Describe>
void AppendList(std::string& strText, const std::vector<Entry>& vecEntries, Describe describe)
{
    const size_t nShown = std::min(vecEntries.size(), kReportedNameLimit);
    for (size_t i = 0; i < nShown; ++i)
    {
        strText += "    " + describe(vecEntries[i]) + "\n";
    }
    // With 23 entries and a limit of 20, the 20 lines are followed by "... and 3 more entries."
    if (vecEntries.size() > nShown)
    {
        strText += "    ... and " + CountOf(vecEntries.size() - nShown, "more entry", "more entries")
                   + ".\n";
    }
}

}  // namespace

std::string FormatPassReport(const SequenceRequest& request, const SequenceReport& report)
{
    if (report.IsClean())
    {
        return std::string();
    }

    std::string strFolder = SplitChosenPath(request.strPath).strFolder;
    std::string strWorkFolder = report.strWorkFolder;
    // The fallback must be built while strFolder is still a path: just below, an empty one is
    // replaced by words meant for the reader.
    if (strWorkFolder.empty())
    {
        strWorkFolder = MakeWorkFolderPath(strFolder).value_or(strFolder + kWorkFolderName);
    }
    if (strFolder.empty())
    {
        strFolder = "the current folder";
    }

    if (!report.bStarted)
    {
        return "The renaming in " + strFolder + " did not start: " + Sentence(report.strRefusal)
               + "\nNothing was moved.";
    }

    // Only a work folder left behind, with every entry renamed, is no failure of the renaming.
    const bool bAllRenamed = report.vecKept.empty() && report.vecParked.empty();
    std::string strText = std::string(bAllRenamed ? "The renaming is done: "
                                                  : "Not everything could be renamed: ")
                          + CountOf(static_cast<size_t>(report.nRenamed), "entry", "entries")
                          + " received the new name.\n";
    if (!report.vecKept.empty())
    {
        strText += "\n" + CountOf(report.vecKept.size(), "entry keeps its", "entries keep their")
                   + " old name in " + strFolder + ":\n";
        AppendList(strText, report.vecKept, [](const KeptEntry& entry) {
            return entry.strName + " (" + entry.strReason + ")";
        });
    }
    if (!report.vecParked.empty())
    {
        // Noun, verb and pronoun follow the count: "1 entry is ... under its old name", "2 entries
        // are ... under their old name".
        strText += "\n" + CountOf(report.vecParked.size(), "entry is", "entries are")
                   + " still in the work folder " + strWorkFolder + " under "
                   + (report.vecParked.size() == 1 ? "its" : "their") + " old name:\n";
        AppendList(strText, report.vecParked, [](const ParkedEntry& entry) {
            return entry.strName + " (not renamed to " + NameOf(entry.strTarget) + ": "
                   + entry.strReason + ")";
        });
    }
    if (report.bWorkFolderLeft)
    {
        strText += "\nThe work folder " + strWorkFolder + " was left in place: "
                   + Sentence(report.strWorkFolderReason) + "\n";
    }
    // Each section above ends its last line with a newline; dropping the final one lets the
    // message end in text, as the refusal does.
    if (strText.back() == '\n')
    {
        strText.pop_back();
    }
    return strText;
}
