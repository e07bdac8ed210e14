#ifndef ENGINE_PASS_REASON_H
#define ENGINE_PASS_REASON_H

// Why a pass refused to start, why an entry stayed where it is, why nothing was renamed, or why
// the work folder stayed: one code for each, with the short English phrase that the pass's
// reports and plans carry (followed by ": " and the system's text where an error is behind it)
// and a stable identifier for scripts. The words for a person come from the code too, in one
// place (pass_report.cpp). A switch over the codes that misses one is found by -Wswitch.
enum class PassReason
{
    None,

    // The pass refused to start and moved nothing.
    NoFileChosen,
    WidthOutOfRange,
    BaseHoldsSeparator,
    ChosenPathTooLong,
    FolderPathTooLong,
    NewNamesTooLongForFields,
    NotEnoughMemory,
    FolderCannotBeOpened,
    AnotherRenamingRuns,
    FolderCannotBeLocked,
    FolderCannotBeChanged,
    WorkFolderIsAFile,
    WorkFolderIsALink,
    WorkFolderCannotBeExamined,
    WorkFolderOfAnotherUser,
    WorkFolderWritableByOthers,
    WorkFolderCannotBeOpened,
    WorkFolderCannotBeCreated,
    WorkFolderCannotBeRead,
    WorkFolderNameInAnotherSpelling,
    ForeignFileOfTheRecordsName,
    UnfinishedEntryNameTaken,
    InterruptedNotCompleted,
    FolderCannotBeSearched,
    TooManyEntries,
    NewNamesTooLongForFileSystem,
    EntryPathTooLong,
    NewNameReservedBySystem,
    NewNameTakenOutsideTheRun,
    NothingToUndo,
    JournalCannotBeRead,
    FolderIdentityUnknown,
    UndoAfterInterrupted,
    UndoEntriesChanged,

    // An entry could not be moved into the work folder; nothing was renamed.
    ParkNameTaken,
    ParkEntryGone,
    ParkNameTooLong,
    ParkFolderNotMovable,
    ParkFileSystemCannotMove,
    ParkFailed,

    // An entry of the renaming to undo stops the undo before anything moves.
    UndoEntryGone,
    UndoEntryReplaced,
    UndoOldNameTaken,
    UndoEntryCannotBeExamined,

    // An entry stays in the work folder under its old name.
    NewNameTaken,
    InterruptedNameTaken,
    NamingFailed,
    UndoFailed,
    CompletingFailed,

    // Nothing was renamed, and no entry is to blame.
    RecordNotWritten,

    // The work folder stayed.
    WorkFolderNotRemoved,
    WorkFolderReplaced,
    WorkFolderGotEntries,
    WorkFolderHoldsParked,
    WorkFolderHoldsForeign,

    // The journal of renamings could not be written; the renaming or undo itself stands.
    JournalNotWritten,
    JournalNotMarked,
};

// The phrase of the code, as the reports' texts begin; empty for None.
const char* PassReasonPhrase(PassReason eReason);

// The code's stable identifier ("work-folder-writable-by-others"); empty for None.
const char* PassReasonIdentifier(PassReason eReason);

#endif  // ENGINE_PASS_REASON_H
