/*
 * Checks that a pass which renumbers the entries of a folder finishes as planned, gives the old
 * names back, or refuses before its first move. Tests build a folder, hand a request to
 * PlanSequencePass, RunSequencePass or RecoverInterruptedPass, and compare the report and the
 * folder's contents with what is expected. A pass moves entries in two phases, from the folder
 * into a work folder and from there to their new names, and injected faults name a move by the
 * side it starts from. Folders are real ones, or a CMemoryFileSystem where Windows syntax or
 * case-blind names are tested. The replaced allocation operators share two globals with the test
 * that makes memory run out.
 */
#include "engine/sequence_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "engine/pass_record.h"
#include "engine/pass_report.h"
#include "sequence_pass_fixtures.h"
#include "test_folders.h"

// Allocation failure on demand (see sequence_pass_fixtures.h), for every allocation of the
// program.
std::atomic<long> g_nAllocationsLeft{-1};
// Set when Allocate refuses a request because the limit is used up, and not when malloc itself
// fails. Allocate never clears it, so a test has to do so before it sets a new limit.
std::atomic<bool> g_bAllocationFailed{false};

namespace {
// A negative count means no limit. Otherwise each call takes one off, and at 0 the count stays at
// 0, so memory stays out once it has run out. With a limit of 2, two calls succeed, the third sets
// the flag and throws, and so does each later call until a test resets the count.
void* Allocate(std::size_t nBytes)
{
    long nLeft = g_nAllocationsLeft.load();
    if (nLeft >= 0)
    {
        if (nLeft == 0)
        {
            g_bAllocationFailed = true;
            throw std::bad_alloc();
        }
        g_nAllocationsLeft = nLeft - 1;
    }
    // malloc may answer a request for 0 bytes with null, which the next check would take for a
    // failure, while operator new has to return a usable pointer. One byte is requested instead.
    void* p = std::malloc(nBytes == 0 ? 1 : nBytes);
    if (p == nullptr)
    {
        throw std::bad_alloc();
    }
    return p;
}
}  // namespace

void* operator new(std::size_t nBytes) { return Allocate(nBytes); }
void* operator new[](std::size_t nBytes) { return Allocate(nBytes); }
// The non-throwing forms draw on the same count, so code that asks for memory this way meets the
// limit too. The exception has to be caught here, since leaving a noexcept function with one would
// end the program.
void* operator new(std::size_t nBytes, const std::nothrow_t&) noexcept
{
    try
    {
        return Allocate(nBytes);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t nBytes, const std::nothrow_t& tag) noexcept
{
    return operator new(nBytes, tag);
}
// Memory from the operators above comes from malloc, so each form of delete has to give it to
// free. The sized forms ignore the size, which free does not need.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {
// A file system in memory, for passes in Windows path syntax: each folder by its path (ending
// in '\'), with its entries by name. Letters compare exactly in searches; look-ups, moves and
// new names compare ASCII letters without regard to case when m_bIgnoreCase is set, as FAT,
// exFAT and SMB shares do under a search that compares bytes.
class CMemoryFileSystem : public CFileSystem
{
public:
    bool m_bIgnoreCase = false;

    // Entries by full path, folders with a trailing '\'.
    std::set<std::string> Paths() const
    {
        std::set<std::string> paths;
        for (const auto& [strFolder, names] : m_tree)
        {
            paths.insert(strFolder);
            for (const auto& [strName, bFolder] : names)
            {
                // A subfolder is already in the set through its own key in m_tree, with the
                // trailing '\'. Adding it here as well would list it a second time without one.
                if (!bFolder)
                {
                    paths.insert(strFolder + strName);
                }
            }
        }
        return paths;
    }
    // Indexing creates an empty listing if there is none and leaves an existing one as it is, so
    // adding a folder twice loses nothing.
    void AddFolder(const std::string& strPath) { m_tree[strPath]; }
    // A subfolder needs two records: an entry in its parent, which look-ups and searches see, and
    // a listing of its own under its full path, which OpenFolder and Names use. For "C:\d\" and
    // "rename.tmp" these are the entry rename.tmp, marked true, and the key "C:\d\rename.tmp\".
    void AddSubfolder(const std::string& strFolder, const std::string& strName)
    {
        m_tree[strFolder][strName] = true;
        m_tree[strFolder + strName + "\\"];
    }
    // Only the name is recorded. The file gets no content in m_files, so ReadFile answers
    // no_such_file_or_directory for it, unlike for a file made by WriteNewFile.
    void AddFile(const std::string& strFolder, const std::string& strName)
    {
        m_tree[strFolder][strName] = false;
    }

    // A handle on one folder. It holds the folder's path and a reference to the file system, not a
    // copy of the listing, so handles on the same folder see each other's changes at once, and
    // none may outlive the file system.
    class CMemoryFolder : public CFolder
    {
    public:
        CMemoryFolder(CMemoryFileSystem& owner, std::string strPath)
            : m_owner(owner)
            , m_strPath(std::move(strPath))
        {}
        // Files and folders are handed over alike, in the byte order of their names, because the
        // listing is a std::map. Tests that compare the exact sequence of moves depend on that
        // order: img10.jpg comes before img2.jpg.
        std::error_code ReadNames(const std::string& strPattern, CNameSnapshot& snapshot) override
        {
            for (const auto& [strName, bFolder] : Names())
            {
                if (MatchesWildcard(strName, strPattern))
                {
                    snapshot.Add(strName.data(), strName.size());
                }
            }
            return std::error_code();
        }
        // Locking succeeds however many handles there are on the folder, so two passes cannot shut
        // each other out here. The tests of the lock use the native file system for that reason.
        std::error_code Lock() override { return std::error_code(); }
        LockReach GetLockReach() override { return LockReach::Everywhere; }
        std::error_code CheckWritable() override { return std::error_code(); }
        std::error_code GetOwnership(bool& bOwnedByUser, bool& bWritableByOthers) override
        {
            bOwnedByUser = true;
            bWritableByOthers = false;
            return std::error_code();
        }
        MoveMethod GetMoveMethod() const override { return MoveMethod::NoReplaceRename; }
        // A name that is not there is an answer, given in bFound, and not an error. The look-up
        // goes through Find, so with m_bIgnoreCase set another spelling counts as found.
        std::error_code FindEntry(const char* pszName, bool& bFound) override
        {
            bFound = Find(Names(), pszName) != Names().end();
            return std::error_code();
        }
        std::error_code IsSameEntry(const char* pszName, CFolder& other, const char* pszOther,
                                    bool& bSame) override
        {
            auto& names = Names();
            const auto it = Find(names, pszName);
            // Both names are looked up in this folder's listing, so the comparison of the two
            // iterators means something only if the other handle has the same path, which is
            // checked first. When case is ignored and the folder holds just IMG1.JPG, the names
            // img1.jpg and IMG1.JPG lead to the same entry. If it holds both spellings, each finds
            // its own.
            bSame = it != names.end() &&
                    static_cast<CMemoryFolder&>(other).m_strPath == m_strPath &&
                    it == Find(names, pszOther);
            return std::error_code();
        }
        std::error_code Flush() override { return std::error_code(); }
        std::error_code GetNameLimit(std::size_t& nLimit) override
        {
            nLimit = 255;
            return std::error_code();
        }
        // Opens a subfolder or, if bCreate is set, makes a missing one, and tells through bCreated
        // which of the two happened. pSub is left untouched when an error is returned. A file of
        // that name gives not_a_directory whether or not creation was asked for.
        std::error_code OpenSubfolder(const char* pszName, bool bCreate,
                                      std::unique_ptr<CFolder>& pSub, bool& bCreated) override
        {
            bCreated = false;
            auto& names = Names();
            const auto it = Find(names, pszName);
            if (it == names.end())
            {
                if (!bCreate)
                {
                    return Error(std::errc::no_such_file_or_directory);
                }
                // Makes the same two records as AddSubfolder. The reference names stays valid when
                // m_tree gains a key, because inserting into a std::map does not move its other
                // elements.
                names[pszName] = true;
                m_owner.m_tree[m_strPath + pszName + "\\"];
                bCreated = true;
            }
            else if (!it->second)
            {
                return Error(std::errc::not_a_directory);
            }
            // The iterator still equals end() for a folder made just now, since inserting into a
            // map does not change end(), so the given name is used. For a folder that was found,
            // the stored spelling is used, because the keys of m_tree compare exactly: asking for
            // rename.tmp where RENAME.TMP exists has to open the listing kept under RENAME.TMP.
            pSub = std::make_unique<CMemoryFolder>(
                m_owner, m_strPath + (it == names.end() ? std::string(pszName) : it->first) + "\\");
            return std::error_code();
        }
        // Moves an entry between two listings and never replaces one, which is what GetMoveMethod
        // promises. The target name is looked up through Find, so when case is ignored, img1.jpg
        // cannot be created beside IMG1.JPG. Both failures return before either listing changes.
        std::error_code MoveEntry(const char* pszFrom, CFolder& to, const char* pszTo) override
        {
            auto& toNames = static_cast<CMemoryFolder&>(to).Names();
            auto& names = Names();
            const auto it = names.find(pszFrom);
            if (it == names.end())
            {
                return Error(std::errc::no_such_file_or_directory);
            }
            if (Find(toNames, pszTo) != toNames.end())
            {
                return Error(std::errc::file_exists);
            }
            // Read before the erase, which makes the iterator invalid. The flag travels with the
            // entry so that a folder is still listed as a folder under its new name.
            const bool bFolder = it->second;
            names.erase(it);
            toNames[pszTo] = bFolder;
            return std::error_code();
        }
        // Refuses a folder that still has entries before it changes anything, so a work folder
        // with something left inside stays. Otherwise it takes away both records that AddSubfolder
        // makes; with one of them left, Paths or FindEntry would still show the folder.
        std::error_code RemoveSubfolder(const char* pszName, CFolder&) override
        {
            const std::string strSub = m_strPath + pszName + "\\";
            if (!m_owner.m_tree[strSub].empty())
            {
                return Error(std::errc::directory_not_empty);
            }
            m_owner.m_tree.erase(strSub);
            Names().erase(pszName);
            return std::error_code();
        }
        // An existing entry of that name is refused, so a record can't overwrite a file that is
        // already there. The name goes into the listing and the content into m_files, under the
        // full path without a trailing '\'.
        std::error_code WriteNewFile(const char* pszName, const std::string& strContent) override
        {
            if (Names().count(pszName) != 0)
            {
                return Error(std::errc::file_exists);
            }
            Names()[pszName] = false;
            m_owner.m_files[m_strPath + pszName] = strContent;
            return std::error_code();
        }
        std::error_code ReadFile(const char* pszName, std::string& strContent,
                                 bool& bOwnedByUser) override
        {
            bOwnedByUser = true;
            const auto it = m_owner.m_files.find(m_strPath + pszName);
            if (it == m_owner.m_files.end())
            {
                return Error(std::errc::no_such_file_or_directory);
            }
            strContent = it->second;
            return std::error_code();
        }
        // Erasing by key does nothing when the key is absent, so removing a file that has no
        // content record, or is not there at all, succeeds as well.
        std::error_code RemoveFile(const char* pszName) override
        {
            Names().erase(pszName);
            m_owner.m_files.erase(m_strPath + pszName);
            return std::error_code();
        }

    private:
        // The listing is fetched from the owner on each call instead of being kept. The reference
        // stays good while other folders are added, which lets MoveEntry hold the listings of two
        // folders at once.
        std::map<std::string, bool>& Names() { return m_owner.m_tree[m_strPath]; }
        // The entry that the file system takes pszName for.
        std::map<std::string, bool>::iterator Find(std::map<std::string, bool>& names,
                                                   const std::string& strName) const
        {
            const auto fold = [](std::string str) {
                for (char& c : str)
                {
                    // tolower is defined for the values of unsigned char and EOF, and a plain char
                    // may be negative for bytes such as 0x95, so the cast has to come first.
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                }
                return str;
            };
            // An exact match wins, and the slower comparison in lower case runs only if there is
            // none. With IMG1.JPG in the folder, a look-up of img1.jpg ends at end() here and is
            // then found by the scan if m_bIgnoreCase is set.
            auto it = names.find(strName);
            if (it == names.end() && m_owner.m_bIgnoreCase)
            {
                it = std::find_if(names.begin(), names.end(), [&](const auto& entry) {
                    return fold(entry.first) == fold(strName);
                });
            }
            return it;
        }
        CMemoryFileSystem& m_owner;
        std::string m_strPath;
    };

    // Expects the path exactly as it is stored, in the same letter case and with its closing '\'.
    // The check uses count, since indexing m_tree would create the missing folder while asking for
    // it.
    std::error_code OpenFolder(const std::string& strPath,
                               std::unique_ptr<CFolder>& pFolder) override
    {
        if (m_tree.count(strPath) == 0)
        {
            return Error(std::errc::no_such_file_or_directory);
        }
        pFolder = std::make_unique<CMemoryFolder>(*this, strPath);
        return std::error_code();
    }

private:
    // The outer key is a folder's full path with a trailing '\', the inner key an entry's name,
    // and the value is true for a folder. m_files maps a file's full path to its content, and only
    // for files written through WriteNewFile.
    std::map<std::string, std::map<std::string, bool>> m_tree;
    std::map<std::string, std::string> m_files;
};

// Records every call of the pass's observer and can ask for a stop at a given call.
class CRecordingObserver : public CSequenceObserver
{
public:
    struct Call
    {
        Phase ePhase;
        std::size_t nDone;
        std::size_t nTotal;
    };
    // The call is recorded before the limit is compared, so with m_nStopAfterCalls at 0 the first
    // call of the stop phase already asks for a stop. Calls of the other phases count towards the
    // limit too, but a stop is asked for only in m_eStopPhase.
    bool OnProgress(Phase ePhase, std::size_t nDone, std::size_t nTotal) override
    {
        m_vecCalls.push_back({ePhase, nDone, nTotal});
        return !(ePhase == m_eStopPhase && m_vecCalls.size() > m_nStopAfterCalls);
    }
    std::vector<Call> m_vecCalls;
    Phase m_eStopPhase = Phase::Completing;
    // No vector can hold more than SIZE_MAX calls, so an observer left at this default never asks
    // for a stop.
    std::size_t m_nStopAfterCalls = SIZE_MAX;
};
}  // namespace

// Each row gives the entries, the chosen file, the base, the digit width, whether the order is
// descending, and the old and new name of each entry of the run. The width is a minimum: n20
// becomes n10 at width 1. A name with no number after the base sorts between the negative and the
// positive ones, which with an empty base puts d7 and x before 1. Many new names are another
// entry's old name, as when img10.jpg becomes img2.jpg, which is why entries are parked first.
const PassCase kPassCases[] = {
    {"more digits than the width, ascending",
     Files({"img2.jpg", "img10.jpg", "img7.jpg"}),
     "img7.jpg",
     "img",
     3,
     false,
     {{"img2.jpg", "img001.jpg"}, {"img7.jpg", "img002.jpg"}, {"img10.jpg", "img003.jpg"}}},
    {"more digits than the width, descending",
     Files({"img2.jpg", "img10.jpg", "img7.jpg"}),
     "img7.jpg",
     "img",
     3,
     true,
     {{"img10.jpg", "img001.jpg"}, {"img7.jpg", "img002.jpg"}, {"img2.jpg", "img003.jpg"}}},
    {"width 1 and two-digit numbers",
     Files({"img10.jpg", "img2.jpg", "img100.jpg", "img99.jpg"}),
     "img2.jpg",
     "img",
     1,
     false,
     {{"img2.jpg", "img1.jpg"},
      {"img10.jpg", "img2.jpg"},
      {"img99.jpg", "img3.jpg"},
      {"img100.jpg", "img4.jpg"}}},
    {"negative numbers, then no number, then positive",
     Files({"img-3.jpg", "img-10.jpg", "img5.jpg", "img.jpg", "img+1.jpg"}),
     "img5.jpg",
     "img",
     2,
     false,
     {{"img-10.jpg", "img01.jpg"},
      {"img-3.jpg", "img02.jpg"},
      {"img.jpg", "img03.jpg"},
      {"img+1.jpg", "img04.jpg"},
      {"img5.jpg", "img05.jpg"}}},
    {"equal numbers in byte order of their names",
     Files({"img5.jpg", "img05.jpg"}),
     "img5.jpg",
     "img",
     2,
     false,
     {{"img05.jpg", "img01.jpg"}, {"img5.jpg", "img02.jpg"}}},
    {"a run of equal numbers between others, in byte order of their names",
     Files({"img6.jpg", "img5.jpg", "img005.jpg", "img4.jpg", "img05.jpg"}),
     "img5.jpg",
     "img",
     1,
     false,
     {{"img4.jpg", "img1.jpg"},
      {"img005.jpg", "img2.jpg"},
      {"img05.jpg", "img3.jpg"},
      {"img5.jpg", "img4.jpg"},
      {"img6.jpg", "img5.jpg"}}},
    {"equal numbers, descending is the exact reverse",
     Files({"img5.jpg", "img05.jpg"}),
     "img5.jpg",
     "img",
     2,
     true,
     {{"img5.jpg", "img01.jpg"}, {"img05.jpg", "img02.jpg"}}},
    {"only the chosen file",
     Files({"img007.jpg"}),
     "img007.jpg",
     "img",
     3,
     false,
     {{"img007.jpg", "img001.jpg"}}},
    {"numbers grow past the width",
     Files({"n11", "n12", "n13", "n14", "n15", "n16", "n17", "n18", "n19", "n20"}),
     "n11",
     "n",
     1,
     false,
     {{"n11", "n1"},
      {"n12", "n2"},
      {"n13", "n3"},
      {"n14", "n4"},
      {"n15", "n5"},
      {"n16", "n6"},
      {"n17", "n7"},
      {"n18", "n8"},
      {"n19", "n9"},
      {"n20", "n10"}}},
    {"chosen file without extension takes every extension and drops it",
     Files({"img001", "img002.png", "img3.tar.gz", "other1"}),
     "img001",
     "img",
     3,
     false,
     {{"img001", "img001"}, {"img002.png", "img002"}, {"img3.tar.gz", "img003"}}},
    {"a matching folder moves like a file",
     {{"img4.jpg", true}, {"img2.jpg"}},
     "img2.jpg",
     "img",
     1,
     false,
     {{"img2.jpg", "img1.jpg"}, {"img4.jpg", "img2.jpg"}}},
    {"empty base and extension take every entry but the folder's own",
     {{"3"}, {"1"}, {"x"}, {"d7", true}},
     "1",
     "",
     1,
     false,
     {{"d7", "1"}, {"x", "2"}, {"1", "3"}, {"3", "4"}}},
    {"an entry already holding its new name is not moved",
     Files({"img1.jpg", "img3.jpg", "img2.jpg"}),
     "img1.jpg",
     "img",
     1,
     true,
     {{"img3.jpg", "img1.jpg"}, {"img2.jpg", "img2.jpg"}, {"img1.jpg", "img3.jpg"}}},
};

// Each case renames a real folder on the platform's file system as the table and the plan say
// (ExpectRenamedAsPlanned); the rows only POSIX names can have are sequence_pass_posix_test.cpp's.
TEST(SequencePass, RenamesInNumericOrderAsPlanned)
{
    for (const PassCase& c : kPassCases)
    {
        ExpectRenamedAsPlanned(c);
    }
}

// Many entries with numbers of every size, duplicates among them: the new numbers follow a
// stable sort by present number of the names in byte order.
TEST(SequencePass, ManyEntriesFollowAStableNumericSort)
{
    // The seed is fixed and the numbers are cut down with % instead of a distribution, whose
    // results may differ between standard libraries. The test thus meets the same 300 names on
    // each run and platform.
    std::mt19937 random(11);
    std::set<std::string> names;
    // The set drops a name drawn twice, so the loop goes by its size and not by the number of
    // draws.
    while (names.size() < 300)
    {
        // The remainder runs from 0 to 1999, so the number runs from -1000 to 999. The cast to int
        // comes before the subtraction, which would wrap around in an unsigned type.
        const int nNumber = static_cast<int>(random() % 2000) - 1000;
        // Up to two leading zeros give the same number several spellings, such as p5.dat, p05.dat
        // and p005.dat, and so produce the ties whose order is checked here. In negative names the
        // zeros follow the sign, as in p-07.dat.
        std::string strZeros(random() % 3, '0');
        names.insert("p" +
                     (nNumber < 0 ? "-" + strZeros + std::to_string(-nNumber)
                                  : strZeros + std::to_string(nNumber)) +
                     ".dat");
    }
    std::vector<std::string> order(names.begin(), names.end());
    // The names come out of the set in byte order, and the stable sort keeps that order among
    // equal numbers: p005.dat, p05.dat, p5.dat. stoi reads from behind the 'p', takes a sign and
    // leading zeros, and stops at the dot.
    std::stable_sort(order.begin(), order.end(), [](const std::string& a, const std::string& b) {
        return std::stoi(a.substr(1)) < std::stoi(b.substr(1));
    });
    for (const bool bDescending : {false, true})
    {
        CTempFolder folder;
        std::vector<TestEntry> entries;
        for (const std::string& strName : names)
        {
            entries.push_back({strName});
        }
        BuildEntries(folder.GetPath(), entries);
        std::map<std::string, std::string> finalNames;
        for (std::size_t i = 0; i < order.size(); ++i)
        {
            // Descending reads the same order from its end: the first new number goes to position
            // 299, the second to 298. Ties are reversed along with the rest, which a separate sort
            // by falling number would not do if it were stable.
            const std::size_t nAt = bDescending ? order.size() - 1 - i : i;
            finalNames[order[nAt]] = "p" + ZeroFillNumber(static_cast<int>(i + 1), 3) + ".dat";
        }
        const SequenceRequest request = Request(folder / *names.begin(), "p", 3, bDescending);
        // The plan's renames read alike in order and at any position, from either end or
        // from the place read last.
        const SequencePlan plan = PlanSequencePass(request);
        ASSERT_EQ(plan.vecRenames.size(), order.size());
        std::vector<PlannedRename> inOrder(plan.vecRenames.begin(), plan.vecRenames.end());
        // Positions 299 and 0 are the two ends of the 300 renames. Then 151 is one step forward
        // from 150, and 149 is two steps back from there, so an index that depended on what was
        // read before would show itself.
        for (const std::size_t nAt : {299u, 0u, 150u, 151u, 149u, 7u, 290u, 298u, 1u})
        {
            EXPECT_EQ(plan.vecRenames[nAt].strOldName, inOrder[nAt].strOldName) << nAt;
            EXPECT_EQ(plan.vecRenames[nAt].strNewName, inOrder[nAt].strNewName) << nAt;
        }
        const SequenceReport report = RunSequencePass(request);
        EXPECT_TRUE(report.IsClean());
        // A name that happens to be the one its entry should get counts as unchanged, so only the
        // sum of both counts is certain.
        EXPECT_EQ(report.nRenamed + report.nUnchanged, 300u);
        // A test file's content is its original name, so a layout pairs the present name with the
        // old one. {"img1.jpg", "img3.jpg"} means that the file now called img1.jpg began as
        // img3.jpg. Comparing names alone would miss two files that had been swapped.
        EXPECT_EQ(ReadLayout(folder.GetPath()), ExpectedLayout(entries, finalNames));
    }
}

// The chosen file need not exist: img1.jpg only supplies the folder and the extension. A run
// without entries is a clean result, and the count of creations shows that no work folder was made
// for it, even for a moment.
TEST(SequencePass, NoMatchingEntryChangesNothing)
{
    CTempFolder folder;
    BuildEntries(folder.GetPath(), {{"other.jpg"}});
    CFaultyFileSystem watching(GetNativeFileSystem());
    const SequenceReport report = RunSequencePass(Request(folder / "img1.jpg", "img", 1), watching);
    EXPECT_TRUE(report.IsClean());
    EXPECT_EQ(report.nRenamed, 0u);
    EXPECT_EQ(watching.m_nCreations, 0);
    EXPECT_EQ(ReadLayout(folder.GetPath()), (Layout{{"other.jpg", "other.jpg"}}));
}

// When any entry cannot be parked, every parked entry goes back under its old name: nothing is
// renamed, the folder is as it was, and the report names each entry that could not be parked.
TEST(SequencePass, AnEntryThatCannotBeParkedUndoesEverything)
{
    struct Kept
    {
        const char* pszName;
        const char* pszPhrase;
        std::errc eError;
    };
    struct Case
    {
        const char* pszWhat;
        std::map<std::string, std::errc> failures;  // "folder/NAME" or "work/NAME" -> error
        std::vector<Kept> kept;
        std::vector<std::string> missing;
        std::vector<std::string> parked;  // left in the work folder by a failed way back
    };
    const char* const pszNotParked = "it could not be moved into the work folder";
    // A key "folder/NAME" makes parking that entry fail, and "work/NAME" makes its way back fail.
    // The error decides how the entry is reported: no_such_file_or_directory puts it among the
    // missing and not among the kept, and file_exists has a sentence of its own. In the last case
    // img2.jpg was parked, can't return after img10.jpg fails, and so stays in the work folder.
    const Case cases[] = {
        {"the first entry",
         {{"folder/img2.jpg", std::errc::operation_not_permitted}},
         {{"img2.jpg", pszNotParked, std::errc::operation_not_permitted}},
         {},
         {}},
        {"a middle entry",
         {{"folder/img7.jpg", std::errc::permission_denied}},
         {{"img7.jpg", pszNotParked, std::errc::permission_denied}},
         {},
         {}},
        {"the last entry, its name taken in the work folder",
         {{"folder/img10.jpg", std::errc::file_exists}},
         {{"img10.jpg", "an entry of that name is already in the work folder",
           std::errc::file_exists}},
         {},
         {}},
        {"two entries, both named",
         {{"folder/img2.jpg", std::errc::device_or_resource_busy},
          {"folder/img10.jpg", std::errc::device_or_resource_busy}},
         {{"img2.jpg", pszNotParked, std::errc::device_or_resource_busy},
          {"img10.jpg", pszNotParked, std::errc::device_or_resource_busy}},
         {},
         {}},
        {"an entry gone meanwhile",
         {{"folder/img7.jpg", std::errc::no_such_file_or_directory}},
         {},
         {"img7.jpg"},
         {}},
        {"the way back failing too",
         {{"folder/img10.jpg", std::errc::operation_not_permitted},
          {"work/img2.jpg", std::errc::io_error}},
         {{"img10.jpg", pszNotParked, std::errc::operation_not_permitted}},
         {},
         {"img2.jpg"}},
    };
    for (const Case& c : cases)
    {
        CTempFolder folder;
        const std::vector<TestEntry> entries =
            Files({"img2.jpg", "img10.jpg", "img7.jpg", "x.jpg"});
        BuildEntries(folder.GetPath(), entries);
        const Layout before = ReadLayout(folder.GetPath());
        CFaultyFileSystem faulty(GetNativeFileSystem());
        for (const auto& [strStep, eError] : c.failures)
        {
            faulty.m_mapMoveErrors[strStep] = Error(eError);
        }

        const SequenceReport report =
            RunSequencePass(Request(folder / "img2.jpg", "img", 3), faulty);

        EXPECT_TRUE(report.bStarted) << c.pszWhat;
        EXPECT_TRUE(report.bUndone) << c.pszWhat;
        EXPECT_FALSE(report.bCancelled) << c.pszWhat;
        EXPECT_EQ(report.nRenamed, 0u) << c.pszWhat;
        // The loop below indexes vecKept by the expected count, so the test has to stop here if
        // the sizes differ.
        ASSERT_EQ(report.vecKept.size(), c.kept.size()) << c.pszWhat;
        for (std::size_t i = 0; i < c.kept.size(); ++i)
        {
            EXPECT_EQ(report.vecKept[i].strName, c.kept[i].pszName) << c.pszWhat;
            EXPECT_EQ(report.vecKept[i].strReason, ErrorText(c.kept[i].pszPhrase, c.kept[i].eError))
                << c.pszWhat;
            EXPECT_EQ(report.vecKept[i].ecError, Error(c.kept[i].eError)) << c.pszWhat;
        }
        EXPECT_EQ(report.vecMissing, c.missing) << c.pszWhat;
        Layout expected = before;
        std::vector<std::string> vecParkedNames;
        for (const ParkedEntry& entry : report.vecParked)
        {
            vecParkedNames.push_back(entry.strName);
            // After an undo an entry's target is its old name in the folder, not the number it
            // would have received.
            EXPECT_EQ(entry.strTarget, folder / entry.strName) << c.pszWhat;
        }
        EXPECT_EQ(vecParkedNames, c.parked) << c.pszWhat;
        // What failed to come back is the one difference from the layout at the start. A folder is
        // listed with a trailing '/' and empty content, so the work folder needs a line besides
        // that of the file in it.
        for (const std::string& strName : c.parked)
        {
            expected.erase(strName);
            expected["rename.tmp/"] = "";
            expected["rename.tmp/" + strName] = strName;
        }
        // The work folder goes once it is empty, so it is expected to remain only in the case that
        // leaves an entry parked.
        EXPECT_EQ(report.bWorkFolderLeft, !c.parked.empty()) << c.pszWhat;
        EXPECT_EQ(ReadLayout(folder.GetPath()), expected) << c.pszWhat;
    }
}

// A work folder without a numbering record, left by an earlier version or by hand: its entries
// of the run go back under their own names before the pass numbers the folder; others stay and
// are reported; when an entry's own name is taken, the pass refuses and changes nothing.
TEST(SequencePass, AWorkFolderWithoutARecordGivesItsEntriesBackFirst)
{
    {
        CTempFolder folder;
        BuildEntries(folder.GetPath(), Files({"img3.jpg", "img9.jpg"}));
        MakeOwnFolder(folder / "rename.tmp");
        WriteFile(folder / "rename.tmp/img5.jpg", "img5.jpg");
        WriteFile(folder / "rename.tmp/notes.txt", "notes");

        const SequencePlan plan = PlanSequencePass(Request(folder / "img3.jpg", "img", 1));
        EXPECT_TRUE(plan.interrupted.bFound);
        // With no record, nothing tells which new name img5.jpg was meant to have. Its move is
        // therefore planned back to its own name.
        EXPECT_FALSE(plan.interrupted.bNumbered);
        ASSERT_EQ(plan.interrupted.vecMoves.size(), 1u);
        EXPECT_EQ(plan.interrupted.vecMoves[0].strNewName, "img5.jpg");
        EXPECT_EQ(plan.interrupted.vecForeign, std::vector<std::string>{"notes.txt"});
        // The plan numbers img5.jpg as if it were already back in the folder: 3, 5 and 9 become 1,
        // 2 and 3. Left out, it would have made img9.jpg the second entry, and the plan would
        // differ from the pass.
        EXPECT_EQ(PlannedNames(plan),
                  (std::map<std::string, std::string>{{"img3.jpg", "img1.jpg"},
                                                      {"img5.jpg", "img2.jpg"},
                                                      {"img9.jpg", "img3.jpg"}}));

        const SequenceReport report = RunSequencePass(Request(folder / "img3.jpg", "img", 1));
        EXPECT_TRUE(report.bStarted);
        EXPECT_TRUE(report.bCompletedInterrupted);
        EXPECT_FALSE(report.bInterruptedNumbered);
        // Giving an entry back and numbering it are counted apart: img5.jpg is the one interrupted
        // move and also one of the three renamed.
        EXPECT_EQ(report.nInterruptedMoved, 1u);
        EXPECT_EQ(report.nRenamed, 3u);
        EXPECT_EQ(report.vecForeign, std::vector<std::string>{"notes.txt"});
        EXPECT_TRUE(report.bWorkFolderLeft);
        EXPECT_EQ(report.strWorkFolderReason,
                  "it also holds entries that are no part of the renaming");
        EXPECT_EQ(ReadLayout(folder.GetPath()), (Layout{{"img1.jpg", "img3.jpg"},
                                                        {"img2.jpg", "img5.jpg"},
                                                        {"img3.jpg", "img9.jpg"},
                                                        {"rename.tmp/", ""},
                                                        {"rename.tmp/notes.txt", "notes"}}));
    }
    {
        CTempFolder folder;
        BuildEntries(folder.GetPath(), Files({"img3.jpg", "img5.jpg"}));
        MakeOwnFolder(folder / "rename.tmp");
        // The two files called img5.jpg differ in content, so the layout would show it if the one
        // from the work folder had replaced the one in the folder.
        WriteFile(folder / "rename.tmp/img5.jpg", "older");
        const Layout before = ReadLayout(folder.GetPath());
        const std::string strRefusal =
            "an unfinished renaming left img5.jpg in the work folder, and its name is taken in the "
            "folder";
        EXPECT_EQ(PlanSequencePass(Request(folder / "img3.jpg", "img", 1)).strRefusal, strRefusal);
        // The refusal comes from comparing names and not from a failed system call, so it carries
        // an empty error code.
        ExpectRefused(RunSequencePass(Request(folder / "img3.jpg", "img", 1)), strRefusal,
                      std::error_code());
        EXPECT_EQ(ReadLayout(folder.GetPath()), before);
    }
}

// The work folder itself matches rename*.tmp; it is never moved or listed.
TEST(SequencePass, WorkFolderMatchingThePatternStaysInPlace)
{
    CTempFolder folder;
    BuildEntries(folder.GetPath(), {{"rename7.tmp"}});
    MakeOwnFolder(folder / "rename.tmp");
    WriteFile(folder / "rename.tmp/old", "old");
    CFaultyFileSystem watching(GetNativeFileSystem());
    const SequenceReport report =
        RunSequencePass(Request(folder / "rename7.tmp", "rename", 1), watching);
    EXPECT_EQ(report.nRenamed, 1u);
    // One move in and one move out for rename7.tmp. A higher count would mean that the work
    // folder, or the file old inside it, had been moved as well.
    EXPECT_EQ(watching.m_vecMoves.size(), 2u);
    EXPECT_EQ(report.strWorkFolderReason, "it also holds entries that are no part of the renaming");
    EXPECT_EQ(
        ReadLayout(folder.GetPath()),
        (Layout{{"rename1.tmp", "rename7.tmp"}, {"rename.tmp/", ""}, {"rename.tmp/old", "old"}}));
}

// A file of the work folder's name; the links and the modes that refuse a work folder are
// sequence_pass_posix_test.cpp's.
TEST(SequencePass, RefusesAWorkFolderItCannotTrust)
{
    CTempFolder folder;
    BuildEntries(folder.GetPath(), {{"img1.jpg"}, {"img2.jpg"}, {"elsewhere", true}});
    // A plain file takes the name the pass needs for its work folder. It belongs to the user, so
    // the pass has to refuse rather than replace it or move it aside.
    WriteFile(folder / "rename.tmp", "file");
    const Layout before = ReadLayout(folder.GetPath());
    const SequenceReport report = RunSequencePass(Request(folder / "img1.jpg", "img", 1));
    ExpectRefused(report, "the work folder's name is taken by an entry that is not a folder",
                  Error(std::errc::not_a_directory));
    EXPECT_EQ(ReadLayout(folder.GetPath()), before);
}

// On a file system that ignores letter case, a name of another spelling is the same name: an
// entry outside the run that holds a new name, or the user's own RENAME.TMP, refuses the pass
// before anything moves, and the plan says so too.
TEST(SequencePass, AFileSystemThatIgnoresCaseRefusesNamesTakenInAnotherSpelling)
{
    struct Case
    {
        const char* pszWhat;
        std::vector<std::string> vecFiles;
        const char* pszFolder;  // a folder of the user's, or null
        std::string strRefusal;
        std::string strTakenName;
        std::string strTakenBy;
    };
    // Searches compare bytes, so IMG1.JPG is not found by a run with the base img and the
    // extension .jpg. The run holds img3.jpg and img5.jpg, and the first of them needs img1.jpg,
    // which this file system considers taken. strTakenName is the name wanted, strTakenBy the
    // spelling that holds it.
    const Case cases[] = {
        {"a file outside the run holds a new name",
         {"IMG1.JPG", "img3.jpg", "img5.jpg"},
         nullptr,
         "a new name is taken by an entry that is not part of the run",
         "img1.jpg",
         "IMG1.JPG"},
        {"the user's RENAME.TMP",
         {"img3.jpg", "img5.jpg"},
         "RENAME.TMP",
         "the work folder's name is taken by an entry of another spelling",
         "rename.tmp",
         "RENAME.TMP"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        const std::string strFolder = "C:\\card\\";
        CMemoryFileSystem memory;
        memory.m_bIgnoreCase = true;
        memory.AddFolder(strFolder);
        for (const std::string& strName : c.vecFiles)
        {
            memory.AddFile(strFolder, strName);
        }
        if (c.pszFolder != nullptr)
        {
            memory.AddSubfolder(strFolder, c.pszFolder);
            // Were RENAME.TMP used as the work folder, this file would look like an entry left by
            // an unfinished renaming and be moved out. The comparison of the paths before and
            // after would then fail.
            memory.AddFile(strFolder + c.pszFolder + "\\", "img9.jpg");
        }
        const std::set<std::string> before = memory.Paths();
        const SequenceRequest request = Request(strFolder + "img3.jpg", "img", 1);

        const SequencePlan plan =
            PlanSequencePass(request, memory, PathSyntax::Windows, kCodePageSingleByte);
        EXPECT_TRUE(plan.bRefused);
        EXPECT_EQ(plan.strRefusal, c.strRefusal);
        EXPECT_EQ(plan.strTakenBy, c.strTakenBy);
        const SequenceReport report =
            RunSequencePass(request, memory, PathSyntax::Windows, kCodePageSingleByte);
        ExpectRefused(report, c.strRefusal, Error(std::errc::file_exists));
        EXPECT_EQ(report.strTakenName, c.strTakenName);
        EXPECT_EQ(report.strTakenBy, c.strTakenBy);
        EXPECT_EQ(memory.Paths(), before);
        EXPECT_NE(FormatPassReport(request, report).find(c.strTakenBy), std::string::npos);
    }
}

// What a kill or a power cut leaves of a record's writing (nothing, zero bytes, its first field
// cut short) is a record cut short: the entries go back under their old names and the record
// goes. A file of the record's name that is none is the user's: the pass refuses and the
// recovery leaves it, so that nothing of it is lost.
TEST(SequencePass, ARecordCutShortIsOneAndAForeignFileOfItsNameStays)
{
    // The last cut-short content is built with an explicit length, because a string made from the
    // literal alone would end at its first zero byte. The text has 10 bytes and the four zeros
    // bring it to 14.
    const struct
    {
        const char* pszWhat;
        std::string strContent;
        bool bRecord;
    } cases[] = {
        {"empty", "", true},
        {"zero bytes", std::string(4096, '\0'), true},
        {"first field cut short", "kovix numb", true},
        {"first field cut short, then zero bytes", std::string("kovix numb\0\0\0\0", 14), true},
        {"the user's own file", "my notes", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        CTempFolder folder;
        BuildEntries(folder.GetPath(), Files({"img3.jpg"}));
        MakeOwnFolder(folder / "rename.tmp");
        WriteFile(folder / "rename.tmp/img5.jpg", "img5.jpg");
        // The record lies inside the work folder and has the same name as that folder, hence the
        // doubled rename.tmp.
        WriteFile(folder / "rename.tmp/rename.tmp", c.strContent);
        const Layout before = ReadLayout(folder.GetPath());

        const SequenceReport pass = RunSequencePass(Request(folder / "img3.jpg", "img", 1));
        if (c.bRecord)
        {
            EXPECT_TRUE(pass.IsClean()) << pass.strRefusal;
            EXPECT_TRUE(pass.bCompletedInterrupted);
            EXPECT_FALSE(pass.bInterruptedNumbered);
            // img5.jpg goes back first and is then numbered with img3.jpg, so the two become
            // img2.jpg and img1.jpg. Neither the record nor the work folder remains.
            EXPECT_EQ(ReadLayout(folder.GetPath()),
                      (Layout{{"img1.jpg", "img3.jpg"}, {"img2.jpg", "img5.jpg"}}));
            continue;
        }
        ExpectRefused(pass, "the work folder holds a file of the numbering record's name",
                      Error(std::errc::file_exists));
        EXPECT_EQ(ReadLayout(folder.GetPath()), before);
        // Recovery goes further than the pass here. It moves img5.jpg back under its own name, as
        // for any work folder without a record, and reports the user's file as foreign. The work
        // folder stays because that file is still in it.
        const SequenceReport recovery = RecoverInterruptedPass(folder.GetPath());
        EXPECT_EQ(recovery.vecForeign, std::vector<std::string>{"rename.tmp"});
        EXPECT_EQ(ReadLayout(folder.GetPath()), (Layout{{"img3.jpg", "img3.jpg"},
                                                        {"img5.jpg", "img5.jpg"},
                                                        {"rename.tmp/", ""},
                                                        {"rename.tmp/rename.tmp", "my notes"}}));
    }
}

// Every refusal the pass can meet before its first move, the plan meets too, in the same words:
// a dry run that is not refused is a renaming that starts. The refusals of the system's own
// words and of POSIX modes are sequence_pass_posix_test.cpp's.
TEST(SequencePass, PlanAndPassRefuseAlike)
{
    const auto Run = [](const CTempFolder& folder) {
        return Request(folder / "img3.jpg", "img", 1);
    };
    // Each case carries a function that puts the obstacle into a folder already holding img3.jpg
    // and img5.jpg, and returns the request to try there. The lambdas that use Run capture it by
    // reference, so they may not be called after this test has ended.
    const RefusalCase cases[] = {
        {"no file", [](const CTempFolder&) { return Request("", "img", 1); }, "no file was chosen"},
        {"a width of 0", [](const CTempFolder& f) { return Request(f / "img3.jpg", "img", 0); },
         "the digit width must be a number from 1 to 9"},
        {"a file of the work folder's name",
         [&](const CTempFolder& f) {
             WriteFile(f / "rename.tmp", "mine");
             return Run(f);
         },
         "the work folder's name is taken by an entry that is not a folder"},
        {"a foreign file of the record's name",
         [&](const CTempFolder& f) {
             MakeOwnFolder(f / "rename.tmp");
             WriteFile(f / "rename.tmp/rename.tmp", "mine");
             return Run(f);
         },
         "the work folder holds a file of the numbering record's name"},
        {"an unfinished renaming whose name is taken",
         [&](const CTempFolder& f) {
             MakeOwnFolder(f / "rename.tmp");
             WriteFile(f / "rename.tmp/img5.jpg", "older");
             return Run(f);
         },
         "an unfinished renaming left img5.jpg in the work folder, and its name is taken in the "
         "folder"},
    };
    for (const RefusalCase& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        CTempFolder folder;
        BuildEntries(folder.GetPath(), Files({"img3.jpg", "img5.jpg"}));
        ExpectPlanAndPassRefuseAlike(folder, c.prepare(folder), c.pszRefusal);
    }

    // Another renaming holds the folder.
    CTempFolder folder;
    BuildEntries(folder.GetPath(), Files({"img3.jpg", "img5.jpg"}));
    // The lock is taken through this handle, which has to stay alive until both calls below have
    // returned. It is declared after the folder and is therefore destroyed before it.
    std::unique_ptr<CFolder> pHeld;
    ASSERT_EQ(GetNativeFileSystem().OpenFolder(folder.GetPath(), pHeld), std::error_code());
    ASSERT_EQ(pHeld->Lock(), std::error_code());
    EXPECT_EQ(PlanSequencePass(Run(folder)).strRefusal,
              "another renaming is running in this folder");
    EXPECT_EQ(RunSequencePass(Run(folder)).strRefusal,
              "another renaming is running in this folder");
}

// Requests refused on every platform; the system's words for a folder that is not there and the
// limits of POSIX paths are sequence_pass_posix_test.cpp's.
TEST(SequencePass, RefusesRequestsItCannotCarryOut)
{
    CTempFolder folder;
    BuildEntries(folder.GetPath(), {{"img1.jpg"}});
    // The widths 0 and 10 lie just outside the permitted range on either side. A base with a
    // separator would put the new names into another folder, here the parent.
    const RequestCase cases[] = {
        {Request("", "img", 1), "no file was chosen", {}},
        {Request(folder / "img1.jpg", "img", 0),
         "the digit width must be a number from 1 to 9",
         {}},
        {Request(folder / "img1.jpg", "img", 10),
         "the digit width must be a number from 1 to 9",
         {}},
        {Request(folder / "img1.jpg", "../img", 1), "the base holds a path separator", {}},
    };
    for (const RequestCase& c : cases)
    {
        ExpectRequestRefused(c);
    }
    EXPECT_EQ(ReadLayout(folder.GetPath()), (Layout{{"img1.jpg", "img1.jpg"}}));
}

TEST(SequencePass, FailingSearchOrWorkFolderRefusesAndMovesNothing)
{
    // The first round lets the search fail, the second the creation of the work folder. Both have
    // to end as refusals with the system's error, and not as a pass that started and was undone.
    for (const bool bFailSearch : {true, false})
    {
        CTempFolder folder;
        BuildEntries(folder.GetPath(), {{"img3.jpg"}, {"img4.jpg"}});
        CFaultyFileSystem faulty(GetNativeFileSystem());
        (bFailSearch ? faulty.m_ecSearch : faulty.m_ecCreate) = Error(std::errc::io_error);
        const SequenceReport report =
            RunSequencePass(Request(folder / "img3.jpg", "img", 1), faulty);
        ExpectRefused(report,
                      ErrorText(bFailSearch ? "the folder cannot be searched"
                                            : "the work folder can neither be created nor found",
                                std::errc::io_error),
                      Error(std::errc::io_error));
        // The layout alone could not tell a pass that moved nothing from one that moved entries
        // and put them back. The empty list of moves can.
        EXPECT_TRUE(faulty.m_vecMoves.empty());
        EXPECT_EQ(ReadLayout(folder.GetPath()),
                  (Layout{{"img3.jpg", "img3.jpg"}, {"img4.jpg", "img4.jpg"}}));
    }
}

// A record that cannot be written undoes the parking like any other failure of the first phase.
TEST(SequencePass, ARecordThatCannotBeWrittenUndoesEverything)
{
    CTempFolder folder;
    BuildEntries(folder.GetPath(), Files({"img5.jpg", "img6.jpg"}));
    CFaultyFileSystem faulty(GetNativeFileSystem());
    // The record is written after parking and before the first new name is given, so both files
    // are already in the work folder when this fails. No single entry is to blame, so the reason
    // is read from strUndoReason and ecUndo.
    faulty.m_ecRecord = Error(std::errc::no_space_on_device);
    const SequenceReport report = RunSequencePass(Request(folder / "img5.jpg", "img", 1), faulty);
    EXPECT_TRUE(report.bUndone);
    EXPECT_EQ(report.strUndoReason,
              ErrorText("the numbering could not be recorded in the work folder",
                        std::errc::no_space_on_device));
    EXPECT_EQ(report.ecUndo, Error(std::errc::no_space_on_device));
    EXPECT_EQ(report.nRenamed, 0u);
    EXPECT_EQ(ReadLayout(folder.GetPath()),
              (Layout{{"img5.jpg", "img5.jpg"}, {"img6.jpg", "img6.jpg"}}));
}

// A new name taken in the second phase leaves its entry in the work folder with the record, and
// the next pass on the folder gives it the name it was to take once that name is free.
TEST(SequencePass, AnEntryLeftInTheSecondPhaseTakesItsNameOnTheNextPass)
{
    CTempFolder folder;
    BuildEntries(folder.GetPath(), Files({"img5.jpg", "img6.jpg", "img7.jpg"}));
    CFaultyFileSystem faulty(GetNativeFileSystem());
    // img5.jpg, img6.jpg and img7.jpg are to become img1.jpg, img2.jpg and img3.jpg. The fault
    // hits the move out of the work folder, when the numbering is already recorded, so the pass
    // carries on with img7.jpg and does not undo.
    faulty.m_mapMoveErrors["work/img6.jpg"] = Error(std::errc::io_error);

    const SequenceReport report = RunSequencePass(Request(folder / "img5.jpg", "img", 1), faulty);

    EXPECT_EQ(report.nRenamed, 2u);
    ASSERT_EQ(report.vecParked.size(), 1u);
    EXPECT_EQ(report.vecParked[0].strName, "img6.jpg");
    // In the second phase the target is the new name, unlike after an undo, where it is the old
    // one.
    EXPECT_EQ(report.vecParked[0].strTarget, folder / "img2.jpg");
    EXPECT_EQ(report.vecParked[0].strReason,
              ErrorText("it could not be moved back to the folder", std::errc::io_error));
    EXPECT_EQ(report.vecParked[0].ecError, Error(std::errc::io_error));
    EXPECT_TRUE(report.bWorkFolderLeft);
    EXPECT_EQ(report.strWorkFolderReason, "it still holds entries that could not be moved back");

    // This pass runs without the fault. The record left behind tells it that img6.jpg was to
    // become img2.jpg, so the file does not return under its old name as it would without a
    // record.
    const SequenceReport next = RunSequencePass(Request(folder / "img1.jpg", "img", 1));
    EXPECT_TRUE(next.IsClean());
    EXPECT_TRUE(next.bCompletedInterrupted);
    EXPECT_TRUE(next.bInterruptedNumbered);
    EXPECT_EQ(next.nInterruptedMoved, 1u);
    // The request asks for the same base and width as the unfinished renaming, so completing that
    // one is all there is to do. No second numbering follows, which is why both counts below are 0
    // while one interrupted move is reported.
    EXPECT_TRUE(next.bInterruptedWasThisRenaming);
    EXPECT_EQ(next.nRenamed, 0u);
    EXPECT_EQ(next.nUnchanged, 0u);
    EXPECT_EQ(
        ReadLayout(folder.GetPath()),
        (Layout{{"img1.jpg", "img5.jpg"}, {"img2.jpg", "img6.jpg"}, {"img3.jpg", "img7.jpg"}}));
}

// The reason given for a work folder that stays comes from what is true; a system's ESTALE is
// sequence_pass_posix_test.cpp's.
TEST(SequencePass, AWorkFolderThatStaysSaysWhy)
{
    ExpectWorkFolderStaysSayingWhy(Error(std::errc::operation_not_permitted));
}

// Another program moving an entry away during the second phase: it is reported as not found.
TEST(SequencePass, AnEntryTakenAwayMidPassIsReportedAsNotFound)
{
    CTempFolder folder;
    BuildEntries(folder.GetPath(), Files({"img5.jpg", "img6.jpg"}));
    CFaultyFileSystem faulty(GetNativeFileSystem());
    faulty.m_onStep = [&](int nStep) {
        if (nStep == 3)  // parking 2 moves and the record are done
        {
            // The file leaves the work folder after it was parked, so its move to img2.jpg finds
            // no source. That does not stop the pass or make it undo: img5.jpg still gets its new
            // name.
            RenamePath(folder / "rename.tmp/img6.jpg", folder / "taken.jpg");
        }
    };
    const SequenceReport report = RunSequencePass(Request(folder / "img5.jpg", "img", 1), faulty);
    EXPECT_EQ(report.nRenamed, 1u);
    EXPECT_EQ(report.vecMissing, std::vector<std::string>{"img6.jpg"});
    EXPECT_TRUE(report.vecParked.empty());
    EXPECT_EQ(ReadLayout(folder.GetPath()),
              (Layout{{"img1.jpg", "img5.jpg"}, {"taken.jpg", "img6.jpg"}}));

    // Taken away from the work folder while everything goes back: missing, not parked.
    CTempFolder undone;
    BuildEntries(undone.GetPath(), Files({"img5.jpg", "img6.jpg", "img7.jpg"}));
    CFaultyFileSystem failing(GetNativeFileSystem());
    failing.m_mapMoveErrors["folder/img7.jpg"] = Error(std::errc::permission_denied);
    failing.m_onStep = [&](int nStep) {
        if (nStep == 3)  // two parked, img7.jpg refused; the undo begins
        {
            RenamePath(undone / "rename.tmp/img6.jpg", undone / "taken.jpg");
        }
    };
    const SequenceReport back = RunSequencePass(Request(undone / "img5.jpg", "img", 1), failing);
    EXPECT_TRUE(back.bUndone);
    EXPECT_EQ(back.vecMissing, std::vector<std::string>{"img6.jpg"});
    EXPECT_TRUE(back.vecParked.empty());
    EXPECT_EQ(
        ReadLayout(undone.GetPath()),
        (Layout{{"img5.jpg", "img5.jpg"}, {"img7.jpg", "img7.jpg"}, {"taken.jpg", "img6.jpg"}}));
}

// The observer hears every phase with counts that end at the total, and a stop while parking
// undoes everything, while a stop in the second phase is not honoured.
TEST(SequencePass, ObserverFollowsAndCanStopOnlyTheFirstPhase)
{
    using Phase = CSequenceObserver::Phase;
    // The same observer asks for a stop in one phase and then in the other. Parking can be undone
    // without loss, so a stop there is obeyed; the request made during naming is expected to have
    // no effect.
    for (const Phase eStop : {Phase::Parking, Phase::Naming})
    {
        CTempFolder folder;
        BuildEntries(folder.GetPath(), Files({"img5.jpg", "img6.jpg", "img7.jpg"}));
        CRecordingObserver observer;
        observer.m_eStopPhase = eStop;
        // With 0 the observer says stop at the first call it gets in the chosen phase.
        observer.m_nStopAfterCalls = 0;
        SequenceOptions options;
        options.pObserver = &observer;

        const SequenceReport report =
            RunSequencePass(Request(folder / "img5.jpg", "img", 1), GetNativeFileSystem(),
                            kNativePathSyntax, GetActiveCodePage(), options);
        if (eStop == Phase::Parking)
        {
            EXPECT_TRUE(report.bCancelled);
            EXPECT_TRUE(report.bUndone);
            EXPECT_EQ(report.nRenamed, 0u);
            EXPECT_EQ(ReadLayout(folder.GetPath()), (Layout{{"img5.jpg", "img5.jpg"},
                                                            {"img6.jpg", "img6.jpg"},
                                                            {"img7.jpg", "img7.jpg"}}));
        }
        else
        {
            EXPECT_TRUE(report.IsClean());
            EXPECT_FALSE(report.bCancelled);
            EXPECT_EQ(report.nRenamed, 3u);
            ASSERT_FALSE(observer.m_vecCalls.empty());
            std::map<Phase, std::size_t> lastDone;
            for (const auto& call : observer.m_vecCalls)
            {
                EXPECT_EQ(call.nTotal, 3u);
                // Indexing lastDone gives 0 for a phase not heard from yet, so the first
                // comparison of each phase holds. After that a count may repeat but not fall.
                EXPECT_GE(call.nDone, lastDone[call.ePhase]);
                lastDone[call.ePhase] = call.nDone;
            }
            EXPECT_EQ(lastDone[Phase::Parking], 3u);
            EXPECT_EQ(lastDone[Phase::Naming], 3u);
        }
    }
}

// A second pass on a folder refuses at once while the first holds its lock.
TEST(SequencePass, OnePassPerFolderAtATime)
{
    CTempFolder folder;
    BuildEntries(folder.GetPath(), Files({"img5.jpg", "img6.jpg"}));
    CFaultyFileSystem faulty(GetNativeFileSystem());
    SequenceReport second;
    SequencePlan secondPlan;
    // The second pass and the plan run inside a step of the first, on the same thread, at a moment
    // when the first holds the lock. They go through the native file system and not through
    // faulty, so this hook is not entered again. The lock has to work between two handles of one
    // process for this to be refused.
    faulty.m_onStep = [&](int nStep) {
        if (nStep == 1)
        {
            second = RunSequencePass(Request(folder / "img5.jpg", "img", 1));
            secondPlan = PlanSequencePass(Request(folder / "img5.jpg", "img", 1));
        }
    };
    const SequenceReport first = RunSequencePass(Request(folder / "img5.jpg", "img", 1), faulty);
    EXPECT_TRUE(first.IsClean());
    ExpectRefused(second, "another renaming is running in this folder",
                  Error(std::errc::operation_would_block));
    EXPECT_EQ(secondPlan.strRefusal, "another renaming is running in this folder");
    EXPECT_EQ(ReadLayout(folder.GetPath()),
              (Layout{{"img1.jpg", "img5.jpg"}, {"img2.jpg", "img6.jpg"}}));
}

// The report says when the run differs from the plan the caller showed.
TEST(SequencePass, TheReportSaysWhenTheFolderChangedAfterThePlan)
{
    CTempFolder folder;
    BuildEntries(folder.GetPath(), Files({"img5.jpg", "img6.jpg"}));
    const SequenceRequest request = Request(folder / "img5.jpg", "img", 1);
    const SequencePlan plan = PlanSequencePass(request);
    // The new file is older in number than both planned ones. It becomes img1.jpg and pushes
    // img5.jpg to img2.jpg and img6.jpg to img3.jpg, so none of the shown renames still holds.
    WriteFile(folder / "img4.jpg", "img4.jpg");
    SequenceOptions options;
    // The options take the address of the plan, which therefore has to live until the pass
    // returns.
    options.pShownPlan = &plan;
    const SequenceReport report = RunSequencePass(request, GetNativeFileSystem(), kNativePathSyntax,
                                                  GetActiveCodePage(), options);
    EXPECT_TRUE(report.bFolderChanged);
    EXPECT_EQ(report.nRenamed, 3u);
}

// Memory running out at any allocation of a pass, and staying out: the pass returns, and every
// entry is either under its old name (nothing renamed) or under its new one.
TEST(SequencePass, RunningOutOfMemoryAnywhereLeavesNoEntryOutOfPlace)
{
    const std::vector<TestEntry> entries = Files({"img5.jpg", "img9.jpg", "img7.jpg", "x.jpg"});
    const std::map<std::string, std::string> finalNames = {
        {"img5.jpg", "img1.jpg"}, {"img7.jpg", "img2.jpg"}, {"img9.jpg", "img3.jpg"}};
    // Each round allows one allocation more than the last, so the failure moves through the whole
    // pass, beginning with its very first allocation at 0. The loop ends in the round whose limit
    // the pass no longer reaches, which is also the one that checks a complete renaming.
    for (long nAllowed = 0;; ++nAllowed)
    {
        CTempFolder folder;
        BuildEntries(folder.GetPath(), entries);
        const Layout before = ReadLayout(folder.GetPath());
        const SequenceRequest request = Request(folder / "img5.jpg", "img", 1);
        // The flag is cleared and the limit set after the folder, the layout and the request are
        // built, so nearly all that is counted belongs to the pass itself.
        g_bAllocationFailed = false;
        g_nAllocationsLeft = nAllowed;
        const SequenceReport report =
            RunSequencePass(request, GetNativeFileSystem(), kNativePathSyntax, GetActiveCodePage());
        // The limit has to go before anything else here allocates. ReadLayout, the report's text
        // and the checks would otherwise fail for want of memory themselves.
        g_nAllocationsLeft = -1;
        const Layout after = ReadLayout(folder.GetPath());
        if (!g_bAllocationFailed)
        {
            EXPECT_TRUE(report.IsClean());
            EXPECT_EQ(after, ExpectedLayout(entries, finalNames));
            break;
        }
        EXPECT_TRUE(report.bOutOfMemory) << "allocation " << nAllowed;
        const std::string strText = FormatPassReport(request, report);
        EXPECT_EQ(strText.find("no words"), std::string::npos) << strText;
        if (!report.bStarted)
        {
            EXPECT_NE(strText.find("not enough memory"), std::string::npos) << strText;
        }
        // Only two outcomes are accepted: all old names or all new ones. A mixture, or an entry
        // still in the work folder, fails even if the report describes it correctly.
        EXPECT_TRUE(after == before || after == ExpectedLayout(entries, finalNames))
            << "allocation " << nAllowed << ": " << ::testing::PrintToString(after);
        // A bound for the loop, in case the flag is set in each round and the way out above is
        // never reached.
        ASSERT_LT(nAllowed, 10000);
    }
}

TEST(SequencePass, WindowsSyntaxWorksInNamesRelativeToTheFolder)
{
    // A file system in memory lets Windows paths be tested on platforms whose own paths look
    // different. The wrapper around it writes down the moves, so their order can be checked and
    // not just the result.
    CMemoryFileSystem memory;
    memory.AddFolder("C:\\photos\\");
    for (const char* pszName : {"img2.jpg", "img10.jpg", "img7.jpg", "cover.jpg", "other.jpg"})
    {
        memory.AddFile("C:\\photos\\", pszName);
    }
    CFaultyFileSystem watching(memory);
    const SequenceReport report =
        RunSequencePass(Request("C:\\photos\\img7.jpg", "img", 3), watching, PathSyntax::Windows,
                        kCodePageSingleByte);
    EXPECT_TRUE(report.IsClean());
    EXPECT_EQ(report.nRenamed, 3u);
    EXPECT_EQ(report.strWorkFolder, "C:\\photos\\rename.tmp");
    // Parked as the folder lists them (this one in the names' byte order, with an entry of no
    // run first), named in the numbering's order.
    EXPECT_EQ(watching.m_vecMoves, (std::vector<std::string>{
                                       "folder/img10.jpg -> work/img10.jpg",
                                       "folder/img2.jpg -> work/img2.jpg",
                                       "folder/img7.jpg -> work/img7.jpg",
                                       "work/img2.jpg -> folder/img001.jpg",
                                       "work/img7.jpg -> folder/img002.jpg",
                                       "work/img10.jpg -> folder/img003.jpg",
                                   }));
    EXPECT_EQ(memory.Paths(),
              (std::set<std::string>{"C:\\photos\\", "C:\\photos\\cover.jpg",
                                     "C:\\photos\\img001.jpg", "C:\\photos\\img002.jpg",
                                     "C:\\photos\\img003.jpg", "C:\\photos\\other.jpg"}));
}

// A base and extension whose pattern takes in the work folder's own name: the empty work folder
// left behind is listed with the run, first, but is no entry of it; the entries after it are
// parked in the order listed all the same.
TEST(SequencePass, TheWorkFolderListedAmongTheRunIsNoEntryOfIt)
{
    CMemoryFileSystem memory;
    memory.AddFolder("C:\\d\\");
    // The '.' of rename.tmp sorts before any digit, so the search lists the work folder ahead of
    // the three files. If it took up a place in the run, the files behind it could be matched with
    // the wrong entries.
    memory.AddSubfolder("C:\\d\\", "rename.tmp");
    for (const char* pszName : {"rename9.tmp", "rename3.tmp", "rename5.tmp"})
    {
        memory.AddFile("C:\\d\\", pszName);
    }
    CFaultyFileSystem watching(memory);
    const SequenceReport report =
        RunSequencePass(Request("C:\\d\\rename3.tmp", "rename", 1), watching, PathSyntax::Windows,
                        kCodePageSingleByte);
    EXPECT_TRUE(report.IsClean());
    // rename9.tmp ends as rename3.tmp, a name another entry held at the start. That works because
    // the old rename3.tmp has left the folder before any new name is given.
    EXPECT_EQ(watching.m_vecMoves, (std::vector<std::string>{
                                       "folder/rename3.tmp -> work/rename3.tmp",
                                       "folder/rename5.tmp -> work/rename5.tmp",
                                       "folder/rename9.tmp -> work/rename9.tmp",
                                       "work/rename3.tmp -> folder/rename1.tmp",
                                       "work/rename5.tmp -> folder/rename2.tmp",
                                       "work/rename9.tmp -> folder/rename3.tmp",
                                   }));
    EXPECT_EQ(memory.Paths(), (std::set<std::string>{"C:\\d\\", "C:\\d\\rename1.tmp",
                                                     "C:\\d\\rename2.tmp", "C:\\d\\rename3.tmp"}));
}

// Entries that fail to be parked in an order other than the numbering's (this folder lists
// img10 first) are each reported with their own error, in numbering order, and the entry that
// was parked goes back.
TEST(SequencePass, ParkFailuresOutOfNumberingOrderKeepTheirOwnErrors)
{
    CMemoryFileSystem memory;
    memory.AddFolder("C:\\photos\\");
    for (const char* pszName : {"img2.jpg", "img10.jpg", "img7.jpg"})
    {
        memory.AddFile("C:\\photos\\", pszName);
    }
    CFaultyFileSystem faulty(memory);
    // The folder lists img10.jpg, img2.jpg, img7.jpg, while the numbering is 2, 7, 10. The two
    // errors differ, so one attached to the wrong entry would show. Parking goes on after a
    // failure, which is how img7.jpg comes to be parked and has to go back.
    faulty.m_mapMoveErrors["folder/img10.jpg"] = Error(std::errc::permission_denied);
    faulty.m_mapMoveErrors["folder/img2.jpg"] = Error(std::errc::device_or_resource_busy);

    const SequenceReport report = RunSequencePass(Request("C:\\photos\\img7.jpg", "img", 3), faulty,
                                                  PathSyntax::Windows, kCodePageSingleByte);

    const char* const pszNotParked = "it could not be moved into the work folder";
    ASSERT_EQ(report.vecKept.size(), 2u);
    EXPECT_EQ(report.vecKept[0].strName, "img2.jpg");
    EXPECT_EQ(report.vecKept[0].ecError, Error(std::errc::device_or_resource_busy));
    EXPECT_EQ(report.vecKept[0].strReason,
              ErrorText(pszNotParked, std::errc::device_or_resource_busy));
    EXPECT_EQ(report.vecKept[1].strName, "img10.jpg");
    EXPECT_EQ(report.vecKept[1].ecError, Error(std::errc::permission_denied));
    EXPECT_EQ(faulty.m_vecMoves.back(), "work/img7.jpg -> folder/img7.jpg");
    EXPECT_EQ(memory.Paths(),
              (std::set<std::string>{"C:\\photos\\", "C:\\photos\\img10.jpg",
                                     "C:\\photos\\img2.jpg", "C:\\photos\\img7.jpg"}));
}

// The 0x5C byte that ends a two-byte character is no separator in Windows syntax: a base and
// entries holding 表 (0x95 0x5C in code page 932) are renamed like any other.
TEST(SequencePass, WindowsSyntaxReadsTrailBytesAsPartOfTheirCharacter)
{
    const std::string strFolder = "C:\\d\\";
    // The name's next character is added at run time and not inside the literal. A hexadecimal
    // escape takes as many hex digits as follow it, so a 5 written straight after \x5c would
    // become part of the escape.
    const std::string strBase = "\x95\x5c";
    CMemoryFileSystem memory;
    memory.AddFolder(strFolder);
    memory.AddFile(strFolder, strBase + "5.jpg");
    memory.AddFile(strFolder, strBase + "3.jpg");

    // Split at the last 0x5C byte, the chosen path would give the name 3.jpg in a folder that does
    // not exist. Read by characters in this code page, the name keeps both bytes of its first
    // character, and 3 and 5 become 1 and 2.
    const SequenceReport report =
        RunSequencePass(Request(strFolder + strBase + "3.jpg", strBase, 1), memory,
                        PathSyntax::Windows, kCodePageShiftJis);

    EXPECT_TRUE(report.IsClean());
    EXPECT_EQ(report.nRenamed, 2u);
    EXPECT_EQ(memory.Paths(), (std::set<std::string>{strFolder, strFolder + strBase + "1.jpg",
                                                     strFolder + strBase + "2.jpg"}));
}

// In the 255-byte fields of Windows syntax: an entry whose parked path would not fit refuses the
// pass and its plan alike, naming it; so does a pattern that would not fit.
TEST(SequencePass, NamesTooLongForTheFieldsRenameNothing)
{
    // The folder's path has 3 + 226 + 1 = 230 bytes, and "rename.tmp\" brings it to 241. img1.jpg
    // then needs 249 bytes and fits, while the 17 bytes of the long name make 258. One entry that
    // can't be parked is enough to refuse the run before anything moves.
    const std::string strFolder = "C:\\" + std::string(226, 'f') + "\\";
    const std::string strLongName = "img0000000002.jpg";
    CMemoryFileSystem memory;
    memory.AddFolder(strFolder);
    memory.AddFile(strFolder, "img1.jpg");
    memory.AddFile(strFolder, strLongName);

    const SequenceRequest request = Request(strFolder + "img1.jpg", "img", 1);
    const SequenceReport report =
        RunSequencePass(request, memory, PathSyntax::Windows, kCodePageSingleByte);
    ExpectRefused(report, "the path of an entry of the run would be too long",
                  Error(std::errc::filename_too_long));
    EXPECT_EQ(report.strTakenName, strLongName);
    const SequencePlan plan =
        PlanSequencePass(request, memory, PathSyntax::Windows, kCodePageSingleByte);
    EXPECT_EQ(plan.strRefusal, report.strRefusal);
    EXPECT_EQ(memory.Paths(),
              (std::set<std::string>{strFolder, strFolder + "img1.jpg", strFolder + strLongName}));

    // Here the search itself can't be put together: the folder's 230 bytes and the base's 30 are
    // 260 before the wildcard and the extension are added. No file of that name has to exist for
    // this refusal.
    const SequenceReport refused = RunSequencePass(
        Request(strFolder + std::string(30, 'b') + "1.jpg", std::string(30, 'b'), 1), memory,
        PathSyntax::Windows, kCodePageSingleByte);
    ExpectRefused(refused,
                  ErrorText("the folder's path is too long for the work folder",
                            std::errc::filename_too_long),
                  Error(std::errc::filename_too_long));
}

// A folder named without its closing separator gets one, found by characters: in Windows syntax
// the trail byte 0x5C of 表 does not end the folder's name.
TEST(SequencePass, RecoveryNamesTheWorkFolderInsideTheFolderGiven)
{
    // The last byte is 0x5C, the value of a separator, but it is the second half of a character. A
    // check of the last byte would add no separator, and the path would then not match the
    // folder's key, which ends in one more '\'.
    const std::string strFolder = "C:\\\x95\x5c";
    CMemoryFileSystem memory;
    memory.AddFolder(strFolder + "\\");
    memory.AddSubfolder(strFolder + "\\", "rename.tmp");
    memory.AddFile(strFolder + "\\rename.tmp\\", "img4.jpg");
    const SequenceReport report =
        RecoverInterruptedPass(strFolder, memory, PathSyntax::Windows, kCodePageShiftJis);
    EXPECT_EQ(report.strWorkFolder, strFolder + "\\rename.tmp");
    // There is no record in the work folder, so img4.jpg comes back under its own name and is not
    // numbered. The work folder is then empty and gone, as the paths below show.
    EXPECT_TRUE(report.bCompletedInterrupted);
    EXPECT_EQ(report.nInterruptedMoved, 1u);
    EXPECT_EQ(memory.Paths(), (std::set<std::string>{strFolder + "\\", strFolder + "\\img4.jpg"}));
}
