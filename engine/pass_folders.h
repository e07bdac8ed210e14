#ifndef ENGINE_PASS_FOLDERS_H
#define ENGINE_PASS_FOLDERS_H

// The folders a pass works in: opening and locking the folder, finding, making, trusting and
// removing its work folder, and the refusals these steps give. Shared by the renaming pass, its
// plan and the recovery. For the engine's own use.

#include <memory>
#include <string>
#include <system_error>

#include "engine/file_system.h"
#include "engine/pass_parts.h"
#include "engine/sequence_pass.h"

inline std::error_code Generic(std::errc eCondition) { return std::make_error_code(eCondition); }

// Ends the report as a refusal: the pass did not start. The words carry ec's message unless
// bWithErrorText is false.
void Refuse(SequenceReport& report, PassReason eReason, const std::error_code& ec,
            bool bWithErrorText = true);

// Sets the report's folder and work folder for a pass given a folder's path (not a file's): a
// folder named without its closing separator gets one, found by characters, so that the trail
// byte 0x5C of a two-byte character in Windows syntax is not taken for one. Refuses when the
// work folder's path would be too long.
bool ComposeFolderPaths(const std::string& strFolderPath, PathSyntax eSyntax, int nCodePage,
                        SequenceReport& report);

// Removes the work folder when it is empty, or says in the report why it stays.
// bHoldsParked: entries of this renaming are still in it.
void RemoveWorkFolder(CFolder& folder, CFolder& work, bool bHoldsParked, SequenceReport& report);

// The name under which the folder holds the entry that a look-up of strName found: on a file
// system that ignores letter case, a name that differs from strName in case only. strName
// itself when the folder holds no other spelling. Names are compared by characters of code page
// nCodePage.
std::string FindSpelling(CFolder& folder, const std::string& strName,
                         int nCodePage = GetActiveCodePage());

// Opens the folder of a pass (locked when bLock) and, when it has one, its work folder,
// refusing as the pass does: a folder that cannot be opened, locked or written, a work folder
// that is not one, is spelled otherwise, or cannot be trusted. pWork stays empty where the
// folder has no work folder.
bool OpenFolders(CFileSystem& fileSystem, const std::string& strFolder, bool bLock,
                 std::unique_ptr<CFolder>& pFolder, std::unique_ptr<CFolder>& pWork,
                 SequenceReport& report);

// Makes the work folder for a pass that found none, refusing as the pass does.
bool CreateWorkFolder(CFolder& folder, std::unique_ptr<CFolder>& pWork, SequenceReport& report);

// Reads what an existing work folder holds for the run of setup, refusing as the pass does when
// it cannot be read or when an entry of an unfinished renaming cannot go back under its old name.
bool ReadWorkFolder(CFolder& folder, CFolder& work, const PassSetup& setup, Completion& completion,
                    SequenceReport& report);

// Flushes the folder at the end of a pass and keeps the outcome in the report.
void FlushAtEnd(CFolder& folder, SequenceReport& report);

#endif  // ENGINE_PASS_FOLDERS_H
