#pragma once

#include <string>

#include "engine/sequence_pass.h"

// The most names each list of the pass's message names; the rest are counted.
inline constexpr size_t kReportedNameLimit = 20;

// The message that tells the user what a renaming pass left undone: why it did not start, or
// which entries kept their old names, which are still in the work folder under their old names
// and where that folder is, and whether the work folder was left and why. Each list names at
// most kReportedNameLimit entries and counts the rest. Gives an empty text for a clean pass.
//
// request is the pass's own request; it gives the folder that the report's entries are in.
std::string FormatPassReport(const SequenceRequest& request, const SequenceReport& report);
