// An interrupted renaming: what its work folder holds, and its completion.

#include "engine/pass_parts.h"

#include <algorithm>
#include <cstdint>

#include "engine/pass_record.h"

namespace {
// Whether every name and target of a record of the third form is one plain name of the folder,
// within the file system's limit, and no name or target comes twice.
bool IsSoundTargetList(const PassRecord& record, CFolder& folder, PathSyntax eSyntax, int nCodePage)
{
    std::size_t nNameLimit = SIZE_MAX;
    if (folder.GetNameLimit(nNameLimit))
    {
        nNameLimit = SIZE_MAX;
    }
    std::vector<std::string_view> vecNames;
    std::vector<std::string_view> vecTargets;
    vecNames.reserve(record.vecEntries.size());
    vecTargets.reserve(record.vecEntries.size());
    for (const RecordEntry& entry : record.vecEntries)
    {
        if (!IsPlainEntryName(entry.strTarget, eSyntax, nCodePage) ||
            entry.strTarget.size() > nNameLimit)
        {
            return false;
        }
        vecNames.push_back(entry.strName);
        vecTargets.push_back(entry.strTarget);
    }
    std::sort(vecNames.begin(), vecNames.end());
    std::sort(vecTargets.begin(), vecTargets.end());
    return std::adjacent_find(vecNames.begin(), vecNames.end()) == vecNames.end() &&
           std::adjacent_find(vecTargets.begin(), vecTargets.end()) == vecTargets.end();
}

// Whether a whole record may be followed; see AnalyzeWorkFolder.
bool IsSoundRecord(const PassRecord& record, bool bRecordOwnedByUser, CFolder& folder,
                   CFolder& work, PathSyntax eSyntax, int nCodePage)
{
    bool bWorkOwnedByUser = false;
    bool bWritableByOthers = true;
    if (work.GetOwnership(bWorkOwnedByUser, bWritableByOthers))
    {
        return false;
    }
    // Where the file system shows the work folder as another's, it keeps no owners that tell.
    if (!bRecordOwnedByUser && bWorkOwnedByUser)
    {
        return false;
    }
    if (HoldsPathSeparator(record.strBase, eSyntax, nCodePage) ||
        HoldsPathSeparator(record.strExtension, eSyntax, nCodePage))
    {
        return false;
    }
    if (record.bExplicitTargets)
    {
        return IsSoundTargetList(record, folder, eSyntax, nCodePage);
    }
    std::vector<int> vecSequences;
    std::vector<std::string_view> vecNames;
    vecSequences.reserve(record.vecEntries.size());
    vecNames.reserve(record.vecEntries.size());
    for (const RecordEntry& entry : record.vecEntries)
    {
        vecSequences.push_back(entry.nSequence);
        vecNames.push_back(entry.strName);
    }
    std::sort(vecSequences.begin(), vecSequences.end());
    std::sort(vecNames.begin(), vecNames.end());
    if (std::adjacent_find(vecSequences.begin(), vecSequences.end()) != vecSequences.end() ||
        std::adjacent_find(vecNames.begin(), vecNames.end()) != vecNames.end())
    {
        return false;
    }
    std::size_t nNameLimit = SIZE_MAX;
    if (folder.GetNameLimit(nNameLimit))
    {
        nNameLimit = SIZE_MAX;
    }
    const CTargetNamer namer(record.strBase, record.nWidth, record.strExtension);
    return vecSequences.empty() ||
           namer.LongestLength(static_cast<std::size_t>(vecSequences.back())) <= nNameLimit;
}
}  // namespace

std::error_code AnalyzeWorkFolder(CFolder& folder, CFolder& work, const PassSetup* pRun,
                                  PathSyntax eSyntax, int nCodePage,
                                  const std::string& strWorkFolder, Completion& completion)
{
    InterruptedPass& interrupted = completion.interrupted;
    interrupted.strWorkFolder = strWorkFolder;

    CNameSnapshot inWork;
    if (const std::error_code ecRead = work.ReadNames("*", inWork))
    {
        return ecRead;
    }

    // A file of the record's name that holds a whole record, or what a record's writing cut
    // short by a kill or a power cut leaves (nothing, zero bytes, the record's beginning), is
    // the record; anything else of that name is not the pass's and is left alone.
    std::string strRecord;
    PassRecord record;
    bool bRecordOwnedByUser = false;
    const std::error_code ecRecord = work.ReadFile(kRecordName, strRecord, bRecordOwnedByUser);
    bool bRecordIsOurs = false;
    if (!ecRecord && (LooksLikeRecord(strRecord) || IsRecordRemnant(strRecord)))
    {
        completion.bRecordFile = true;
        bRecordIsOurs = true;
        interrupted.bNumbered = ParseRecord(strRecord, record);
        if (interrupted.bNumbered &&
            !IsSoundRecord(record, bRecordOwnedByUser, folder, work, eSyntax, nCodePage))
        {
            interrupted.bNumbered = false;
            interrupted.bDamagedRecord = true;
        }
        if (interrupted.bNumbered && record.eOrder != PassRecord::Order::Unknown)
        {
            completion.bRequestKnown = true;
            completion.strBase = record.strBase;
            completion.strExtension = record.strExtension;
            completion.nWidth = record.nWidth;
            completion.bDescending = record.eOrder == PassRecord::Order::Descending;
        }
    }

    std::vector<std::string_view> vecPresent;
    vecPresent.reserve(inWork.GetCount());
    for (std::size_t i = 0; i < inWork.GetCount(); ++i)
    {
        const std::string_view strName(inWork.GetName(i), inWork.GetLength(i));
        if (strName != kRecordName)
        {
            vecPresent.push_back(strName);
        }
        else if (!bRecordIsOurs)
        {
            completion.bForeignRecord = true;
            interrupted.vecForeign.emplace_back(strName);
        }
    }
    std::sort(vecPresent.begin(), vecPresent.end());
    std::vector<bool> vecClaimed(vecPresent.size(), false);

    if (interrupted.bNumbered)
    {
        CTargetNamer namer(record.strBase, record.nWidth, record.strExtension);
        for (const RecordEntry& entry : record.vecEntries)
        {
            const auto it = std::lower_bound(vecPresent.begin(), vecPresent.end(), entry.strName);
            if (it != vecPresent.end() && *it == entry.strName)
            {
                vecClaimed[static_cast<std::size_t>(it - vecPresent.begin())] = true;
                interrupted.vecMoves.push_back(
                    {std::string(entry.strName), record.bExplicitTargets
                                                     ? std::string(entry.strTarget)
                                                     : std::string(namer.Name(entry.nSequence))});
            }
        }
    }
    else
    {
        for (std::size_t i = 0; i < vecPresent.size(); ++i)
        {
            if (pRun != nullptr && !IsPassCandidate(vecPresent[i], *pRun))
            {
                continue;
            }
            vecClaimed[i] = true;
            interrupted.vecMoves.push_back(
                {std::string(vecPresent[i]), std::string(vecPresent[i])});
            if (!completion.strBlocked.empty())
            {
                continue;
            }
            // Looked up through the file system, whose rule for letter case then applies. A
            // name that is the entry itself (a kill between the link and the unlink of a move
            // left it both names) blocks nothing: completing keeps one of the two.
            const std::string& strName = interrupted.vecMoves.back().strOldName;
            bool bTaken = false;
            if (const std::error_code ecFind = folder.FindEntry(strName.c_str(), bTaken))
            {
                return ecFind;
            }
            bool bSame = false;
            if (bTaken &&
                (work.IsSameEntry(strName.c_str(), folder, strName.c_str(), bSame) || !bSame))
            {
                completion.strBlocked = strName;
            }
        }
    }
    for (std::size_t i = 0; i < vecPresent.size(); ++i)
    {
        if (!vecClaimed[i])
        {
            interrupted.vecForeign.emplace_back(vecPresent[i]);
        }
    }
    interrupted.bFound = completion.bRecordFile || !interrupted.vecMoves.empty();
    return std::error_code();
}

void CompleteInterrupted(CFolder& folder, CFolder& work, const Completion& completion,
                         const std::string& strFolder, CSequenceObserver* pObserver,
                         SequenceReport& report)
{
    const InterruptedPass& interrupted = completion.interrupted;
    report.bCompletedInterrupted = true;
    report.bInterruptedNumbered = interrupted.bNumbered;
    report.bInterruptedRecordDamaged = interrupted.bDamagedRecord;
    report.vecForeign = interrupted.vecForeign;
    CProgress progress(pObserver, CSequenceObserver::Phase::Completing,
                       interrupted.vecMoves.size());
    std::size_t nDone = 0;
    for (const PlannedRename& move : interrupted.vecMoves)
    {
        std::error_code ecMove =
            work.MoveEntry(move.strOldName.c_str(), folder, move.strNewName.c_str());
        bool bSame = false;
        if (ecMove == std::errc::file_exists &&
            !work.IsSameEntry(move.strOldName.c_str(), folder, move.strNewName.c_str(), bSame) &&
            bSame)
        {
            // A kill between the link and the unlink of a move left the entry under both names:
            // the name in the work folder is the one to take away.
            ecMove = work.RemoveFile(move.strOldName.c_str());
        }
        if (!ecMove)
        {
            ++report.nInterruptedMoved;
        }
        else if (ecMove == std::errc::no_such_file_or_directory)
        {
            // Moved out by hand, or already out before the interruption: nothing is left to do.
        }
        else
        {
            const PassReason eReason = ecMove == std::errc::file_exists
                                           ? PassReason::InterruptedNameTaken
                                           : PassReason::CompletingFailed;
            report.vecParked.push_back({move.strOldName, strFolder + move.strNewName,
                                        ReasonText(eReason, ecMove), ecMove, eReason});
        }
        progress.Step(++nDone);
    }
    progress.Finish(nDone);
    report.eMoveMethod = work.GetMoveMethod();
    if (report.vecParked.empty() && completion.bRecordFile)
    {
        // Every move above on stable storage, on both sides, before the record that ordered
        // them goes.
        report.ecFlush = FlushBoth(folder, work);
        work.RemoveFile(kRecordName);
    }
}
