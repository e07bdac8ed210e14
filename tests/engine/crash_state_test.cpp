// Crash states of the renaming pass. One pass runs on a file system in memory that records every
// step that changes something; from that trace every state a kill or a power cut can leave the
// folder in is built, and each is handed to the recovery and to a new pass, which must bring the
// folder to exactly one of its two whole forms, nothing lost and nothing doubled.

#include "engine/sequence_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/file_system.h"
#include "engine/naming.h"

namespace {

std::error_code Error(std::errc eError) { return std::make_error_code(eError); }

// The numbering record's name inside the work folder: the work folder's own name.
const std::string kRecordName = kWorkFolderName;

// The identity of the root folder "/".
constexpr int kRoot = 1;

// One entry of the file system in memory: a file with its content, or a folder with its names.
struct MemoryEntry
{
    bool bFolder = false;
    std::string strContent;
    std::map<std::string, int> mapNames;  // name -> identity of the entry it names
};

// A whole file system in memory: every entry by its identity. An entry that no folder names
// stays here, out of reach, as an orphan stays on a disk.
struct MemoryDisk
{
    std::map<int, MemoryEntry> mapEntries{{kRoot, MemoryEntry{true, {}, {}}}};
    int nNextIdentity = kRoot + 1;
};

int AddEntry(MemoryDisk& disk, int nFolder, const std::string& strName, bool bFolder,
             const std::string& strContent = std::string())
{
    const int nIdentity = disk.nNextIdentity++;
    disk.mapEntries[nIdentity] = MemoryEntry{bFolder, strContent, {}};
    disk.mapEntries.at(nFolder).mapNames[strName] = nIdentity;
    return nIdentity;
}

// The identity the folder path strPath ("/d/", "" for the root) names, or 0 when it names no
// folder.
int FindFolder(const MemoryDisk& disk, const std::string& strPath)
{
    int nFolder = kRoot;
    std::size_t nAt = 0;
    while (nAt < strPath.size())
    {
        std::size_t nEnd = strPath.find('/', nAt);
        if (nEnd == std::string::npos)
        {
            nEnd = strPath.size();
        }
        if (nEnd > nAt)
        {
            const auto& names = disk.mapEntries.at(nFolder).mapNames;
            const auto it = names.find(strPath.substr(nAt, nEnd - nAt));
            if (it == names.end() || !disk.mapEntries.at(it->second).bFolder)
            {
                return 0;
            }
            nFolder = it->second;
        }
        nAt = nEnd + 1;
    }
    return nFolder;
}

// One step of a pass that changes something, in the order the pass made it.
struct TracedStep
{
    enum class Kind
    {
        MakeFolder,    // the folder nEntry made as strName of nFolder
        Move,          // nEntry moved from strName of nFolder to strToName of nToFolder by one call
        Link,          // nEntry given the name strToName of nToFolder too: the first half of a move
        Unlink,        // the name strName of nEntry in nFolder taken away: the second half
        WriteNewFile,  // the file nEntry made as strName of nFolder with strContent, durable on
                       // return
        RemoveFile,    // the file strName (nEntry) of nFolder removed
        RemoveFolder,  // the empty folder strName (nEntry) of nFolder removed
        Flush,         // every change of nFolder's names so far is on stable storage
    };
    Kind eKind = Kind::Flush;
    int nFolder = 0;
    std::string strFolderPath;
    std::string strName;
    int nToFolder = 0;
    std::string strToFolderPath;
    std::string strToName;
    int nEntry = 0;
    bool bFolderEntry = false;  // Move: the entry moved is a folder
    std::string strContent;
};

// A step in strName of nFolder (at strPath); the other fields as the step's kind needs them.
TracedStep MakeStep(TracedStep::Kind eKind, int nFolder, const std::string& strPath,
                    const std::string& strName = std::string())
{
    TracedStep step;
    step.eKind = eKind;
    step.nFolder = nFolder;
    step.strFolderPath = strPath;
    step.strName = strName;
    return step;
}

std::string DescribeStep(const TracedStep& step)
{
    using Kind = TracedStep::Kind;
    const std::string strFrom = step.strFolderPath + step.strName;
    const std::string strTo = step.strToFolderPath + step.strToName;
    switch (step.eKind)
    {
    case Kind::MakeFolder:
        return "make folder " + strFrom + "/";
    case Kind::Move:
        return "move " + strFrom + " to " + strTo;
    case Kind::Link:
        return "link " + strFrom + " as " + strTo;
    case Kind::Unlink:
        return "unlink " + strFrom;
    case Kind::WriteNewFile:
        return "write " + strFrom + " (" + std::to_string(step.strContent.size()) + " bytes)";
    case Kind::RemoveFile:
        return "remove file " + strFrom;
    case Kind::RemoveFolder:
        return "remove folder " + strFrom + "/";
    case Kind::Flush:
        return "flush " + step.strFolderPath;
    }
    return std::string();
}

// One name of a folder.
struct NameSlot
{
    int nFolder = 0;
    std::string strName;
    std::string strPath;  // the name's full path, for messages
};

bool operator==(const NameSlot& a, const NameSlot& b)
{
    return a.nFolder == b.nFolder && a.strName == b.strName;
}

// A change of names that reaches the disk as one: a name given to an entry, or one taken away,
// or for a folder's move both at once. A step is made of none (a flush), one or two changes (a
// file's move gives the entry its new name, then takes the old one away).
struct NameChange
{
    std::size_t nStep = 0;  // the step's place in the trace
    int nEntry = 0;
    bool bGives = false;
    NameSlot given;
    bool bTakes = false;
    NameSlot taken;

    std::vector<NameSlot> Slots() const
    {
        std::vector<NameSlot> slots;
        if (bGives)
        {
            slots.push_back(given);
        }
        if (bTakes)
        {
            slots.push_back(taken);
        }
        return slots;
    }
    std::string Describe() const
    {
        if (bGives && bTakes)
        {
            return taken.strPath + " -> " + given.strPath;
        }
        return bGives ? "+" + given.strPath : "-" + taken.strPath;
    }
};

std::vector<NameChange> ChangesOf(const TracedStep& step, std::size_t nStep)
{
    using Kind = TracedStep::Kind;
    const NameSlot here{step.nFolder, step.strName, step.strFolderPath + step.strName};
    const NameSlot there{step.nToFolder, step.strToName, step.strToFolderPath + step.strToName};
    NameChange gives;
    gives.nStep = nStep;
    gives.nEntry = step.nEntry;
    gives.bGives = true;
    gives.given = step.eKind == Kind::MakeFolder || step.eKind == Kind::WriteNewFile ? here : there;
    NameChange takes;
    takes.nStep = nStep;
    takes.nEntry = step.nEntry;
    takes.bTakes = true;
    takes.taken = here;
    switch (step.eKind)
    {
    case Kind::Move:
        if (step.bFolderEntry)
        {
            gives.bTakes = true;
            gives.taken = here;
            return {gives};
        }
        return {gives, takes};
    case Kind::Link:
    case Kind::MakeFolder:
    case Kind::WriteNewFile:
        return {gives};
    case Kind::Flush:
        return {};
    default:
        return {takes};
    }
}

void ApplyChange(MemoryDisk& disk, const NameChange& change)
{
    if (change.bTakes)
    {
        disk.mapEntries[change.taken.nFolder].mapNames.erase(change.taken.strName);
    }
    if (change.bGives)
    {
        disk.mapEntries[change.given.nFolder].mapNames[change.given.strName] = change.nEntry;
    }
}

// The file system in memory behind the CFileSystem seam, in Posix path syntax, with every entry
// under an identity of its own. It records every step that changes something (TracedStep), each
// flush among them. It moves an entry by one call that never replaces, or, when told to move by
// LinkAndUnlink, a file by a link and an unlink (two steps) and a folder by one call, as the
// POSIX file system does where renameat2 lacks its flag.
class CRecordingFileSystem : public CFileSystem
{
public:
    explicit CRecordingFileSystem(MemoryDisk disk, MoveMethod eMethod = MoveMethod::NoReplaceRename)
        : m_disk(std::move(disk))
        , m_eMethod(eMethod)
    {}

    const MemoryDisk& GetDisk() const { return m_disk; }
    const std::vector<TracedStep>& GetTrace() const { return m_vecTrace; }

    class CMemoryFolder : public CFolder
    {
    public:
        CMemoryFolder(CRecordingFileSystem& owner, int nIdentity, std::string strPath)
            : m_owner(owner)
            , m_nIdentity(nIdentity)
            , m_strPath(std::move(strPath))
        {}
        ~CMemoryFolder() override
        {
            if (m_bLocked)
            {
                m_owner.m_setLocked.erase(m_nIdentity);
            }
        }

        std::error_code ReadNames(const std::string& strPattern, CNameSnapshot& snapshot) override
        {
            for (const auto& [strName, nEntry] : Names())
            {
                if (MatchesWildcard(strName, strPattern))
                {
                    snapshot.Add(strName.data(), strName.size());
                }
            }
            return std::error_code();
        }
        std::error_code Lock() override
        {
            if (!m_bLocked)
            {
                if (!m_owner.m_setLocked.insert(m_nIdentity).second)
                {
                    return Error(std::errc::operation_would_block);
                }
                m_bLocked = true;
            }
            return std::error_code();
        }
        LockReach GetLockReach() override { return LockReach::Everywhere; }
        std::error_code CheckWritable() override { return std::error_code(); }
        std::error_code GetNameLimit(std::size_t& nLimit) override
        {
            nLimit = 255;
            return std::error_code();
        }
        std::error_code OpenSubfolder(const char* pszName, bool bCreate,
                                      std::unique_ptr<CFolder>& pSub, bool& bCreated) override
        {
            bCreated = false;
            const auto it = Names().find(pszName);
            int nSub = 0;
            if (it == Names().end())
            {
                if (!bCreate)
                {
                    return Error(std::errc::no_such_file_or_directory);
                }
                TracedStep step =
                    MakeStep(TracedStep::Kind::MakeFolder, m_nIdentity, m_strPath, pszName);
                nSub = m_owner.Perform(step);
                bCreated = true;
            }
            else if (!Entry(it->second).bFolder)
            {
                return Error(std::errc::not_a_directory);
            }
            else
            {
                nSub = it->second;
            }
            pSub = std::make_unique<CMemoryFolder>(m_owner, nSub, m_strPath + pszName + "/");
            return std::error_code();
        }
        std::error_code GetOwnership(bool& bOwnedByUser, bool& bWritableByOthers) override
        {
            bOwnedByUser = true;
            bWritableByOthers = false;
            return std::error_code();
        }
        std::error_code MoveEntry(const char* pszFrom, CFolder& to, const char* pszTo) override
        {
            auto& target = static_cast<CMemoryFolder&>(to);
            const auto it = Names().find(pszFrom);
            if (it == Names().end())
            {
                return Error(std::errc::no_such_file_or_directory);
            }
            if (target.Names().count(pszTo) != 0)
            {
                return Error(std::errc::file_exists);
            }
            const int nEntry = it->second;
            TracedStep step = MakeStep(TracedStep::Kind::Move, m_nIdentity, m_strPath, pszFrom);
            step.nToFolder = target.m_nIdentity;
            step.strToFolderPath = target.m_strPath;
            step.strToName = pszTo;
            step.nEntry = nEntry;
            step.bFolderEntry = Entry(nEntry).bFolder;
            if (m_owner.m_eMethod == MoveMethod::LinkAndUnlink && !Entry(nEntry).bFolder)
            {
                step.eKind = TracedStep::Kind::Link;
                m_owner.Perform(step);
                step.eKind = TracedStep::Kind::Unlink;
                m_owner.Perform(step);
                m_owner.UseMethod(MoveMethod::LinkAndUnlink);
            }
            else
            {
                m_owner.Perform(step);
                m_owner.UseMethod(m_owner.m_eMethod == MoveMethod::LinkAndUnlink
                                      ? MoveMethod::CheckThenRename
                                      : m_owner.m_eMethod);
            }
            return std::error_code();
        }
        MoveMethod GetMoveMethod() const override { return m_owner.m_eWeakestUsed; }
        std::error_code FindEntry(const char* pszName, bool& bFound) override
        {
            bFound = Names().count(pszName) != 0;
            return std::error_code();
        }
        std::error_code IsSameEntry(const char* pszName, CFolder& other, const char* pszOther,
                                    bool& bSame) override
        {
            auto& otherNames = static_cast<CMemoryFolder&>(other).Names();
            const auto it = Names().find(pszName);
            const auto itOther = otherNames.find(pszOther);
            if (it == Names().end() || itOther == otherNames.end())
            {
                return Error(std::errc::no_such_file_or_directory);
            }
            bSame = it->second == itOther->second;
            return std::error_code();
        }
        std::error_code Flush() override
        {
            m_owner.Perform(MakeStep(TracedStep::Kind::Flush, m_nIdentity, m_strPath));
            return std::error_code();
        }
        std::error_code RemoveSubfolder(const char* pszName, CFolder& sub) override
        {
            const auto it = Names().find(pszName);
            if (it == Names().end())
            {
                return Error(std::errc::no_such_file_or_directory);
            }
            if (it->second != static_cast<CMemoryFolder&>(sub).m_nIdentity)
            {
                return FolderError::Replaced;
            }
            if (!Entry(it->second).mapNames.empty())
            {
                return Error(std::errc::directory_not_empty);
            }
            TracedStep step =
                MakeStep(TracedStep::Kind::RemoveFolder, m_nIdentity, m_strPath, pszName);
            step.nEntry = it->second;
            m_owner.Perform(step);
            return std::error_code();
        }
        std::error_code WriteNewFile(const char* pszName, const std::string& strContent) override
        {
            if (Names().count(pszName) != 0)
            {
                return Error(std::errc::file_exists);
            }
            TracedStep step =
                MakeStep(TracedStep::Kind::WriteNewFile, m_nIdentity, m_strPath, pszName);
            step.strContent = strContent;
            m_owner.Perform(step);
            return std::error_code();
        }
        std::error_code ReadFile(const char* pszName, std::string& strContent,
                                 bool& bOwnedByUser) override
        {
            bOwnedByUser = true;
            const auto it = Names().find(pszName);
            if (it == Names().end())
            {
                return Error(std::errc::no_such_file_or_directory);
            }
            if (Entry(it->second).bFolder)
            {
                return Error(std::errc::is_a_directory);
            }
            strContent = Entry(it->second).strContent;
            return std::error_code();
        }
        std::error_code RemoveFile(const char* pszName) override
        {
            const auto it = Names().find(pszName);
            if (it == Names().end())
            {
                return Error(std::errc::no_such_file_or_directory);
            }
            if (Entry(it->second).bFolder)
            {
                return Error(std::errc::is_a_directory);
            }
            TracedStep step =
                MakeStep(TracedStep::Kind::RemoveFile, m_nIdentity, m_strPath, pszName);
            step.nEntry = it->second;
            m_owner.Perform(step);
            return std::error_code();
        }

    private:
        MemoryEntry& Entry(int nIdentity) { return m_owner.m_disk.mapEntries.at(nIdentity); }
        // The names of this folder; a held folder that was removed keeps its (empty) names.
        std::map<std::string, int>& Names() { return Entry(m_nIdentity).mapNames; }

        CRecordingFileSystem& m_owner;
        int m_nIdentity;
        std::string m_strPath;
        bool m_bLocked = false;
    };

    std::error_code OpenFolder(const std::string& strPath,
                               std::unique_ptr<CFolder>& pFolder) override
    {
        const int nFolder = FindFolder(m_disk, strPath);
        if (nFolder == 0)
        {
            return Error(std::errc::no_such_file_or_directory);
        }
        const bool bClosed = !strPath.empty() && strPath.back() == '/';
        pFolder =
            std::make_unique<CMemoryFolder>(*this, nFolder, bClosed ? strPath : strPath + "/");
        return std::error_code();
    }

private:
    // Records the step and makes it; returns the identity of the entry it made, if any.
    int Perform(TracedStep step)
    {
        if (step.eKind == TracedStep::Kind::MakeFolder ||
            step.eKind == TracedStep::Kind::WriteNewFile)
        {
            step.nEntry = m_disk.nNextIdentity++;
            m_disk.mapEntries[step.nEntry] =
                MemoryEntry{step.eKind == TracedStep::Kind::MakeFolder, step.strContent, {}};
        }
        for (const NameChange& change : ChangesOf(step, m_vecTrace.size()))
        {
            ApplyChange(m_disk, change);
        }
        m_vecTrace.push_back(step);
        return step.nEntry;
    }
    // MoveMethod lists the methods strongest first.
    void UseMethod(MoveMethod eMethod) { m_eWeakestUsed = std::max(m_eWeakestUsed, eMethod); }

    MemoryDisk m_disk;
    MoveMethod m_eMethod;
    MoveMethod m_eWeakestUsed = MoveMethod::NoReplaceRename;
    std::vector<TracedStep> m_vecTrace;
    std::set<int> m_setLocked;
};

// What the disk holds from the root down, identities included: two states alike in this are
// one state.
std::string Picture(const MemoryDisk& disk, int nIdentity)
{
    const MemoryEntry& entry = disk.mapEntries.at(nIdentity);
    std::string strPicture = "#" + std::to_string(nIdentity);
    if (!entry.bFolder)
    {
        return strPicture + "=" + std::to_string(entry.strContent.size()) + ":" + entry.strContent;
    }
    strPicture += "{";
    for (const auto& [strName, nEntry] : entry.mapNames)
    {
        strPicture += std::to_string(strName.size()) + ":" + strName + Picture(disk, nEntry);
    }
    return strPicture + "}";
}

// An entry as a person reads it: a file's content in quotes, zero bytes as \0; a folder's names
// and entries in braces.
std::string Show(const MemoryDisk& disk, int nIdentity)
{
    const MemoryEntry& entry = disk.mapEntries.at(nIdentity);
    std::string strShown;
    if (!entry.bFolder)
    {
        strShown = "'";
        for (const char c : entry.strContent)
        {
            strShown += c == '\0' ? std::string("\\0") : std::string(1, c);
        }
        return strShown + "'";
    }
    strShown = "{";
    for (const auto& [strName, nEntry] : entry.mapNames)
    {
        strShown += (strShown.size() > 1 ? ", " : "") + strName + " " + Show(disk, nEntry);
    }
    return strShown + "}";
}

using Layout = std::map<std::string, std::string>;  // name -> the entry as Show gives it

const char kFolderPath[] = "/d/";

// Every name of the pass's folder with what it names; empty when there is no such folder.
Layout ReadLayout(const MemoryDisk& disk)
{
    Layout layout;
    if (const int nFolder = FindFolder(disk, kFolderPath))
    {
        for (const auto& [strName, nEntry] : disk.mapEntries.at(nFolder).mapNames)
        {
            layout[strName] = Show(disk, nEntry);
        }
    }
    return layout;
}

std::string ShowLayout(const Layout& layout)
{
    std::string strShown;
    for (const auto& [strName, strEntry] : layout)
    {
        strShown += (strShown.empty() ? "" : ", ") + strName + " " + strEntry;
    }
    return "[" + strShown + "]";
}

// The two whole forms of the folder and what makes them.
struct Expectation
{
    SequenceRequest request;
    Layout before;
    Layout after;
    std::map<int, std::string> mapOriginal;  // identity -> name before the pass, of every entry
                                             // of the folder
};

// What went wrong after a recovery or a new pass: the kinds of fault, in short words that
// group states alike, and the whole story.
struct Verdict
{
    std::set<std::string> setFaults;
    std::string strDetails;

    void Add(const std::string& strFault, const std::string& strDetail)
    {
        setFaults.insert(strFault);
        strDetails += strDetail + "; ";
    }
    bool Holds() const { return setFaults.empty(); }
};

// Whether every entry the folder held before the pass is there exactly once, in the folder or in
// its work folder, and nothing else is (but the work folder and its record).
void CheckIdentities(const MemoryDisk& disk, const Expectation& expected, Verdict& verdict)
{
    std::map<int, std::vector<std::string>> mapNames;
    const int nFolder = FindFolder(disk, kFolderPath);
    if (nFolder == 0)
    {
        verdict.Add("folder gone", "the folder is gone");
        return;
    }
    for (const auto& [strName, nEntry] : disk.mapEntries.at(nFolder).mapNames)
    {
        if (strName == kWorkFolderName && disk.mapEntries.at(nEntry).bFolder &&
            expected.mapOriginal.count(nEntry) == 0)
        {
            for (const auto& [strInWork, nInWork] : disk.mapEntries.at(nEntry).mapNames)
            {
                if (strInWork != kRecordName || expected.mapOriginal.count(nInWork) != 0)
                {
                    mapNames[nInWork].push_back(strName + "/" + strInWork);
                }
            }
        }
        else
        {
            mapNames[nEntry].push_back(strName);
        }
    }
    for (const auto& [nEntry, strOriginal] : expected.mapOriginal)
    {
        const auto it = mapNames.find(nEntry);
        if (it == mapNames.end())
        {
            verdict.Add("an entry lost", "the entry " + strOriginal + " is lost");
        }
        else if (it->second.size() > 1)
        {
            std::string strNames;
            for (const std::string& strName : it->second)
            {
                strNames += " " + strName;
            }
            verdict.Add("an entry under two names",
                        "the entry " + strOriginal + " has the names" + strNames);
        }
    }
    for (const auto& [nEntry, vecNames] : mapNames)
    {
        if (expected.mapOriginal.count(nEntry) == 0)
        {
            verdict.Add("an unknown entry", "an entry that was not there is " + vecNames.front());
        }
    }
}

std::string ShowReport(const SequenceReport& report)
{
    if (!report.bStarted)
    {
        return "refused: " + report.strRefusal;
    }
    std::string strShown =
        report.bCompletedInterrupted
            ? std::string(report.bInterruptedNumbered ? "went forward" : "went back") + " with " +
                  std::to_string(report.nInterruptedMoved) + " moves"
            : "found nothing interrupted";
    strShown += ", renamed " + std::to_string(report.nRenamed);
    for (const ParkedEntry& parked : report.vecParked)
    {
        strShown += ", parked " + parked.strName + " (" + parked.strReason + ")";
    }
    for (const std::string& strForeign : report.vecForeign)
    {
        strShown += ", foreign " + strForeign;
    }
    for (const KeptEntry& kept : report.vecKept)
    {
        strShown += ", kept " + kept.strName + " (" + kept.strReason + ")";
    }
    if (report.bWorkFolderLeft)
    {
        strShown += ", work folder left (" + report.strWorkFolderReason + ")";
    }
    return strShown;
}

// Whether a report that the recovery could not finish names what it left: the work folder when
// it stays, and each entry in it as parked or foreign.
bool SaysWhatStayed(const SequenceReport& report, const MemoryDisk& disk)
{
    const int nWork = FindFolder(disk, std::string(kFolderPath) + kWorkFolderName + "/");
    if (nWork == 0 || !report.bWorkFolderLeft)
    {
        return false;
    }
    for (const auto& name : disk.mapEntries.at(nWork).mapNames)
    {
        // A structured binding cannot be captured by a lambda before C++20.
        const std::string& strName = name.first;
        const bool bParked =
            std::any_of(report.vecParked.begin(), report.vecParked.end(),
                        [&](const ParkedEntry& parked) { return parked.strName == strName; });
        const bool bForeign = std::find(report.vecForeign.begin(), report.vecForeign.end(),
                                        strName) != report.vecForeign.end();
        if (strName != kRecordName && !bParked && !bForeign)
        {
            return false;
        }
    }
    return true;
}

// The recovery on a copy of the state: as before or as after the pass, with no work folder, or
// an honest report of what stayed (bSaidWhatStayed).
Verdict CheckRecovery(const MemoryDisk& state, const Expectation& expected, bool& bSaidWhatStayed)
{
    CRecordingFileSystem fileSystem(state);
    const SequenceReport report =
        RecoverInterruptedPass(kFolderPath, fileSystem, PathSyntax::Posix, 65001);
    Verdict verdict;
    CheckIdentities(fileSystem.GetDisk(), expected, verdict);
    const Layout layout = ReadLayout(fileSystem.GetDisk());
    bSaidWhatStayed = false;
    if (!report.bStarted)
    {
        verdict.Add("refused", "it refused: " + report.strRefusal);
    }
    else if (layout != expected.before && layout != expected.after)
    {
        bSaidWhatStayed = SaysWhatStayed(report, fileSystem.GetDisk());
        if (!bSaidWhatStayed)
        {
            verdict.Add("neither as before nor as after",
                        "the folder is neither as before nor as after");
        }
    }
    if (!verdict.Holds())
    {
        verdict.strDetails += "it " + ShowReport(report) + " and left " + ShowLayout(layout);
    }
    return verdict;
}

// A new pass with the same request on a copy of the state: as an uninterrupted pass leaves the
// folder, with a clean report.
Verdict CheckNewPass(const MemoryDisk& state, const Expectation& expected)
{
    CRecordingFileSystem fileSystem(state);
    const SequenceReport report =
        RunSequencePass(expected.request, fileSystem, PathSyntax::Posix, 65001);
    Verdict verdict;
    CheckIdentities(fileSystem.GetDisk(), expected, verdict);
    const Layout layout = ReadLayout(fileSystem.GetDisk());
    if (layout != expected.after)
    {
        verdict.Add("not as after", "the folder is not as after the pass");
    }
    if (!report.IsClean())
    {
        verdict.Add(report.bStarted ? "not clean" : "refused", "its report is not clean");
    }
    if (!verdict.Holds())
    {
        verdict.strDetails += "it " + ShowReport(report) + " and left " + ShowLayout(layout);
    }
    return verdict;
}

// A state a crash leaves, and how it came about.
struct CrashState
{
    MemoryDisk disk;
    std::string strPhase;   // the part of the pass it stopped in
    std::string strCut;     // where the pass stopped
    std::string strSubset;  // for a power cut: which changes beyond the barriers reached the disk
};

// Collects states, each once: two ways to the same disk are one state.
class CStateSet
{
public:
    void Add(MemoryDisk disk, const std::string& strPhase, const std::string& strCut,
             const std::string& strSubset)
    {
        if (m_setPictures.insert(Picture(disk, kRoot)).second)
        {
            m_vecStates.push_back({std::move(disk), strPhase, strCut, strSubset});
        }
    }
    const std::vector<CrashState>& GetStates() const { return m_vecStates; }

private:
    std::set<std::string> m_setPictures;
    std::vector<CrashState> m_vecStates;
};

// The disk before the pass with the given changes made, in their order. Every entry a step of
// the trace makes is there, out of reach unless a change names it; the record holds
// pszRecordContent when given, as a write cut short leaves it.
MemoryDisk Materialise(const MemoryDisk& before, const std::vector<TracedStep>& trace,
                       const std::vector<const NameChange*>& vecChanges,
                       const std::string* pRecordContent = nullptr)
{
    MemoryDisk disk = before;
    for (const TracedStep& step : trace)
    {
        if (step.eKind == TracedStep::Kind::MakeFolder ||
            step.eKind == TracedStep::Kind::WriteNewFile)
        {
            const bool bFolder = step.eKind == TracedStep::Kind::MakeFolder;
            disk.mapEntries[step.nEntry] = MemoryEntry{
                bFolder, !bFolder && pRecordContent ? *pRecordContent : step.strContent, {}};
            disk.nNextIdentity = std::max(disk.nNextIdentity, step.nEntry + 1);
        }
    }
    for (const NameChange* pChange : vecChanges)
    {
        ApplyChange(disk, *pChange);
    }
    return disk;
}

std::vector<NameChange> AllChanges(const std::vector<TracedStep>& trace)
{
    std::vector<NameChange> vecChanges;
    for (std::size_t i = 0; i < trace.size(); ++i)
    {
        for (NameChange& change : ChangesOf(trace[i], i))
        {
            vecChanges.push_back(std::move(change));
        }
    }
    return vecChanges;
}

// The part of the pass that a cut after nSteps steps (or inside the next one) falls in: before
// the record, inside its writing, after it while the folder's new names may not be on the disk,
// after the folder's flush that makes them so.
std::string PhaseOf(const std::vector<TracedStep>& trace, std::size_t nSteps, bool bInside)
{
    std::size_t nRecord = 0;
    while (nRecord < trace.size() && trace[nRecord].eKind != TracedStep::Kind::WriteNewFile)
    {
        ++nRecord;
    }
    std::size_t nFlush = nRecord;
    while (nFlush < trace.size() && !(trace[nFlush].eKind == TracedStep::Kind::Flush &&
                                      trace[nFlush].nFolder == trace.front().nFolder))
    {
        ++nFlush;
    }
    if (bInside && nSteps == nRecord)
    {
        return "inside the record's writing";
    }
    return nSteps <= nRecord  ? "parking, before the record"
           : nSteps <= nFlush ? "naming, before the folder's flush"
                              : "after the folder's flush";
}

std::string CutAfter(const std::vector<TracedStep>& trace, std::size_t nSteps)
{
    return nSteps == 0
               ? "before the first step"
               : "after step " + std::to_string(nSteps) + " of " + std::to_string(trace.size()) +
                     " (" + DescribeStep(trace[nSteps - 1]) + ")";
}

// The states a kill leaves: the system keeps every step the pass made, so each is a prefix of
// the trace; inside the writing of the record, the file is there with a part of its content.
CStateSet KillStates(const MemoryDisk& before, const std::vector<TracedStep>& trace)
{
    const std::vector<NameChange> vecAll = AllChanges(trace);
    CStateSet states;
    for (std::size_t nSteps = 0; nSteps <= trace.size(); ++nSteps)
    {
        std::vector<const NameChange*> vecMade;
        for (const NameChange& change : vecAll)
        {
            if (change.nStep < nSteps)
            {
                vecMade.push_back(&change);
            }
        }
        states.Add(Materialise(before, trace, vecMade), PhaseOf(trace, nSteps, false),
                   CutAfter(trace, nSteps), "");
        if (nSteps < trace.size() && trace[nSteps].eKind == TracedStep::Kind::WriteNewFile)
        {
            const std::string& strWhole = trace[nSteps].strContent;
            for (const NameChange& change : vecAll)
            {
                if (change.nStep == nSteps)
                {
                    vecMade.push_back(&change);
                }
            }
            for (std::size_t nBytes = 0; nBytes < strWhole.size(); ++nBytes)
            {
                const std::string strPart = strWhole.substr(0, nBytes);
                states.Add(Materialise(before, trace, vecMade, &strPart),
                           PhaseOf(trace, nSteps, true),
                           "inside step " + std::to_string(nSteps + 1) + " (" +
                               DescribeStep(trace[nSteps]) + "), " + std::to_string(nBytes) +
                               " bytes written",
                           "");
            }
        }
    }
    return states;
}

// The states a power cut leaves, by what fsync promises and no more:
//
// - A file's move is two changes: its new name given in the folder it goes to, its old name
//   taken away in the folder it leaves. A folder's move is one change that reaches the disk
//   whole or not at all: no file system gives a folder two names, and none could be taken back
//   without emptying it. Making an entry gives a name; removing one takes a name away.
// - A change is on the disk once a later Flush of a folder it changes returned, and the file
//   WriteNewFile wrote, with its name, once it returned. Nothing else is promised: a flush of
//   a folder does not put the folder's own name in its parent on the disk, so a folder made but
//   not yet flushed in its parent may be missing after the cut, with all that was moved into it.
// - Of the changes not on the disk yet, any may have reached it, provided that the changes of
//   one name reach it in their order, and that an entry's change reaches it only after the last
//   name given to that entry before: an entry never loses a name before the one it was given in
//   its place is on the disk (a move may leave both names, never neither), and its moves reach
//   the disk in their order. Without these, a move could lose a file whatever a program does;
//   everything weaker is allowed, whatever a journal would keep in order.
// - A cut inside WriteNewFile leaves the record missing, or there and empty, cut short, whole,
//   or with blocks never written that read as zero bytes.
//
// A change that a promise put on the disk brings the changes it comes after with it.
CStateSet PowerCutStates(const MemoryDisk& before, const std::vector<TracedStep>& trace)
{
    const std::vector<NameChange> vecAll = AllChanges(trace);
    // vecAfter[i]: the changes that change i comes after.
    std::vector<std::vector<std::size_t>> vecAfter(vecAll.size());
    for (std::size_t i = 0; i < vecAll.size(); ++i)
    {
        for (const NameSlot& slot : vecAll[i].Slots())
        {
            for (std::size_t j = i; j-- > 0;)
            {
                const std::vector<NameSlot> slots = vecAll[j].Slots();
                if (std::find(slots.begin(), slots.end(), slot) != slots.end())
                {
                    vecAfter[i].push_back(j);
                    break;
                }
            }
        }
        for (std::size_t j = i; j-- > 0;)
        {
            if (vecAll[j].nEntry == vecAll[i].nEntry && vecAll[j].bGives)
            {
                vecAfter[i].push_back(j);
                break;
            }
        }
    }

    CStateSet states;
    for (std::size_t nSteps = 0; nSteps <= trace.size(); ++nSteps)
    {
        std::size_t nChanges = 0;
        while (nChanges < vecAll.size() && vecAll[nChanges].nStep < nSteps)
        {
            ++nChanges;
        }
        std::vector<bool> vecDurable(nChanges, false);
        for (std::size_t i = 0; i < nChanges; ++i)
        {
            const std::size_t nStep = vecAll[i].nStep;
            vecDurable[i] = trace[nStep].eKind == TracedStep::Kind::WriteNewFile;
            for (const NameSlot& slot : vecAll[i].Slots())
            {
                for (std::size_t k = nStep + 1; k < nSteps && !vecDurable[i]; ++k)
                {
                    vecDurable[i] = trace[k].eKind == TracedStep::Kind::Flush &&
                                    trace[k].nFolder == slot.nFolder;
                }
            }
        }
        for (std::size_t i = nChanges; i-- > 0;)
        {
            if (vecDurable[i])
            {
                for (const std::size_t j : vecAfter[i])
                {
                    vecDurable[j] = true;
                }
            }
        }

        const bool bInsideWrite =
            nSteps < trace.size() && trace[nSteps].eKind == TracedStep::Kind::WriteNewFile;
        std::vector<bool> vecIn(nChanges, false);
        const std::function<void(std::size_t)> choose = [&](std::size_t i) {
            if (i < nChanges)
            {
                const bool bCanPersist = std::all_of(vecAfter[i].begin(), vecAfter[i].end(),
                                                     [&](std::size_t j) { return bool(vecIn[j]); });
                if (!vecDurable[i])
                {
                    vecIn[i] = false;
                    choose(i + 1);
                }
                if (vecDurable[i] || bCanPersist)
                {
                    vecIn[i] = true;
                    choose(i + 1);
                }
                return;
            }
            std::vector<const NameChange*> vecMade;
            std::string strSubset;
            for (std::size_t j = 0; j < nChanges; ++j)
            {
                if (vecIn[j])
                {
                    vecMade.push_back(&vecAll[j]);
                }
                if (!vecDurable[j])
                {
                    strSubset += std::string(strSubset.empty() ? "" : ", ") +
                                 (vecIn[j] ? "reached the disk: " : "did not: ") +
                                 vecAll[j].Describe();
                }
            }
            if (strSubset.empty())
            {
                strSubset = "every change was on the disk";
            }
            states.Add(Materialise(before, trace, vecMade), PhaseOf(trace, nSteps, false),
                       CutAfter(trace, nSteps), strSubset);
            if (!bInsideWrite)
            {
                return;
            }
            const std::string& strWhole = trace[nSteps].strContent;
            const std::size_t nHalf = strWhole.size() / 2;
            const std::string parts[] = {
                std::string(),
                strWhole.substr(0, 1),
                strWhole.substr(0, nHalf),
                strWhole.substr(0, strWhole.size() - 1),
                strWhole,
                std::string(strWhole.size(), '\0'),
                strWhole.substr(0, nHalf) + std::string(strWhole.size() - nHalf, '\0'),
            };
            for (const NameChange& change : vecAll)
            {
                if (change.nStep == nSteps)
                {
                    vecMade.push_back(&change);
                }
            }
            for (const std::string& strPart : parts)
            {
                std::string strShown;
                for (const char c : strPart)
                {
                    strShown += c == '\0' ? '0' : 'x';
                }
                states.Add(Materialise(before, trace, vecMade, &strPart),
                           PhaseOf(trace, nSteps, true),
                           "inside step " + std::to_string(nSteps + 1) + " (" +
                               DescribeStep(trace[nSteps]) + ")",
                           strSubset + "; the record holds " + std::to_string(strPart.size()) +
                               " bytes (x written, 0 zero) " + strShown);
            }
        };
        choose(0);
    }
    return states;
}

// The folder before the pass: a run with an entry that keeps its name, a folder among the files
// (holding one of its own), and a file of another name.
MemoryDisk FolderBeforeThePass(const std::vector<std::string>& vecFiles,
                               std::map<int, std::string>& mapOriginal)
{
    MemoryDisk disk;
    const int nFolder = AddEntry(disk, kRoot, "d", true);
    for (const std::string& strName : vecFiles)
    {
        mapOriginal[AddEntry(disk, nFolder, strName, false, "of " + strName)] = strName;
    }
    const int nSub = AddEntry(disk, nFolder, "img5.jpg", true);
    mapOriginal[nSub] = "img5.jpg";
    AddEntry(disk, nSub, "inner.txt", false, "of inner.txt");
    return disk;
}

struct CrashCase
{
    const char* pszWhat;
    std::vector<std::string> vecFiles;  // beside the folder img5.jpg
    int nWidth;
    MoveMethod eMethod;
    std::map<std::string, std::string> finalNames;  // new name -> old name, for the run
};

const CrashCase kCrashCases[] = {
    {"width 1, one call a move",
     {"img3.jpg", "img7.jpg", "img12.jpg", "img1.jpg", "notes.txt"},
     1,
     MoveMethod::NoReplaceRename,
     {{"img1.jpg", "img1.jpg"},
      {"img2.jpg", "img3.jpg"},
      {"img3.jpg", "img5.jpg"},
      {"img4.jpg", "img7.jpg"},
      {"img5.jpg", "img12.jpg"}}},
    {"width 2, every entry moves",
     {"img3.jpg", "img12.jpg", "img1.jpg", "notes.txt"},
     2,
     MoveMethod::NoReplaceRename,
     {{"img01.jpg", "img1.jpg"},
      {"img02.jpg", "img3.jpg"},
      {"img03.jpg", "img5.jpg"},
      {"img04.jpg", "img12.jpg"}}},
    {"width 1, files moved by a link and an unlink",
     {"img3.jpg", "img7.jpg", "img12.jpg", "img1.jpg", "notes.txt"},
     1,
     MoveMethod::LinkAndUnlink,
     {{"img1.jpg", "img1.jpg"},
      {"img2.jpg", "img3.jpg"},
      {"img3.jpg", "img5.jpg"},
      {"img4.jpg", "img7.jpg"},
      {"img5.jpg", "img12.jpg"}}},
};

enum class CrashKind
{
    Kill,
    PowerCut,
};

// Traces one pass of the case, builds every state of the kind and checks the recovery and a new
// pass on each. Prints how many states there were and how many held; fails with every kind of
// state that did not hold (grouped by where the pass stopped and what went wrong, with the first
// state of each group).
void CheckEveryState(const CrashCase& c, CrashKind eKind)
{
    SCOPED_TRACE(c.pszWhat);
    Expectation expected;
    const MemoryDisk before = FolderBeforeThePass(c.vecFiles, expected.mapOriginal);
    expected.request = SequenceRequest{"/d/img1.jpg", "img", c.nWidth, false};
    expected.before = ReadLayout(before);
    expected.after = expected.before;
    for (const auto& [strNew, strOld] : c.finalNames)
    {
        expected.after.erase(strOld);
    }
    for (const auto& [strNew, strOld] : c.finalNames)
    {
        expected.after[strNew] = expected.before.at(strOld);
    }

    CRecordingFileSystem traced(before, c.eMethod);
    const SequenceReport report =
        RunSequencePass(expected.request, traced, PathSyntax::Posix, 65001);
    ASSERT_TRUE(report.IsClean()) << ShowReport(report);
    ASSERT_EQ(ReadLayout(traced.GetDisk()), expected.after);
    ASSERT_EQ(report.eMoveMethod, c.eMethod == MoveMethod::LinkAndUnlink
                                      ? MoveMethod::CheckThenRename
                                      : MoveMethod::NoReplaceRename);

    const CStateSet states = eKind == CrashKind::Kill ? KillStates(before, traced.GetTrace())
                                                      : PowerCutStates(before, traced.GetTrace());
    std::size_t nHeld = 0;
    std::size_t nSaidWhatStayed = 0;
    struct Group
    {
        std::size_t nStates = 0;
        std::string strExample;
    };
    std::map<std::string, Group> groups;
    for (const CrashState& state : states.GetStates())
    {
        bool bSaidWhatStayed = false;
        const Verdict recovery = CheckRecovery(state.disk, expected, bSaidWhatStayed);
        const Verdict newPass = CheckNewPass(state.disk, expected);
        if (recovery.Holds() && newPass.Holds())
        {
            ++nHeld;
            nSaidWhatStayed += bSaidWhatStayed ? 1 : 0;
            continue;
        }
        // A group is one part of the pass and one set of faults.
        std::string strKey = state.strPhase + ";";
        for (const auto& [pszWho, verdict] :
             {std::make_pair("recovery", &recovery), std::make_pair("new pass", &newPass)})
        {
            for (const std::string& strFault : verdict->setFaults)
            {
                strKey += std::string(" ") + pszWho + ": " + strFault + ";";
            }
        }
        Group& group = groups[strKey];
        if (group.nStates++ == 0)
        {
            group.strExample = "  stopped " + state.strCut + "\n  state " +
                               ShowLayout(ReadLayout(state.disk)) +
                               (state.strSubset.empty() ? "" : "\n  " + state.strSubset) +
                               (recovery.Holds() ? "" : "\n  recovery: " + recovery.strDetails) +
                               (newPass.Holds() ? "" : "\n  new pass: " + newPass.strDetails);
        }
    }
    const char* pszKind = eKind == CrashKind::Kill ? "a kill" : "a power cut";
    std::cout << "[ states   ] " << c.pszWhat << ": " << states.GetStates().size() << " states "
              << pszKind << " leaves, " << nHeld << " held";
    if (nSaidWhatStayed > 0)
    {
        std::cout << " (" << nSaidWhatStayed << " of them by a report of what stayed)";
    }
    std::cout << ", " << traced.GetTrace().size() << " steps traced\n";
    for (const auto& [strKey, group] : groups)
    {
        ADD_FAILURE() << group.nStates << " state(s) " << pszKind << " leaves did not hold ("
                      << strKey << "), the first:\n"
                      << group.strExample;
    }
}

}  // namespace

// The file system in memory keeps the contracts of the seam the crash states rely on: moves
// never replace, a removal of a folder checks what it was opened on, the lock keeps a second
// holder out, and moves by a link and an unlink are two steps.
TEST(CrashState, TheFileSystemInMemoryKeepsTheSeam)
{
    std::map<int, std::string> mapOriginal;
    CRecordingFileSystem fileSystem(
        FolderBeforeThePass({"img3.jpg", "img7.jpg", "notes.txt"}, mapOriginal),
        MoveMethod::LinkAndUnlink);
    std::unique_ptr<CFolder> pFolder;
    ASSERT_FALSE(fileSystem.OpenFolder("/d/", pFolder));
    std::unique_ptr<CFolder> pAgain;
    ASSERT_FALSE(fileSystem.OpenFolder("/d", pAgain));
    EXPECT_FALSE(pFolder->Lock());
    EXPECT_EQ(pAgain->Lock(), std::errc::operation_would_block);
    pFolder.reset();
    EXPECT_FALSE(pAgain->Lock());

    CNameSnapshot names;
    ASSERT_FALSE(pAgain->ReadNames("img*.jpg", names));
    EXPECT_EQ(names.GetCount(), 3u);

    EXPECT_EQ(pAgain->MoveEntry("img3.jpg", *pAgain, "img7.jpg"), std::errc::file_exists);
    EXPECT_EQ(pAgain->MoveEntry("img4.jpg", *pAgain, "img8.jpg"),
              std::errc::no_such_file_or_directory);
    std::unique_ptr<CFolder> pWork;
    bool bCreated = false;
    ASSERT_FALSE(pAgain->OpenSubfolder(kWorkFolderName, true, pWork, bCreated));
    EXPECT_TRUE(bCreated);
    EXPECT_EQ(pAgain->OpenSubfolder("notes.txt", false, pWork, bCreated),
              std::errc::not_a_directory);
    EXPECT_FALSE(pAgain->MoveEntry("img3.jpg", *pWork, "img3.jpg"));
    EXPECT_EQ(pAgain->GetMoveMethod(), MoveMethod::LinkAndUnlink);
    EXPECT_FALSE(pAgain->MoveEntry("img5.jpg", *pWork, "img5.jpg"));
    EXPECT_EQ(pAgain->GetMoveMethod(), MoveMethod::CheckThenRename);
    EXPECT_EQ(pAgain->RemoveSubfolder(kWorkFolderName, *pWork), std::errc::directory_not_empty);
    EXPECT_EQ(pAgain->RemoveSubfolder("img7.jpg", *pWork), FolderError::Replaced);

    using Kind = TracedStep::Kind;
    std::vector<Kind> vecKinds;
    for (const TracedStep& step : fileSystem.GetTrace())
    {
        vecKinds.push_back(step.eKind);
    }
    EXPECT_EQ(vecKinds,
              (std::vector<Kind>{Kind::MakeFolder, Kind::Link, Kind::Unlink, Kind::Move}));
}

// Every state a kill of the pass can leave, at any instant, is completed exactly by the recovery
// and by a new pass.
TEST(CrashState, EveryStateAKillLeavesIsCompleted)
{
    for (const CrashCase& c : kCrashCases)
    {
        CheckEveryState(c, CrashKind::Kill);
    }
}

// Every state a power cut during the pass can leave, by what fsync promises, is completed
// exactly by the recovery and by a new pass.
TEST(CrashState, EveryStateAPowerCutLeavesIsCompleted)
{
    for (const CrashCase& c : kCrashCases)
    {
        CheckEveryState(c, CrashKind::PowerCut);
    }
}
