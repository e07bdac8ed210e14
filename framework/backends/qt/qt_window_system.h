// The window system on Qt Widgets. Its operations live by job: the object, its start and its
// loops (qt_window_system.cpp), creating and destroying windows (qt_window_creation.cpp), their
// state (qt_window_state.cpp), input (qt_input.cpp), painting (qt_painting.cpp), fonts
// (qt_fonts.cpp) and popup menus, the system menu's and an edit box's (qt_popup_menu.cpp).
#ifndef FRAMEWORK_BACKENDS_QT_QT_WINDOW_SYSTEM_H
#define FRAMEWORK_BACKENDS_QT_QT_WINDOW_SYSTEM_H

#include "framework/core/win_types.h"
#include "framework/core/window_system.h"

#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QEventLoop;
class QImage;
class QPainter;
class QWidget;

// The Qt properties of the framework's widgets: the window's handle, on every widget while its
// window exists, and a static text's text as created (with its '&' marks), on each label.
constexpr const char* AFX_QT_HANDLE_PROPERTY = "afxHwnd";
constexpr const char* AFX_QT_TEXT_PROPERTY = "afxText";

class CQtWindowSystem : public QObject, public IWindowSystem
{
    Q_OBJECT
public:
    CQtWindowSystem();
    ~CQtWindowSystem() override;

    bool Start(int argc, char** argv, std::string& rstrError) override;

    void MakeWindow(const WindowCreateInfo& info) override;
    void DestroyWindow(HWND hWnd) override;
    void SetText(HWND hWnd, const std::u16string& str) override;
    std::u16string GetText(HWND hWnd) const override;
    void SetCheck(HWND hWnd, bool bChecked) override;
    bool GetCheck(HWND hWnd) const override;
    void EnableWindow(HWND hWnd, bool bEnable) override;
    bool IsWindowEnabled(HWND hWnd) const override;
    void ShowWindow(HWND hWnd, int nCmdShow) override;
    bool IsWindowVisible(HWND hWnd) const override;
    bool IsIconic(HWND hWnd) const override;
    bool IsZoomed(HWND hWnd) const override;
    void ActivateWindow(HWND hWnd) override;
    void SetFocus(HWND hWnd) override;
    HWND GetFocus() const override;
    void ShowFocusCues(HWND hDlg) override;
    void SetDefaultButtonLook(HWND hButton, bool bDefault) override;
    void SelectAllText(HWND hWnd) override;
    void SetWindowRect(HWND hWnd, const RECT& rc) override;
    RECT GetWindowRect(HWND hWnd) const override;
    RECT GetWorkArea(HWND hNear) const override;
    void SetIcon(HWND hWnd, HICON hIcon, bool bBig) override;
    void SetProgress(HWND hWnd, int nLower, int nUpper, int nPos) override;
    void BeginMove(HWND hWnd) override;
    void TrackEditMenu(HWND hEdit, const PixelPoint* pptAt) override;
    LRESULT DefaultProcessing(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void MeasureFont(const FontRequest& font, int& rnAlphabetWidth, int& rnHeight) const override;
    HDC BeginPaint(HWND hWnd) override;
    void EndPaint(HWND hWnd, HDC hDC) override;
    void EraseBackground(HDC hDC) override;
    bool DrawIcon(HDC hDC, int x, int y, HICON hIcon) override;
    void PostToWindow(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void RunModalLoop(HWND hWnd) override;
    void EndModalLoop(HWND hWnd) override;
    int RunMessageLoop() override;
    void QuitMessageLoop(int nExitCode) override;
    void SetSystemMenu(HWND hWnd, const std::vector<MenuItem>& vecItems) override;
    UINT TrackSystemMenu(HWND hWnd, POINT pt, const std::function<void()>& onOpen) override;
    POINT GetCursorPos() const override;
    void SendKey(HWND hWnd, UINT nVirtKey, UINT nModifiers) override;
    void SendChar(HWND hWnd, char16_t ch) override;
    ICommonDialogs& GetCommonDialogs() override;

    // The widget of a window, or nullptr.
    QWidget* WidgetOf(HWND hWnd) const;
    // The window a widget stands for: the nearest of its ancestors (itself included) that is
    // one of the framework's; nullptr when none is.
    HWND HandleOf(const QObject* pObject) const;
    // The pixmap of an icon at its own size; a null pixmap for an unknown handle.
    QPixmap PixmapOf(HICON hIcon);
    // Called by a dialog widget around its paint, so that a WM_PAINT handler paints into it.
    void PaintDialog(HWND hWnd, QWidget* pWidget);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    struct PaintContext
    {
        HWND hWnd = nullptr;
        QPainter* pPainter = nullptr;
        std::unique_ptr<QImage> pImage;  // a paint outside the widget's own paint
        std::unique_ptr<QPainter> pOwnPainter;
        QWidget* pWidget = nullptr;
    };

    QWidget* CreateDialogWidget(const WindowCreateInfo& info);
    bool IsTopLevel(HWND hWnd) const;
    bool IsInputBlocked(QWidget* pWidget) const;
    // The keyboard move that the system menu's Move began (BeginMove): true when the event is
    // the move's (a key, the mouse), which then takes it; EndKeyboardMove ends it, with the
    // window put back where it was for bRestore.
    bool FilterKeyboardMove(QEvent* pEvent);
    void EndKeyboardMove(bool bRestore);

    // The window being moved by the keyboard (nullptr: none), where it was when the move began
    // and where the move has put it (its frame's top-left corner), and the pointer's position
    // the move has followed so far.
    HWND m_hMoving = nullptr;
    QPoint m_ptMoveFrom, m_ptMoveTo, m_ptMovePointer;
    bool m_bEatMouseRelease = false;  // the release of the click that ended a move

    std::map<HWND, QPointer<QWidget>> m_mapWidgets;
    std::map<HWND, QPixmap> m_mapBigIcons, m_mapSmallIcons;
    std::map<HWND, std::vector<MenuItem>> m_mapSystemMenus;
    std::map<HICON, QPixmap> m_mapPixmaps;
    std::map<HWND, QEventLoop*> m_mapModalLoops;
    std::map<uintptr_t, PaintContext> m_mapPaints;
    std::vector<HWND> m_vecActive;  // dialogs in the order they were activated
    std::vector<std::pair<HWND, QPainter*>> m_vecWidgetPaints;
    uintptr_t m_nNextDC = 0x30000;
    QEventLoop* m_pMainLoop = nullptr;
    std::unique_ptr<ICommonDialogs> m_pCommonDialogs;
};

// The widget that stands for a window, or nullptr.
QWidget* AfxQtWidgetOf(HWND hWnd);

#endif  // FRAMEWORK_BACKENDS_QT_QT_WINDOW_SYSTEM_H
