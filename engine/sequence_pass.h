#pragma once

#include <string>
#include <vector>

#include "engine/file_system.h"
#include "engine/naming.h"

// The user's choice, handed from the main dialog to the renaming pass.
struct SequenceRequest
{
    std::string strPath; // full path of the chosen file, trimmed
    std::string strBase; // text of the chosen file's title before its first digit; may be empty
    int nWidth = 1;      // digit width of the new numbers, 1 to 9; longer numbers keep all digits
    bool bDescending = false;
};

// An entry that kept its old name in the folder: it could not be parked, or it was left alone.
struct KeptEntry
{
    std::string strName;
    std::string strReason; // short English phrase, with the error's own text when there is one
    int nError = 0;        // native error number, 0 when none
};

// An entry left in the work folder under its old name because its move back failed.
struct ParkedEntry
{
    std::string strName;
    std::string strTarget; // the path it was meant to take
    std::string strReason;
    int nError = 0;
};

// What one pass did. A pass that did everything has bStarted set, the count of renamed entries,
// and nothing else.
struct SequenceReport
{
    bool bStarted = false;  // false: the pass refused to start and moved nothing
    std::string strRefusal; // why it refused
    int nRefusalError = 0;  // native error number of the refusal, 0 when none
    int nRenamed = 0;       // entries that received their new name
    std::vector<KeptEntry> vecKept;
    std::vector<ParkedEntry> vecParked;
    bool bWorkFolderLeft = false;
    std::string strWorkFolder; // the work folder's path when it was left behind
    std::string strWorkFolderReason;
    int nWorkFolderError = 0;

    // True exactly when the pass started and everything was done.
    bool IsClean() const
    {
        return bStarted && vecKept.empty() && vecParked.empty() && !bWorkFolderLeft;
    }
};

// Re-sequences the chosen file's folder: every entry whose name begins with strBase and ends with
// the chosen file's extension is moved into the work folder "rename.tmp" of that folder, then
// back under base + 1, 2, 3 ... zero-filled to nWidth + extension, in ascending numeric order of
// the entries' present numbers (entries of equal numbers in search order), or the exact reverse.
// Entries are only ever moved, never replaced; each ends in the folder under its old or its new
// name, or in the work folder under its old name, and the report lists every one that did not
// take its new name. Runs to its end before it returns and shows nothing.
//
// Never moved or listed: ".", "..", the work folder itself, a name holding a separator, and any
// name the search reports that does not begin with the base and end with the extension, byte
// for byte. The pass refuses to start, and moves nothing, when the request is incomplete (no
// path, a width outside 1 to 9, a base holding a separator), when a part of the chosen path, the
// search pattern, the work folder path or the shortest new name would not fit its field, when the
// folder cannot be searched, and when the work folder is not a folder, is a symbolic link, or can
// neither be created nor found. A search that finds nothing changes nothing and is clean.
//
// The first form works on the platform's file system in its native path syntax.
SequenceReport RunSequencePass(const SequenceRequest& request);
SequenceReport RunSequencePass(const SequenceRequest& request, CFileSystem& fileSystem,
                               PathSyntax eSyntax = kNativePathSyntax,
                               int nCodePage = GetActiveCodePage());
