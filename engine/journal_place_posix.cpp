// Where the journal is kept on POSIX: the XDG state folder.

#include <cstdlib>

#include "engine/journal.h"

JournalPlace GetUserJournalPlace()
{
    JournalPlace place;
    // A relative path is ignored: the XDG base directories must be absolute.
    const char* pszState = std::getenv("XDG_STATE_HOME");
    if (pszState != nullptr && pszState[0] == '/')
    {
        place.strRoot = pszState;
        place.vecFolders = {"kovix"};
        return place;
    }
    const char* pszHome = std::getenv("HOME");
    if (pszHome != nullptr && pszHome[0] == '/')
    {
        place.strRoot = pszHome;
        place.vecFolders = {".local", "state", "kovix"};
    }
    return place;
}
