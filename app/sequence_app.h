#ifndef APP_SEQUENCE_APP_H
#define APP_SEQUENCE_APP_H

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "engine/journal.h"
#include "engine/sequence_pass.h"
#include "framework/core/afx.h"
#include "ui/pass_progress.h"

// The most names each list of the pass's message box names; the rest are counted, so that the
// box stays within the screen however many files a pass could not rename.
inline constexpr std::size_t kMessageBoxNameLimit = 5;

// kovix's application object. InitInstance is the whole run: it shows the main dialog once,
// runs the renaming pass when the dialog ended with OK (on a thread of its own, with the
// progress window when it runs longer than m_progressDelay), says what the pass could not do
// or that it found nothing, and returns FALSE so that the framework ends the program without a
// message loop.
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

    // The full path of the file handed over on the command line ("kovix FILE"): the main
    // dialog takes it as chosen and shows no Open dialog at start. Empty: the Open dialog first.
    std::string m_strHandedFile;

    // How long a pass runs before the progress window shows; tests shorten it.
    std::chrono::milliseconds m_progressDelay = kProgressWindowDelay;
    // The journal that each renaming is added to, so that it can be undone; the user's own
    // unless a test gives another. No journal (an empty strRoot): a renaming has no Undo.
    JournalPlace m_journalPlace = GetUserJournalPlace();

private:
    // The message box after a pass: what it did, what it could not do, or that it found
    // nothing. The error icon when something needs the person's attention, the information
    // icon otherwise. After a renaming that the journal holds, the box has an Undo button,
    // which undoes it (UndoRenaming).
    void ReportPass(const SequenceRequest& request, const SequenceReport& report);
    // Undoes the renaming just done in strFolder, with the progress window when it runs long,
    // and shows the undo's own report.
    void UndoRenaming(const SequenceRequest& request, const std::string& strFolder);
    // A pass run as the dialog program runs it: on a thread of its own, with the journal.
    SequenceReport
    RunWithJournal(const std::function<SequenceReport(const SequenceOptions&)>& fnPass);
};

#endif  // APP_SEQUENCE_APP_H
