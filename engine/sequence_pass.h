#ifndef ENGINE_SEQUENCE_PASS_H
#define ENGINE_SEQUENCE_PASS_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/file_system.h"
#include "engine/journal.h"
#include "engine/naming.h"
#include "engine/pass_reason.h"

// The user's choice, handed from a front end to the renaming pass.
struct SequenceRequest
{
    std::string strPath;  // full path of the chosen file, trimmed
    std::string strBase;  // text of the chosen file's title before its first digit; may be empty
    int nWidth = 1;       // digit width of the new numbers, 1 to 9; longer numbers keep all digits
    bool bDescending = false;
};

// One entry and the name it takes (or took).
struct PlannedRename
{
    std::string strOldName;
    std::string strNewName;
};

class CNumbering;
struct NameNode;

// The entries of a planned run in the order they take their numbers, each with its old name and
// the name it takes. The old names are the numbering's own, shared by every copy of the plan,
// and a new name is composed when it is read: a run costs what its numbering costs and no more.
// Reading in order, forward or back, costs constant time per entry, and so does reading from
// either end; a jump costs the way from the nearest place read. A copy shares the names and
// is read on its own; one object is not read from two threads at once.
class CPlannedRenames
{
public:
    CPlannedRenames() = default;
    // A run given name by name, as a caller that shows plans may make one for itself.
    CPlannedRenames(std::initializer_list<PlannedRename> renames);
    // The run of numbering, which takes base + 1, 2, 3 ... zero-filled to nWidth + extension.
    CPlannedRenames(std::shared_ptr<const CNumbering> pNumbering, const std::string& strBase,
                    int nWidth, const std::string& strExtension);

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    PlannedRename operator[](std::size_t nPosition) const;
    // How many entries change their name, found on the names as they are, without copies, and
    // kept for the next call.
    std::size_t CountMoves() const;
    // Lets the names go; the run is empty afterwards.
    void clear() { *this = CPlannedRenames(); }

    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = PlannedRename;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = PlannedRename;

        const_iterator(const CPlannedRenames* pRenames, std::size_t nPosition)
            : m_pRenames(pRenames)
            , m_nPosition(nPosition)
        {}
        PlannedRename operator*() const { return (*m_pRenames)[m_nPosition]; }
        const_iterator& operator++()
        {
            ++m_nPosition;
            return *this;
        }
        bool operator==(const const_iterator& other) const
        {
            return m_nPosition == other.m_nPosition;
        }
        bool operator!=(const const_iterator& other) const { return !(*this == other); }

    private:
        const CPlannedRenames* m_pRenames;
        std::size_t m_nPosition;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

private:
    const NameNode* NodeAt(std::size_t nPosition) const;

    std::vector<PlannedRename> m_vecGiven;
    std::shared_ptr<const CNumbering> m_pNumbering;
    std::string m_strBase;
    std::string m_strExtension;
    int m_nWidth = 1;
    // The place read last, from which the next read starts.
    mutable std::size_t m_nReadPosition = 0;
    mutable const NameNode* m_pReadNode = nullptr;
    // What CountMoves found, once it has counted.
    static constexpr std::size_t kNotCounted = static_cast<std::size_t>(-1);
    mutable std::size_t m_nMoves = kNotCounted;
};

// A renaming that was interrupted (the program was killed, crashed or lost power) and left
// entries in the work folder, as the next pass finds it.
struct InterruptedPass
{
    bool bFound = false;          // the work folder exists and holds entries or a numbering record
    bool bNumbered = false;       // its numbering record was complete: the entries take their new
                                  // names; otherwise they go back under their old names
    bool bDamagedRecord = false;  // its record was whole but not sound, and is not followed
    std::string strWorkFolder;    // the work folder's path
    std::vector<PlannedRename> vecMoves;  // entries in the work folder and the name each takes
    std::vector<std::string> vecForeign;  // entries of the work folder that are not part of it
                                          // and are left where they are
};

// The error codes of plans and reports are those of the file system (see file_system.h): the
// errno value or the Win32 error that a step failed with, or an outcome the engine decides
// itself; compare them with std::errc conditions (or FolderError), not by number.

// What a pass would do now, on the folder as it is. Nothing is moved to make it.
struct SequencePlan
{
    bool bRefused = false;                   // the pass would refuse to start
    PassReason eRefusal = PassReason::None;  // why
    std::string strRefusal;                  // why, a short English phrase with the system's reason
    std::error_code ecRefusal;               // the error of the refusal, empty when none
    std::string strTakenName;  // as in SequenceReport, for the refusal of a name taken
    std::string strTakenBy;
    std::string strFolder;        // the folder the pass works in, as composed from the chosen path
    InterruptedPass interrupted;  // completed first, when bFound
    bool bWorkFolderFound = false;  // a work folder exists, also an empty one the pass removes
    // The interrupted renaming is this very one: completing it is the whole of the pass, and
    // vecRenames is empty.
    bool bInterruptedIsThisRenaming = false;
    // How far the folder's lock keeps other renamings out while the pass runs.
    LockReach eLockReach = LockReach::Everywhere;
    // Every entry of the run in the order it takes its number: old name -> new name. An entry
    // that already holds its new name has both equal and is not moved.
    CPlannedRenames vecRenames;
    // The run's size and a digest of its old names in that order, by which a pass tells
    // whether the folder changed since this plan (SequenceOptions::pShownPlan); a caller may
    // let vecRenames go once it has shown them.
    std::size_t nRunCount = 0;
    std::uint64_t nRunDigest = 0;

    // How many entries of vecRenames change their name.
    std::size_t CountMoves() const;
};

// An entry that is in the folder under its old name: it could not be parked, so nothing was
// renamed, or it could not be moved back to its new name and is in the work folder.
struct KeptEntry
{
    std::string strName;
    std::string strReason;    // short English phrase, with the system's own text when there is one
    std::error_code ecError;  // the error behind it, empty when none
    PassReason eReason = PassReason::ParkFailed;
};

// An entry in the work folder under its old name because a move out of it failed.
struct ParkedEntry
{
    std::string strName;
    std::string strTarget;  // the path it was meant to take
    std::string strReason;
    std::error_code ecError;
    PassReason eReason = PassReason::NamingFailed;
};

// What one pass did.
struct SequenceReport
{
    bool bStarted = false;                   // false: the pass refused to start and moved nothing
    PassReason eRefusal = PassReason::None;  // why it refused
    std::string strRefusal;                  // why it refused, in the words of the reason's phrase
    std::error_code ecRefusal;               // the error of the refusal, empty when none
    std::string strFolder;                   // the folder the pass worked in
    std::string strWorkFolder;               // the work folder's path

    // An interrupted renaming found in the work folder and completed (or undone) first.
    bool bCompletedInterrupted = false;
    bool bInterruptedNumbered = false;       // its entries took their new names, not their old ones
    bool bInterruptedRecordDamaged = false;  // its record was not followed: see InterruptedPass
    // It was this very renaming (the same base, extension, width and order): completing it was
    // the whole of the pass, which numbered nothing again.
    bool bInterruptedWasThisRenaming = false;
    std::size_t nInterruptedMoved = 0;    // its entries moved out of the work folder now
    std::vector<std::string> vecForeign;  // entries of the work folder that are no part of any
                                          // renaming and were left there

    // Nothing was renamed: an entry could not be parked (listed in vecKept with its reason),
    // the pass ran out of memory, or it was cancelled, and every parked entry went back under
    // its old name (an entry whose way back failed is in vecParked).
    bool bUndone = false;
    bool bCancelled = false;
    bool bOutOfMemory = false;
    PassReason eUndo = PassReason::None;  // why nothing was renamed when no entry is to blame
    std::string strUndoReason;
    std::error_code ecUndo;

    bool bFolderChanged = false;  // the run differs from the plan the caller showed
    std::size_t nRenamed = 0;     // entries that received their new name
    std::size_t nUnchanged = 0;   // entries that already held their new name
    std::vector<KeptEntry> vecKept;
    std::vector<ParkedEntry> vecParked;
    std::vector<std::string> vecMissing;  // entries that another program moved away or removed
                                          // while the pass ran

    bool bWorkFolderLeft = false;
    PassReason eWorkFolder = PassReason::None;
    std::string strWorkFolderReason;
    std::error_code ecWorkFolder;

    // The names a refusal is about: for "a new name is taken by an entry that is not part of
    // the run", the new name and the entry that holds it as the folder spells it (on a file
    // system that ignores letter case, IMG1.JPG holds img1.jpg); for the work folder's name
    // taken in another spelling, rename.tmp and that spelling; for "the path of an entry of
    // the run would be too long", that entry in strTakenName.
    std::string strTakenName;
    std::string strTakenBy;

    // How the entries were moved (the weakest method any move needed) and how far the lock
    // reached.
    MoveMethod eMoveMethod = MoveMethod::NoReplaceRename;
    LockReach eLockReach = LockReach::Everywhere;

    // The report is of an undo (UndoLastRenaming): the entries renamed took back their old
    // names.
    bool bUndo = false;

    // The journal of renamings could not be written: JournalNotWritten after a renaming, which
    // then cannot be undone later; JournalNotMarked after an undo, which the journal does not
    // show as undone. Either way the renaming or undo itself stands as the report says.
    PassReason eJournal = PassReason::None;
    std::string strJournalReason;
    std::error_code ecJournal;

    // The last flush of the folder failed: the system could not confirm that the new names are
    // on stable storage, and a power cut may still undo some of them.
    std::error_code ecFlush;

    // True exactly when the pass started and everything was done.
    bool IsClean() const
    {
        return bStarted && !bUndone && vecKept.empty() && vecParked.empty() && vecMissing.empty() &&
               vecForeign.empty() && !bWorkFolderLeft && !ecFlush;
    }
};

// Follows a running pass. Called on the pass's own thread, at the start and end of each phase
// and in between at most about 30 times a second.
class CSequenceObserver
{
public:
    enum class Phase
    {
        Completing,  // moving the entries of an interrupted renaming out of the work folder
        Parking,     // moving the entries into the work folder; a stop undoes everything
        Undoing,     // moving the parked entries back under their old names
        Naming,      // moving the entries back under their new names; cannot be stopped
    };

    virtual ~CSequenceObserver() = default;

    // nDone of nTotal entries of the phase are done. Returns false to ask the pass to stop,
    // which it does only while parking.
    virtual bool OnProgress(Phase ePhase, std::size_t nDone, std::size_t nTotal) = 0;
};

struct SequenceOptions
{
    CSequenceObserver* pObserver = nullptr;
    // The plan the caller showed the user; the report says when the run differs from it.
    const SequencePlan* pShownPlan = nullptr;
    // Where nothing is shown to a person between plan and pass, the pass can be its own plan:
    // it calls onPlan once, before its first move, with the plan of what it is about to do,
    // made from its own reading of the folder and after every check a plan makes (a pass that
    // refuses calls it not at all). A renaming interrupted earlier is completed before that
    // reading, and the plan then holds no interrupted renaming: a caller that shows the
    // completion as part of the plan makes its plan with PlanSequencePass first.
    std::function<void(const SequencePlan&)> onPlan;
    // The journal of renamings (see journal.h) that a pass which renamed something adds its
    // renaming to, and that an undo reads and marks; none when null. The front ends give the
    // user's own (GetUserJournalPlace); a pass without it cannot be undone later.
    const JournalPlace* pJournal = nullptr;
};

// Re-sequences the chosen file's folder: every entry whose name begins with strBase and ends
// with the chosen file's extension, byte for byte, takes the name base + 1, 2, 3 ... zero-filled
// to nWidth + extension, in ascending numeric order of the entries' present numbers (entries of
// equal numbers in byte order of their names), or the exact reverse. An entry that already holds
// its new name is not moved; the others are moved into the work folder "rename.tmp" of the
// folder, then back under their new names. Entries are only ever moved, never replaced.
//
// All or nothing: when an entry cannot be moved into the work folder, the pass runs out of
// memory, or the observer asks it to stop before every entry is parked, every parked entry goes
// back under its old name and nothing is renamed. Before the entries go back under their new
// names the pass writes the numbering to a record in the work folder and flushes it, so that a
// pass that is killed at any point is completed exactly by the next pass on that folder, which
// first moves the entries of the interrupted one to the names they were to take (or, when it
// was interrupted before its numbering was recorded, back to their old names).
//
// The folder and the work folder are opened once; every move is made relative to them. One pass
// at a time per folder: a pass refuses to start while another holds the folder's lock.
//
// Never moved or listed: ".", "..", the work folder itself, a name holding a separator, and any
// name that does not begin with the base and end with the extension. The pass refuses to start,
// and moves nothing, when the request is incomplete (no path, a width outside 1 to 9, a base
// holding a separator), when a composed path or a new name would not fit, when the folder cannot
// be opened or searched, when another renaming holds the folder, and when the work folder is not
// a folder, is a symbolic link, belongs to another user, is writable by others, or can neither be
// created nor found. A search that finds nothing changes nothing and is clean.
//
// The first forms work on the platform's file system in its native path syntax.
SequenceReport RunSequencePass(const SequenceRequest& request,
                               const SequenceOptions& options = SequenceOptions());
SequenceReport RunSequencePass(const SequenceRequest& request, CFileSystem& fileSystem,
                               PathSyntax eSyntax = kNativePathSyntax,
                               int nCodePage = GetActiveCodePage(),
                               const SequenceOptions& options = SequenceOptions());

// What RunSequencePass would do now with the same arguments: its refusal, or the interrupted
// renaming it would complete first and the numbering it would give. On a folder that does not
// change in between, the pass's result is exactly the plan.
SequencePlan PlanSequencePass(const SequenceRequest& request);
SequencePlan PlanSequencePass(const SequenceRequest& request, CFileSystem& fileSystem,
                              PathSyntax eSyntax = kNativePathSyntax,
                              int nCodePage = GetActiveCodePage());

// Completes (or undoes) an interrupted renaming left in the work folder of strFolder, without
// starting a renaming of its own. Without a numbering record every entry of the work folder
// goes back under its own name. A work folder without anything to do gives a report with
// bStarted set and bCompletedInterrupted clear.
SequenceReport RecoverInterruptedPass(const std::string& strFolder);
SequenceReport RecoverInterruptedPass(const std::string& strFolder, CFileSystem& fileSystem,
                                      PathSyntax eSyntax = kNativePathSyntax,
                                      int nCodePage = GetActiveCodePage(),
                                      const SequenceOptions& options = SequenceOptions());

#endif  // ENGINE_SEQUENCE_PASS_H
