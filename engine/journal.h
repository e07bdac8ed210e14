#ifndef ENGINE_JOURNAL_H
#define ENGINE_JOURNAL_H

// The journal of renamings: one entry for each renaming that renamed something, kept in a
// folder of the user's own, from which a renaming can later be undone (undo_pass.h).
//
// Each renaming is a file of its own in the journal folder, named by its number in the journal
// (twenty digits, so that the names sort as the numbers) and ".renaming", written as a new file
// and flushed before its name counts: a file cut short by a crash fails its checksum and is
// left out, and the files before it still read. An undone renaming gets a second file beside
// it, ".undone". The journal keeps the last kJournalLimit renamings and removes older ones as it
// takes a new one. Fields are stored as the numbering record stores them (each ended by a zero
// byte, after a fixed first field, a checksum last); a moved entry's new name is stored as its
// sequence number, from which the renaming's base, width and extension make it, so that an
// entry of a million moves costs about what their old names cost and little more.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/file_system.h"
#include "engine/naming.h"

// How many renamings the journal keeps; the oldest goes when a new one comes.
inline constexpr std::size_t kJournalLimit = 50;

// Where the journal folder is: strRoot, an existing folder, and the folders inside it down to
// the journal folder, each made (for the user alone) where it is missing.
struct JournalPlace
{
    std::string strRoot;
    std::vector<std::string> vecFolders;
};

// The user's own journal place: on POSIX $XDG_STATE_HOME/kovix when that is an absolute path,
// otherwise $HOME/.local/state/kovix; on Windows %LOCALAPPDATA%\kovix. An empty strRoot when the
// environment names none.
JournalPlace GetUserJournalPlace();

// One entry moved by a renaming: its name before, the sequence number that made its new name,
// and its identity after the renaming.
struct JournalMove
{
    std::string strOldName;
    int nSequence = 0;
    EntryIdentity identity;
};

// One renaming as the journal keeps it.
struct JournalRenaming
{
    std::uint64_t nNumber = 0;  // its place in the journal, counting from 1
    std::int64_t nTime = 0;     // when it was done, in seconds since 1970 (UTC)
    std::string strFolder;      // the folder's path as the renaming was given it
    EntryIdentity folder;       // the folder's identity
    std::string strBase;
    std::string strExtension;
    int nWidth = 1;
    bool bDescending = false;
    std::size_t nMoves = 0;             // how many entries it moved
    std::vector<JournalMove> vecMoves;  // those entries, when read with them
    bool bUndone = false;
};

// Opens the journal folder of place, making the missing folders when bCreate is set. Refuses a
// journal folder that is a symbolic link (too_many_symbolic_link_levels), that belongs to
// another user or that other users may change (permission_denied): such a journal is not the
// user's own and is not trusted. no_such_file_or_directory when it is missing and bCreate clear.
std::error_code OpenJournal(CFileSystem& fileSystem, const JournalPlace& place, bool bCreate,
                            std::unique_ptr<CFolder>& pJournal);

// The moves of a renaming given one at a time, so that a large renaming is never held whole:
// Next fills move and returns true, or returns false after the last move or on an error, which
// GetError then gives.
class CJournalMoveSource
{
public:
    virtual ~CJournalMoveSource() = default;
    virtual bool Next(JournalMove& move) = 0;
    virtual std::error_code GetError() const { return std::error_code(); }
};

// Adds renaming to the journal as its next entry (its nNumber and bUndone are ignored) and then
// removes the entries beyond the last kJournalLimit. Sets nNumber to the number it was given.
// Its renaming.nMoves moves are taken from moves as the entry is written (its vecMoves unused).
// A source that fails or gives fewer moves leaves no entry and its error is returned.
std::error_code AddToJournal(CFolder& journal, JournalRenaming& renaming,
                             CJournalMoveSource& moves);

// Reads the journal's renamings, oldest first, with their moves when bWithMoves. An entry that
// is cut short, damaged, not the user's own, or whose names could reach outside its folder (a
// moved entry's old name, the base or the extension holding a separator of eSyntax, "." or
// "..") is left out.
std::error_code ReadJournal(CFolder& journal, PathSyntax eSyntax, int nCodePage, bool bWithMoves,
                            std::vector<JournalRenaming>& vecRenamings);

// Marks the renaming nNumber as undone.
std::error_code MarkUndoneInJournal(CFolder& journal, std::uint64_t nNumber);

#endif  // ENGINE_JOURNAL_H
