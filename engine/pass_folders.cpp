#include "engine/pass_folders.h"

#include <string_view>

#include "engine/pass_reason.h"

namespace {
// Refuses a pass for a work folder that cannot be used; eOther is the reason for any other error.
void RefuseWorkFolder(SequenceReport& report, const std::error_code& ec, PassReason eOther)
{
    if (ec == std::errc::not_a_directory)
    {
        // These phrases say all the system's message would; on Windows its C library has no text
        // for them at all.
        Refuse(report, PassReason::WorkFolderIsAFile, ec, false);
    }
    else if (ec == std::errc::too_many_symbolic_link_levels)
    {
        Refuse(report, PassReason::WorkFolderIsALink, ec, false);
    }
    else
    {
        Refuse(report, eOther, ec);
    }
}

// Whether a work folder that the pass found, rather than made, can be trusted with the user's
// entries: one that belongs to another user, or that others may write to, would hand them over,
// unless the folder itself is as open. A file system without permissions (FAT, exFAT, NTFS
// through ntfs-3g) shows every entry with the same owner and mode, and the entries of a folder
// that others may write to are in their reach anyway: the work folder then adds no exposure.
bool TrustWorkFolder(CFolder& folder, CFolder& work, SequenceReport& report)
{
    bool bOwnedByUser = false;
    bool bWritableByOthers = true;
    bool bFolderOwnedByUser = true;
    bool bFolderWritableByOthers = false;
    std::error_code ecOwnership = work.GetOwnership(bOwnedByUser, bWritableByOthers);
    if (!ecOwnership)
    {
        ecOwnership = folder.GetOwnership(bFolderOwnedByUser, bFolderWritableByOthers);
    }
    if (ecOwnership)
    {
        Refuse(report, PassReason::WorkFolderCannotBeExamined, ecOwnership);
        return false;
    }
    if (!bOwnedByUser && bFolderOwnedByUser)
    {
        Refuse(report, PassReason::WorkFolderOfAnotherUser,
               Generic(std::errc::operation_not_permitted), false);
        return false;
    }
    if (bWritableByOthers && !bFolderWritableByOthers)
    {
        Refuse(report, PassReason::WorkFolderWritableByOthers,
               Generic(std::errc::permission_denied), false);
        return false;
    }
    return true;
}

// Whether the work folder that a look-up of its name opened is spelled as the pass spells it. A
// file system that ignores letter case opens the user's own RENAME.TMP for rename.tmp; that
// folder is no work folder and is refused.
bool CheckWorkFolderSpelling(CFolder& folder, SequenceReport& report)
{
    CNameSnapshot names;
    if (const std::error_code ecRead = folder.ReadNames(kWorkFolderName, names))
    {
        Refuse(report, PassReason::FolderCannotBeSearched, ecRead);
        return false;
    }
    for (std::size_t i = 0; i < names.GetCount(); ++i)
    {
        if (std::string_view(names.GetName(i), names.GetLength(i)) == kWorkFolderName)
        {
            return true;
        }
    }
    report.strTakenName = kWorkFolderName;
    report.strTakenBy = names.GetCount() > 0 ? std::string(names.GetName(0), names.GetLength(0))
                                             : FindSpelling(folder, kWorkFolderName);
    Refuse(report, PassReason::WorkFolderNameInAnotherSpelling, Generic(std::errc::file_exists),
           false);
    return false;
}

}  // namespace

void Refuse(SequenceReport& report, PassReason eReason, const std::error_code& ec,
            bool bWithErrorText)
{
    report.bStarted = false;
    report.eRefusal = eReason;
    report.strRefusal = ReasonText(eReason, bWithErrorText ? ec : std::error_code());
    report.ecRefusal = ec;
}

bool ComposeFolderPaths(const std::string& strFolderPath, PathSyntax eSyntax, int nCodePage,
                        SequenceReport& report)
{
    std::string strFolder = strFolderPath;
    const PathComponents parts = SplitPathComponents(strFolder, eSyntax, nCodePage);
    if (!strFolder.empty() && !(parts.strFileName.empty() && parts.strExtension.empty()))
    {
        strFolder += eSyntax == PathSyntax::Windows ? '\\' : '/';
    }
    const std::optional<std::string> strWorkFolder = MakeWorkFolderPath(strFolder, eSyntax);
    if (!strWorkFolder)
    {
        Refuse(report, PassReason::FolderPathTooLong, Generic(std::errc::filename_too_long));
        return false;
    }
    report.strFolder = strFolder;
    report.strWorkFolder = *strWorkFolder;
    return true;
}

void RemoveWorkFolder(CFolder& folder, CFolder& work, bool bHoldsParked, SequenceReport& report)
{
    const std::error_code ecRemove = folder.RemoveSubfolder(kWorkFolderName, work);
    if (!ecRemove)
    {
        return;
    }
    PassReason eReason = PassReason::WorkFolderNotRemoved;
    std::error_code ecShown = ecRemove;
    if (ecRemove == FolderError::Replaced)
    {
        eReason = PassReason::WorkFolderReplaced;
        ecShown.clear();
    }
    else
    {
        CNameSnapshot left;
        const bool bRead = !work.ReadNames("*", left);
        if (bRead && left.GetCount() > 0)
        {
            ecShown.clear();
            eReason = bHoldsParked                 ? PassReason::WorkFolderHoldsParked
                      : !report.vecForeign.empty() ? PassReason::WorkFolderHoldsForeign
                                                   : PassReason::WorkFolderGotEntries;
        }
    }
    report.bWorkFolderLeft = true;
    report.eWorkFolder = eReason;
    report.strWorkFolderReason = ReasonText(eReason, ecShown);
    report.ecWorkFolder = ecRemove;
}

std::string FindSpelling(CFolder& folder, const std::string& strName, int nCodePage)
{
    CNameSnapshot names;
    if (folder.ReadNames("*", names))
    {
        return strName;
    }
    for (std::size_t i = 0; i < names.GetCount(); ++i)
    {
        const std::string_view strFound(names.GetName(i), names.GetLength(i));
        if (strFound != strName && EqualIgnoringAsciiCase(strFound, strName, nCodePage))
        {
            return std::string(strFound);
        }
    }
    return strName;
}

bool OpenFolders(CFileSystem& fileSystem, const std::string& strFolder, bool bLock,
                 std::unique_ptr<CFolder>& pFolder, std::unique_ptr<CFolder>& pWork,
                 SequenceReport& report)
{
    if (const std::error_code ecOpen = fileSystem.OpenFolder(strFolder, pFolder))
    {
        Refuse(report, PassReason::FolderCannotBeOpened, ecOpen);
        return false;
    }
    if (bLock)
    {
        if (const std::error_code ecLock = pFolder->Lock())
        {
            if (ecLock == std::errc::operation_would_block)
            {
                Refuse(report, PassReason::AnotherRenamingRuns, ecLock, false);
            }
            else
            {
                Refuse(report, PassReason::FolderCannotBeLocked, ecLock);
            }
            return false;
        }
    }
    // Every move puts an entry into the folder or takes one out; without that right nothing
    // can be renamed, and the plan says so as the pass does, before anyone is asked.
    if (const std::error_code ecWrite = pFolder->CheckWritable())
    {
        Refuse(report, PassReason::FolderCannotBeChanged, ecWrite);
        return false;
    }
    report.eLockReach = pFolder->GetLockReach();
    bool bCreated = false;
    const std::error_code ecWork = pFolder->OpenSubfolder(kWorkFolderName, false, pWork, bCreated);
    if (ecWork == std::errc::no_such_file_or_directory)
    {
        return true;
    }
    if (!ecWork)
    {
        if (CheckWorkFolderSpelling(*pFolder, report) && TrustWorkFolder(*pFolder, *pWork, report))
        {
            return true;
        }
        pWork.reset();
        return false;
    }
    RefuseWorkFolder(report, ecWork, PassReason::WorkFolderCannotBeOpened);
    return false;
}

bool CreateWorkFolder(CFolder& folder, std::unique_ptr<CFolder>& pWork, SequenceReport& report)
{
    bool bCreated = false;
    const std::error_code ecWork = folder.OpenSubfolder(kWorkFolderName, true, pWork, bCreated);
    if (!ecWork)
    {
        // A folder made now is the user's own as far as the file system keeps owners at all
        // (where a mode of 0700 does not stick, it keeps none); one found instead, made by
        // another program in between, is examined as any other.
        if (bCreated)
        {
            // The work folder's name reaches the disk before any entry moves into it; otherwise
            // a power cut could keep the entries moved and lose the folder that holds them.
            const std::error_code ecFlush = folder.Flush();
            if (!ecFlush)
            {
                return true;
            }
            folder.RemoveSubfolder(kWorkFolderName, *pWork);
            pWork.reset();
            Refuse(report, PassReason::WorkFolderCannotBeCreated, ecFlush);
            return false;
        }
        if (CheckWorkFolderSpelling(folder, report) && TrustWorkFolder(folder, *pWork, report))
        {
            return true;
        }
        pWork.reset();
        return false;
    }
    RefuseWorkFolder(report, ecWork, PassReason::WorkFolderCannotBeCreated);
    return false;
}

bool ReadWorkFolder(CFolder& folder, CFolder& work, const PassSetup& setup, Completion& completion,
                    SequenceReport& report)
{
    if (const std::error_code ecRead = AnalyzeWorkFolder(
            folder, work, &setup, setup.eSyntax, setup.nCodePage, setup.strWorkFolder, completion))
    {
        Refuse(report, PassReason::WorkFolderCannotBeRead, ecRead);
        return false;
    }
    if (completion.bForeignRecord)
    {
        Refuse(report, PassReason::ForeignFileOfTheRecordsName, Generic(std::errc::file_exists),
               false);
        return false;
    }
    if (!completion.strBlocked.empty())
    {
        // The words carry the name, for a reader of the plan's or the report's text.
        report.strTakenName = completion.strBlocked;
        Refuse(report, PassReason::UnfinishedEntryNameTaken, std::error_code());
        report.strRefusal = "an unfinished renaming left " + completion.strBlocked +
                            " in the work folder, and its name is taken in the folder";
        return false;
    }
    return true;
}

void FlushAtEnd(CFolder& folder, SequenceReport& report) { report.ecFlush = folder.Flush(); }
