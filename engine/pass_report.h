#pragma once

#include <cstddef>
#include <string>
#include <system_error>

#include "engine/sequence_pass.h"

// What a renaming said to a person, in the words both front ends use: the dialog program shows
// it in a message box, the command-line program prints it.

// The most names each list of the pass's message names; the rest are counted.
inline constexpr std::size_t kReportedNameLimit = 20;

// The message that tells the user what a renaming pass did beyond renaming everything: why it
// did not start; that nothing was renamed and why (an entry that could not be moved into the
// work folder, a cancel, a lack of memory); an interrupted renaming it completed first; which
// entries are still in the work folder and where that folder is; entries another program took
// away; and whether the work folder was left and why. Each list names at most
// kReportedNameLimit entries and counts the rest. Gives an empty text for a clean pass that has
// nothing else to tell.
//
// request is the pass's own request; it gives the folder when the report does not.
std::string FormatPassReport(const SequenceRequest& request, const SequenceReport& report);

// The error's own message, to follow a phrase of the report after ": ": ec.message() without
// the white space and the one full stop it ends in. Windows gives its messages in the user's
// language, in the active code page, as sentences ended by ".\r\n"; POSIX gives them bare.
std::string ErrorMessage(const std::error_code& ec);
