// Message maps: each class that handles messages lists its handlers in a map that points at
// its base class's map. A message goes to the first entry that matches in the chain, from the
// most derived class's map to CCmdTarget's; a message that no entry takes gets the window's
// default processing.
//
// Entries hold function objects that call pointers to members, so no macros are involved:
//
//     const MessageMap* CMyDlg::GetThisMessageMap() {
//         static const MessageMap map{CDialog::GetThisMessageMap(), {
//             MapWmPaint(&CMyDlg::OnPaint),
//             MapBnClicked(IDC_BROWSE, &CMyDlg::OnBrowse)}};
//         return &map;
//     }
#ifndef FRAMEWORK_CORE_MESSAGE_MAP_H
#define FRAMEWORK_CORE_MESSAGE_MAP_H

#include "framework/core/win_types.h"

#include <functional>
#include <vector>

class CCmdTarget;

struct MessageMapEntry
{
    UINT nMessage = 0;  // the window message; WM_COMMAND for commands and notifications
    UINT nCode = 0;     // WM_COMMAND only: the notification code (0 for commands, BN_CLICKED)
    UINT nID = 0;       // WM_COMMAND only: the command or control id
    // Calls the handler on the object (which is of the class that made the entry) with the
    // message's parameters, and gives the message's result.
    std::function<LRESULT(CCmdTarget*, WPARAM, LPARAM)> pfnHandler;
};

struct MessageMap
{
    const MessageMap* pBaseMap;
    std::vector<MessageMapEntry> entries;
};

// Any message, handled with its parameters as they come; the handler's result is the message's.
template <class C>
MessageMapEntry MapMessage(UINT nMessage, LRESULT (C::*pfn)(WPARAM wParam, LPARAM lParam))
{
    return {nMessage, 0, 0, [pfn](CCmdTarget* p, WPARAM w, LPARAM l) -> LRESULT {
                return (static_cast<C*>(p)->*pfn)(w, l);
            }};
}

// WM_SYSCOMMAND: nID is the command word (wParam), lParam the cursor position.
template <class C>
MessageMapEntry MapWmSysCommand(void (C::*pfn)(UINT nID, LPARAM lParam))
{
    return {WM_SYSCOMMAND, 0, 0, [pfn](CCmdTarget* p, WPARAM w, LPARAM l) -> LRESULT {
                (static_cast<C*>(p)->*pfn)(static_cast<UINT>(w), l);
                return 0;
            }};
}

template <class C>
MessageMapEntry MapWmPaint(void (C::*pfn)())
{
    return {WM_PAINT, 0, 0, [pfn](CCmdTarget* p, WPARAM, LPARAM) -> LRESULT {
                (static_cast<C*>(p)->*pfn)();
                return 0;
            }};
}

template <class C>
MessageMapEntry MapWmQueryDragIcon(HCURSOR (C::*pfn)())
{
    return {WM_QUERYDRAGICON, 0, 0, [pfn](CCmdTarget* p, WPARAM, LPARAM) -> LRESULT {
                return reinterpret_cast<LRESULT>((static_cast<C*>(p)->*pfn)());
            }};
}

// WM_COMMAND with code BN_CLICKED from control nID. BN_CLICKED is 0, so this entry also takes
// the command nID sent from a menu or accelerator, as the window system does not tell them apart.
template <class C>
MessageMapEntry MapBnClicked(int nID, void (C::*pfn)())
{
    return {WM_COMMAND, BN_CLICKED, static_cast<UINT>(nID),
            [pfn](CCmdTarget* p, WPARAM, LPARAM) -> LRESULT {
                (static_cast<C*>(p)->*pfn)();
                return 0;
            }};
}

// The command nID (code 0).
template <class C>
MessageMapEntry MapCommand(UINT nID, void (C::*pfn)())
{
    return {WM_COMMAND, 0, nID, [pfn](CCmdTarget* p, WPARAM, LPARAM) -> LRESULT {
                (static_cast<C*>(p)->*pfn)();
                return 0;
            }};
}

#endif  // FRAMEWORK_CORE_MESSAGE_MAP_H
