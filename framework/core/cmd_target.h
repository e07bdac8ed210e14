// CCmdTarget: the root of every class that has a message map.
#ifndef FRAMEWORK_CORE_CMD_TARGET_H
#define FRAMEWORK_CORE_CMD_TARGET_H

#include "framework/core/message_map.h"
#include "framework/core/win_types.h"

class CCmdTarget
{
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // CCmdTarget's map has no entries and no base.
    static const MessageMap* GetThisMessageMap();
    virtual const MessageMap* GetMessageMap() const;

    // Runs the handler of WM_COMMAND (nCode, nID) from this object's map chain. Returns TRUE
    // when an entry took it. Windows override this to route a command further (a dialog hands
    // what it does not take to the application object).
    virtual BOOL OnCmdMsg(UINT nID, int nCode);

    // The first entry of the map chain for the message; for WM_COMMAND, for nCode and nID too.
    // nullptr when none matches.
    const MessageMapEntry* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;
};

#endif  // FRAMEWORK_CORE_CMD_TARGET_H
