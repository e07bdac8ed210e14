#ifndef CLI_UNDO_TEXT_H
#define CLI_UNDO_TEXT_H

#include <cstdint>
#include <string>
#include <vector>

#include "engine/undo_pass.h"

// How an undo's plan and a folder's history of renamings read for a person. Names and texts are
// as they are; the caller makes them safe for a terminal (ShownText), as for a renaming's plan.

// A time of the journal (seconds since 1970, UTC) in the local time zone, as
// "2026-12-21 15:14:08"; "an unknown time" when the system cannot tell it.
std::string FormatJournalTime(std::int64_t nTime);

// The same time in UTC, as ISO 8601 writes it: "2026-12-21T15:14:08Z"; empty when the system
// cannot tell it.
std::string FormatJournalTimeUtc(std::int64_t nTime);

// What a renaming of the journal asked for: "img*.jpg, width 3, ascending".
std::string RenamingRequestText(const JournalRenaming& renaming);

// The sentence that sums an undo's plan up, without the program's name: which renaming it
// takes back and how many files take back their old names. For a plan that is not refused.
std::string UndoPlanSummary(const UndoPlan& plan);

// The question asked before the undo, without the program's name:
// "Undo the renaming of 3 files in shots/? [y/N] ".
std::string UndoQuestion(const UndoPlan& plan);

// One line of a folder's history: "2026-12-21 15:14:08  3 files  img*.jpg, width 3, ascending",
// followed by "  (undone)" for a renaming that was undone.
std::string FormatHistoryLine(const JournalRenaming& renaming);

// The renaming of the history (oldest first) that an undo takes back now: the last one that is
// not undone; null when there is none.
const JournalRenaming* NextToUndo(const std::vector<JournalRenaming>& vecHistory);

// The sentence after a folder's history, without the program's name: how many renamings of
// strFolderText the journal holds and which one --undo takes back.
std::string HistorySummary(const std::vector<JournalRenaming>& vecHistory,
                           const std::string& strFolderText, const std::string& strFolderArgument);

#endif  // CLI_UNDO_TEXT_H
