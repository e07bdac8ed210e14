// Where the journal is kept on Windows: the user's local application data.

#include <cstdlib>

#include "engine/journal.h"

JournalPlace GetUserJournalPlace()
{
    JournalPlace place;
    const char* pszLocal = std::getenv("LOCALAPPDATA");
    if (pszLocal != nullptr && pszLocal[0] != '\0')
    {
        place.strRoot = pszLocal;
        place.vecFolders = {"kovix"};
    }
    return place;
}
