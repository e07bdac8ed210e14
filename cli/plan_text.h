#ifndef CLI_PLAN_TEXT_H
#define CLI_PLAN_TEXT_H

#include <cstddef>
#include <string>

#include "engine/sequence_pass.h"

// How a plan reads for a person. Names are shown with their own bytes; for a terminal, control
// bytes (0x00-0x1F and 0x7F) are shown as '?', so that a name cannot move the cursor, clear the
// screen or otherwise command the terminal, and a plan line's names are quoted for a shell.

// A name or a message line as it may go to a terminal (bForTerminal) or elsewhere (unchanged).
std::string ShownText(const std::string& strText, bool bForTerminal);
// The same, appended to strOut.
void AppendShownText(std::string& strOut, const std::string& strText, bool bForTerminal);

// A name as a plan line shows it on a terminal, so that it can be read and pasted into a shell:
// as it is when a shell takes every byte of it as it is ("img001.jpg"); in double quotes when it
// holds a ' and nothing that double quotes change ("it's 1.jpg"); otherwise in single quotes,
// each ' in it written '\'' ('my file 01.jpg'). Control bytes are '?' there too, which a shell
// then takes as a pattern that finds the name again.
std::string QuotedName(const std::string& strName);

// The folder as messages name it: as the pass composed it, or "the current folder".
std::string FolderText(const std::string& strFolder);

// The plan's lines, one for each entry: first the entries that an interrupted renaming left in
// the work folder ("rename.tmp/img002.jpg -> img005.jpg"), then every entry of the run in the
// order it takes its number, "old -> new", or "name (unchanged)" for one that already holds its
// new name; for a terminal the names as QuotedName shows them, for anything else as they are. A
// plan of a million entries has a million lines, so they are made one at a time and never kept:
// CountPlanLines says how many there are, and FormatPlanLine puts line nLine (0 <= nLine <
// CountPlanLines) in strLine, whose buffer it reuses.
std::size_t CountPlanLines(const SequencePlan& plan);
void FormatPlanLine(const SequencePlan& plan, std::size_t nLine, bool bForTerminal,
                    std::string& strLine);

// One line of a plan for a single move: "old -> new", or "name (unchanged)" when both are the
// same, the names as FormatPlanLine shows them.
void FormatRenameLine(const PlannedRename& rename, bool bForTerminal, std::string& strLine);

// Which of nLines lines to print: all of them when they are few, or bAll is set; otherwise the
// first and the last kShownEnds, with a line that counts the rest in between.
inline constexpr std::size_t kShownEnds = 5;
bool ShowsEveryLine(std::size_t nLines, bool bAll);

// The sentence that sums the plan up, without the program's name: how many entries take a new
// name, how many already hold theirs, and what an interrupted renaming does first. The base and
// the extension name the run when it is empty.
std::string PlanSummary(const SequencePlan& plan, const std::string& strBase,
                        const std::string& strExtension);

// The question asked before the renaming, without the program's name:
// "Rename 3 files in shots/? [y/N] ".
std::string ConfirmQuestion(const SequencePlan& plan);

// Whether an answer to the question is yes: "y" or "yes" in any letter case, with spaces around.
bool IsYes(const std::string& strAnswer);

#endif  // CLI_PLAN_TEXT_H
