#ifndef ENGINE_SYSTEM_NAMES_H
#define ENGINE_SYSTEM_NAMES_H

// How Windows takes names beyond their bytes: the device names it keeps for itself, and the
// file system's own comparison of names, which a new name of a run must pass before any entry
// moves. For the engine's own use.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/file_system.h"

// Whether Windows keeps strName for a device, so that no file can have it: CON, PRN, AUX, NUL,
// COM0 to COM9 and LPT0 to LPT9, in any case of their letters, alone or followed by an extension
// (NUL.txt, COM1.tar.gz) and by spaces before it ("CON .jpg").
bool IsReservedDeviceName(std::string_view strName);

// Looks through every entry of the folder for one whose name the folder's file system takes for
// a new name of the run without being it: base + a number from 1 to nCount zero-filled to the
// width + extension, as newName(n) composes it. bInRun(name) says whether an entry is one of the
// run, which either moves out of the way or already has its new name. The comparison is the file
// system's own (CFolder::IsSameName): on Windows without regard to case across all of Unicode,
// so that фото1.jpg holds the name Фото1.jpg. On a clash, strNewName is the new name and
// strTakenBy the entry that holds it; both stay empty otherwise. Fails with the search's error.
std::error_code
FindNewNameHeldInAnotherSpelling(CFolder& folder, std::size_t nCount, int nCodePage,
                                 const std::function<std::string(std::size_t)>& newName,
                                 const std::function<bool(const std::string&)>& bInRun,
                                 std::string& strNewName, std::string& strTakenBy);

#endif  // ENGINE_SYSTEM_NAMES_H
