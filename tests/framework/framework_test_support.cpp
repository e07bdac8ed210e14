/*
 * Starts the framework once per test process and runs dialogs modally with a test's own code
 * inside them. The fixture's teardown clears the hooks and main window, which outlive a single
 * test. The modal runners install a hook, call DoModal, during which the hook gets each dialog
 * shown, and remove it before returning.
 */
#include "framework_test_support.h"

#include <clocale>

CTestApp g_testApp;

const MessageMap* CTestApp::GetThisMessageMap()
{
    static const MessageMap map{CWinApp::GetThisMessageMap(),
                                {MapCommand(ID_HELP, &CTestApp::OnTestHelp)}};
    return &map;
}

const MessageMap* CTestApp::GetMessageMap() const { return GetThisMessageMap(); }

void FrameworkTest::SetUpTestSuite()
{
    // gtest calls this once per suite, so the flag spans suites; a failed ASSERT returns before it
    // is set, and the next suite tries again.
    static bool bStarted = false;
    if (bStarted)
    {
        return;
    }
    std::setlocale(LC_ALL, "");
    static char szArgv0[] = "/opt/tools/framework_tests.bin";
    static char* argv[] = {szArgv0, nullptr};
    ASSERT_TRUE(AfxWinInit(1, argv));
    bStarted = true;
}

void FrameworkTest::TearDown()
{
    AfxSetModalHook(nullptr);
    AfxSetPopupMenuHook(nullptr);
    AfxSetDrawIconHook(nullptr);
    g_testApp.m_pMainWnd = nullptr;
}

INT_PTR RunModal(CDialog& dlg, std::function<void(CDialog&)> action,
                 std::function<void(CDialog&)> nestedAction)
{
    CDialog* pOuter = &dlg;
    bool bActionRan = false;
    AfxSetModalHook([pOuter, &bActionRan, action, nestedAction](CDialog& d) {
        if (&d == pOuter)
        {
            bActionRan = true;
            action(d);
        }
        else if (nestedAction)
        {
            nestedAction(d);
        }
    });
    INT_PTR nResult = dlg.DoModal();
    // The hook holds a reference to the local bActionRan, so it must go before this function
    // returns.
    AfxSetModalHook(nullptr);
    if (!bActionRan)
    {
        ADD_FAILURE() << "dialog " << dlg.GetTemplateID()
                      << " never reached its action (DoModal gave " << nResult << ")";
    }
    return nResult;
}

INT_PTR RunModalNeverShown(CDialog& dlg)
{
    AfxSetModalHook(
        [](CDialog& d) { ADD_FAILURE() << "dialog " << d.GetTemplateID() << " showed"; });
    INT_PTR nResult = dlg.DoModal();
    AfxSetModalHook(nullptr);
    return nResult;
}
