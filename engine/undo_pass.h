#ifndef ENGINE_UNDO_PASS_H
#define ENGINE_UNDO_PASS_H

// Undoing a renaming: every entry of the last renaming of a folder that the journal holds, and
// that is not undone yet, goes back under its old name, through the same protocol as a
// renaming pass: the folder's lock, the work folder, a record of the third form (the old names
// as the targets) flushed before the first entry takes its old name, so that an undo killed
// after it is completed by the next pass or RecoverInterruptedPass, and all or nothing before
// it. The journal then shows the renaming as undone, and the next undo takes the one before.
//
// The plan and the undo make the same checks through the same code; the undo refuses, moving
// nothing, where the plan would. Both front ends call these; the dialog's result box can call
// UndoLastRenaming on the folder of the renaming it just showed.

#include <string>
#include <vector>

#include "engine/journal.h"
#include "engine/sequence_pass.h"

// What an undo would do now: its refusal, or the renaming it takes back and each entry's move.
struct UndoPlan
{
    bool bRefused = false;
    PassReason eRefusal = PassReason::None;
    std::string strRefusal;
    std::error_code ecRefusal;
    std::string strFolder;
    std::string strWorkFolder;
    // The renaming to undo, without its moves; nNumber is zero where there is none.
    JournalRenaming renaming;
    // Each entry of the renaming: its present name -> the old name it takes back.
    std::vector<PlannedRename> vecRenames;
    // The entries that stop the undo (UndoEntryGone, UndoEntryReplaced, UndoOldNameTaken,
    // UndoEntryCannotBeExamined), with eRefusal UndoEntriesChanged.
    std::vector<KeptEntry> vecBlocked;
    LockReach eLockReach = LockReach::Everywhere;
};

// Undoes the last renaming of strFolder that options.pJournal holds and that is not undone
// (none given: the user's own journal). The report is one of a renaming (bUndo set): nRenamed
// entries took back their old names; a refusal names the entries that stop it in vecKept.
// Refuses when an interrupted renaming waits in the work folder (complete it first), when the
// folder's file system tells no identities, and when the journal cannot be read or holds no
// such renaming.
SequenceReport UndoLastRenaming(const std::string& strFolder,
                                const SequenceOptions& options = SequenceOptions());
SequenceReport UndoLastRenaming(const std::string& strFolder, CFileSystem& fileSystem,
                                PathSyntax eSyntax = kNativePathSyntax,
                                int nCodePage = GetActiveCodePage(),
                                const SequenceOptions& options = SequenceOptions());

// What UndoLastRenaming would do now with the same arguments. Nothing is moved to make it.
UndoPlan PlanUndo(const std::string& strFolder, const SequenceOptions& options = SequenceOptions());
UndoPlan PlanUndo(const std::string& strFolder, CFileSystem& fileSystem,
                  PathSyntax eSyntax = kNativePathSyntax, int nCodePage = GetActiveCodePage(),
                  const SequenceOptions& options = SequenceOptions());

// The renamings of strFolder (told by its identity, wherever it was then) that the journal
// holds, oldest first, without their moves. A folder that cannot be opened, or a journal that
// cannot be read, gives its error; a missing journal gives an empty history.
std::error_code ReadFolderHistory(const std::string& strFolder, CFileSystem& fileSystem,
                                  const JournalPlace& place, PathSyntax eSyntax, int nCodePage,
                                  std::vector<JournalRenaming>& vecHistory);
std::error_code ReadFolderHistory(const std::string& strFolder,
                                  std::vector<JournalRenaming>& vecHistory);

#endif  // ENGINE_UNDO_PASS_H
