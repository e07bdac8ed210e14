/*
 * Finds message handlers by walking a chain of message maps from the object's most derived class
 * to its base, and runs the one that matches a command. A derived entry therefore hides a base
 * entry for the same message.
 */
#include "framework/core/cmd_target.h"

const MessageMap* CCmdTarget::GetThisMessageMap()
{
    // The null base pointer ends the walk in FindMessageEntry.
    static const MessageMap map{nullptr, {}};
    return &map;
}

const MessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const MessageMapEntry* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const
{
    for (const MessageMap* pMap = GetMessageMap(); pMap != nullptr; pMap = pMap->pBaseMap)
    {
        for (const MessageMapEntry& entry : pMap->entries)
        {
            if (entry.nMessage != nMessage)
            {
                continue;
            }
            if (nMessage == WM_COMMAND && (entry.nCode != nCode || entry.nID != nID))
            {
                continue;
            }
            return &entry;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode)
{
    const MessageMapEntry* pEntry = FindMessageEntry(WM_COMMAND, static_cast<UINT>(nCode), nID);
    if (pEntry == nullptr)
    {
        return FALSE;
    }
    // The handler's own result is dropped; finding an entry is enough for TRUE.
    pEntry->pfnHandler(this, MAKEWPARAM(static_cast<WORD>(nID), static_cast<WORD>(nCode)), 0);
    return TRUE;
}
