/*
 * Runs sequence renamings on real files in a temporary folder, undoes them through the journal,
 * and compares the folder's layout before and after. Each test starts from the fixture's run
 * folder and an empty state folder; a renaming must come first, since the undo works from what
 * that renaming wrote in the journal. Damage is then introduced from outside: entries removed or
 * replaced, the journal cut short or blocked, or the undo stopped midway by a file system wrapper
 * that throws. The expected end is either the complete old layout, the complete new one, or a
 * refusal that moves nothing.
 */
#include "engine/undo_pass.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/linux_file_system.h"
#include "engine/pass_record.h"
#include "engine/pass_report.h"
#include "test_folders.h"

namespace fs = std::filesystem;

namespace {
using Layout = std::map<std::string, std::string>;

// A step of the file system at which the test stops the undo, as a kill would.
struct Killed
{};

// Passes every step on to the real file system and stops with Killed before step m_nKillAt
// (a move, a record written, a file removed), counting from zero. With bHideListedFiles its
// folders' listings tell no identities, as those of FAT, FUSE or SMB tell none.
class CKillingFileSystem : public CFileSystem
{
public:
    // A count of zero stops the first step. A negative count such as -1 starts below zero and only
    // moves further away, so nothing is stopped and the wrapper merely hides identities when asked
    // to.
    explicit CKillingFileSystem(long nKillAt, bool bHideListedFiles = false)
        : m_nLeft(nKillAt)
        , m_bHideListedFiles(bHideListedFiles)
    {}
    std::error_code OpenFolder(const std::string& strPath,
                               std::unique_ptr<CFolder>& pFolder) override
    {
        std::unique_ptr<CFolder> pInner;
        const std::error_code ec = m_inner.OpenFolder(strPath, pInner);
        if (!ec)
        {
            // The folder is wrapped only after a successful open; on an error the caller's pointer
            // stays as it was. Folders handed out here must not outlive this file system, because
            // they count down its m_nLeft through a reference.
            pFolder =
                std::make_unique<CKillingFolder>(std::move(pInner), m_nLeft, m_bHideListedFiles);
        }
        return ec;
    }

private:
    class CKillingFolder : public CFolder
    {
    public:
        // Takes ownership of the real folder but only borrows the counter, so steps in different
        // folders draw on one common count.
        CKillingFolder(std::unique_ptr<CFolder> pInner, long& nLeft, bool bHideListedFiles)
            : m_pInner(std::move(pInner))
            , m_nLeft(nLeft)
            , m_bHideListedFiles(bHideListedFiles)
        {}
        std::error_code ReadNames(const std::string& s, CNameSnapshot& n) override
        {
            if (m_bHideListedFiles)
            {
                // Set on the snapshot before the real folder fills it, so that the listing is
                // taken without identities from the start.
                n.KeepListedFiles(false);
            }
            return m_pInner->ReadNames(s, n);
        }
        std::error_code Lock() override { return m_pInner->Lock(); }
        LockReach GetLockReach() override { return m_pInner->GetLockReach(); }
        std::error_code CheckWritable() override { return m_pInner->CheckWritable(); }
        std::error_code GetNameLimit(std::size_t& n) override { return m_pInner->GetNameLimit(n); }
        std::error_code OpenSubfolder(const char* psz, bool bCreate, std::unique_ptr<CFolder>& p,
                                      bool& bCreated) override
        {
            std::unique_ptr<CFolder> pInner;
            const std::error_code ec = m_pInner->OpenSubfolder(psz, bCreate, pInner, bCreated);
            if (!ec)
            {
                // Subfolders get the same wrapper and the same counter. Handing out the bare inner
                // folder would let moves and writes inside it go uncounted, and its listing would
                // show identities again.
                p = std::make_unique<CKillingFolder>(std::move(pInner), m_nLeft,
                                                     m_bHideListedFiles);
            }
            return ec;
        }
        // Queries, locks, flushes and the opening of subfolders pass through uncounted, so a stop
        // never falls directly before one of them.
        std::error_code GetOwnership(bool& b1, bool& b2) override
        {
            return m_pInner->GetOwnership(b1, b2);
        }
        std::error_code MoveEntry(const char* pszFrom, CFolder& to, const char* pszTo) override
        {
            Step();
            // The target arrives as a wrapper and is unwrapped, so that the real folder works with
            // another real folder. The cast is unchecked: both folders must come from a
            // CKillingFileSystem, or the behaviour is undefined. IsSameEntry and RemoveSubfolder
            // rest on the same condition.
            return m_pInner->MoveEntry(pszFrom, *static_cast<CKillingFolder&>(to).m_pInner, pszTo);
        }
        MoveMethod GetMoveMethod() const override { return m_pInner->GetMoveMethod(); }
        std::error_code FindEntry(const char* psz, bool& b) override
        {
            return m_pInner->FindEntry(psz, b);
        }
        std::error_code IsSameEntry(const char* psz, CFolder& other, const char* pszOther,
                                    bool& b) override
        {
            return m_pInner->IsSameEntry(psz, *static_cast<CKillingFolder&>(other).m_pInner,
                                         pszOther, b);
        }
        std::error_code GetIdentity(const char* psz, EntryIdentity& id) override
        {
            return m_pInner->GetIdentity(psz, id);
        }
        std::error_code Flush() override { return m_pInner->Flush(); }
        std::error_code RemoveSubfolder(const char* psz, CFolder& sub) override
        {
            // Counted before the removal is passed on, so a stop here leaves the subfolder in
            // place.
            Step();
            return m_pInner->RemoveSubfolder(psz, *static_cast<CKillingFolder&>(sub).m_pInner);
        }
        std::error_code WriteNewFile(const char* psz, const std::string& s) override
        {
            Step();
            return m_pInner->WriteNewFile(psz, s);
        }
        std::error_code ReadFile(const char* psz, std::string& s, bool& b) override
        {
            return m_pInner->ReadFile(psz, s, b);
        }
        std::error_code RemoveFile(const char* psz) override
        {
            Step();
            return m_pInner->RemoveFile(psz);
        }

    private:
        void Step()
        {
            // Tests the count first and lowers it afterwards. With a start of 2, the first two
            // steps see 2 and 1 and go through, and the third sees 0 and throws before touching
            // the disk. Since Killed has no base class, a handler for std::exception does not
            // catch it; destructors still run as the stack unwinds.
            if (m_nLeft-- == 0)
            {
                throw Killed();
            }
        }
        std::unique_ptr<CFolder> m_pInner;
        // A reference to the file system's own counter; a copy for each folder would make the step
        // number depend on which folder does the work.
        long& m_nLeft;
        bool m_bHideListedFiles;
    };

    CLinuxFileSystem m_inner;
    long m_nLeft;
    bool m_bHideListedFiles;
};

// A run in a folder of its own, and a journal in another.
class UndoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MakeFolder(m_root / "run");
        MakeFolder(m_root / "state");
        // Only the root is made here. The journal's own folder, state/kovix, does not exist yet,
        // which lets one test put a plain file in its place.
        m_place.strRoot = m_root / "state";
        m_place.vecFolders = {"kovix"};
        // The options hold a pointer to the fixture's own m_place, so both live equally long and
        // all renamings and undos of a test share one journal.
        m_options.pJournal = &m_place;
        // The numbers differ in length, so the expected order is by value: 3, 7, 12 become img001,
        // img002, img003. The name note.txt does not fit the base and must come through unchanged,
        // which comparing with m_before also checks.
        BuildEntries(Run(), {{"img3.jpg"}, {"img7.jpg"}, {"img12.jpg"}, {"note.txt"}});
        m_before = ReadLayout(Run());
    }

    std::string Run() const { return m_root / "run"; }

    SequenceReport Rename(bool bDescending = false)
    {
        SequenceRequest request;
        // The path still serves after img7.jpg has been renamed: tests call this twice in a row,
        // and the second call succeeds although no entry of that name is left.
        request.strPath = m_root / "run/img7.jpg";
        request.strBase = "img";
        request.nWidth = 3;
        request.bDescending = bDescending;
        return RunSequencePass(request, m_options);
    }

    // Gives 0 when the name cannot be looked up. Comparing inodes shows that a name is back on the
    // very entry that had it, which equal contents alone would not prove.
    ino_t Inode(const std::string& strName) const
    {
        struct stat st;
        return stat((m_root / ("run/" + strName)).c_str(), &st) == 0 ? st.st_ino : 0;
    }

    CTempFolder m_root;
    JournalPlace m_place;
    SequenceOptions m_options;
    Layout m_before;
};

TEST_F(UndoTest, UndoPutsBackEveryNameOnItsOwnEntryAndThenTheRenamingBefore)
{
    const ino_t nSeven = Inode("img7.jpg");
    ASSERT_TRUE(Rename().IsClean());
    const Layout renamed = ReadLayout(Run());
    EXPECT_EQ(renamed.count("img002.jpg"), 1u);
    ASSERT_TRUE(Rename(true).IsClean());
    const Layout reversed = ReadLayout(Run());

    // Planning must leave the folder alone; the layout is compared with the reversed one right
    // after it.
    const UndoPlan plan = PlanUndo(Run(), m_options);
    ASSERT_FALSE(plan.bRefused) << plan.strRefusal << " "
                                << (plan.vecBlocked.empty() ? ""
                                                            : plan.vecBlocked[0].strName +
                                                                  plan.vecBlocked[0].strReason);
    EXPECT_EQ(plan.vecRenames.size(), 2u);  // img002 keeps its name when the order turns
    EXPECT_EQ(ReadLayout(Run()), reversed);

    SequenceReport report = UndoLastRenaming(Run(), m_options);
    EXPECT_TRUE(report.IsClean()) << FormatPassReport(SequenceRequest(), report);
    EXPECT_EQ(ReadLayout(Run()), renamed);

    // The second undo must skip the renaming already undone and take the one before it. That one
    // moved three entries, whereas the reversal moved two.
    report = UndoLastRenaming(Run(), m_options);
    EXPECT_TRUE(report.IsClean()) << FormatPassReport(SequenceRequest(), report);
    EXPECT_EQ(report.nRenamed, 3u);
    EXPECT_EQ(ReadLayout(Run()), m_before);
    EXPECT_EQ(Inode("img7.jpg"), nSeven);

    report = UndoLastRenaming(Run(), m_options);
    EXPECT_EQ(report.eRefusal, PassReason::NothingToUndo);

    // Undone renamings stay in the history, marked as such, with the oldest first: entry 0 is the
    // first renaming with its 3 moves. An error_code counts as true when it holds an error, so
    // ASSERT_FALSE demands success.
    std::vector<JournalRenaming> vecHistory;
    ASSERT_FALSE(ReadFolderHistory(Run(), GetNativeFileSystem(), m_place, kNativePathSyntax,
                                   GetActiveCodePage(), vecHistory));
    ASSERT_EQ(vecHistory.size(), 2u);
    EXPECT_TRUE(vecHistory[0].bUndone && vecHistory[1].bUndone);
    EXPECT_EQ(vecHistory[0].nMoves, 3u);
}

TEST_F(UndoTest, AChangedEntryStopsTheUndoBeforeAnythingMoves)
{
    // One way of disturbing the folder after a renaming, with the current name of the entry it
    // blocks and the reason expected for it.
    struct Row
    {
        const char* pszWhat;
        std::function<void(const CTempFolder&)> change;
        const char* pszBlocked;
        PassReason eReason;
    };
    const std::vector<Row> rows = {
        {"gone", [](const CTempFolder& root) { fs::remove(root / "run/img002.jpg"); }, "img002.jpg",
         PassReason::UndoEntryGone},
        {"replaced",
         [](const CTempFolder& root) {
             // Made before the old one goes, so that it cannot get the old one's inode.
             WriteFile(root / "another", "another");
             fs::rename(root / "another", root / "run/img002.jpg");
         },
         "img002.jpg", PassReason::UndoEntryReplaced},
        {"old name taken",
         [](const CTempFolder& root) { WriteFile(root / "run/img12.jpg", "a stranger"); },
         "img003.jpg", PassReason::UndoOldNameTaken},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.pszWhat);
        // Only the run folder is built anew for each row. The journal stays, so the undo has to
        // pick this row's renaming rather than one left from an earlier row at the same path.
        fs::remove_all(Run());
        MakeFolder(Run());
        BuildEntries(Run(), {{"img3.jpg"}, {"img7.jpg"}, {"img12.jpg"}});
        ASSERT_TRUE(Rename().IsClean());
        row.change(m_root);
        const Layout changed = ReadLayout(Run());
        const SequenceReport report = UndoLastRenaming(Run(), m_options);
        EXPECT_FALSE(report.bStarted);
        EXPECT_EQ(report.eRefusal, PassReason::UndoEntriesChanged);
        // One blocked entry holds back the whole undo: the other two could have gone back, yet the
        // layout must stay exactly as the change left it.
        ASSERT_EQ(report.vecKept.size(), 1u);
        EXPECT_EQ(report.vecKept[0].strName, row.pszBlocked);
        EXPECT_EQ(report.vecKept[0].eReason, row.eReason);
        EXPECT_EQ(ReadLayout(Run()), changed);
        EXPECT_NE(FormatPassReport(SequenceRequest(), report).find(row.pszBlocked),
                  std::string::npos);
        EXPECT_EQ(PlanUndo(Run(), m_options).vecBlocked.size(), 1u);
    }
}

// The journal keeps each moved entry's identity as the entry has it under its new name: from
// the folder's listing where the listing tells it, looked up by name where it does not; in
// either order, beside an entry that keeps its name in ascending order.
TEST_F(UndoTest, TheJournalHoldsTheIdentityOfEachEntryUnderItsNewName)
{
    for (const bool bHideListedFiles : {false, true})
    {
        for (const bool bDescending : {false, true})
        {
            SCOPED_TRACE(bHideListedFiles ? "looked up" : "listed");
            SCOPED_TRACE(bDescending ? "descending" : "ascending");
            fs::remove_all(Run());
            // The journal is emptied as well, so that the single renaming read back below is the
            // one of this round.
            fs::remove_all(m_root / "state");
            MakeFolder(Run());
            MakeFolder(m_root / "state");
            BuildEntries(Run(), {{"img001.jpg"}, {"img3.jpg"}, {"img7.jpg"}, {"img12.jpg"}});
            SequenceRequest request;
            request.strPath = m_root / "run/img7.jpg";
            request.strBase = "img";
            request.nWidth = 3;
            request.bDescending = bDescending;
            // The count of -1 stops nothing; the wrapper serves here only to choose between listed
            // and hidden identities.
            CKillingFileSystem fileSystem(-1, bHideListedFiles);
            ASSERT_TRUE(RunSequencePass(request, fileSystem, kNativePathSyntax, GetActiveCodePage(),
                                        m_options)
                            .IsClean());
            std::unique_ptr<CFolder> pJournal;
            ASSERT_FALSE(OpenJournal(GetNativeFileSystem(), m_place, false, pJournal));
            std::vector<JournalRenaming> vecRenamings;
            ASSERT_FALSE(
                ReadJournal(*pJournal, kNativePathSyntax, GetActiveCodePage(), true, vecRenamings));
            ASSERT_EQ(vecRenamings.size(), 1u);
            // Ascending, img001.jpg already has its number and only three entries move.
            // Descending, img12.jpg takes 001 and img001.jpg goes to 004, so all four move.
            ASSERT_EQ(vecRenamings[0].vecMoves.size(), bDescending ? 4u : 3u);
            for (const JournalMove& move : vecRenamings[0].vecMoves)
            {
                // One digit after the two zeros is enough, as the sequence numbers here run no
                // higher than 4.
                const std::string strNew = "img00" + std::to_string(move.nSequence) + ".jpg";
                struct stat st;
                // Looks at the entry itself and would not follow a symbolic link. Volume and file
                // number must both match, since a file number is unique only within its volume.
                ASSERT_EQ(lstat((m_root / ("run/" + strNew)).c_str(), &st), 0) << strNew;
                EXPECT_EQ(move.identity.nVolume, static_cast<std::uint64_t>(st.st_dev)) << strNew;
                EXPECT_EQ(move.identity.nFile, static_cast<std::uint64_t>(st.st_ino)) << strNew;
            }
            EXPECT_TRUE(UndoLastRenaming(Run(), m_options).IsClean());
        }
    }
}

// An entry that another program puts in place of one of the run after the pass read the
// folder, and that the pass then renames, is not the entry the pass listed: the undo tells it
// apart as it tells apart one put there after the renaming.
TEST_F(UndoTest, AnEntryReplacedWhileThePassRanStopsTheUndo)
{
    // Swaps img7.jpg for a different file from inside the pass, at the first progress call of the
    // parking phase. By then the folder has been read but the renaming is not finished.
    class CReplacer : public CSequenceObserver
    {
    public:
        explicit CReplacer(const CTempFolder& root)
            : m_root(root)
        {}
        bool OnProgress(Phase ePhase, std::size_t, std::size_t) override
        {
            if (ePhase == Phase::Parking && !m_bDone)
            {
                // Parking may report progress more than once; the flag keeps the swap to a single
                // time.
                m_bDone = true;
                WriteFile(m_root / "another", "another");
                // The new file exists beside the old one until this rename replaces it, so the two
                // cannot share an inode.
                fs::rename(m_root / "another", m_root / "run/img7.jpg");
            }
            return true;
        }

    private:
        const CTempFolder& m_root;
        bool m_bDone = false;
    };
    CReplacer replacer(m_root);
    m_options.pObserver = &replacer;
    // The renaming itself still succeeds, with the stranger becoming img002.jpg. The difference
    // shows only when the undo compares identities.
    ASSERT_TRUE(Rename().IsClean());
    // The undo is given the same options, so the observer is detached before it runs.
    m_options.pObserver = nullptr;
    const Layout renamed = ReadLayout(Run());
    const SequenceReport report = UndoLastRenaming(Run(), m_options);
    EXPECT_EQ(report.eRefusal, PassReason::UndoEntriesChanged);
    ASSERT_EQ(report.vecKept.size(), 1u);
    EXPECT_EQ(report.vecKept[0].strName, "img002.jpg");
    EXPECT_EQ(report.vecKept[0].eReason, PassReason::UndoEntryReplaced);
    EXPECT_EQ(ReadLayout(Run()), renamed);
}

TEST_F(UndoTest, AnUndoKilledAtAnyStepIsCompletedOrUndoneByTheRecovery)
{
    ASSERT_TRUE(Rename().IsClean());
    const Layout renamed = ReadLayout(Run());
    bool bFinished = false;
    // Each round stops the undo one step later than the round before. If the undo takes N steps,
    // rounds 0 to N-1 are stopped and round N runs through, which ends the loop without the test
    // having to know N.
    for (long nKillAt = 0; !bFinished; ++nKillAt)
    {
        SCOPED_TRACE("killed before step " + std::to_string(nKillAt));
        // Made anew for each round, because the countdown is used up by the steps taken.
        CKillingFileSystem killing(nKillAt);
        try
        {
            UndoLastRenaming(Run(), killing, kNativePathSyntax, GetActiveCodePage(), m_options);
            bFinished = true;
        }
        catch (const Killed&)
        {}
        // Recovery runs on the ordinary file system and also after the round that was not stopped,
        // where it must find nothing wrong. Mixed layouts, with some names old and some new, are
        // failures.
        const SequenceReport recovery = RecoverInterruptedPass(Run());
        EXPECT_TRUE(recovery.IsClean()) << FormatPassReport(SequenceRequest(), recovery);
        const Layout after = ReadLayout(Run());
        EXPECT_TRUE(after == m_before || after == renamed);
        // Whatever the kill left, the renaming is whole again for the next round.
        if (after == m_before && !bFinished)
        {
            // Recovery completed the undo, so the entries must be renamed again. The journal is
            // emptied first, so that the new renaming is the only one in it. If recovery went back
            // to the new names instead, the next round can start as it is.
            fs::remove_all(m_root / "state");
            MakeFolder(m_root / "state");
            ASSERT_TRUE(Rename().IsClean());
        }
    }
    EXPECT_EQ(ReadLayout(Run()), m_before);
}

TEST_F(UndoTest, AJournalEntryCutShortAtAnyByteLeavesTheEarlierEntries)
{
    ASSERT_TRUE(Rename().IsClean());
    ASSERT_TRUE(Rename(true).IsClean());
    // The second renaming's file, named by its number padded to 20 digits; the first renaming's
    // file is left untouched.
    const std::string strLast = m_root / "state/kovix/00000000000000000002.renaming";
    std::string strWhole;
    {
        std::ifstream in(strLast, std::ios::binary);
        strWhole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Keeps the loop below from passing without having tried any cut, as it would with an empty
    // file.
    ASSERT_GT(strWhole.size(), 20u);
    std::unique_ptr<CFolder> pJournal;
    ASSERT_FALSE(OpenJournal(GetNativeFileSystem(), m_place, false, pJournal));
    // Runs from an empty file up to one byte short of the whole, so even a single missing byte
    // must make the entry count as absent.
    for (std::size_t nBytes = 0; nBytes < strWhole.size(); ++nBytes)
    {
        {
            // The inner block closes the stream before the journal is read; otherwise the bytes
            // could still sit in the stream's buffer.
            std::ofstream out(strLast, std::ios::binary | std::ios::trunc);
            out.write(strWhole.data(), static_cast<std::streamsize>(nBytes));
        }
        std::vector<JournalRenaming> vecRenamings;
        // A cut entry is left out without an error, and the earlier renaming keeps its number and
        // all three of its moves.
        ASSERT_FALSE(
            ReadJournal(*pJournal, kNativePathSyntax, GetActiveCodePage(), true, vecRenamings));
        ASSERT_EQ(vecRenamings.size(), 1u) << "cut at " << nBytes;
        EXPECT_EQ(vecRenamings[0].nNumber, 1u);
        EXPECT_EQ(vecRenamings[0].vecMoves.size(), 3u);
    }
}

TEST_F(UndoTest, TheJournalKeepsTheLastRenamingsOnly)
{
    for (std::size_t i = 0; i < kJournalLimit + 2; ++i)
    {
        ASSERT_TRUE(Rename(true).IsClean());  // each reverses the one before
    }
    std::vector<JournalRenaming> vecHistory;
    ASSERT_FALSE(ReadFolderHistory(Run(), GetNativeFileSystem(), m_place, kNativePathSyntax,
                                   GetActiveCodePage(), vecHistory));
    ASSERT_EQ(vecHistory.size(), kJournalLimit);
    // Numbers keep counting as old entries drop out. After kJournalLimit + 2 renamings the numbers
    // 1 and 2 are gone and the oldest one left is 3.
    EXPECT_EQ(vecHistory.front().nNumber, 3u);
}

TEST_F(UndoTest, AJournalThatCannotBeWrittenLeavesTheRenamingDone)
{
    // A plain file where the journal's folder belongs makes writing the journal fail, while the
    // run folder stays usable.
    WriteFile(m_root / "state/kovix", "not a folder");
    const SequenceReport report = Rename();
    EXPECT_TRUE(report.IsClean());
    EXPECT_EQ(report.nRenamed, 3u);
    // The failure is reported in a field of its own: the renaming counts as clean, and the text
    // warns the user that it cannot be undone.
    EXPECT_EQ(report.eJournal, PassReason::JournalNotWritten);
    EXPECT_NE(FormatPassReport(SequenceRequest(), report).find("cannot be undone"),
              std::string::npos);
    // An unreadable journal must not be mistaken for an empty one, which would give NothingToUndo.
    EXPECT_EQ(UndoLastRenaming(Run(), m_options).eRefusal, PassReason::JournalCannotBeRead);
}

TEST_F(UndoTest, AJournalOfAnotherUsersMakingIsNotTrusted)
{
    ASSERT_TRUE(Rename().IsClean());
    // The owner stays the same; write permission for others is enough to have both the undo and
    // its plan refuse the journal.
    fs::permissions(m_root / "state/kovix", fs::perms::others_write, fs::perm_options::add);
    EXPECT_EQ(UndoLastRenaming(Run(), m_options).eRefusal, PassReason::JournalCannotBeRead);
    EXPECT_EQ(PlanUndo(Run(), m_options).eRefusal, PassReason::JournalCannotBeRead);
}

// A record of the third form whose target would leave the folder is damaged: its entry goes
// back under its own name.
TEST_F(UndoTest, ARecordTargetOutsideTheFolderIsNotFollowed)
{
    // Builds by hand what an interrupted pass leaves: a rename.tmp folder with an entry parked
    // under its own name, and beside it a record, also called rename.tmp, that gives the entry's
    // target.
    MakeFolder(m_root / "run/rename.tmp");
    fs::rename(m_root / "run/img3.jpg", m_root / "run/rename.tmp/img3.jpg");
    CTargetRecordWriter writer(1, 16);
    // Taken from the run folder, this target would put the entry one level up, beside run. The
    // recovery must report the record as damaged and still return img3.jpg to the run folder.
    writer.Add("img3.jpg", "../img3.jpg");
    WriteFile(m_root / "run/rename.tmp/rename.tmp", writer.Finish());
    const SequenceReport report = RecoverInterruptedPass(Run());
    EXPECT_TRUE(report.bInterruptedRecordDamaged);
    EXPECT_EQ(ReadLayout(Run()), m_before);
}
}  // namespace
