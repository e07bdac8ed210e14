#ifndef CLI_UNDO_H
#define CLI_UNDO_H

#include "cli/command_line.h"

// kovix-renumber --undo FOLDER: the plan of the undo of FOLDER's last renaming that the journal
// holds and that is not undone yet, the question (or -n, -y), the undo and its report, as
// RunRenumber does a renaming. Returns the exit status.
int UndoFolder(const RenumberOptions& options);

// kovix-renumber --history FOLDER: FOLDER's renamings in the journal, oldest first, one a line
// on standard output (when, how many files, what was asked, whether undone), and which one an
// undo takes back. Returns the exit status: 0, or 2 when the folder or the journal cannot be
// read.
int ShowHistory(const RenumberOptions& options);

#endif  // CLI_UNDO_H
