#include "engine/sequence_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "test_folders.h"

namespace fs = std::filesystem;

namespace
{
using Layout = std::map<std::string, std::string>;

// Passes every step on to another file system, except those told to fail, and records the moves.
class CFaultyFileSystem : public CFileSystem
{
public:
    explicit CFaultyFileSystem(CFileSystem& inner) : m_inner(inner) {}

    int BeginSearch(const std::string& strPattern,
                    std::unique_ptr<CDirectorySearch>& pSearch) override
    {
        return m_nSearchError != 0 ? m_nSearchError : m_inner.BeginSearch(strPattern, pSearch);
    }
    int CreateFolder(const std::string& strPath, bool& bExisted) override
    {
        ++m_nCreations;
        return m_nCreateError != 0 ? m_nCreateError : m_inner.CreateFolder(strPath, bExisted);
    }
    int MoveEntry(const std::string& strFrom, const std::string& strTo) override
    {
        m_vecMoves.push_back(strFrom + " -> " + strTo);
        const auto it = m_mapMoveErrors.find(strFrom);
        return it != m_mapMoveErrors.end() ? it->second : m_inner.MoveEntry(strFrom, strTo);
    }
    int RemoveFolder(const std::string& strPath) override
    {
        return m_nRemoveError != 0 ? m_nRemoveError : m_inner.RemoveFolder(strPath);
    }

    int m_nSearchError = 0;
    int m_nCreateError = 0;
    int m_nRemoveError = 0;
    std::map<std::string, int> m_mapMoveErrors; // source path -> error of its moves
    int m_nCreations = 0;
    std::vector<std::string> m_vecMoves;

private:
    CFileSystem& m_inner;
};

// A file system in memory, for passes in Windows path syntax: a set of entry paths, folders
// marked by a trailing '\'. Letters compare exactly.
class CMemoryFileSystem : public CFileSystem
{
public:
    class CSearch : public CDirectorySearch
    {
    public:
        explicit CSearch(std::vector<std::string> names) : m_names(std::move(names)) {}
        bool Next(std::string& strName) override
        {
            if (m_nNext == m_names.size())
            {
                return false;
            }
            strName = m_names[m_nNext++];
            return true;
        }

    private:
        std::vector<std::string> m_names;
        std::size_t m_nNext = 0;
    };

    int BeginSearch(const std::string& strPattern,
                    std::unique_ptr<CDirectorySearch>& pSearch) override
    {
        const std::size_t nSeparator = strPattern.find_last_of("\\/");
        const std::string strFolder = strPattern.substr(0, nSeparator + 1);
        std::vector<std::string> names;
        for (const std::string& strEntry : m_entries)
        {
            std::string strName = Name(strEntry);
            if (strEntry.compare(0, strFolder.size(), strFolder) == 0 &&
                strEntry.size() - (IsFolder(strEntry) ? 1 : 0) ==
                    strFolder.size() + strName.size() &&
                MatchesWildcard(strName, strPattern.substr(nSeparator + 1)))
            {
                names.push_back(strName);
            }
        }
        pSearch = std::make_unique<CSearch>(names);
        return 0;
    }
    int CreateFolder(const std::string& strPath, bool& bExisted) override
    {
        bExisted = m_entries.count(strPath + "\\") != 0;
        m_entries.insert(strPath + "\\");
        return 0;
    }
    int MoveEntry(const std::string& strFrom, const std::string& strTo) override
    {
        if (Find(strTo) != m_entries.end())
        {
            return EEXIST;
        }
        const auto it = Find(strFrom);
        if (it == m_entries.end())
        {
            return ENOENT;
        }
        const bool bFolder = IsFolder(*it);
        m_entries.erase(it);
        m_entries.insert(bFolder ? strTo + "\\" : strTo);
        return 0;
    }
    int RemoveFolder(const std::string& strPath) override
    {
        for (const std::string& strEntry : m_entries)
        {
            if (strEntry.size() > strPath.size() + 1 &&
                strEntry.compare(0, strPath.size() + 1, strPath + "\\") == 0)
            {
                return ENOTEMPTY;
            }
        }
        return m_entries.erase(strPath + "\\") != 0 ? 0 : ENOENT;
    }

    std::set<std::string> m_entries;

private:
    static bool IsFolder(const std::string& strEntry) { return strEntry.back() == '\\'; }
    static std::string Name(std::string strEntry)
    {
        if (IsFolder(strEntry))
        {
            strEntry.pop_back();
        }
        return strEntry.substr(strEntry.find_last_of("\\/") + 1);
    }
    std::set<std::string>::iterator Find(const std::string& strPath)
    {
        const auto it = m_entries.find(strPath);
        return it != m_entries.end() ? it : m_entries.find(strPath + "\\");
    }
};

// A file system in memory whose search reports the names it was given, in that order, for
// names that a search by bytes would not take apart as the system does.
class CListedFileSystem : public CMemoryFileSystem
{
public:
    int BeginSearch(const std::string&, std::unique_ptr<CDirectorySearch>& pSearch) override
    {
        pSearch = std::make_unique<CSearch>(m_vecNames);
        return 0;
    }

    std::vector<std::string> m_vecNames;
};

std::string ErrorText(const char* pszPhrase, int nError)
{
    return std::string(pszPhrase) + ": " + std::strerror(nError);
}

SequenceRequest Request(const std::string& strPath, const std::string& strBase, int nWidth,
                        bool bDescending = false)
{
    return SequenceRequest{strPath, strBase, nWidth, bDescending};
}

// A report says exactly what the test expects, field by field.
void ExpectReport(const SequenceReport& report, int nRenamed,
                  const std::vector<KeptEntry>& kept = {},
                  const std::vector<ParkedEntry>& parked = {})
{
    EXPECT_TRUE(report.bStarted) << report.strRefusal;
    EXPECT_EQ(report.nRenamed, nRenamed);
    ASSERT_EQ(report.vecKept.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
    {
        EXPECT_EQ(report.vecKept[i].strName, kept[i].strName);
        EXPECT_EQ(report.vecKept[i].strReason, kept[i].strReason);
        EXPECT_EQ(report.vecKept[i].nError, kept[i].nError);
    }
    ASSERT_EQ(report.vecParked.size(), parked.size());
    for (std::size_t i = 0; i < parked.size(); ++i)
    {
        EXPECT_EQ(report.vecParked[i].strName, parked[i].strName);
        EXPECT_EQ(report.vecParked[i].strTarget, parked[i].strTarget);
        EXPECT_EQ(report.vecParked[i].strReason, parked[i].strReason);
        EXPECT_EQ(report.vecParked[i].nError, parked[i].nError);
    }
}

void ExpectRefused(const SequenceReport& report, const std::string& strRefusal, int nError)
{
    EXPECT_FALSE(report.bStarted);
    EXPECT_FALSE(report.IsClean());
    EXPECT_EQ(report.strRefusal, strRefusal);
    EXPECT_EQ(report.nRefusalError, nError);
    EXPECT_EQ(report.nRenamed, 0);
    EXPECT_TRUE(report.vecKept.empty());
    EXPECT_TRUE(report.vecParked.empty());
    EXPECT_FALSE(report.bWorkFolderLeft);
}
} // namespace

struct PassCase
{
    const char* pszWhat;
    std::vector<TestEntry> entries;
    std::string strChosen; // file name of the chosen file
    std::string strBase;
    int nWidth;
    bool bDescending;
    // Old name -> new name of every entry the pass moves; one that keeps its number maps to itself.
    std::map<std::string, std::string> finalNames;
};

// Each case builds a real folder, runs the pass on the platform's file system and checks every
// entry's final name and content, and that the pass reports a clean run.
TEST(SequencePass, RenamesInNumericOrderOfThePresentNumbers)
{
    const PassCase cases[] = {
        {"more digits than the width, ascending",
         {{"img2.jpg"}, {"img10.jpg"}, {"img7.jpg"}},
         "img7.jpg",
         "img",
         3,
         false,
         {{"img2.jpg", "img001.jpg"}, {"img7.jpg", "img002.jpg"}, {"img10.jpg", "img003.jpg"}}},
        {"more digits than the width, descending",
         {{"img2.jpg"}, {"img10.jpg"}, {"img7.jpg"}},
         "img7.jpg",
         "img",
         3,
         true,
         {{"img10.jpg", "img001.jpg"}, {"img7.jpg", "img002.jpg"}, {"img2.jpg", "img003.jpg"}}},
        {"width 1 and two-digit numbers",
         {{"img10.jpg"}, {"img2.jpg"}, {"img100.jpg"}, {"img99.jpg"}},
         "img2.jpg",
         "img",
         1,
         false,
         {{"img2.jpg", "img1.jpg"},
          {"img10.jpg", "img2.jpg"},
          {"img99.jpg", "img3.jpg"},
          {"img100.jpg", "img4.jpg"}}},
        {"negative numbers, then no number, then positive",
         {{"img-3.jpg"}, {"img-10.jpg"}, {"img5.jpg"}, {"img.jpg"}, {"img+1.jpg"}},
         "img5.jpg",
         "img",
         2,
         false,
         {{"img-10.jpg", "img01.jpg"},
          {"img-3.jpg", "img02.jpg"},
          {"img.jpg", "img03.jpg"},
          {"img+1.jpg", "img04.jpg"},
          {"img5.jpg", "img05.jpg"}}},
        {"equal numbers keep the search order",
         {{"img5.jpg"}, {"img05.jpg"}},
         "img5.jpg",
         "img",
         2,
         false,
         {{"img05.jpg", "img01.jpg"}, {"img5.jpg", "img02.jpg"}}},
        {"equal numbers, descending is the exact reverse",
         {{"img5.jpg"}, {"img05.jpg"}},
         "img5.jpg",
         "img",
         2,
         true,
         {{"img5.jpg", "img01.jpg"}, {"img05.jpg", "img02.jpg"}}},
        {"only the chosen file",
         {{"img007.jpg"}},
         "img007.jpg",
         "img",
         3,
         false,
         {{"img007.jpg", "img001.jpg"}}},
        {"numbers grow past the width",
         {{"n11"}, {"n12"}, {"n13"}, {"n14"}, {"n15"}, {"n16"}, {"n17"}, {"n18"}, {"n19"}, {"n20"}},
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
         {{"img001"}, {"img002.png"}, {"img3.tar.gz"}, {"other1"}},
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
        {"other letter case, other extensions and other bases stay",
         {{"img3.jpg"}, {"IMG1.jpg"}, {"img1.JPG"}, {"img1.png"}, {"pic1.jpg"}, {"img"}},
         "img3.jpg",
         "img",
         1,
         false,
         {{"img3.jpg", "img1.jpg"}}},
        {"empty base and extension take every entry but the folder's own",
         {{"3"}, {"1"}, {"x"}, {"d7", true}},
         "1",
         "",
         1,
         false,
         {{"d7", "1"}, {"x", "2"}, {"1", "3"}, {"3", "4"}}},
        {"wildcard bytes in the base match only themselves",
         {{"a*1.txt"}, {"a*3.txt"}, {"ab2.txt"}, {"a?4.txt"}},
         "a*1.txt",
         "a*",
         1,
         false,
         {{"a*1.txt", "a*1.txt"}, {"a*3.txt", "a*2.txt"}}},
        {"a backslash is an ordinary byte",
         {{"a\\b5.txt"}, {"a\\b2.txt"}, {"a", true}},
         "a\\b2.txt",
         "a\\b",
         1,
         false,
         {{"a\\b2.txt", "a\\b1.txt"}, {"a\\b5.txt", "a\\b2.txt"}}},
    };
    for (const PassCase& c : cases)
    {
        CTempFolder folder;
        BuildEntries(folder.GetPath(), c.entries);
        const SequenceReport report =
            RunSequencePass(Request(folder / c.strChosen, c.strBase, c.nWidth, c.bDescending));
        EXPECT_TRUE(report.IsClean()) << c.pszWhat;
        EXPECT_EQ(report.nRenamed, static_cast<int>(c.finalNames.size())) << c.pszWhat;
        EXPECT_EQ(ReadLayout(folder.GetPath()), ExpectedLayout(c.entries, c.finalNames))
            << c.pszWhat;
    }
}

// Many entries with numbers of every size, duplicates among them: the new numbers follow a
// stable sort by present number of the names in search (byte) order.
TEST(SequencePass, ManyEntriesFollowAStableNumericSort)
{
    std::mt19937 random(11);
    std::set<std::string> names;
    while (names.size() < 300)
    {
        const int nNumber = static_cast<int>(random() % 2000) - 1000;
        std::string strZeros(random() % 3, '0');
        names.insert("p" +
                     (nNumber < 0 ? "-" + strZeros + std::to_string(-nNumber)
                                  : strZeros + std::to_string(nNumber)) +
                     ".dat");
    }
    std::vector<std::string> order(names.begin(), names.end());
    std::stable_sort(order.begin(), order.end(),
                     [](const std::string& a, const std::string& b)
                     { return std::stoi(a.substr(1)) < std::stoi(b.substr(1)); });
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
            const std::size_t nAt = bDescending ? order.size() - 1 - i : i;
            finalNames[order[nAt]] = "p" + ZeroFillNumber(static_cast<int>(i + 1), 3) + ".dat";
        }
        CFaultyFileSystem counting(GetNativeFileSystem());
        const SequenceReport report =
            RunSequencePass(Request(folder / *names.begin(), "p", 3, bDescending), counting);
        EXPECT_TRUE(report.IsClean());
        EXPECT_EQ(report.nRenamed, 300);
        EXPECT_EQ(counting.m_vecMoves.size(), 600u);
        EXPECT_EQ(ReadLayout(folder.GetPath()), ExpectedLayout(entries, finalNames));
    }
}

TEST(SequencePass, NoMatchingEntryChangesNothing)
{
    CTempFolder folder;
    BuildEntries(folder.GetPath(), {{"other.jpg"}});
    CFaultyFileSystem watching(GetNativeFileSystem());
    const SequenceReport report = RunSequencePass(Request(folder / "img1.jpg", "img", 1), watching);
    ExpectReport(report, 0);
    EXPECT_TRUE(report.IsClean());
    EXPECT_EQ(watching.m_nCreations, 0);
    EXPECT_EQ(ReadLayout(folder.GetPath()), (Layout{{"other.jpg", "other.jpg"}}));
}

// An entry whose old name is already in a work folder of an earlier pass stays where it is and
// takes no number; the older entry is never renamed in its place.
TEST(SequencePass, ReusedWorkFolderKeepsItsOwnEntries)
{
    CTempFolder folder;
    BuildEntries(folder.GetPath(), {{"img1.jpg"}, {"img2.jpg"}, {"img3.jpg"}});
    fs::create_directory(folder / "rename.tmp");
    WriteFile(folder / "rename.tmp/img1.jpg", "old");
    WriteFile(folder / "rename.tmp/zzz", "zzz");

    const SequenceReport report = RunSequencePass(Request(folder / "img3.jpg", "img", 1));

    ExpectReport(
        report, 1,
        {{"img1.jpg", ErrorText("the name is already taken in the work folder", EEXIST), EEXIST}},
        {{"img2.jpg", folder / "img1.jpg",
          ErrorText("the new name is already taken in the folder", EEXIST), EEXIST}});
    EXPECT_TRUE(report.bWorkFolderLeft);
    EXPECT_EQ(report.strWorkFolder, folder / "rename.tmp");
    EXPECT_EQ(report.strWorkFolderReason,
              ErrorText("it still holds entries that could not be moved back", ENOTEMPTY));
    EXPECT_EQ(report.nWorkFolderError, ENOTEMPTY);
    EXPECT_EQ(ReadLayout(folder.GetPath()), (Layout{{"img1.jpg", "img1.jpg"},
                                                    {"img2.jpg", "img3.jpg"},
                                                    {"rename.tmp/", ""},
                                                    {"rename.tmp/img1.jpg", "old"},
                                                    {"rename.tmp/img2.jpg", "img2.jpg"},
                                                    {"rename.tmp/zzz", "zzz"}}));
}

TEST(SequencePass, WorkFolderOfAnEarlierPassIsUsedAndLeftWhenNotEmpty)
{
    for (const bool bEarlierEntries : {false, true})
    {
        CTempFolder folder;
        BuildEntries(folder.GetPath(), {{"img3.jpg"}});
        fs::create_directory(folder / "rename.tmp");
        Layout expected = {{"img1.jpg", "img3.jpg"}};
        if (bEarlierEntries)
        {
            WriteFile(folder / "rename.tmp/old.txt", "old");
            expected["rename.tmp/"] = "";
            expected["rename.tmp/old.txt"] = "old";
        }
        const SequenceReport report = RunSequencePass(Request(folder / "img3.jpg", "img", 1));
        ExpectReport(report, 1);
        EXPECT_EQ(report.bWorkFolderLeft, bEarlierEntries);
        if (bEarlierEntries)
        {
            EXPECT_EQ(report.strWorkFolderReason,
                      ErrorText("it also holds entries of an earlier pass", ENOTEMPTY));
        }
        EXPECT_EQ(ReadLayout(folder.GetPath()), expected);
    }
}

// The work folder itself matches rename*.tmp; it is never moved or listed.
TEST(SequencePass, WorkFolderMatchingThePatternStaysInPlace)
{
    CTempFolder folder;
    BuildEntries(folder.GetPath(), {{"rename7.tmp"}});
    fs::create_directory(folder / "rename.tmp");
    WriteFile(folder / "rename.tmp/old", "old");
    CFaultyFileSystem watching(GetNativeFileSystem());
    const SequenceReport report =
        RunSequencePass(Request(folder / "rename7.tmp", "rename", 1), watching);
    ExpectReport(report, 1);
    EXPECT_EQ(watching.m_vecMoves.size(), 2u);
    EXPECT_EQ(report.strWorkFolderReason,
              ErrorText("it also holds entries of an earlier pass", ENOTEMPTY));
    EXPECT_EQ(
        ReadLayout(folder.GetPath()),
        (Layout{{"rename1.tmp", "rename7.tmp"}, {"rename.tmp/", ""}, {"rename.tmp/old", "old"}}));
}

TEST(SequencePass, RefusesAWorkFolderThatIsNoFolderOrALink)
{
    struct Case
    {
        const char* pszWhat;
        const char* pszRefusal;
        int nError;
    };
    const Case cases[] = {
        {"file", "the work folder's name is taken by an entry that is not a folder", ENOTDIR},
        {"link to a folder", "the work folder is a symbolic link", ELOOP},
        {"dangling link", "the work folder is a symbolic link", ELOOP},
    };
    for (const Case& c : cases)
    {
        CTempFolder folder;
        BuildEntries(folder.GetPath(), {{"img1.jpg"}, {"img2.jpg"}, {"elsewhere", true}});
        if (std::string(c.pszWhat) == "file")
        {
            WriteFile(folder / "rename.tmp", "file");
        }
        else
        {
            const char* pszTarget =
                std::string(c.pszWhat) == "dangling link" ? "nowhere" : "elsewhere";
            if (!MakeSymlink(pszTarget, folder / "rename.tmp"))
            {
                GTEST_SKIP() << "this file system has no symbolic links";
            }
        }
        const Layout before = ReadLayout(folder.GetPath());
        const SequenceReport report = RunSequencePass(Request(folder / "img1.jpg", "img", 1));
        ExpectRefused(report, ErrorText(c.pszRefusal, c.nError), c.nError);
        EXPECT_EQ(ReadLayout(folder.GetPath()), before) << c.pszWhat;
    }
}

TEST(SequencePass, RefusesRequestsItCannotCarryOut)
{
    CTempFolder folder;
    BuildEntries(folder.GetPath(), {{"img1.jpg"}});
    const std::string strLongFolder(4096, 'd');
    struct Case
    {
        SequenceRequest request;
        std::string strRefusal;
        int nError;
    };
    const Case cases[] = {
        {Request("", "img", 1), "no file was chosen", 0},
        {Request(folder / "img1.jpg", "img", 0), "the digit width must be a number from 1 to 9", 0},
        {Request(folder / "img1.jpg", "img", 10), "the digit width must be a number from 1 to 9",
         0},
        {Request(folder / "img1.jpg", "../img", 1), "the base holds a path separator", 0},
        {Request(folder / "missing/img1.jpg", "img", 1),
         ErrorText("the folder cannot be searched", ENOENT), ENOENT},
        {Request("/" + strLongFolder + "/img1.jpg", "img", 1),
         ErrorText("the chosen path is too long", ENAMETOOLONG), ENAMETOOLONG},
        {Request("/" + strLongFolder.substr(0, 4088) + "/img1.jpg", "img", 1),
         ErrorText("the folder's path is too long for the work folder", ENAMETOOLONG),
         ENAMETOOLONG},
        {Request("/" + strLongFolder.substr(0, 4080) + "/img1.jpg", "img", 9),
         ErrorText("the new names would be too long", ENAMETOOLONG), ENAMETOOLONG},
    };
    for (const Case& c : cases)
    {
        ExpectRefused(RunSequencePass(c.request), c.strRefusal, c.nError);
    }
    EXPECT_EQ(ReadLayout(folder.GetPath()), (Layout{{"img1.jpg", "img1.jpg"}}));
}

TEST(SequencePass, FailingSearchOrWorkFolderRefusesAndMovesNothing)
{
    for (const bool bFailSearch : {true, false})
    {
        CTempFolder folder;
        BuildEntries(folder.GetPath(), {{"img1.jpg"}, {"img2.jpg"}});
        CFaultyFileSystem faulty(GetNativeFileSystem());
        (bFailSearch ? faulty.m_nSearchError : faulty.m_nCreateError) = EACCES;
        const SequenceReport report =
            RunSequencePass(Request(folder / "img1.jpg", "img", 1), faulty);
        ExpectRefused(report,
                      ErrorText(bFailSearch ? "the folder cannot be searched"
                                            : "the work folder can neither be created nor found",
                                EACCES),
                      EACCES);
        EXPECT_TRUE(faulty.m_vecMoves.empty());
        EXPECT_EQ(ReadLayout(folder.GetPath()),
                  (Layout{{"img1.jpg", "img1.jpg"}, {"img2.jpg", "img2.jpg"}}));
    }
}

// An entry that cannot be parked keeps its name and takes no number, so the numbers stay
// unbroken; where its old name is a new name, the entry meant for it stays in the work folder.
TEST(SequencePass, EntryThatCannotBeParkedTakesNoNumber)
{
    CTempFolder folder;
    BuildEntries(folder.GetPath(), {{"img1.jpg"}, {"img2.jpg"}, {"img3.jpg"}, {"img4.jpg"}});
    CFaultyFileSystem faulty(GetNativeFileSystem());
    faulty.m_mapMoveErrors[folder / "img2.jpg"] = EBUSY;

    const SequenceReport report = RunSequencePass(Request(folder / "img1.jpg", "img", 1), faulty);

    ExpectReport(
        report, 2,
        {{"img2.jpg", ErrorText("it could not be moved into the work folder", EBUSY), EBUSY}},
        {{"img3.jpg", folder / "img2.jpg",
          ErrorText("the new name is already taken in the folder", EEXIST), EEXIST}});
    EXPECT_TRUE(report.bWorkFolderLeft);
    EXPECT_EQ(ReadLayout(folder.GetPath()), (Layout{{"img1.jpg", "img1.jpg"},
                                                    {"img2.jpg", "img2.jpg"},
                                                    {"img3.jpg", "img4.jpg"},
                                                    {"rename.tmp/", ""},
                                                    {"rename.tmp/img3.jpg", "img3.jpg"}}));
}

TEST(SequencePass, FailedMoveBackLeavesTheEntryParkedAndTheWorkFolder)
{
    CTempFolder folder;
    BuildEntries(folder.GetPath(), {{"img5.jpg"}, {"img6.jpg"}, {"img7.jpg"}});
    CFaultyFileSystem faulty(GetNativeFileSystem());
    faulty.m_mapMoveErrors[folder / "rename.tmp/img6.jpg"] = EIO;

    const SequenceReport report = RunSequencePass(Request(folder / "img5.jpg", "img", 1), faulty);

    ExpectReport(report, 2, {},
                 {{"img6.jpg", folder / "img2.jpg",
                   ErrorText("it could not be moved back to the folder", EIO), EIO}});
    EXPECT_TRUE(report.bWorkFolderLeft);
    EXPECT_EQ(report.strWorkFolderReason,
              ErrorText("it still holds entries that could not be moved back", ENOTEMPTY));
    EXPECT_EQ(ReadLayout(folder.GetPath()), (Layout{{"img1.jpg", "img5.jpg"},
                                                    {"img3.jpg", "img7.jpg"},
                                                    {"rename.tmp/", ""},
                                                    {"rename.tmp/img6.jpg", "img6.jpg"}}));
}

TEST(SequencePass, FailedRemovalLeavesTheEmptyWorkFolder)
{
    CTempFolder folder;
    BuildEntries(folder.GetPath(), {{"img5.jpg"}});
    CFaultyFileSystem faulty(GetNativeFileSystem());
    faulty.m_nRemoveError = EBUSY;
    const SequenceReport report = RunSequencePass(Request(folder / "img5.jpg", "img", 1), faulty);
    ExpectReport(report, 1);
    EXPECT_TRUE(report.bWorkFolderLeft);
    EXPECT_EQ(report.strWorkFolder, folder / "rename.tmp");
    EXPECT_EQ(report.strWorkFolderReason, ErrorText("it could not be removed", EBUSY));
    EXPECT_EQ(report.nWorkFolderError, EBUSY);
    EXPECT_FALSE(report.IsClean());
    EXPECT_EQ(ReadLayout(folder.GetPath()),
              (Layout{{"img1.jpg", "img5.jpg"}, {"rename.tmp/", ""}}));
}

TEST(SequencePass, WindowsSyntaxParksWithBackslash)
{
    CMemoryFileSystem memory;
    memory.m_entries = {"C:\\photos\\", "C:\\photos\\img2.jpg", "C:\\photos\\img10.jpg",
                        "C:\\photos\\img7.jpg", "C:\\photos\\other.jpg"};
    CFaultyFileSystem watching(memory);
    const SequenceReport report =
        RunSequencePass(Request("C:\\photos\\img7.jpg", "img", 3), watching, PathSyntax::Windows,
                        kCodePageSingleByte);
    ExpectReport(report, 3);
    EXPECT_TRUE(report.IsClean());
    EXPECT_EQ(watching.m_vecMoves,
              (std::vector<std::string>{
                  "C:\\photos\\img10.jpg -> C:\\photos\\rename.tmp\\img10.jpg",
                  "C:\\photos\\img2.jpg -> C:\\photos\\rename.tmp\\img2.jpg",
                  "C:\\photos\\img7.jpg -> C:\\photos\\rename.tmp\\img7.jpg",
                  "C:\\photos\\rename.tmp\\img2.jpg -> C:\\photos\\img001.jpg",
                  "C:\\photos\\rename.tmp\\img7.jpg -> C:\\photos\\img002.jpg",
                  "C:\\photos\\rename.tmp\\img10.jpg -> C:\\photos\\img003.jpg",
              }));
    EXPECT_EQ(
        memory.m_entries,
        (std::set<std::string>{"C:\\photos\\", "C:\\photos\\img001.jpg", "C:\\photos\\img002.jpg",
                               "C:\\photos\\img003.jpg", "C:\\photos\\other.jpg"}));
}

// The 0x5C byte that ends a two-byte character is no separator in Windows syntax: a base and
// entries holding 表 (0x95 0x5C in code page 932) are renamed like any other.
TEST(SequencePass, WindowsSyntaxReadsTrailBytesAsPartOfTheirCharacter)
{
    const std::string strFolder = "C:\\d\\";
    const std::string strBase = "\x95\x5c";
    CListedFileSystem memory;
    memory.m_vecNames = {strBase + "5.jpg", strBase + "3.jpg"};
    memory.m_entries = {strFolder, strFolder + strBase + "5.jpg", strFolder + strBase + "3.jpg"};

    const SequenceReport report =
        RunSequencePass(Request(strFolder + strBase + "3.jpg", strBase, 1), memory,
                        PathSyntax::Windows, kCodePageShiftJis);

    ExpectReport(report, 2);
    EXPECT_TRUE(report.IsClean());
    EXPECT_EQ(memory.m_entries, (std::set<std::string>{strFolder, strFolder + strBase + "1.jpg",
                                                       strFolder + strBase + "2.jpg"}));
}

// Every '/' separates in Posix syntax, also one after a lead byte: a folder named in UTF-8 under
// a GBK locale is the folder the pass works in, and the entries of its parent stay untouched.
TEST(SequencePass, PosixSyntaxWorksInTheFolderTheSystemSees)
{
    const std::string strSub = "\xe5\x86\x99"; // 写 in UTF-8; 0x99 is a lead byte in GBK
    CTempFolder folder;
    BuildEntries(folder.GetPath(), {{"img5.jpg"}, {strSub, true}});
    BuildEntries(folder / strSub, {{"img3.jpg"}, {"img8.jpg"}});

    const SequenceReport report =
        RunSequencePass(Request(folder / (strSub + "/img3.jpg"), "img", 1), GetNativeFileSystem(),
                        PathSyntax::Posix, kCodePageGbk);

    ExpectReport(report, 2);
    EXPECT_TRUE(report.IsClean());
    EXPECT_EQ(ReadLayout(folder.GetPath()), (Layout{{"img5.jpg", "img5.jpg"},
                                                    {strSub + "/", ""},
                                                    {strSub + "/inside", strSub + "/inside"},
                                                    {strSub + "/img1.jpg", "img3.jpg"},
                                                    {strSub + "/img2.jpg", "img8.jpg"}}));
}

// In the 255-byte fields of Windows syntax: an entry whose parked path would not fit is left
// alone and reported, and the others are renamed; a pattern that would not fit refuses the pass.
TEST(SequencePass, NamesTooLongForTheFieldsAreLeftAlone)
{
    const std::string strFolder = "C:\\" + std::string(226, 'f') + "\\";
    const std::string strLongName = "img0000000002.jpg";
    CMemoryFileSystem memory;
    memory.m_entries = {strFolder, strFolder + "img1.jpg", strFolder + strLongName};

    const SequenceReport report = RunSequencePass(Request(strFolder + "img1.jpg", "img", 1), memory,
                                                  PathSyntax::Windows, kCodePageSingleByte);

    ExpectReport(report, 1,
                 {{strLongName, ErrorText("the name is too long for the work folder", ENAMETOOLONG),
                   ENAMETOOLONG}});
    EXPECT_EQ(memory.m_entries,
              (std::set<std::string>{strFolder, strFolder + "img1.jpg", strFolder + strLongName}));

    const SequenceReport refused = RunSequencePass(
        Request(strFolder + std::string(30, 'b') + "1.jpg", std::string(30, 'b'), 1), memory,
        PathSyntax::Windows, kCodePageSingleByte);
    ExpectRefused(refused,
                  ErrorText("the folder's path is too long for the work folder", ENAMETOOLONG),
                  ENAMETOOLONG);
}
