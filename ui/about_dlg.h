#ifndef UI_ABOUT_DLG_H
#define UI_ABOUT_DLG_H

#include "framework/core/afx.h"
#include "res/resource.h"

// The About box (template IDD_ABOUTBOX): the icon, a name-and-version line, the maker's notice
// and OK. It has no data and no handlers of its own; the framework makes the main window its
// owner and centres it over that window.
class CAboutDlg : public CDialog
{
public:
    CAboutDlg();
    ~CAboutDlg() override;

    static const MessageMap* GetThisMessageMap();
    const MessageMap* GetMessageMap() const override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

#endif  // UI_ABOUT_DLG_H
