#include "engine/sequence_pass.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "engine/name_list.h"

namespace
{
// A phrase for the user, followed by the error's own text when there is an error.
std::string Reason(const char* pszPhrase, int nError)
{
    std::string strReason = pszPhrase;
    if (nError != 0)
    {
        strReason += ": ";
        strReason += std::strerror(nError);
    }
    return strReason;
}

// Whether the search reported an entry the pass may move: one that begins with the base and
// ends with the extension, compared byte for byte, and that is neither the folder itself, its
// parent, nor the work folder. A name holding a separator would address another entry.
bool IsCandidate(const std::string& strName, const std::string& strBase,
                 const std::string& strExtension, PathSyntax eSyntax, int nCodePage)
{
    if (strName.empty() || strName == "." || strName == ".." || strName == kWorkFolderName ||
        HoldsPathSeparator(strName, eSyntax, nCodePage))
    {
        return false;
    }
    if (strName.size() < strBase.size() + strExtension.size())
    {
        return false;
    }
    return strName.compare(0, strBase.size(), strBase) == 0 &&
           strName.compare(strName.size() - strExtension.size(), strExtension.size(),
                           strExtension) == 0;
}

SequenceReport Refuse(SequenceReport& report, const char* pszPhrase, int nError)
{
    report.bStarted = false;
    report.strRefusal = Reason(pszPhrase, nError);
    report.nRefusalError = nError;
    return report;
}

const char* ParkFailure(int nError)
{
    return nError == EEXIST ? "the name is already taken in the work folder"
                            : "it could not be moved into the work folder";
}

const char* ReturnFailure(int nError)
{
    return nError == EEXIST ? "the new name is already taken in the folder"
                            : "it could not be moved back to the folder";
}
} // namespace

SequenceReport RunSequencePass(const SequenceRequest& request)
{
    return RunSequencePass(request, GetNativeFileSystem());
}

SequenceReport RunSequencePass(const SequenceRequest& request, CFileSystem& fileSystem,
                               PathSyntax eSyntax, int nCodePage)
{
    SequenceReport report;
    if (request.strPath.empty())
    {
        return Refuse(report, "no file was chosen", 0);
    }
    if (request.nWidth < 1 || request.nWidth > 9)
    {
        return Refuse(report, "the digit width must be a number from 1 to 9", 0);
    }
    if (HoldsPathSeparator(request.strBase, eSyntax, nCodePage))
    {
        return Refuse(report, "the base holds a path separator", 0);
    }

    const ChosenPathSplit split = SplitChosenPath(request.strPath, eSyntax, nCodePage);
    if (split.bTruncated || split.strFolder.size() > GetFieldLimit(eSyntax))
    {
        return Refuse(report, "the chosen path is too long", ENAMETOOLONG);
    }
    const std::string& strFolder = split.strFolder;
    const std::string& strExtension = split.strExtension;
    const std::string& strBase = request.strBase;
    const std::optional<std::string> strPattern =
        MakeSearchPattern(strFolder, strBase, strExtension, eSyntax);
    const std::optional<std::string> strWorkFolder = MakeWorkFolderPath(strFolder, eSyntax);
    if (!strPattern || !strWorkFolder)
    {
        return Refuse(report, "the folder's path is too long for the work folder", ENAMETOOLONG);
    }
    // The shortest target; when it does not fit, no entry could take a new name.
    if (!MakeTargetPath(strFolder, strBase, request.nWidth, 1, strExtension, eSyntax))
    {
        return Refuse(report, "the new names would be too long", ENAMETOOLONG);
    }

    std::unique_ptr<CDirectorySearch> pSearch;
    if (const int nError = fileSystem.BeginSearch(*strPattern, pSearch); nError != 0)
    {
        return Refuse(report, "the folder cannot be searched", nError);
    }
    report.bStarted = true;

    // Phase 1: park every entry the search reports in the work folder and list it. The work
    // folder is made, or found, when the first entry is about to be parked; until then nothing
    // has moved, so a work folder that cannot be used still refuses the whole pass.
    CNameList list;
    bool bWorkFolderReady = false;
    bool bWorkFolderExisted = false;
    std::string strName;
    while (pSearch->Next(strName))
    {
        if (!IsCandidate(strName, strBase, strExtension, eSyntax, nCodePage))
        {
            continue;
        }
        if (!bWorkFolderReady)
        {
            const int nError = fileSystem.CreateFolder(*strWorkFolder, bWorkFolderExisted);
            if (nError == ENOTDIR)
            {
                return Refuse(report,
                              "the work folder's name is taken by an entry that is not a folder",
                              nError);
            }
            if (nError == ELOOP)
            {
                return Refuse(report, "the work folder is a symbolic link", nError);
            }
            if (nError != 0)
            {
                return Refuse(report, "the work folder can neither be created nor found", nError);
            }
            bWorkFolderReady = true;
        }

        const std::optional<std::string> strEntryPath = MakeEntryPath(strFolder, strName, eSyntax);
        const std::optional<std::string> strParkedPath =
            MakeParkedPath(*strWorkFolder, strName, eSyntax);
        if (!strEntryPath || !strParkedPath)
        {
            report.vecKept.push_back(
                {strName, Reason("the name is too long for the work folder", ENAMETOOLONG),
                 ENAMETOOLONG});
            continue;
        }
        if (const int nError = fileSystem.MoveEntry(*strEntryPath, *strParkedPath); nError != 0)
        {
            report.vecKept.push_back({strName, Reason(ParkFailure(nError), nError), nError});
            continue;
        }
        const std::string strKey = MakeOrderKey(strName, strBase, eSyntax, nCodePage);
        if (list.Insert(strKey.c_str(), strName.c_str()) != 0)
        {
            // Unlisted, it would take no number; it goes back to its old name instead.
            const int nError = fileSystem.MoveEntry(*strParkedPath, *strEntryPath);
            if (nError == 0)
            {
                report.vecKept.push_back(
                    {strName, Reason("there was no memory to list it", ENOMEM), ENOMEM});
            }
            else
            {
                report.vecParked.push_back(
                    {strName, *strEntryPath,
                     Reason("there was no memory to list it, and it could not be moved back",
                            nError),
                     nError});
            }
        }
    }
    pSearch.reset();

    // Phase 2: give the listed entries their new names in list order, from the head (ascending)
    // or the tail (descending). Every element takes a number, whether or not its move succeeds.
    if (list.GetHead() != nullptr)
    {
        list.SetCursor(request.bDescending ? list.GetTail() : list.GetHead());
        int nSequence = 1;
        do
        {
            strName = list.GetCursorName();
            // Both fit: the parked path fitted in phase 1, and every target is shorter than it,
            // since a number takes at most ten bytes where the parked path has the work folder's
            // name and a separator (eleven) before a name that holds base and extension.
            const std::string strParkedPath = *MakeParkedPath(*strWorkFolder, strName, eSyntax);
            const std::string strTarget = *MakeTargetPath(strFolder, strBase, request.nWidth,
                                                          nSequence, strExtension, eSyntax);
            if (const int nError = fileSystem.MoveEntry(strParkedPath, strTarget); nError != 0)
            {
                report.vecParked.push_back(
                    {strName, strTarget, Reason(ReturnFailure(nError), nError), nError});
            }
            else
            {
                ++report.nRenamed;
            }
            ++nSequence;
        } while ((request.bDescending ? list.StepPrev() : list.StepNext()) == 0);
    }

    if (bWorkFolderReady)
    {
        if (const int nError = fileSystem.RemoveFolder(*strWorkFolder); nError != 0)
        {
            const char* pszPhrase =
                !report.vecParked.empty() ? "it still holds entries that could not be moved back"
                : bWorkFolderExisted      ? "it also holds entries of an earlier pass"
                                          : "it could not be removed";
            report.bWorkFolderLeft = true;
            report.strWorkFolder = *strWorkFolder;
            report.strWorkFolderReason = Reason(pszPhrase, nError);
            report.nWorkFolderError = nError;
        }
    }
    return report;
}
