/*
 * Checks the Linux implementation of a folder interface against a real file system: listing by
 * pattern, moving without replacing, locking, ownership, and creating, reading and removing
 * entries. Tests build a small tree in a temporary folder, act on it through open folder objects,
 * and compare error codes and the resulting layout with what is expected. The move tests repeat
 * their steps with different first methods, since the fallbacks must keep the same promises as the
 * atomic rename. Where the file system or the user cannot provide a needed condition, such as
 * symbolic links, a test skips itself instead of failing. The wildcard matcher is tested on its
 * own, without touching the disk.
 */
#include "engine/file_system.h"
#include "engine/linux_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_folders.h"

namespace fs = std::filesystem;

namespace {
// Each method as the first one tried: on a file system that has RENAME_NOREPLACE and hard
// links, the folder then keeps to it.
const MoveMethod kMoveMethods[] = {MoveMethod::NoReplaceRename, MoveMethod::LinkAndUnlink,
                                   MoveMethod::CheckThenRename};

// The result of a step that succeeded.
const std::error_code kSuccess;

// An errno value as the POSIX file system gives it.
std::error_code Errno(int nError) { return std::error_code(nError, std::generic_category()); }

// Labels the trace of the move tests, so that a failure inside their loops tells which method was
// being tried.
const char* MethodName(MoveMethod eMethod)
{
    switch (eMethod)
    {
    case MoveMethod::NoReplaceRename:
        return "renameat2";
    case MoveMethod::LinkAndUnlink:
        return "link+unlink";
    case MoveMethod::CheckThenRename:
        return "fstatat+renameat";
    }
    // Reached only by a value outside the enumerators. With no default case, a compiler can warn
    // when a new method is missing from the switch.
    return "";
}

// The names of a snapshot, sorted, since the file system gives them in an order of its own.
std::vector<std::string> SortedNames(const CNameSnapshot& snapshot)
{
    std::vector<std::string> names;
    for (std::size_t n = 0; n < snapshot.GetCount(); ++n)
    {
        names.emplace_back(snapshot.GetName(n), snapshot.GetLength(n));
    }
    // std::string compares its characters as unsigned bytes, so the expected lists must be in byte
    // order: capitals before small letters, '?' after the digits, and "img\xe9.jpg" after
    // "imgpipe.jpg".
    std::sort(names.begin(), names.end());
    return names;
}

// A failed read is recorded as a test failure without ending the test. The names are returned
// either way, so the caller's comparison still runs.
std::vector<std::string> ReadSortedNames(CFolder& folder, const std::string& strPattern)
{
    CNameSnapshot snapshot;
    EXPECT_EQ(folder.ReadNames(strPattern, snapshot), kSuccess) << strPattern;
    return SortedNames(snapshot);
}

// The permission bits of an entry itself, not of what a symbolic link points at.
mode_t PermissionsOf(const std::string& strPath)
{
    struct stat st;
    // A failed lstat gives 0, so a comparison with real permission bits such as 0700 fails for a
    // missing entry too.
    return lstat(strPath.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A forked child that is killed and reaped however the test ends.
struct ChildProcess
{
    // Set to -1 when there is nothing left to kill. The destructor acts on positive values only,
    // because kill() takes 0 as the caller's process group and -1 as every process it may signal.
    pid_t nPid = -1;
    ~ChildProcess()
    {
        if (nPid > 0)
        {
            kill(nPid, SIGKILL);
            // Without this wait the killed child would stay behind as a zombie for as long as the
            // test program runs.
            waitpid(nPid, nullptr, 0);
        }
    }
};
}  // namespace

// Each test gets a real temporary folder, opened as the pass opens its folder.
class LinuxFileSystem : public ::testing::Test
{
protected:
    // A fatal failure here keeps googletest from running the test body, so the tests may use
    // m_pFolder without checking it for null.
    void SetUp() override
    {
        ASSERT_EQ(CLinuxFileSystem().OpenFolder(m_folder.GetPath(), m_pFolder), kSuccess);
    }

    // Opens the subfolder strName of the test folder, which the test expects to succeed.
    std::unique_ptr<CFolder> OpenSub(const char* pszName)
    {
        std::unique_ptr<CFolder> pSub;
        bool bCreated = false;
        EXPECT_EQ(m_pFolder->OpenSubfolder(pszName, false, pSub, bCreated), kSuccess) << pszName;
        return pSub;
    }

    // Declared before m_pFolder and therefore destroyed after it: the open folder object is gone
    // before the temporary folder's own object is.
    CTempFolder m_folder;
    std::unique_ptr<CFolder> m_pFolder;
};

// A pattern must match the whole name, by case, and a star may stand for nothing. "img1.jpg.jpg"
// matches "img*.jpg" only if the star takes "1.jpg", so a matcher must not settle for the first
// ".jpg" it meets. "img.jp" fails because the fixed text alone needs 7 characters and the name has
// 6. Question marks, brackets and backslashes stand for themselves: "a\*" matches "a\1", which it
// would not if the backslash escaped the star.
TEST(Wildcard, OnlyTheStarIsSpecial)
{
    struct Case
    {
        const char* pszName;
        const char* pszPattern;
        bool bMatches;
    };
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

TEST_F(LinuxFileSystem, ReadNamesGivesMatchesOfEveryKindButNeverTheDots)
{
    // The names probe the matching: numbers of different length, another case, a literal question
    // mark, a byte that is not valid UTF-8 by itself, another extension, and a folder whose name
    // looks like a picture.
    BuildEntries(m_folder.GetPath(), {{"img2.jpg"},
                                      {"img10.jpg"},
                                      {"IMG3.jpg"},
                                      {"img?.jpg"},
                                      {"img\xe9.jpg"},
                                      {"img1.png"},
                                      {"imgdir.jpg", true}});
    if (!MakeSymlink("img2.jpg", m_folder / "imglink.jpg") ||
        !MakeSymlink("nowhere", m_folder / "imgdangling.jpg"))
    {
        GTEST_SKIP() << "this file system has no symbolic links";
    }
    // Opening a pipe for reading normally blocks until a writer comes, so this entry also shows
    // that listing needs nothing but the name.
    ASSERT_EQ(mkfifo((m_folder / "imgpipe.jpg").c_str(), 0600), 0) << std::strerror(errno);

    struct Case
    {
        const char* pszPattern;
        std::vector<std::string> names;
    };
    // The question mark finds only the file that has one in its name. The patterns ".*", "." and
    // ".." give nothing, although the matcher alone accepts "." for "*": it is the listing that
    // leaves out the folder's own two entries.
    const Case cases[] = {
        {"img*.jpg",
         {"img10.jpg", "img2.jpg", "img?.jpg", "imgdangling.jpg", "imgdir.jpg", "imglink.jpg",
          "imgpipe.jpg", "img\xe9.jpg"}},
        {"img?*", {"img?.jpg"}},
        {"img1.png", {"img1.png"}},
        {"none*", {}},
        {"*",
         {"IMG3.jpg", "img1.png", "img10.jpg", "img2.jpg", "img?.jpg", "imgdangling.jpg",
          "imgdir.jpg", "imglink.jpg", "imgpipe.jpg", "img\xe9.jpg"}},
        {".*", {}},
        {".", {}},
        {"..", {}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ReadSortedNames(*m_pFolder, c.pszPattern), c.names) << c.pszPattern;
    }
}

// A folder whose listing is far larger than one directory read (some megabytes of records)
// must still give every entry, and each exactly once. The names are links of one file, which
// the file system makes quickly.
TEST_F(LinuxFileSystem, ReadNamesGivesEachEntryOnceAcrossManyReads)
{
    // Names of 241 to 244 bytes stay below the usual limit of 255, and 9999 of them make about 2.4
    // million bytes of names alone.
    constexpr int kEntries = 10000;
    const std::string strStem(240, 'n');
    WriteFile(m_folder / "0", "0");
    std::vector<std::string> made = {"0"};
    for (int n = 1; n < kEntries; ++n)
    {
        made.push_back(strStem + std::to_string(n));
        ASSERT_EQ(link((m_folder / "0").c_str(), (m_folder / made.back()).c_str()), 0)
            << std::strerror(errno);
    }
    std::sort(made.begin(), made.end());
    // Comparing sorted vectors rather than sets also catches an entry given twice, which would
    // make the result longer than the expected list.
    EXPECT_EQ(ReadSortedNames(*m_pFolder, "*"), made);
}

// A missing component gives ENOENT and a file in the place of a folder ENOTDIR, whether it is the
// last component or one on the way. The caller's pointer must stay null in each case.
TEST_F(LinuxFileSystem, OpenFolderOfAMissingPathOrAFileFails)
{
    BuildEntries(m_folder.GetPath(), {{"file"}});
    struct Case
    {
        const char* pszName;
        int nError;
    };
    const Case cases[] = {
        {"missing", ENOENT},
        {"missing/sub", ENOENT},
        {"file", ENOTDIR},
        {"file/sub", ENOTDIR},
    };
    CLinuxFileSystem fileSystem;
    for (const Case& c : cases)
    {
        std::unique_ptr<CFolder> pFolder;
        EXPECT_EQ(fileSystem.OpenFolder(m_folder / c.pszName, pFolder), Errno(c.nError))
            << c.pszName;
        EXPECT_EQ(pFolder, nullptr) << c.pszName;
    }
}

// Both ways of moving must refuse to replace anything, whatever kind of entry holds the name,
// and leave both entries as they were.
TEST_F(LinuxFileSystem, MoveEntryNeverReplaces)
{
    // Every method gets a new folder and a new file system object, so neither moved entries nor a
    // method settled on earlier carry over into the next round.
    for (const MoveMethod eMethod : kMoveMethods)
    {
        SCOPED_TRACE(MethodName(eMethod));
        CTempFolder folder;
        BuildEntries(folder.GetPath(), {{"a"}, {"b"}, {"full", true}});
        fs::create_directory(folder / "empty");
        if (!MakeSymlink("nowhere", folder / "dangling") || !MakeSymlink("b", folder / "link"))
        {
            GTEST_SKIP() << "this file system has no symbolic links";
        }
        std::unique_ptr<CFolder> pFolder;
        ASSERT_EQ(CLinuxFileSystem(eMethod).OpenFolder(folder.GetPath(), pFolder), kSuccess);
        // Taken after the setup and compared again after the refused moves. It shows file contents
        // and link targets as well as names, so a replaced entry is noticed even though its name
        // is still there.
        const auto before = ReadLayout(folder.GetPath());

        // The dangling link would look like a free name to a check that follows links. The last
        // name is the source itself: a plain rename to the same name succeeds and does nothing,
        // but here the name counts as taken.
        for (const char* pszTaken : {"b", "empty", "full", "dangling", "link", "a"})
        {
            EXPECT_EQ(pFolder->MoveEntry("a", *pFolder, pszTaken), Errno(EEXIST)) << pszTaken;
        }
        EXPECT_EQ(pFolder->MoveEntry("dangling", *pFolder, "b"), Errno(EEXIST));
        EXPECT_EQ(pFolder->MoveEntry("missing", *pFolder, "x"), Errno(ENOENT));
        EXPECT_EQ(ReadLayout(folder.GetPath()), before);

        // The moves that may be made: a file into a subfolder, and a symbolic link as itself.
        std::unique_ptr<CFolder> pEmpty;
        bool bCreated = false;
        ASSERT_EQ(pFolder->OpenSubfolder("empty", false, pEmpty, bCreated), kSuccess);
        // The same name in another folder is no clash, because the target name is looked up in the
        // folder given with it.
        EXPECT_EQ(pFolder->MoveEntry("a", *pEmpty, "a"), kSuccess);
        EXPECT_EQ(pFolder->MoveEntry("dangling", *pFolder, "dangling2"), kSuccess);
        // File contents are the paths they were built under, so "empty/a" still holds "a". The
        // moved link keeps its text "nowhere", which shows that the link was moved and not
        // something it points at.
        auto expected = before;
        expected.erase("a");
        expected["empty/a"] = "a";
        expected.erase("dangling");
        expected["dangling2"] = "-> nowhere";
        EXPECT_EQ(ReadLayout(folder.GetPath()), expected);
    }
}

// A folder cannot be linked: where the flag is refused it is moved after a look-up of the
// target, which keeps an empty folder of the target's name from being replaced. The folder
// tells which method its moves needed.
TEST_F(LinuxFileSystem, FolderMovesWithoutReplacingByEveryMethod)
{
    // Each row gives the method tried first and the one reported after each kind of move. For
    // example, starting with LinkAndUnlink, the file "a" moves by a link and the folder still
    // reports that method; moving "dir" cannot be done by a link, so it then reports
    // CheckThenRename.
    const struct
    {
        MoveMethod eFirst;
        MoveMethod eFileMoves;    // what moving a file takes
        MoveMethod eFolderMoves;  // what moving a folder then takes
    } kCases[] = {
        {MoveMethod::NoReplaceRename, MoveMethod::NoReplaceRename, MoveMethod::NoReplaceRename},
        {MoveMethod::LinkAndUnlink, MoveMethod::LinkAndUnlink, MoveMethod::CheckThenRename},
        {MoveMethod::CheckThenRename, MoveMethod::CheckThenRename, MoveMethod::CheckThenRename},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(MethodName(c.eFirst));
        CTempFolder folder;
        BuildEntries(folder.GetPath(), {{"a"}, {"dir", true}});
        fs::create_directory(folder / "empty");
        std::unique_ptr<CFolder> pFolder;
        ASSERT_EQ(CLinuxFileSystem(c.eFirst).OpenFolder(folder.GetPath(), pFolder), kSuccess);
        // Before its first move the folder reports NoReplaceRename whatever method it was told to
        // try first, so the answer means something only after a move.
        EXPECT_EQ(pFolder->GetMoveMethod(), MoveMethod::NoReplaceRename);

        const std::error_code ecFile = pFolder->MoveEntry("a", *pFolder, "b");
        // An "invalid argument" from the first move means the file system does not know the flag.
        // The expected methods of this row could not be met then, so the test ends here.
        if (c.eFirst == MoveMethod::NoReplaceRename && ecFile == std::errc::invalid_argument)
        {
            GTEST_SKIP() << "this file system refuses RENAME_NOREPLACE";
        }
        EXPECT_EQ(ecFile, kSuccess);
        EXPECT_EQ(pFolder->GetMoveMethod(), c.eFileMoves);
        // An empty folder is the telling target: a plain rename of a folder onto an empty folder
        // succeeds and replaces it, so only a flag or a look-up can give EEXIST.
        EXPECT_EQ(pFolder->MoveEntry("dir", *pFolder, "empty"), Errno(EEXIST));
        EXPECT_EQ(pFolder->MoveEntry("dir", *pFolder, "moved"), kSuccess);
        EXPECT_EQ(pFolder->GetMoveMethod(), c.eFolderMoves);
        EXPECT_EQ(ReadLayout(folder.GetPath()),
                  (std::map<std::string, std::string>{
                      {"b", "a"}, {"empty/", ""}, {"moved/", ""}, {"moved/inside", "dir/inside"}}));
    }
}

// The look-up goes through the file system and does not follow a link; two names are one entry
// when they are links of one file, never when they are two files, even of equal content.
TEST_F(LinuxFileSystem, FindEntryAndIsSameEntry)
{
    BuildEntries(m_folder.GetPath(), {{"a"}, {"sub", true}});
    {
        // Has the same content as "a" but is a file of its own, so a comparison by content would
        // wrongly take the two for one entry.
        std::ofstream(m_folder / "copy") << "a";
    }
    ASSERT_EQ(link((m_folder / "a").c_str(), (m_folder / "sub/a2").c_str()), 0);
    const bool bLinks = MakeSymlink("nowhere", m_folder / "dangling");
    std::unique_ptr<CFolder> pSub;
    bool bCreated = false;
    ASSERT_EQ(m_pFolder->OpenSubfolder("sub", false, pSub, bCreated), kSuccess);

    bool bFound = false;
    EXPECT_EQ(m_pFolder->FindEntry("a", bFound), kSuccess);
    EXPECT_TRUE(bFound);
    // A missing name is an answer here, not an error: the call succeeds and sets the flag to
    // false. The flag is still true from the call before, so the next check shows that it was
    // written.
    EXPECT_EQ(m_pFolder->FindEntry("missing", bFound), kSuccess);
    EXPECT_FALSE(bFound);
    if (bLinks)
    {
        EXPECT_EQ(m_pFolder->FindEntry("dangling", bFound), kSuccess);
        EXPECT_TRUE(bFound);
    }

    bool bSame = false;
    EXPECT_EQ(m_pFolder->IsSameEntry("a", *pSub, "a2", bSame), kSuccess);
    EXPECT_TRUE(bSame);
    EXPECT_EQ(m_pFolder->IsSameEntry("a", *m_pFolder, "copy", bSame), kSuccess);
    EXPECT_FALSE(bSame);
    // Unlike the look-up, a comparison needs both entries, so a missing one is an error.
    EXPECT_EQ(m_pFolder->IsSameEntry("a", *pSub, "missing", bSame), Errno(ENOENT));
    EXPECT_FALSE(bSame);
    EXPECT_EQ(m_pFolder->Flush(), kSuccess);
    EXPECT_EQ(pSub->Flush(), kSuccess);
}

// Another program renames the open subfolder away and puts a symbolic link to another folder
// in its place: moves by the open subfolder still reach the real one, in both directions.
TEST_F(LinuxFileSystem, MoveEntryFollowsTheOpenSubfolderNotItsName)
{
    for (const MoveMethod eMethod : kMoveMethods)
    {
        SCOPED_TRACE(MethodName(eMethod));
        CTempFolder folder;
        BuildEntries(folder.GetPath(), {{"a"}, {"sub", true}, {"other", true}});
        std::unique_ptr<CFolder> pFolder;
        ASSERT_EQ(CLinuxFileSystem(eMethod).OpenFolder(folder.GetPath(), pFolder), kSuccess);
        std::unique_ptr<CFolder> pSub;
        bool bCreated = false;
        ASSERT_EQ(pFolder->OpenSubfolder("sub", false, pSub, bCreated), kSuccess);

        // The folder object was opened before this rename and must keep to the directory itself,
        // now called "real", while the name "sub" leads to "other".
        fs::rename(folder / "sub", folder / "real");
        if (!MakeSymlink("other", folder / "sub"))
        {
            GTEST_SKIP() << "this file system has no symbolic links";
        }
        EXPECT_EQ(pFolder->MoveEntry("a", *pSub, "a"), kSuccess);
        // Both "real" and "other" hold an entry "inside", so the move would succeed in either. The
        // content tells them apart: "back" must hold "sub/inside", not "other/inside".
        EXPECT_EQ(pSub->MoveEntry("inside", *pFolder, "back"), kSuccess);
        EXPECT_EQ(ReadLayout(folder.GetPath()),
                  (std::map<std::string, std::string>{{"back", "sub/inside"},
                                                      {"other/", ""},
                                                      {"other/inside", "other/inside"},
                                                      {"real/", ""},
                                                      {"real/a", "a"},
                                                      {"sub", "-> other"}}));
    }
}

// The fallback is not atomic: when the old name cannot be taken away after the new one was
// made, the new name must go again, so that the entry is not left with two names. The unlink is
// made to fail by a folder that keeps its entries: read-only for a user, append-only for root,
// whom a mode does not stop.
TEST_F(LinuxFileSystem, MoveByLinkTakesTheNewNameBackWhenTheOldOneStays)
{
    BuildEntries(m_folder.GetPath(), {{"locked", true}});
    std::unique_ptr<CFolder> pFolder;
    ASSERT_EQ(CLinuxFileSystem(MoveMethod::LinkAndUnlink).OpenFolder(m_folder.GetPath(), pFolder),
              kSuccess);
    std::unique_ptr<CFolder> pLocked;
    bool bCreated = false;
    ASSERT_EQ(pFolder->OpenSubfolder("locked", false, pLocked, bCreated), kSuccess);
    const auto before = ReadLayout(m_folder.GetPath());
    const std::string strLocked = m_folder / "locked";
    const bool bRoot = geteuid() == 0;
    // Opened while the folder still has its normal mode, and kept open so that the same descriptor
    // can set the flag and restore it later.
    const int nLocked = open(strLocked.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(nLocked, 0);
    int nFlags = 0;
    if (bRoot)
    {
        if (ioctl(nLocked, FS_IOC_GETFLAGS, &nFlags) != 0)
        {
            close(nLocked);
            GTEST_SKIP() << "this file system keeps no append-only flag, and root may remove "
                            "entries of a read-only folder";
        }
        // Adds to the flags already there; nFlags keeps the old value, which is written back after
        // the move.
        const int nAppendOnly = nFlags | FS_APPEND_FL;
        ASSERT_EQ(ioctl(nLocked, FS_IOC_SETFLAGS, &nAppendOnly), 0);
    }
    else
    {
        // Mode 0500 still lets the owner list the folder and reach its entries, so the link can be
        // made in the parent. Taking the old name away needs write permission and fails.
        ASSERT_EQ(chmod(strLocked.c_str(), 0500), 0);
    }
    // The result is kept and judged only after the folder is unlocked again, since a folder that
    // refuses removals could not be cleaned up either. The flags go back first because an
    // append-only folder also refuses a change of mode.
    const std::error_code ecMove = pLocked->MoveEntry("inside", *pFolder, "inside");
    if (bRoot)
    {
        ioctl(nLocked, FS_IOC_SETFLAGS, &nFlags);
    }
    chmod(strLocked.c_str(), 0700);
    close(nLocked);
    // The error must be that of the failed unlink, not of the clean-up after it: EPERM from the
    // append-only flag, EACCES from the missing write permission.
    EXPECT_EQ(ecMove, Errno(bRoot ? EPERM : EACCES));
    EXPECT_EQ(ReadLayout(m_folder.GetPath()), before);
}

TEST_F(LinuxFileSystem, OpenSubfolderTellsWhatIsThere)
{
    BuildEntries(m_folder.GetPath(), {{"file"}, {"dir", true}});
    if (!MakeSymlink("dir", m_folder / "dirlink") || !MakeSymlink("nowhere", m_folder / "dangling"))
    {
        GTEST_SKIP() << "this file system has no symbolic links";
    }
    for (const auto& [pszName, nMode] : {std::pair<const char*, mode_t>{"shared", 0777},
                                         {"group", 0770},
                                         {"others", 0702},
                                         {"readable", 0755}})
    {
        // The mode is set by a separate chmod because the umask would take bits away from a mode
        // given at creation.
        fs::create_directory(m_folder / pszName);
        ASSERT_EQ(chmod((m_folder / pszName).c_str(), nMode), 0) << pszName;
    }

    struct Case
    {
        const char* pszName;
        bool bCreate;
        int nError;
        bool bCreated;
    };
    // The order matters for "new": the first row creates it and the second finds it there, so only
    // the first reports a creation. A file or a link is refused with or without the create flag,
    // and "dirlink" is refused although it leads to a real folder.
    const Case cases[] = {
        {"new", true, 0, true},
        {"new", true, 0, false},
        {"dir", false, 0, false},
        {"dir", true, 0, false},
        {"readable", false, 0, false},
        {"missing", false, ENOENT, false},
        {"file", false, ENOTDIR, false},
        {"file", true, ENOTDIR, false},
        {"dirlink", false, ELOOP, false},
        {"dirlink", true, ELOOP, false},
        {"dangling", false, ELOOP, false},
        {"dangling", true, ELOOP, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszName) + (c.bCreate ? " (create)" : ""));
        std::unique_ptr<CFolder> pSub;
        // Starts as the opposite of what is expected, so the check also fails if the call leaves
        // the flag untouched, on errors as well.
        bool bCreated = !c.bCreated;
        EXPECT_EQ(m_pFolder->OpenSubfolder(c.pszName, c.bCreate, pSub, bCreated),
                  c.nError == 0 ? kSuccess : Errno(c.nError));
        EXPECT_EQ(bCreated, c.bCreated);
        EXPECT_EQ(pSub != nullptr, c.nError == 0);
    }
    // A folder made by the call is private to its user, which is why "new" is expected below not
    // to be writable by others.
    EXPECT_EQ(PermissionsOf(m_folder / "new"), 0700u);
    // Who may change a folder opened, by its mode.
    for (const auto& [pszName, bWritable] : {std::pair<const char*, bool>{"shared", true},
                                             {"group", true},
                                             {"others", true},
                                             {"readable", false},
                                             {"new", false}})
    {
        const std::unique_ptr<CFolder> pSub = OpenSub(pszName);
        ASSERT_NE(pSub, nullptr) << pszName;
        bool bOwned = false;
        // Write permission for the group or for others is enough: 0770 and 0702 both count, 0755
        // does not. The start value is again the wrong answer.
        bool bWritableByOthers = !bWritable;
        EXPECT_EQ(pSub->GetOwnership(bOwned, bWritableByOthers), kSuccess);
        EXPECT_TRUE(bOwned) << pszName;
        EXPECT_EQ(bWritableByOthers, bWritable) << pszName;
    }
    // Asking to create "dangling" must not make the folder its link points at, and a plain open
    // must not create the name it misses.
    EXPECT_FALSE(fs::exists(m_folder / "missing"));
    EXPECT_FALSE(fs::exists(m_folder / "nowhere"));
    // The folder opened is the one of that name.
    const std::unique_ptr<CFolder> pDir = OpenSub("dir");
    ASSERT_NE(pDir, nullptr);
    EXPECT_EQ(ReadSortedNames(*pDir, "*"), std::vector<std::string>{"inside"});
}

TEST_F(LinuxFileSystem, OwnershipTellsAnotherUsersFolder)
{
    if (geteuid() != 0)
    {
        GTEST_SKIP() << "only root can give a folder to another user";
    }
    fs::create_directory(m_folder / "theirs");
    // With mode 0700 nobody but the owner may write, so the two answers are separate: not owned by
    // this user, yet not writable by others. Both flags start as true and must be set to false.
    ASSERT_EQ(chmod((m_folder / "theirs").c_str(), 0700), 0);
    // 65534 is the customary id of the user "nobody".
    if (chown((m_folder / "theirs").c_str(), 65534, 65534) != 0)
    {
        GTEST_SKIP() << "cannot give a folder to another user: " << std::strerror(errno);
    }
    const std::unique_ptr<CFolder> pSub = OpenSub("theirs");
    ASSERT_NE(pSub, nullptr);
    bool bOwned = true;
    bool bWritableByOthers = true;
    EXPECT_EQ(pSub->GetOwnership(bOwned, bWritableByOthers), kSuccess);
    EXPECT_FALSE(bOwned);
    EXPECT_FALSE(bWritableByOthers);
}

TEST_F(LinuxFileSystem, LockIsExclusiveUntilItsHolderIsDestroyed)
{
    // Separate openings of one directory compete for the lock even inside one process. The path
    // ending in "." shows that the lock belongs to the directory and not to the spelling of its
    // path.
    CLinuxFileSystem fileSystem;
    std::unique_ptr<CFolder> pSecond;
    ASSERT_EQ(fileSystem.OpenFolder(m_folder.GetPath(), pSecond), kSuccess);
    std::unique_ptr<CFolder> pByOtherPath;
    ASSERT_EQ(fileSystem.OpenFolder(m_folder / ".", pByOtherPath), kSuccess);

    ASSERT_EQ(m_pFolder->Lock(), kSuccess);
    EXPECT_EQ(pSecond->Lock(), Errno(EWOULDBLOCK));
    EXPECT_EQ(pByOtherPath->Lock(), Errno(EWOULDBLOCK));
    // Destroying the holder frees the lock. The next opening then takes it, and the third is
    // refused by that new holder.
    m_pFolder.reset();
    EXPECT_EQ(pSecond->Lock(), kSuccess);
    EXPECT_EQ(pByOtherPath->Lock(), Errno(EWOULDBLOCK));
}

// The system gives the lock back when its holder dies, even by a signal it cannot handle.
TEST_F(LinuxFileSystem, LockOfAKilledProcessIsGivenBack)
{
    // The first pipe carries the result of the child's lock to the parent. Nothing is ever written
    // to the second: its open write end in the parent keeps the child waiting.
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    ChildProcess child;
    child.nPid = fork();
    ASSERT_GE(child.nPid, 0) << std::strerror(errno);
    if (child.nPid == 0)
    {
        // The child opens the folder itself, so that the lock is on a descriptor of its own.
        close(toParent[0]);
        // If the child kept its own copy of this write end, its read would never see the end of
        // the pipe, even after the parent had died.
        close(toChild[1]);
        std::unique_ptr<CFolder> pFolder;
        std::error_code ecLock = CLinuxFileSystem().OpenFolder(m_folder.GetPath(), pFolder);
        if (!ecLock)
        {
            ecLock = pFolder->Lock();
        }
        const int nError = ecLock.value();
        if (write(toParent[1], &nError, sizeof nError) != sizeof nError)
        {
            _exit(1);
        }
        // Holds the lock until killed; the end of the pipe ends it should the parent die first.
        char cByte;
        while (read(toChild[0], &cByte, 1) > 0)
        {}
        // Ends without running destructors or exit handlers, so the child does not clean up
        // objects it shares by copy with the parent, such as the temporary folder.
        _exit(0);
    }
    // With its own copy closed, the parent's read ends if the child dies before reporting, instead
    // of blocking for ever.
    close(toParent[1]);
    close(toChild[0]);
    int nChildError = -1;
    ASSERT_EQ(read(toParent[0], &nChildError, sizeof nChildError),
              static_cast<ssize_t>(sizeof nChildError));
    close(toParent[0]);
    ASSERT_EQ(nChildError, 0) << std::strerror(nChildError);

    // The child has reported success by now, so the lock is known to be held and no delay is
    // needed.
    EXPECT_EQ(m_pFolder->Lock(), Errno(EWOULDBLOCK));
    ASSERT_EQ(kill(child.nPid, SIGKILL), 0);
    int nStatus = 0;
    // Reaping the child first makes sure that it is really gone, and its descriptors with it,
    // before the lock is tried again.
    ASSERT_EQ(waitpid(child.nPid, &nStatus, 0), child.nPid);
    // The id is free for reuse once the child is reaped, so the destructor must not signal it any
    // more.
    child.nPid = -1;
    // Closed only after the kill: closing it earlier would let the child leave its loop and exit
    // normally, and the check for SIGKILL would fail.
    close(toChild[1]);
    EXPECT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGKILL);
    EXPECT_EQ(m_pFolder->Lock(), kSuccess);
}

TEST_F(LinuxFileSystem, GetNameLimitGivesALengthTheFileSystemAccepts)
{
    std::size_t nLimit = 0;
    ASSERT_EQ(m_pFolder->GetNameLimit(nLimit), kSuccess);
    ASSERT_GT(nLimit, 0u);
    if (nLimit > 4096)
    {
        GTEST_SKIP() << "this file system gives no practical limit (" << nLimit << ")";
    }
    // The limit is the longest name still allowed: with a limit of 255, a name of 255 bytes must
    // work and one of 256 must give ENAMETOOLONG.
    const std::string strLongest(nLimit, 'n');
    EXPECT_EQ(m_pFolder->WriteNewFile(strLongest.c_str(), "x"), kSuccess);
    EXPECT_EQ(ReadSortedNames(*m_pFolder, "*"), std::vector<std::string>{strLongest});
    EXPECT_EQ(m_pFolder->WriteNewFile(std::string(nLimit + 1, 'm').c_str(), "x"),
              Errno(ENAMETOOLONG));
}

TEST_F(LinuxFileSystem, WriteNewFileWritesOnlyUnderANewName)
{
    // "bytes" is given its length of 5 because it starts with a zero byte and would otherwise be
    // empty. "large" is 1 MiB plus 3 bytes, so a write or read that stops early loses the "end".
    const std::map<std::string, std::string> contents = {
        {"empty", ""},
        {"text", "first line\nsecond line\n"},
        {"bytes", std::string("\0\xff\r\n\0", 5)},
        {"large", std::string(std::size_t{1} << 20, 'L') + "end"},
    };
    for (const auto& [strName, strContent] : contents)
    {
        EXPECT_EQ(m_pFolder->WriteNewFile(strName.c_str(), strContent), kSuccess) << strName;
        // Old text in the buffer must be replaced, not added to. The empty file shows this best,
        // as it has to leave an empty string.
        std::string strRead = "stale";
        bool bOwned = false;
        EXPECT_EQ(m_pFolder->ReadFile(strName.c_str(), strRead, bOwned), kSuccess) << strName;
        EXPECT_EQ(strRead, strContent) << strName;
        EXPECT_TRUE(bOwned) << strName;
    }
    // Comparing the whole layout also shows that writing leaves no extra files behind.
    EXPECT_EQ(ReadLayout(m_folder.GetPath()), contents);

    BuildEntries(m_folder.GetPath(), {{"taken"}, {"dir", true}});
    if (!MakeSymlink("nowhere", m_folder / "dangling"))
    {
        GTEST_SKIP() << "this file system has no symbolic links";
    }
    const auto before = ReadLayout(m_folder.GetPath());
    // "text" was written by the same method above, so its own files are protected as well. A
    // dangling link counts as taken, and the unchanged layout shows that its target was not
    // created through it.
    for (const char* pszTaken : {"taken", "dir", "dangling", "text"})
    {
        EXPECT_EQ(m_pFolder->WriteNewFile(pszTaken, "new"), Errno(EEXIST)) << pszTaken;
    }
    EXPECT_EQ(ReadLayout(m_folder.GetPath()), before);
}

TEST_F(LinuxFileSystem, ReadFileReadsARegularFileOnly)
{
    BuildEntries(m_folder.GetPath(), {{"dir", true}});
    // The explicit length of 14 keeps the zero byte and what follows it: 4 + 1 + 9 characters. A
    // reader that treated the content as a C string would return only "made".
    WriteFile(m_folder / "file", std::string("made\0elsewhere", 14));
    if (!MakeSymlink("file", m_folder / "link"))
    {
        GTEST_SKIP() << "this file system has no symbolic links";
    }
    std::string strContent;
    bool bOwned = false;
    EXPECT_EQ(m_pFolder->ReadFile("file", strContent, bOwned), kSuccess);
    EXPECT_EQ(strContent, std::string("made\0elsewhere", 14));
    EXPECT_EQ(m_pFolder->ReadFile("missing", strContent, bOwned), Errno(ENOENT));
    // Only failure is required for a folder and a link, not a certain error code. The link is
    // refused even though it leads to a regular file that was just read.
    EXPECT_NE(m_pFolder->ReadFile("dir", strContent, bOwned), kSuccess);
    EXPECT_NE(m_pFolder->ReadFile("link", strContent, bOwned), kSuccess);
}

TEST_F(LinuxFileSystem, RemoveSubfolderRemovesOnlyTheEmptyFolderItOpened)
{
    BuildEntries(m_folder.GetPath(), {{"full", true}});
    for (const char* pszName : {"empty", "swapped", "linked"})
    {
        fs::create_directory(m_folder / pszName);
    }
    // The folders are opened before their names change hands, so each object stands for the
    // directory that the name meant at this point.
    const std::unique_ptr<CFolder> pEmpty = OpenSub("empty");
    const std::unique_ptr<CFolder> pFull = OpenSub("full");
    const std::unique_ptr<CFolder> pSwapped = OpenSub("swapped");
    const std::unique_ptr<CFolder> pLinked = OpenSub("linked");
    ASSERT_TRUE(pEmpty && pFull && pSwapped && pLinked);

    // Another program gives the names to other entries: an empty folder of its own, and a
    // symbolic link to the very folder that was opened.
    fs::rename(m_folder / "swapped", m_folder / "swapped.old");
    fs::create_directory(m_folder / "swapped");
    fs::rename(m_folder / "linked", m_folder / "linked.old");
    if (!MakeSymlink("linked.old", m_folder / "linked"))
    {
        GTEST_SKIP() << "this file system has no symbolic links";
    }

    const std::error_code ecReplaced = FolderError::Replaced;
    EXPECT_EQ(m_pFolder->RemoveSubfolder("empty", *pEmpty), kSuccess);
    EXPECT_EQ(m_pFolder->RemoveSubfolder("full", *pFull), Errno(ENOTEMPTY));
    // The new "swapped" is empty, so removing by name alone would succeed and delete another
    // program's folder.
    EXPECT_EQ(m_pFolder->RemoveSubfolder("swapped", *pSwapped), ecReplaced);
    // The link leads to the very directory that is open, so a comparison that follows links would
    // find them equal; the name itself has to be the folder.
    EXPECT_EQ(m_pFolder->RemoveSubfolder("linked", *pLinked), ecReplaced);
    EXPECT_EQ(ReadLayout(m_folder.GetPath()),
              (std::map<std::string, std::string>{{"full/", ""},
                                                  {"full/inside", "full/inside"},
                                                  {"linked", "-> linked.old"},
                                                  {"linked.old/", ""},
                                                  {"swapped/", ""},
                                                  {"swapped.old/", ""}}));
}

TEST_F(LinuxFileSystem, RemoveFileRemovesTheNameOnly)
{
    BuildEntries(m_folder.GetPath(), {{"file"}, {"target"}, {"dir", true}});
    if (!MakeSymlink("target", m_folder / "link"))
    {
        GTEST_SKIP() << "this file system has no symbolic links";
    }
    EXPECT_EQ(m_pFolder->RemoveFile("file"), kSuccess);
    EXPECT_EQ(m_pFolder->RemoveFile("link"), kSuccess);
    EXPECT_EQ(m_pFolder->RemoveFile("missing"), Errno(ENOENT));
    // EISDIR is what Linux gives for unlinking a folder, where POSIX names EPERM. The layout below
    // confirms that the folder kept its entry and that the removed link left its target alone.
    EXPECT_EQ(m_pFolder->RemoveFile("dir"), Errno(EISDIR));
    EXPECT_EQ(ReadLayout(m_folder.GetPath()),
              (std::map<std::string, std::string>{
                  {"dir/", ""}, {"dir/inside", "dir/inside"}, {"target", "target"}}));
}
