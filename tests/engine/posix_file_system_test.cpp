/*
 * Checks the wildcard matcher on plain strings, then runs the POSIX file system's search, move,
 * folder creation and folder removal on real temporary folders. Calls report through errno values,
 * with 0 for success, so the tests compare exact codes. Where a call may change the disk, a test
 * also compares the folder's layout or looks for particular entries, because a right code alone
 * would not show that nothing was lost. Tests that need symbolic links skip themselves where these
 * cannot be made.
 */
#include "engine/file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "test_folders.h"

namespace fs = std::filesystem;

namespace
{
// Drains a search into a list in the order it reports. An empty list can mean failure or no match,
// so callers tell them apart by nError; pSearch is used only after BeginSearch returned 0.
std::vector<std::string> SearchAll(CFileSystem& fileSystem, const std::string& strPattern,
                                   int& nError)
{
    std::unique_ptr<CDirectorySearch> pSearch;
    std::vector<std::string> names;
    nError = fileSystem.BeginSearch(strPattern, pSearch);
    if (nError == 0)
    {
        std::string strName;
        while (pSearch->Next(strName))
        {
            names.push_back(strName);
        }
    }
    return names;
}

// Labels failure messages, since the same checks run under both move methods.
const char* MethodName(CPosixFileSystem::MoveMethod eMethod)
{
    return eMethod == CPosixFileSystem::MoveMethod::Auto ? "renameat2" : "link+unlink";
}
} // namespace

TEST(Wildcard, OnlyTheStarIsSpecial)
{
    struct Case
    {
        const char* pszName;
        const char* pszPattern;
        bool bMatches;
    };
    // The star may stand for nothing ("img.jpg") and must be able to take more than the shortest
    // text: in "img1.jpg.jpg" it has to cover "1.jpg" for the final ".jpg" to end the name.
    // Question marks, brackets and backslashes match only themselves, and case counts.
    const Case cases[] = {
        {"img1.jpg", "img*.jpg", true},
        {"img.jpg", "img*.jpg", true},
        {"img1.jpeg", "img*.jpg", false},
        {"Img1.jpg", "img*.jpg", false},
        {"img1.jpg.jpg", "img*.jpg", true},
        {"img.jp", "img*.jpg", false},
        {"", "*", true},
        {".", "*", true},
        {"a?1", "a?*", true},
        {"ab1", "a?*", false},
        {"[x]1", "[x]*", true},
        {"x1", "[x]*", false},
        {"a*b1", "a*b*", true},
        {"aXb1", "a*b*", true},
        {"abc", "a**c", true},
        {"a\\1", "a\\*", true},
        {"ab", "ab*", true},
        {"a", "ab*", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(MatchesWildcard(c.pszName, c.pszPattern), c.bMatches)
            << c.pszName << " ~ " << c.pszPattern;
    }
}

TEST(PosixFileSystem, SearchReportsMatchesOfEveryKindInByteOrder)
{
    CTempFolder folder;
    BuildEntries(folder.GetPath(), {{"img2.jpg"},
                                    {"img10.jpg"},
                                    {"IMG3.jpg"},
                                    {"img?.jpg"},
                                    {"img\xe9.jpg"},
                                    {"img1.png"},
                                    {"imgdir.jpg", true}});
    if (!MakeSymlink("img2.jpg", folder / "imglink.jpg"))
    {
        GTEST_SKIP() << "this file system has no symbolic links";
    }
    CPosixFileSystem fileSystem;
    // Starts at a value that is not success, so the 0 expected below must come from the search.
    int nError = -1;
    // Bytes are compared as unsigned values: '1' < '2' puts img10 before img2, '?' falls between
    // digits and letters, and 0xE9 comes last, where a signed comparison would put it first.
    // IMG3.jpg drops out by case, img1.png by its ending.
    EXPECT_EQ(SearchAll(fileSystem, folder / "img*.jpg", nError),
              (std::vector<std::string>{"img10.jpg", "img2.jpg", "img?.jpg", "imgdir.jpg",
                                        "imglink.jpg", "img\xe9.jpg"}));
    EXPECT_EQ(nError, 0);
    EXPECT_EQ(SearchAll(fileSystem, folder / "img?*", nError),
              (std::vector<std::string>{"img?.jpg"}));
    // Finding nothing is a success with an empty list, not an error.
    EXPECT_EQ(SearchAll(fileSystem, folder / "none*", nError), std::vector<std::string>{});
    EXPECT_EQ(nError, 0);
    // A bare star also matches the two dot entries, and '.' sorts before the digits and letters
    // used here. The at() calls throw if the list is too short, instead of reading past its end.
    const std::vector<std::string> all = SearchAll(fileSystem, folder / "*", nError);
    EXPECT_EQ(all.at(0), ".");
    EXPECT_EQ(all.at(1), "..");
}

TEST(PosixFileSystem, SearchReportsEachEntryOnceWhileEntriesMove)
{
    CTempFolder folder;
    BuildEntries(folder.GetPath(), {{"a1"}, {"a2"}, {"a3"}});
    // The name does not match "a*", so the folder that receives the moved files is not itself
    // reported.
    fs::create_directory(folder / "park");
    CPosixFileSystem fileSystem;
    std::unique_ptr<CDirectorySearch> pSearch;
    ASSERT_EQ(fileSystem.BeginSearch(folder / "a*", pSearch), 0);
    std::vector<std::string> names;
    std::string strName;
    while (pSearch->Next(strName))
    {
        names.push_back(strName);
        // Changes the searched folder between two Next calls. For a1, the file goes to park/a1 and
        // a new "aa1" appears, which matches "a*" and sorts after a3, so a search that picked up
        // later entries would report it.
        ASSERT_EQ(fileSystem.MoveEntry(folder / strName, folder / ("park/" + strName)), 0);
        // A new entry that matches, made during the search, is not reported.
        WriteFile(folder / ("a" + strName), "new");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a1", "a2", "a3"}));
}

TEST(PosixFileSystem, SearchOfAMissingFolderFails)
{
    CTempFolder folder;
    CPosixFileSystem fileSystem;
    int nError = 0;
    SearchAll(fileSystem, folder / "missing/img*.jpg", nError);
    EXPECT_EQ(nError, ENOENT);
    BuildEntries(folder.GetPath(), {{"file"}});
    // Here the parent exists but is a regular file, which must give a different error from a
    // missing parent.
    SearchAll(fileSystem, folder / "file/img*.jpg", nError);
    EXPECT_EQ(nError, ENOTDIR);
}

// Both ways of moving must refuse to replace anything, and leave both entries as they were.
TEST(PosixFileSystem, MoveNeverReplaces)
{
    for (const auto eMethod :
         {CPosixFileSystem::MoveMethod::Auto, CPosixFileSystem::MoveMethod::LinkAndUnlink})
    {
        CTempFolder folder;
        BuildEntries(folder.GetPath(), {{"a"}, {"b"}, {"emptydir", true}, {"c"}});
        // BuildEntries puts a file "inside" into the folders it makes. Removing it shows that even
        // an empty folder blocks a move onto its name.
        fs::remove(folder / "emptydir/inside");
        if (!MakeSymlink("nowhere", folder / "link"))
        {
            GTEST_SKIP() << "this file system has no symbolic links";
        }
        CPosixFileSystem fileSystem(eMethod);
        // Taken after the setup is complete, as it serves both as the unchanged state and as the
        // base for the expected final layout.
        const auto before = ReadLayout(folder.GetPath());

        EXPECT_EQ(fileSystem.MoveEntry(folder / "a", folder / "b"), EEXIST) << MethodName(eMethod);
        EXPECT_EQ(fileSystem.MoveEntry(folder / "a", folder / "emptydir"), EEXIST)
            << MethodName(eMethod);
        // The link's target does not exist, so a check that followed the link would take the name
        // for free. The link itself must count as an entry.
        EXPECT_EQ(fileSystem.MoveEntry(folder / "a", folder / "link"), EEXIST)
            << MethodName(eMethod);
        EXPECT_EQ(fileSystem.MoveEntry(folder / "missing", folder / "x"), ENOENT)
            << MethodName(eMethod);
        EXPECT_EQ(ReadLayout(folder.GetPath()), before) << MethodName(eMethod);

        EXPECT_EQ(fileSystem.MoveEntry(folder / "c", folder / "emptydir/c"), 0)
            << MethodName(eMethod);
        // Moves the link, not what it points to; the layout must still show "-> nowhere" under the
        // new name.
        EXPECT_EQ(fileSystem.MoveEntry(folder / "link", folder / "link2"), 0)
            << MethodName(eMethod);
        auto expected = before;
        expected.erase("c");
        // A file's content is the name it was built under, so the value "c" proves that this very
        // file arrived.
        expected["emptydir/c"] = "c";
        expected.erase("link");
        expected["link2"] = "-> nowhere";
        EXPECT_EQ(ReadLayout(folder.GetPath()), expected) << MethodName(eMethod);
    }
}

TEST(PosixFileSystem, FolderMovesOnlyWithTheNoReplaceFlag)
{
    CTempFolder folder;
    BuildEntries(folder.GetPath(), {{"dir", true}});
    CPosixFileSystem linking(CPosixFileSystem::MoveMethod::LinkAndUnlink);
    // Folders cannot be hard linked, so this method has to refuse them. The folder must stay in
    // place, because the next move starts from it.
    EXPECT_EQ(linking.MoveEntry(folder / "dir", folder / "moved"), EINVAL);
    CPosixFileSystem fileSystem;
    const int nError = fileSystem.MoveEntry(folder / "dir", folder / "moved");
    // Auto gives the same code when the file system does not support the flag, which is a limit of
    // the machine rather than a failed test.
    if (nError == EINVAL)
    {
        GTEST_SKIP() << "this file system refuses RENAME_NOREPLACE";
    }
    EXPECT_EQ(nError, 0);
    EXPECT_EQ(ReadLayout(folder.GetPath()),
              (std::map<std::string, std::string>{{"moved/", ""}, {"moved/inside", "dir/inside"}}));
}

TEST(PosixFileSystem, CreateFolderTellsWhatIsThere)
{
    CTempFolder folder;
    BuildEntries(folder.GetPath(), {{"file"}, {"dir", true}});
    if (!MakeSymlink("dir", folder / "dirlink") || !MakeSymlink("nowhere", folder / "dangling"))
    {
        GTEST_SKIP() << "this file system has no symbolic links";
    }
    CPosixFileSystem fileSystem;
    struct Case
    {
        const char* pszName;
        int nError;
        bool bExisted;
    };
    // Only a real folder counts as already there. A link is refused with ELOOP even when it leads
    // to a folder, and a missing parent is not created along the way.
    const Case cases[] = {
        {"new", 0, false},         {"dir", 0, true},           {"file", ENOTDIR, false},
        {"dirlink", ELOOP, false}, {"dangling", ELOOP, false}, {"missing/new", ENOENT, false},
    };
    for (const Case& c : cases)
    {
        // Starts as the opposite of the expected value, so a call that succeeds without setting
        // the flag fails the check. After an error the flag is not checked.
        bool bExisted = !c.bExisted;
        EXPECT_EQ(fileSystem.CreateFolder(folder / c.pszName, bExisted), c.nError) << c.pszName;
        if (c.nError == 0)
        {
            EXPECT_EQ(bExisted, c.bExisted) << c.pszName;
        }
    }
    EXPECT_TRUE(fs::is_directory(folder / "new"));
    // Creating through the dangling link would have made its target.
    EXPECT_FALSE(fs::exists(folder / "nowhere"));
}

TEST(PosixFileSystem, RemoveFolderKeepsAFolderThatIsNotEmpty)
{
    CTempFolder folder;
    BuildEntries(folder.GetPath(), {{"full", true}});
    // Made directly, since a folder from BuildEntries would hold a file.
    fs::create_directory(folder / "empty");
    CPosixFileSystem fileSystem;
    EXPECT_EQ(fileSystem.RemoveFolder(folder / "full"), ENOTEMPTY);
    EXPECT_TRUE(fs::exists(folder / "full/inside"));
    EXPECT_EQ(fileSystem.RemoveFolder(folder / "empty"), 0);
    EXPECT_FALSE(fs::exists(folder / "empty"));
}
