/*
 * Turns a PassReason into text in two independent ways: a phrase in plain English for people, and
 * a short hyphenated word that stays apart from the wording. Both functions are pure lookups over
 * the same cases in the same order, share no state and can be called in any order. What they
 * return is a string literal, so nothing is allocated, the caller frees nothing and the pointer
 * stays valid for the whole run of the program. A new reason needs a case in both switches.
 */
#include "engine/pass_reason.h"

// The phrases start in lower case and end without a full stop, because they are built into longer
// messages: ReasonText may put ": " and an error's message after one. Keep that form when adding a
// phrase, or the joined text reads wrongly. Some phrases are full statements, while others begin
// with "it" or "its" and make sense only after the text has named the entry or folder they speak
// of.
const char* PassReasonPhrase(PassReason eReason)
{
    // The switch has no default on purpose of checking: compilers that warn about unhandled
    // enumerators can then point out a reason added to the enumeration but not here. A default
    // label would silence that.
    switch (eReason)
    {
    case PassReason::None:
        return "";
    case PassReason::NoFileChosen:
        return "no file was chosen";
    // The bounds are written out in the text, so a change of the accepted range has to be made
    // here too. The width is a minimum, not a limit on the count: with width 3,
    // WriteSequenceDigits writes 7 as 007 but 1000 in full.
    case PassReason::WidthOutOfRange:
        return "the digit width must be a number from 1 to 9";
    case PassReason::BaseHoldsSeparator:
        return "the base holds a path separator";
    case PassReason::ChosenPathTooLong:
        return "the chosen path is too long";
    // Differs from the reason before it: the folder's path may be acceptable by itself and still
    // leave no room for the work folder below it.
    case PassReason::FolderPathTooLong:
        return "the folder's path is too long for the work folder";
    case PassReason::NewNamesTooLongForFields:
        return "the new names would be too long";
    case PassReason::NotEnoughMemory:
        return "there was not enough memory";
    case PassReason::FolderCannotBeOpened:
        return "the folder cannot be opened";
    case PassReason::AnotherRenamingRuns:
        return "another renaming is running in this folder";
    case PassReason::FolderCannotBeLocked:
        return "the folder cannot be locked for the renaming";
    case PassReason::FolderCannotBeChanged:
        return "the folder cannot be changed";
    case PassReason::WorkFolderIsAFile:
        return "the work folder's name is taken by an entry that is not a folder";
    case PassReason::WorkFolderIsALink:
        return "the work folder is a symbolic link";
    case PassReason::WorkFolderCannotBeExamined:
        return "the work folder cannot be examined";
    case PassReason::WorkFolderOfAnotherUser:
        return "the work folder belongs to another user";
    case PassReason::WorkFolderWritableByOthers:
        return "other users may write to the work folder";
    case PassReason::WorkFolderCannotBeOpened:
        return "the work folder cannot be opened";
    case PassReason::WorkFolderCannotBeCreated:
        return "the work folder can neither be created nor found";
    case PassReason::WorkFolderCannotBeRead:
        return "the work folder cannot be read";
    case PassReason::WorkFolderNameInAnotherSpelling:
        return "the work folder's name is taken by an entry of another spelling";
    case PassReason::ForeignFileOfTheRecordsName:
        return "the work folder holds a file of the numbering record's name";
    // The two literals below are joined by the compiler into one string. The space that ends the
    // first one is needed, since without it the words would run together as "inthe folder".
    case PassReason::UnfinishedEntryNameTaken:
        return "an unfinished renaming left an entry in the work folder, and its name is taken in "
               "the folder";
    case PassReason::InterruptedNotCompleted:
        return "an interrupted renaming in this folder could not be completed";
    case PassReason::FolderCannotBeSearched:
        return "the folder cannot be searched";
    case PassReason::TooManyEntries:
        return "the folder holds too many entries to number";
    // Kept apart from NewNamesTooLongForFields, whose phrase names no file system: here the limit
    // is that of the file system that holds the folder.
    case PassReason::NewNamesTooLongForFileSystem:
        return "the new names would be too long for this file system";
    case PassReason::EntryPathTooLong:
        return "the path of an entry of the run would be too long";
    case PassReason::NewNameReservedBySystem:
        return "a new name is one that Windows keeps for a device";
    case PassReason::NewNameTakenOutsideTheRun:
        return "a new name is taken by an entry that is not part of the run";
    // From here to ParkFailed the phrases tell why one entry could not go into the work folder,
    // the failures that ParkFailure tells apart by the error of the move. "It" is that entry, so
    // its name has to come before the phrase.
    case PassReason::ParkNameTaken:
        return "an entry of that name is already in the work folder";
    case PassReason::ParkEntryGone:
        return "it is no longer there; another program moved or removed it";
    case PassReason::ParkNameTooLong:
        return "its name is too long for the work folder";
    case PassReason::ParkFolderNotMovable:
        return "the file system cannot move this folder into the work folder";
    case PassReason::ParkFileSystemCannotMove:
        return "the file system cannot rename entries without the risk of replacing others";
    // The general phrase of this group: it names no cause, so an error's own message after it
    // carries the detail.
    case PassReason::ParkFailed:
        return "it could not be moved into the work folder";
    case PassReason::NewNameTaken:
        return "the new name is already taken in the folder";
    // Speaks of an entry left by an earlier, interrupted renaming, whereas NewNameTaken speaks of
    // a name given by the present one. The wording keeps the two apart for the reader.
    case PassReason::InterruptedNameTaken:
        return "the name it was to take is already taken in the folder";
    case PassReason::NamingFailed:
        return "it could not be moved back to the folder";
    case PassReason::UndoFailed:
        return "it could not be moved back to its old name";
    case PassReason::CompletingFailed:
        return "it could not be moved out of the work folder";
    case PassReason::RecordNotWritten:
        return "the numbering could not be recorded in the work folder";
    // In this phrase and the three that follow, "it" or "its" means the work folder, no longer an
    // entry.
    case PassReason::WorkFolderNotRemoved:
        return "it could not be removed";
    case PassReason::WorkFolderReplaced:
        return "another program put something else in its place while the renaming ran";
    case PassReason::WorkFolderGotEntries:
        return "another program put entries in it while the renaming ran";
    case PassReason::WorkFolderHoldsParked:
        return "it still holds entries that could not be moved back";
    case PassReason::WorkFolderHoldsForeign:
        return "it also holds entries that are no part of the renaming";
    case PassReason::NothingToUndo:
        return "the journal holds no renaming of this folder that can be undone";
    case PassReason::JournalCannotBeRead:
        return "the journal of renamings cannot be read";
    case PassReason::FolderIdentityUnknown:
        return "the folder's file system does not tell which entry is which";
    case PassReason::UndoAfterInterrupted:
        return "an interrupted renaming waits in the work folder";
    case PassReason::UndoEntriesChanged:
        return "files of the renaming changed since";
    // The subject changes again: in the four phrases from here on, "it" is a file of the renaming
    // that is to be undone.
    case PassReason::UndoEntryGone:
        return "it is gone";
    case PassReason::UndoEntryReplaced:
        return "it is another file than the one renamed";
    case PassReason::UndoOldNameTaken:
        return "its old name is taken by a file that is not part of the renaming";
    case PassReason::UndoEntryCannotBeExamined:
        return "it cannot be examined";
    // The phrase gives the consequence for the user, while the identifier for the same reason
    // gives the cause, journal-not-written. Neither text can be derived from the other.
    case PassReason::JournalNotWritten:
        return "this renaming cannot be undone";
    case PassReason::JournalNotMarked:
        return "the journal could not be marked";
    }
    // Reached when the value matches no case, which a cast integer can bring about. Without this
    // return the function would run off its end, which is undefined behavior; with it the caller
    // gets a valid pointer, never null.
    return "";
}

// Each identifier consists of lower-case letters and hyphens, with no spaces, and no two reasons
// share one, so it can stand as a single word and be compared exactly. Rewording a phrase above
// leaves it untouched; changing an identifier breaks whatever compares against it.
const char* PassReasonIdentifier(PassReason eReason)
{
    // Again without a default, so that a missing case can be warned about here separately from the
    // switch above.
    switch (eReason)
    {
    case PassReason::None:
        return "";
    case PassReason::NoFileChosen:
        return "no-file-chosen";
    case PassReason::WidthOutOfRange:
        return "width-out-of-range";
    case PassReason::BaseHoldsSeparator:
        return "base-holds-separator";
    case PassReason::ChosenPathTooLong:
        return "chosen-path-too-long";
    case PassReason::FolderPathTooLong:
        return "folder-path-too-long";
    // The one identifier that is not simply the enumerator's words joined by hyphens: it drops
    // "for fields". A conversion that computed identifiers from enumerator names would therefore
    // give a different word here. The longer form for the file system's limit stays distinct from
    // it, though it begins with the same words, so compare whole identifiers and not prefixes.
    case PassReason::NewNamesTooLongForFields:
        return "new-names-too-long";
    case PassReason::NotEnoughMemory:
        return "not-enough-memory";
    case PassReason::FolderCannotBeOpened:
        return "folder-cannot-be-opened";
    case PassReason::AnotherRenamingRuns:
        return "another-renaming-runs";
    case PassReason::FolderCannotBeLocked:
        return "folder-cannot-be-locked";
    case PassReason::FolderCannotBeChanged:
        return "folder-cannot-be-changed";
    case PassReason::WorkFolderIsAFile:
        return "work-folder-is-a-file";
    case PassReason::WorkFolderIsALink:
        return "work-folder-is-a-link";
    case PassReason::WorkFolderCannotBeExamined:
        return "work-folder-cannot-be-examined";
    case PassReason::WorkFolderOfAnotherUser:
        return "work-folder-of-another-user";
    case PassReason::WorkFolderWritableByOthers:
        return "work-folder-writable-by-others";
    case PassReason::WorkFolderCannotBeOpened:
        return "work-folder-cannot-be-opened";
    case PassReason::WorkFolderCannotBeCreated:
        return "work-folder-cannot-be-created";
    case PassReason::WorkFolderCannotBeRead:
        return "work-folder-cannot-be-read";
    case PassReason::WorkFolderNameInAnotherSpelling:
        return "work-folder-name-in-another-spelling";
    case PassReason::ForeignFileOfTheRecordsName:
        return "foreign-file-of-the-records-name";
    case PassReason::UnfinishedEntryNameTaken:
        return "unfinished-entry-name-taken";
    case PassReason::InterruptedNotCompleted:
        return "interrupted-not-completed";
    case PassReason::FolderCannotBeSearched:
        return "folder-cannot-be-searched";
    case PassReason::TooManyEntries:
        return "too-many-entries";
    case PassReason::NewNamesTooLongForFileSystem:
        return "new-names-too-long-for-file-system";
    case PassReason::EntryPathTooLong:
        return "entry-path-too-long";
    case PassReason::NewNameReservedBySystem:
        return "new-name-reserved-by-system";
    case PassReason::NewNameTakenOutsideTheRun:
        return "new-name-taken-outside-the-run";
    case PassReason::ParkNameTaken:
        return "park-name-taken";
    case PassReason::ParkEntryGone:
        return "park-entry-gone";
    case PassReason::ParkNameTooLong:
        return "park-name-too-long";
    case PassReason::ParkFolderNotMovable:
        return "park-folder-not-movable";
    case PassReason::ParkFileSystemCannotMove:
        return "park-file-system-cannot-move";
    case PassReason::ParkFailed:
        return "park-failed";
    case PassReason::NewNameTaken:
        return "new-name-taken";
    case PassReason::InterruptedNameTaken:
        return "interrupted-name-taken";
    case PassReason::NamingFailed:
        return "naming-failed";
    case PassReason::UndoFailed:
        return "undo-failed";
    case PassReason::CompletingFailed:
        return "completing-failed";
    case PassReason::RecordNotWritten:
        return "record-not-written";
    case PassReason::WorkFolderNotRemoved:
        return "work-folder-not-removed";
    case PassReason::WorkFolderReplaced:
        return "work-folder-replaced";
    case PassReason::WorkFolderGotEntries:
        return "work-folder-got-entries";
    case PassReason::WorkFolderHoldsParked:
        return "work-folder-holds-parked";
    case PassReason::WorkFolderHoldsForeign:
        return "work-folder-holds-foreign";
    case PassReason::NothingToUndo:
        return "nothing-to-undo";
    case PassReason::JournalCannotBeRead:
        return "journal-cannot-be-read";
    case PassReason::FolderIdentityUnknown:
        return "folder-identity-unknown";
    case PassReason::UndoAfterInterrupted:
        return "undo-after-interrupted";
    case PassReason::UndoEntriesChanged:
        return "undo-entries-changed";
    case PassReason::UndoEntryGone:
        return "undo-entry-gone";
    case PassReason::UndoEntryReplaced:
        return "undo-entry-replaced";
    case PassReason::UndoOldNameTaken:
        return "undo-old-name-taken";
    case PassReason::UndoEntryCannotBeExamined:
        return "undo-entry-cannot-be-examined";
    case PassReason::JournalNotWritten:
        return "journal-not-written";
    case PassReason::JournalNotMarked:
        return "journal-not-marked";
    }
    // Keeps the result non-null for a value outside the cases, as at the end of PassReasonPhrase.
    return "";
}
