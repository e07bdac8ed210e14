// The renaming pass where only a POSIX system can put it: hard kills of a child process,
// symbolic links, modes and owners, the system's own error texts, the limits of POSIX paths,
// names that Windows cannot have, and what Wine does otherwise than Windows. The rest of the
// pass's tests run on every platform (sequence_pass_test.cpp).
#include "engine/sequence_pass.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "engine/pass_record.h"
#include "sequence_pass_fixtures.h"
#include "test_folders.h"

namespace fs = std::filesystem;

const PassCase kPosixPassCases[] = {
    // Windows takes IMG1.jpg and img1.JPG for one name, and either of them into the run.
    {"other letter case, other extensions and other bases stay",
     Files({"img3.jpg", "IMG1.jpg", "img1.JPG", "img1.png", "pic1.jpg", "img"}),
     "img3.jpg",
     "img",
     1,
     false,
     {{"img3.jpg", "img1.jpg"}}},
    // A Windows name holds no '*' and no '?'.
    {"wildcard bytes in the base match only themselves",
     Files({"a*1.txt", "a*3.txt", "ab2.txt", "a?4.txt"}),
     "a*1.txt",
     "a*",
     1,
     false,
     {{"a*1.txt", "a*1.txt"}, {"a*3.txt", "a*2.txt"}}},
    // A '\\' separates in Windows syntax.
    {"a backslash is an ordinary byte",
     {{"a\\b5.txt"}, {"a\\b2.txt"}, {"a", true}},
     "a\\b2.txt",
     "a\\b",
     1,
     false,
     {{"a\\b2.txt", "a\\b1.txt"}, {"a\\b5.txt", "a\\b2.txt"}}},
};

// The rows of SequencePass.RenamesInNumericOrderAsPlanned whose names only POSIX has.
TEST(PosixSequencePass, RenamesInNumericOrderAsPlanned)
{
    for (const PassCase& c : kPosixPassCases)
    {
        ExpectRenamedAsPlanned(c);
    }
}

// The links and the modes that refuse a work folder.
TEST(PosixSequencePass, RefusesAWorkFolderItCannotTrust)
{
    struct Case
    {
        const char* pszWhat;
        std::string strRefusal;
        std::error_code ecRefusal;
    };
    const Case cases[] = {
        {"link to a folder", "the work folder is a symbolic link",
         Error(std::errc::too_many_symbolic_link_levels)},
        {"dangling link", "the work folder is a symbolic link",
         Error(std::errc::too_many_symbolic_link_levels)},
        {"writable by others", "other users may write to the work folder",
         Error(std::errc::permission_denied)},
    };
    for (const Case& c : cases)
    {
        CTempFolder folder;
        BuildEntries(folder.GetPath(), {{"img1.jpg"}, {"img2.jpg"}, {"elsewhere", true}});
        const std::string strWhat = c.pszWhat;
        if (strWhat == "writable by others")
        {
            fs::create_directory(folder / "rename.tmp");
            fs::permissions(folder / "rename.tmp", fs::perms::all, fs::perm_options::replace);
        }
        else if (!MakeSymlink(strWhat == "dangling link" ? "nowhere" : "elsewhere",
                              folder / "rename.tmp"))
        {
            GTEST_SKIP() << "this file system has no symbolic links";
        }
        const Layout before = ReadLayout(folder.GetPath());
        const SequenceReport report = RunSequencePass(Request(folder / "img1.jpg", "img", 1));
        ExpectRefused(report, c.strRefusal, c.ecRefusal);
        EXPECT_EQ(ReadLayout(folder.GetPath()), before) << c.pszWhat;
    }
}

// A work folder found, not made, is trusted as far as the folder itself is: a mode or an owner
// that exposes it more than the folder refuses it; one as exposed as the folder (a file system
// without permissions shows every entry alike) adds nothing and is used.
TEST(SequencePass, TrustsAFoundWorkFolderAsFarAsTheFolder)
{
    struct Case
    {
        const char* pszWhat;
        fs::perms eFolderMode;
        fs::perms eWorkMode;
        bool bOtherOwner;  // both belong to another user (needs root)
        bool bWorkOtherOwner;
        const char* pszRefusal;  // null: the pass runs
    };
    const Case cases[] = {
        {"writable by others in a folder that is not", fs::perms::owner_all, fs::perms::all, false,
         false, "other users may write to the work folder"},
        {"writable by others in a folder that is too", fs::perms::all, fs::perms::all, false, false,
         nullptr},
        {"another user's in the user's folder", fs::perms::owner_all, fs::perms::owner_all, false,
         true, "the work folder belongs to another user"},
        {"another user's in that user's folder", fs::perms::all, fs::perms::all, true, true,
         nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        if ((c.bOtherOwner || c.bWorkOtherOwner) && geteuid() != 0)
        {
            continue;  // only root gives entries away; the other rows still run
        }
        CTempFolder folder;
        BuildEntries(folder.GetPath(), Files({"img3.jpg", "img5.jpg"}));
        fs::create_directory(folder / "rename.tmp");
        fs::permissions(folder / "rename.tmp", c.eWorkMode, fs::perm_options::replace);
        fs::permissions(folder.GetPath(), c.eFolderMode, fs::perm_options::replace);
        const uid_t nOther = 65534;
        if (c.bWorkOtherOwner)
        {
            ASSERT_EQ(chown((folder / "rename.tmp").c_str(), nOther, nOther), 0);
        }
        if (c.bOtherOwner)
        {
            ASSERT_EQ(chown(folder.GetPath().c_str(), nOther, nOther), 0);
        }
        const Layout before = ReadLayout(folder.GetPath());
        const SequenceReport report = RunSequencePass(Request(folder / "img3.jpg", "img", 1));
        if (c.pszRefusal != nullptr)
        {
            EXPECT_FALSE(report.bStarted);
            EXPECT_EQ(report.strRefusal, c.pszRefusal);
            EXPECT_EQ(ReadLayout(folder.GetPath()), before);
        }
        else
        {
            EXPECT_TRUE(report.IsClean()) << report.strRefusal;
            EXPECT_EQ(ReadLayout(folder.GetPath()),
                      (Layout{{"img1.jpg", "img3.jpg"}, {"img2.jpg", "img5.jpg"}}));
        }
        fs::permissions(folder.GetPath(), fs::perms::owner_all, fs::perm_options::replace);
    }
}

// A kill between the link and the unlink of a move leaves one file under two names, one in the
// work folder and one in the folder: the recovery and the next pass keep the one in the folder,
// whether the kill came while parking (no record) or while naming. Not under Wine: its MoveFile
// onto another name of the same file reports success and moves nothing, as rename(2) does.
TEST(SequencePass, TwoNamesOfOneFileLeftByAKillBecomeOne)
{
    for (const bool bNumbered : {false, true})
    {
        SCOPED_TRACE(bNumbered ? "while naming" : "while parking");
        for (const bool bByRecovery : {false, true})
        {
            CTempFolder folder;
            BuildEntries(folder.GetPath(), Files({"img7.jpg"}));
            fs::create_directory(folder / "rename.tmp");
            fs::permissions(folder / "rename.tmp", fs::perms::owner_all, fs::perm_options::replace);
            WriteFile(folder / "rename.tmp/img3.jpg", "img3.jpg");
            const std::string strSecond = bNumbered ? "img1.jpg" : "img3.jpg";
            ASSERT_EQ(link((folder / "rename.tmp/img3.jpg").c_str(), (folder / strSecond).c_str()),
                      0);
            if (bNumbered)
            {
                CRecordWriter writer("img", ".jpg", 1, false, 2, 16);
                writer.Add(1, "img3.jpg", 8);
                writer.Add(2, "img7.jpg", 8);
                WriteFile(folder / "rename.tmp/rename.tmp", writer.Finish());
                fs::rename(folder / "img7.jpg", folder / "rename.tmp/img7.jpg");
            }
            const SequenceReport report =
                bByRecovery ? RecoverInterruptedPass(folder.GetPath())
                            : RunSequencePass(Request(folder / "img7.jpg", "img", 1));
            EXPECT_TRUE(report.IsClean()) << report.strRefusal;
            EXPECT_TRUE(report.bCompletedInterrupted);
            const Layout expected =
                bNumbered || !bByRecovery
                    ? Layout{{"img1.jpg", "img3.jpg"}, {"img2.jpg", "img7.jpg"}}
                    : Layout{{"img3.jpg", "img3.jpg"}, {"img7.jpg", "img7.jpg"}};
            EXPECT_EQ(ReadLayout(folder.GetPath()), expected);
        }
    }
}

// A record is no secret (its checksum only tells a record cut short), so one that would send
// the parked files anywhere but to plain names of the folder, or that is not the user's, is not
// followed: the files go back under their old names, nothing outside the folder is touched, and
// the report says so. A count no record could hold allocates nothing.
TEST(SequencePass, AHostileRecordSendsNoFileElsewhere)
{
    struct Case
    {
        const char* pszWhat;
        std::string strBase;
        std::string strExtension;
        std::vector<int> vecSequences;
        bool bOtherOwner;  // the record belongs to another user (needs root)
        bool bDamaged;     // reported as damaged rather than cut short
    };
    const Case cases[] = {
        {"a base that climbs out", "../out/evil", ".jpg", {1, 2}, false, true},
        {"an absolute base", "/tmp/kovix-evil", ".jpg", {1, 2}, false, true},
        {"a base through a link in the folder", "lnk/evil", ".jpg", {1, 2}, false, true},
        {"an extension that climbs out", "img", "/../../out/x", {1, 2}, false, true},
        {"one number twice", "img", ".jpg", {1, 1}, false, true},
        {"another user's record", "img", ".jpg", {1, 2}, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        if (c.bOtherOwner && geteuid() != 0)
        {
            continue;  // only root gives a file away
        }
        for (const bool bByRecovery : {true, false})
        {
            CTempFolder root;
            fs::create_directory(root / "out");
            fs::create_directory(root / "d");
            const std::string strFolder = root / "d";
            MakeSymlink("../out", strFolder + "/lnk");
            WriteFile(strFolder + "/img7.jpg", "seven");
            fs::create_directory(strFolder + "/rename.tmp");
            fs::permissions(strFolder + "/rename.tmp", fs::perms::owner_all,
                            fs::perm_options::replace);
            WriteFile(strFolder + "/rename.tmp/img3.jpg", "three");
            WriteFile(strFolder + "/rename.tmp/img5.jpg", "five");
            CRecordWriter writer(c.strBase, c.strExtension, 1, false, 2, 16);
            writer.Add(c.vecSequences[0], "img3.jpg", 8);
            writer.Add(c.vecSequences[1], "img5.jpg", 8);
            WriteFile(strFolder + "/rename.tmp/rename.tmp", writer.Finish());
            if (c.bOtherOwner)
            {
                ASSERT_EQ(chown((strFolder + "/rename.tmp/rename.tmp").c_str(), 65534, 65534), 0);
            }

            const SequenceReport report =
                bByRecovery ? RecoverInterruptedPass(strFolder)
                            : RunSequencePass(Request(strFolder + "/img7.jpg", "img", 1));
            EXPECT_TRUE(report.bCompletedInterrupted);
            EXPECT_FALSE(report.bInterruptedNumbered);
            EXPECT_EQ(report.bInterruptedRecordDamaged, c.bDamaged);
            EXPECT_TRUE(fs::is_empty(root / "out"));
            EXPECT_FALSE(fs::exists("/tmp/kovix-evil1.jpg"));
            Layout layout = ReadLayout(strFolder);
            layout.erase("lnk");
            const Layout recovered = {
                {"img3.jpg", "three"}, {"img5.jpg", "five"}, {"img7.jpg", "seven"}};
            const Layout renamed = {
                {"img1.jpg", "three"}, {"img2.jpg", "five"}, {"img3.jpg", "seven"}};
            EXPECT_EQ(layout, bByRecovery ? recovered : renamed);
        }
    }

    // A count of ten thousand million entries in a record of two, with its checksum made
    // again (FNV-1a of 64 bits, as the record has it): no record at all, and nothing allocated
    // for the count.
    CRecordWriter writer("img", ".jpg", 1, false, 2, 16);
    writer.Add(1, "img3.jpg", 8);
    writer.Add(2, "img5.jpg", 8);
    std::string strText = writer.Finish();
    strText.resize(strText.size() - 17);
    const std::size_t nCountAt = strText.find(std::string("\0"
                                                          "2\0",
                                                          3));
    ASSERT_NE(nCountAt, std::string::npos);
    strText.replace(nCountAt + 1, 1, "9999999999");
    std::uint64_t nHash = 14695981039346656037ull;
    for (const char c : strText)
    {
        nHash = (nHash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    char szSum[17];
    std::snprintf(szSum, sizeof szSum, "%016llx", static_cast<unsigned long long>(nHash));
    strText += std::string(szSum) + '\0';
    PassRecord record;
    g_nAllocationsLeft = 2;  // parsing may allocate a little, never for the count
    const bool bParsed = ParseRecord(strText, record);
    g_nAllocationsLeft = -1;
    EXPECT_FALSE(bParsed);
    EXPECT_FALSE(g_bAllocationFailed.exchange(false));
}

// The refusals of SequencePass.PlanAndPassRefuseAlike in the system's own words and of POSIX
// modes.
TEST(PosixSequencePass, PlanAndPassRefuseAlike)
{
    const auto Run = [](const CTempFolder& folder) {
        return Request(folder / "img3.jpg", "img", 1);
    };
    const std::string strLongBase(250, 'b');
    const RefusalCase cases[] = {
        // Windows gives its own error and words: Win32SequencePass has them.
        {"a folder that is not there",
         [](const CTempFolder& f) { return Request(f / "nowhere/img3.jpg", "img", 1); },
         "the folder cannot be opened: No such file or directory"},
        {"a work folder others may write to",
         [&](const CTempFolder& f) {
             fs::create_directory(f / "rename.tmp");
             fs::permissions(f / "rename.tmp", fs::perms::all, fs::perm_options::replace);
             return Run(f);
         },
         "other users may write to the work folder"},
        // A temporary folder's path and a name of 251 bytes are more than a Windows path holds.
        {"new names too long for the file system",
         [&](const CTempFolder& f) {
             WriteFile(f / (strLongBase + "1"), "long");
             return Request(f / (strLongBase + "1"), strLongBase, 9);
         },
         "the new names would be too long for this file system: File name too long"},
        {"a folder the user may not change",
         [&](const CTempFolder& f) {
             fs::permissions(f.GetPath(), fs::perms::owner_read | fs::perms::owner_exec,
                             fs::perm_options::replace);
             return Run(f);
         },
         "the folder cannot be changed: Permission denied"},
    };
    const std::string strReadOnly = "a folder the user may not change";
    for (const RefusalCase& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        if (c.pszWhat == strReadOnly && geteuid() == 0)
        {
            continue;  // root may change any folder; the other rows still run
        }
        CTempFolder folder;
        BuildEntries(folder.GetPath(), Files({"img3.jpg", "img5.jpg"}));
        ExpectPlanAndPassRefuseAlike(folder, c.prepare(folder), c.pszRefusal);
        fs::permissions(folder.GetPath(), fs::perms::owner_all, fs::perm_options::replace);
    }
}

// The requests of SequencePass.RefusesRequestsItCannotCarryOut refused in the system's own words
// or by the limits of POSIX paths, which Windows words and limits otherwise.
TEST(PosixSequencePass, RefusesRequestsItCannotCarryOut)
{
    CTempFolder folder;
    BuildEntries(folder.GetPath(), {{"img1.jpg"}});
    const std::string strLongFolder(4096, 'd');
    const std::string strLongBase(250, 'b');
    const std::error_code ecTooLong = Error(std::errc::filename_too_long);
    WriteFile(folder / (strLongBase + "1"), "long");
    const RequestCase cases[] = {
        {Request(folder / "missing/img1.jpg", "img", 1),
         ErrorText("the folder cannot be opened", std::errc::no_such_file_or_directory),
         Error(std::errc::no_such_file_or_directory)},
        {Request("/" + strLongFolder + "/img1.jpg", "img", 1),
         ErrorText("the chosen path is too long", std::errc::filename_too_long), ecTooLong},
        {Request("/" + strLongFolder.substr(0, 4088) + "/img1.jpg", "img", 1),
         ErrorText("the folder's path is too long for the work folder",
                   std::errc::filename_too_long),
         ecTooLong},
        {Request("/" + strLongFolder.substr(0, 4080) + "/img1.jpg", "img", 9),
         ErrorText("the new names would be too long", std::errc::filename_too_long), ecTooLong},
        // 250 bytes of base and nine digits: more than the file system's 255 bytes a name.
        {Request(folder / (strLongBase + "1"), strLongBase, 9),
         ErrorText("the new names would be too long for this file system",
                   std::errc::filename_too_long),
         ecTooLong},
    };
    for (const RequestCase& c : cases)
    {
        ExpectRequestRefused(c);
    }
    EXPECT_EQ(ReadLayout(folder.GetPath()),
              (Layout{{"img1.jpg", "img1.jpg"}, {strLongBase + "1", "long"}}));
}

// A system's ESTALE (a stale handle of a network file system) is a failed removal like any
// other, not the folder's name taken by another entry.
TEST(PosixSequencePass, AWorkFolderThatStaysSaysWhy)
{
    ExpectWorkFolderStaysSayingWhy(std::error_code(ESTALE, std::generic_category()));
}

// Another program that replaces the work folder, or the folder itself, by a symbolic link in the
// middle of a pass changes nothing of where entries go: every move stays in the folder the pass
// opened, and nothing reaches the folder the link points at.
TEST(SequencePass, SwappedFoldersChangeNothingOfWhereEntriesGo)
{
    for (const bool bSwapFolder : {false, true})
    {
        CTempFolder root;
        fs::create_directory(root / "photos");
        fs::create_directory(root / "elsewhere");
        BuildEntries(root / "photos", Files({"img5.jpg", "img6.jpg", "img7.jpg"}));
        CFaultyFileSystem faulty(GetNativeFileSystem());
        bool bSwapped = false;
        faulty.m_onStep = [&](int nStep) {
            if (nStep != 2)
            {
                return;
            }
            if (bSwapFolder)
            {
                fs::rename(root / "photos", root / "moved");
                bSwapped = MakeSymlink(root / "elsewhere", root / "photos");
            }
            else
            {
                fs::rename(root / "photos/rename.tmp", root / "stolen");
                bSwapped = MakeSymlink(root / "elsewhere", root / "photos/rename.tmp");
            }
        };
        const SequenceReport report =
            RunSequencePass(Request(root / "photos/img5.jpg", "img", 1), faulty);
        if (!bSwapped)
        {
            GTEST_SKIP() << "this file system has no symbolic links";
        }
        EXPECT_EQ(report.nRenamed, 3u);
        EXPECT_TRUE(report.vecParked.empty());
        EXPECT_EQ(ReadLayout(root / "elsewhere"), Layout{});
        if (bSwapFolder)
        {
            EXPECT_TRUE(report.IsClean());
            EXPECT_EQ(ReadLayout(root / "moved"), (Layout{{"img1.jpg", "img5.jpg"},
                                                          {"img2.jpg", "img6.jpg"},
                                                          {"img3.jpg", "img7.jpg"}}));
        }
        else
        {
            // The real work folder now has another name; it stays, and the link is not removed.
            EXPECT_TRUE(report.bWorkFolderLeft);
            EXPECT_EQ(report.strWorkFolderReason,
                      "another program put something else in its place while the renaming ran");
            EXPECT_EQ(report.ecWorkFolder, std::error_code(FolderError::Replaced));
            Layout photos = ReadLayout(root / "photos");
            EXPECT_EQ(photos.erase("rename.tmp"), 1u);
            EXPECT_EQ(photos, (Layout{{"img1.jpg", "img5.jpg"},
                                      {"img2.jpg", "img6.jpg"},
                                      {"img3.jpg", "img7.jpg"}}));
            EXPECT_EQ(ReadLayout(root / "stolen"), Layout{});
        }
    }
}

// A pass killed before any of its steps, then a second pass with the same request: the folder
// ends exactly as after one uninterrupted pass, in either order (completing a descending
// renaming and then numbering the result again would reverse it). On a small folder every step
// is tried; on a large one a few chosen at random.
TEST(SequencePass, APassKilledAtAnyPointIsCompletedByTheNext)
{
    struct Case
    {
        int nEntries;
        std::vector<int> vecKillSteps;  // empty: every step of the pass
        bool bDescending;
    };
    std::mt19937 random(7);
    const int nLarge = 2000;
    const std::vector<int> vecLargeSteps = {static_cast<int>(random() % nLarge),
                                            static_cast<int>(nLarge + random() % nLarge), nLarge,
                                            nLarge + 1, 2 * nLarge + 1};
    const Case cases[] = {
        {5, {}, false},
        {5, {}, true},
        {nLarge, vecLargeSteps, false},
        {nLarge, vecLargeSteps, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bDescending ? "descending" : "ascending");
        std::vector<TestEntry> entries;
        std::map<std::string, std::string> finalNames;
        std::map<std::string, std::string> ascendingNames;
        for (int i = 0; i < c.nEntries; ++i)
        {
            const std::string strName = "f" + std::to_string(3 * i + 2) + ".png";
            entries.push_back({strName});
            const int nNumber = c.bDescending ? c.nEntries - i : i + 1;
            finalNames[strName] = "f" + ZeroFillNumber(nNumber, 2) + ".png";
            ascendingNames[strName] = "f" + ZeroFillNumber(i + 1, 2) + ".png";
        }
        const Layout expected = ExpectedLayout(entries, finalNames);
        // 2N moves, the record's writing and removal, the work folder's removal.
        const int nSteps = 2 * c.nEntries + 3;
        std::vector<int> vecKillSteps = c.vecKillSteps;
        if (vecKillSteps.empty())
        {
            for (int k = 0; k < nSteps; ++k)
            {
                vecKillSteps.push_back(k);
            }
        }
        for (const int nKill : vecKillSteps)
        {
            CTempFolder folder;
            BuildEntries(folder.GetPath(), entries);
            const SequenceRequest request =
                Request(folder / entries[0].strName, "f", 2, c.bDescending);
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0)
            {
                CFaultyFileSystem killing(GetNativeFileSystem());
                killing.m_onStep = [nKill](int nStep) {
                    if (nStep == nKill)
                    {
                        raise(SIGKILL);
                    }
                };
                RunSequencePass(request, killing);
                _exit(0);
            }
            int nStatus = 0;
            ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
            ASSERT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGKILL) << "step " << nKill;

            const SequencePlan plan = PlanSequencePass(request);
            EXPECT_FALSE(plan.bRefused) << "step " << nKill << ": " << plan.strRefusal;
            // Completing a renaming this request began is all there is to do; otherwise the
            // plan numbers the whole run.
            EXPECT_EQ(PlannedNames(plan).size(),
                      plan.bInterruptedIsThisRenaming ? 0 : finalNames.size())
                << "step " << nKill;
            EXPECT_EQ(plan.bInterruptedIsThisRenaming, plan.interrupted.bNumbered)
                << "step " << nKill;
            const SequenceReport report = RunSequencePass(request);
            EXPECT_TRUE(report.IsClean()) << "step " << nKill;
            // Killed before its last step, the removal of the empty work folder, the renaming
            // was whole: nothing tells it from one that ended, and the same request again is a
            // renaming of its own, which in descending order reverses the run.
            const bool bWasWhole = nKill == nSteps - 1;
            EXPECT_EQ(ReadLayout(folder.GetPath()), bWasWhole && c.bDescending
                                                        ? ExpectedLayout(entries, ascendingNames)
                                                        : expected)
                << "step " << nKill;
        }
    }
}

// Recovery on its own completes an interrupted renaming without starting one, or says that
// there was nothing to recover.
TEST(SequencePass, RecoveryCompletesAnInterruptedRenamingOnly)
{
    CTempFolder folder;
    BuildEntries(folder.GetPath(), Files({"img5.jpg", "img6.jpg", "img9.jpg", "other.txt"}));
    const SequenceReport nothing = RecoverInterruptedPass(folder.GetPath());
    EXPECT_TRUE(nothing.bStarted);
    EXPECT_FALSE(nothing.bCompletedInterrupted);

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        CFaultyFileSystem killing(GetNativeFileSystem());
        killing.m_onStep = [](int nStep) {
            if (nStep == 4)  // three parked, the record written, none named
            {
                raise(SIGKILL);
            }
        };
        RunSequencePass(Request(folder / "img5.jpg", "img", 1), killing);
        _exit(0);
    }
    int nStatus = 0;
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);

    const SequenceReport report = RecoverInterruptedPass(folder.GetPath());
    EXPECT_TRUE(report.IsClean());
    EXPECT_TRUE(report.bCompletedInterrupted);
    EXPECT_TRUE(report.bInterruptedNumbered);
    EXPECT_EQ(report.nInterruptedMoved, 3u);
    EXPECT_EQ(report.nRenamed, 0u);
    EXPECT_EQ(ReadLayout(folder.GetPath()), (Layout{{"img1.jpg", "img5.jpg"},
                                                    {"img2.jpg", "img6.jpg"},
                                                    {"img3.jpg", "img9.jpg"},
                                                    {"other.txt", "other.txt"}}));
}

// Every '/' separates in Posix syntax, also one after a lead byte: a folder named in UTF-8 under
// a GBK locale is the folder the pass works in, and the entries of its parent stay untouched.
TEST(SequencePass, PosixSyntaxWorksInTheFolderTheSystemSees)
{
    const std::string strSub = "\xe5\x86\x99";  // 写 in UTF-8; 0x99 is a lead byte in GBK
    CTempFolder folder;
    BuildEntries(folder.GetPath(), {{"img5.jpg"}, {strSub, true}});
    BuildEntries(folder / strSub, {{"img3.jpg"}, {"img8.jpg"}});

    const SequenceReport report =
        RunSequencePass(Request(folder / (strSub + "/img3.jpg"), "img", 1), GetNativeFileSystem(),
                        PathSyntax::Posix, kCodePageGbk);

    EXPECT_TRUE(report.IsClean());
    EXPECT_EQ(report.nRenamed, 2u);
    EXPECT_EQ(ReadLayout(folder.GetPath()), (Layout{{"img5.jpg", "img5.jpg"},
                                                    {strSub + "/", ""},
                                                    {strSub + "/inside", strSub + "/inside"},
                                                    {strSub + "/img1.jpg", "img3.jpg"},
                                                    {strSub + "/img2.jpg", "img8.jpg"}}));
}
