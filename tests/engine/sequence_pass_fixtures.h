#ifndef TESTS_ENGINE_SEQUENCE_PASS_FIXTURES_H
#define TESTS_ENGINE_SEQUENCE_PASS_FIXTURES_H

// What the renaming pass's tests share, on every platform: allocations that fail on demand, a
// file system that fails the steps it is told to, the tables' helpers and the checks that
// tables of both test files run.

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/sequence_pass.h"
#include "test_folders.h"

// Allocation failure on demand: while g_nAllocationsLeft is not negative, each allocation
// counts it down, and once it reaches zero every allocation fails until a test lowers it again.
extern std::atomic<long> g_nAllocationsLeft;
extern std::atomic<bool> g_bAllocationFailed;

using Layout = std::map<std::string, std::string>;

inline std::error_code Error(std::errc eError) { return std::make_error_code(eError); }

// Passes every step on to another file system, except those told to fail, records the moves
// as "folder/NAME -> work/NAME", and lets a test act before any step.
class CFaultyFileSystem : public CFileSystem
{
public:
    explicit CFaultyFileSystem(CFileSystem& inner)
        : m_inner(inner)
    {}

    class CFaultyFolder : public CFolder
    {
    public:
        CFaultyFolder(CFaultyFileSystem& owner, std::unique_ptr<CFolder> pInner,
                      std::string strRole)
            : m_owner(owner)
            , m_pInner(std::move(pInner))
            , m_strRole(std::move(strRole))
        {}
        std::error_code ReadNames(const std::string& strPattern, CNameSnapshot& snapshot) override
        {
            if (m_strRole == "folder" && m_owner.m_ecSearch)
            {
                return m_owner.m_ecSearch;
            }
            return m_pInner->ReadNames(strPattern, snapshot);
        }
        std::error_code Lock() override { return m_pInner->Lock(); }
        LockReach GetLockReach() override { return m_pInner->GetLockReach(); }
        std::error_code CheckWritable() override { return m_pInner->CheckWritable(); }
        std::error_code GetOwnership(bool& bOwnedByUser, bool& bWritableByOthers) override
        {
            return m_pInner->GetOwnership(bOwnedByUser, bWritableByOthers);
        }
        MoveMethod GetMoveMethod() const override { return m_pInner->GetMoveMethod(); }
        std::error_code FindEntry(const char* pszName, bool& bFound) override
        {
            return m_pInner->FindEntry(pszName, bFound);
        }
        std::error_code IsSameEntry(const char* pszName, CFolder& other, const char* pszOther,
                                    bool& bSame) override
        {
            return m_pInner->IsSameEntry(pszName, *static_cast<CFaultyFolder&>(other).m_pInner,
                                         pszOther, bSame);
        }
        std::error_code Flush() override { return m_pInner->Flush(); }
        std::error_code GetNameLimit(std::size_t& nLimit) override
        {
            return m_pInner->GetNameLimit(nLimit);
        }
        std::error_code OpenSubfolder(const char* pszName, bool bCreate,
                                      std::unique_ptr<CFolder>& pSub, bool& bCreated) override
        {
            if (bCreate)
            {
                ++m_owner.m_nCreations;
                if (m_owner.m_ecCreate)
                {
                    return m_owner.m_ecCreate;
                }
            }
            std::unique_ptr<CFolder> pInnerSub;
            const std::error_code ecOpen =
                m_pInner->OpenSubfolder(pszName, bCreate, pInnerSub, bCreated);
            if (!ecOpen)
            {
                pSub = std::make_unique<CFaultyFolder>(m_owner, std::move(pInnerSub), "work");
            }
            return ecOpen;
        }
        std::error_code MoveEntry(const char* pszFrom, CFolder& to, const char* pszTo) override
        {
            auto& faultyTo = static_cast<CFaultyFolder&>(to);
            const std::string strFrom = m_strRole + "/" + pszFrom;
            m_owner.Step();
            m_owner.m_vecMoves.push_back(strFrom + " -> " + faultyTo.m_strRole + "/" + pszTo);
            const auto it = m_owner.m_mapMoveErrors.find(strFrom);
            if (it != m_owner.m_mapMoveErrors.end())
            {
                return it->second;
            }
            return m_pInner->MoveEntry(pszFrom, *faultyTo.m_pInner, pszTo);
        }
        std::error_code RemoveSubfolder(const char* pszName, CFolder& sub) override
        {
            m_owner.Step();
            if (m_owner.m_ecRemove)
            {
                return m_owner.m_ecRemove;
            }
            return m_pInner->RemoveSubfolder(pszName, *static_cast<CFaultyFolder&>(sub).m_pInner);
        }
        std::error_code WriteNewFile(const char* pszName, const std::string& strContent) override
        {
            m_owner.Step();
            if (m_owner.m_ecRecord)
            {
                return m_owner.m_ecRecord;
            }
            return m_pInner->WriteNewFile(pszName, strContent);
        }
        std::error_code ReadFile(const char* pszName, std::string& strContent,
                                 bool& bOwnedByUser) override
        {
            return m_pInner->ReadFile(pszName, strContent, bOwnedByUser);
        }
        std::error_code RemoveFile(const char* pszName) override
        {
            m_owner.Step();
            return m_pInner->RemoveFile(pszName);
        }

    private:
        CFaultyFileSystem& m_owner;
        std::unique_ptr<CFolder> m_pInner;
        std::string m_strRole;
    };

    std::error_code OpenFolder(const std::string& strPath,
                               std::unique_ptr<CFolder>& pFolder) override
    {
        std::unique_ptr<CFolder> pInner;
        const std::error_code ecOpen = m_inner.OpenFolder(strPath, pInner);
        if (!ecOpen)
        {
            pFolder = std::make_unique<CFaultyFolder>(*this, std::move(pInner), "folder");
        }
        return ecOpen;
    }

    // Called before every step that changes something: each move, the record's writing and
    // removal, and the work folder's removal, with the step's number from 0.
    std::function<void(int)> m_onStep;
    std::error_code m_ecSearch;
    std::error_code m_ecCreate;
    std::error_code m_ecRemove;
    std::error_code m_ecRecord;
    std::map<std::string, std::error_code>
        m_mapMoveErrors;  // "folder/NAME" or "work/NAME" -> error
    int m_nCreations = 0;
    int m_nSteps = 0;
    std::vector<std::string> m_vecMoves;

private:
    void Step()
    {
        const int nStep = m_nSteps++;
        if (m_onStep)
        {
            m_onStep(nStep);
        }
    }

    CFileSystem& m_inner;
};

// A reason as the pass words it: the phrase, ": " and the error's message without the white
// space and full stop it may end in.
inline std::string ErrorText(const char* pszPhrase, const std::error_code& ec)
{
    std::string strMessage = ec.message();
    while (!strMessage.empty() && (std::isspace(static_cast<unsigned char>(strMessage.back())) ||
                                   strMessage.back() == '.'))
    {
        strMessage.pop_back();
    }
    return std::string(pszPhrase) + ": " + strMessage;
}
inline std::string ErrorText(const char* pszPhrase, std::errc eError)
{
    return ErrorText(pszPhrase, Error(eError));
}

inline SequenceRequest Request(const std::string& strPath, const std::string& strBase, int nWidth,
                               bool bDescending = false)
{
    return SequenceRequest{strPath, strBase, nWidth, bDescending};
}

inline std::vector<TestEntry> Files(std::initializer_list<const char*> names)
{
    std::vector<TestEntry> entries;
    for (const char* pszName : names)
    {
        entries.push_back({pszName});
    }
    return entries;
}

inline void ExpectRefused(const SequenceReport& report, const std::string& strRefusal,
                          const std::error_code& ecRefusal)
{
    EXPECT_FALSE(report.bStarted);
    EXPECT_FALSE(report.IsClean());
    EXPECT_EQ(report.strRefusal, strRefusal);
    EXPECT_EQ(report.ecRefusal, ecRefusal);
    EXPECT_EQ(report.nRenamed, 0u);
    EXPECT_TRUE(report.vecKept.empty());
    EXPECT_TRUE(report.vecParked.empty());
    EXPECT_FALSE(report.bWorkFolderLeft);
}

// The final names a plan gives, old -> new, for every entry of the run.
inline std::map<std::string, std::string> PlannedNames(const SequencePlan& plan)
{
    std::map<std::string, std::string> names;
    for (const PlannedRename& rename : plan.vecRenames)
    {
        names[rename.strOldName] = rename.strNewName;
    }
    return names;
}

struct PassCase
{
    const char* pszWhat;
    std::vector<TestEntry> entries;
    std::string strChosen;  // file name of the chosen file
    std::string strBase;
    int nWidth;
    bool bDescending;
    // Old name -> new name of every entry of the run; one that keeps its name maps to itself.
    std::map<std::string, std::string> finalNames;
};

// Builds a real folder of the case's entries, plans, runs the pass on the platform's file system
// and checks every entry's final name and content against the table and against the plan, and
// that the pass reports a clean run that moved exactly the entries whose name changes, twice
// each.
inline void ExpectRenamedAsPlanned(const PassCase& c)
{
    CTempFolder folder;
    BuildEntries(folder.GetPath(), c.entries);
    const SequenceRequest request =
        Request(folder / c.strChosen, c.strBase, c.nWidth, c.bDescending);
    const SequencePlan plan = PlanSequencePass(request);
    EXPECT_FALSE(plan.bRefused) << c.pszWhat << ": " << plan.strRefusal;
    EXPECT_EQ(PlannedNames(plan), c.finalNames) << c.pszWhat;

    // The pass shows the very plan, from its own reading of the folder.
    CFaultyFileSystem counting(GetNativeFileSystem());
    SequenceOptions options;
    std::size_t nPlansShown = 0;
    options.onPlan = [&](const SequencePlan& shown) {
        ++nPlansShown;
        EXPECT_EQ(PlannedNames(shown), c.finalNames) << c.pszWhat;
        EXPECT_EQ(shown.nRunCount, plan.nRunCount) << c.pszWhat;
        EXPECT_EQ(shown.nRunDigest, plan.nRunDigest) << c.pszWhat;
        EXPECT_EQ(shown.CountMoves(), plan.CountMoves()) << c.pszWhat;
        EXPECT_TRUE(counting.m_vecMoves.empty()) << c.pszWhat;
    };
    const SequenceReport report =
        RunSequencePass(request, counting, kNativePathSyntax, GetActiveCodePage(), options);
    EXPECT_EQ(nPlansShown, 1u) << c.pszWhat;
    std::size_t nChanging = 0;
    for (const auto& [strOld, strNew] : c.finalNames)
    {
        nChanging += strOld != strNew ? 1 : 0;
    }
    EXPECT_TRUE(report.IsClean()) << c.pszWhat;
    EXPECT_EQ(report.nRenamed, nChanging) << c.pszWhat;
    EXPECT_EQ(report.nUnchanged, c.finalNames.size() - nChanging) << c.pszWhat;
    EXPECT_EQ(counting.m_vecMoves.size(), 2 * nChanging) << c.pszWhat;
    EXPECT_EQ(ReadLayout(folder.GetPath()), ExpectedLayout(c.entries, c.finalNames)) << c.pszWhat;
}

// A refusal that a plan and a pass meet alike: prepare builds the folder of img3.jpg and
// img5.jpg further and gives the request.
struct RefusalCase
{
    const char* pszWhat;
    std::function<SequenceRequest(const CTempFolder&)> prepare;
    const char* pszRefusal;
};

// Plans and runs request on folder: both refuse with strRefusal and the same error, the pass
// shows no plan, and the folder stays as it was.
inline void ExpectPlanAndPassRefuseAlike(const CTempFolder& folder, const SequenceRequest& request,
                                         const std::string& strRefusal)
{
    const Layout before = ReadLayout(folder.GetPath());
    const SequencePlan plan = PlanSequencePass(request);
    SequenceOptions options;
    options.onPlan = [](const SequencePlan&) { ADD_FAILURE() << "a refused pass shows a plan"; };
    const SequenceReport report = RunSequencePass(request, options);
    EXPECT_TRUE(plan.bRefused);
    EXPECT_EQ(plan.strRefusal, strRefusal);
    EXPECT_FALSE(report.bStarted);
    EXPECT_EQ(report.strRefusal, strRefusal);
    EXPECT_EQ(plan.ecRefusal, report.ecRefusal);
    EXPECT_EQ(ReadLayout(folder.GetPath()), before);
}

// A request that the plan and the pass refuse before they look at the folder's entries.
struct RequestCase
{
    SequenceRequest request;
    std::string strRefusal;
    std::error_code ecRefusal;
};

inline void ExpectRequestRefused(const RequestCase& c)
{
    const SequencePlan plan = PlanSequencePass(c.request);
    EXPECT_EQ(plan.strRefusal, c.strRefusal);
    EXPECT_EQ(plan.ecRefusal, c.ecRefusal);
    ExpectRefused(RunSequencePass(c.request), c.strRefusal, c.ecRefusal);
}

// A pass whose work folder cannot be removed (ecRemove) renames, leaves the work folder and
// says why.
inline void ExpectWorkFolderStaysSayingWhy(const std::error_code& ecRemove)
{
    SCOPED_TRACE(ecRemove.message());
    CTempFolder folder;
    BuildEntries(folder.GetPath(), {{"img5.jpg"}});
    CFaultyFileSystem faulty(GetNativeFileSystem());
    faulty.m_ecRemove = ecRemove;
    const SequenceReport report = RunSequencePass(Request(folder / "img5.jpg", "img", 1), faulty);
    EXPECT_EQ(report.nRenamed, 1u);
    EXPECT_TRUE(report.bWorkFolderLeft);
    EXPECT_EQ(report.strWorkFolder, folder / "rename.tmp");
    EXPECT_EQ(report.strWorkFolderReason, ErrorText("it could not be removed", ecRemove));
    EXPECT_EQ(report.ecWorkFolder, ecRemove);
    EXPECT_FALSE(report.IsClean());
    EXPECT_EQ(ReadLayout(folder.GetPath()),
              (Layout{{"img1.jpg", "img5.jpg"}, {"rename.tmp/", ""}}));
}

#endif  // TESTS_ENGINE_SEQUENCE_PASS_FIXTURES_H
