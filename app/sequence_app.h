#pragma once

#include "framework/afx.h"

// kovix's application object. InitInstance is the whole run: it shows the main dialog once,
// runs the renaming pass when the dialog ended with OK, shows what the pass could not do, and
// returns FALSE so that the framework ends the program without a message loop.
//
// The program's one instance is the static object in main.cpp; tests construct their own.
class CSequenceApp : public CWinApp
{
public:
    CSequenceApp();
    ~CSequenceApp() override;

    static const MessageMap* GetThisMessageMap();
    const MessageMap* GetMessageMap() const override;

    // Always returns FALSE.
    BOOL InitInstance() override;
};
