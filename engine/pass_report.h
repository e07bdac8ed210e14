#ifndef ENGINE_PASS_REPORT_H
#define ENGINE_PASS_REPORT_H

#include <cstddef>
#include <string>
#include <system_error>

#include "engine/sequence_pass.h"

// What a renaming says to a person, in the words both front ends use: the dialog program shows
// it in a message box, the command-line program prints it, each line after the program's name.
//
// The texts are written for someone who knows nothing of how kovix works: what happened, what
// stayed where, and what the person can do. Each paragraph is one line, paragraphs are separated
// by an empty line, and each listed name stands on a line of its own, indented by four spaces,
// with its own reason after it. Where the system gave a reason that the sentence does not
// already say, it comes last, on a line of its own ("The system reported: ...").

// The most names each list of a report names unless the caller asks for fewer; the rest are
// counted ("... and 5 more").
inline constexpr std::size_t kReportedNameLimit = 20;

// The message that tells the user what a renaming pass did beyond renaming everything: why it
// did not start; that nothing was renamed and why (a file that could not be moved aside, a
// cancel, a lack of memory); an interrupted renaming it completed first; which files are still
// in the work folder and where that folder is; files another program took away; and whether
// the work folder was left and what is in it. Gives an empty text for a clean pass that has
// nothing else to tell (a pass that found nothing is clean: see FormatNothingFound).
//
// request is the pass's own request; it gives the folder when the report does not. Each list
// names at most kReportedNameLimit files, or nNameLimit (at least one) in the second form,
// which a message box uses to stay within the screen.
std::string FormatPassReport(const SequenceRequest& request, const SequenceReport& report);
std::string FormatPassReport(const SequenceRequest& request, const SequenceReport& report,
                             std::size_t nNameLimit);

// Whether the pass started and found no file of the run at all: nothing was renamed, nothing
// was already in place, and nothing failed. A chosen name that was mistyped, or a base that
// matches no file, ends this way; a pass that only completed this same renaming, interrupted
// earlier, found its run and does not.
bool FoundNothing(const SequenceReport& report);

// The message for a pass of which FoundNothing holds: the folder, the beginning and end of the
// names it looked for, that nothing was renamed, and what to check. Empty for any other report.
std::string FormatNothingFound(const SequenceRequest& request, const SequenceReport& report);

// The message after a renaming that renamed something: how many files, in which folder, and
// the first and last of the run's new names, with the count of files that already had theirs:
// "Renamed 150 files in /photos/trip/: img001.jpg to img150.jpg." After an undo, how many
// files have their old names back. Empty when the pass renamed nothing.
std::string FormatRenamed(const SequenceRequest& request, const SequenceReport& report);

// Whether the report tells of trouble the person has to see to (the pass refused, a file kept
// its old name or stayed in the work folder, a file went missing, the work folder stayed),
// rather than of news (a cancel that put everything back, an interrupted renaming completed,
// a folder that changed after the plan). A front end chooses its error or information look
// by it.
bool PassReportIsTrouble(const SequenceReport& report);

// A count as a person reads it, its digits grouped in threes by commas: "299,998".
std::string FormatCount(std::size_t n);

// The error's own message, to follow a phrase of the report after ": ": ec.message() without
// the white space and the one full stop it ends in. Windows gives its messages in the user's
// language, in the active code page, as sentences ended by ".\r\n"; POSIX gives them bare.
std::string ErrorMessage(const std::error_code& ec);

// Whether strText ends a sentence already: in a full stop, or in the ideographic full stop of
// code page nCodePage (932, 936, 949, 950 and UTF-8 have one), which ends the sentences of a
// system that speaks Japanese or Chinese and stays part of its text. A report adds no "." after
// such a text.
bool EndsSentence(const std::string& strText, int nCodePage = GetActiveCodePage());

#endif  // ENGINE_PASS_REPORT_H
