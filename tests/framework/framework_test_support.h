// What the framework's tests share: the test application object, a fixture that starts the
// framework once, and a scope that installs a modal hook.
#ifndef TESTS_FRAMEWORK_FRAMEWORK_TEST_SUPPORT_H
#define TESTS_FRAMEWORK_FRAMEWORK_TEST_SUPPORT_H

#include "framework/controls/icons.h"
#include "framework/core/afx.h"
#include "framework/core/code_page.h"
#include "framework/dialogs/dialog_layout.h"
#include "framework/resources/icon_resource.h"
#include "framework/testing/hooks.h"
#include "framework/testing/scripted_dialogs.h"
#include "framework/testing/user_input.h"
#include "framework_test_ids.h"
#include "native_probe.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

// The test program's application object; its map takes ID_HELP like a program's does.
class CTestApp : public CWinApp
{
public:
    static const MessageMap* GetThisMessageMap();
    const MessageMap* GetMessageMap() const override;

    void OnTestHelp() { ++m_nHelpCommands; }

    BOOL InitInstance() override
    {
        ++m_nInitInstance;
        if (m_bThrowInInitInstance)
        {
            throw std::runtime_error("init failed");
        }
        return m_bInitInstanceResult;
    }
    int Run() override
    {
        ++m_nRun;
        return CWinApp::Run();
    }
    int ExitInstance() override
    {
        ++m_nExitInstance;
        return CWinApp::ExitInstance();
    }

    int m_nHelpCommands = 0;
    int m_nInitInstance = 0;
    int m_nRun = 0;
    int m_nExitInstance = 0;
    BOOL m_bInitInstanceResult = FALSE;
    bool m_bThrowInInitInstance = false;
};
extern CTestApp g_testApp;

// Starts the framework (offscreen) once per process and installs scripted common dialogs for
// each test.
class FrameworkTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void TearDown() override;

    CScopedCommonDialogs m_common;
    CScriptedCommonDialogs& Dialogs() { return m_common.m_dialogs; }
};

// Runs dlg modally with action as the modal hook for that dialog (nested dialogs get
// nestedAction, or nothing) and removes the hook after. A dialog that never reaches its action
// (it failed to open, or ended during its initialisation) fails the test.
INT_PTR RunModal(CDialog& dlg, std::function<void(CDialog&)> action,
                 std::function<void(CDialog&)> nestedAction = nullptr);
// Runs dlg modally where it must never show: reaching the modal hook fails the test. Returns
// DoModal's result.
INT_PTR RunModalNeverShown(CDialog& dlg);

#endif  // TESTS_FRAMEWORK_FRAMEWORK_TEST_SUPPORT_H
