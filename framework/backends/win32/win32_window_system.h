// The window system on the raw Win32 API. Each window the core creates is a native window made
// with CreateWindowExW from the core's own layout: dialogs of a window class of the backend's
// own, controls of the system's classes (BUTTON, EDIT, STATIC, msctls_updown32). The core keeps
// its dialog manager, so the system's is never used (no dialog procedure, no IsDialogMessage):
// keys go to the core from the backend's message loops before the system translates them, and
// the native controls' behaviours that the core has itself are switched off (auto check and
// radio styles, the up-down control's buddy, arrow keys and acceleration, the edit control's
// digit filter).
//
// Its operations live by job: the object, its start, its loops and the dialog class's window
// procedure (win32_window_system.cpp), creating and destroying windows
// (win32_window_creation.cpp), their state (win32_window_state.cpp), keys
// (win32_input.cpp), painting and icons (win32_painting.cpp), fonts (win32_fonts.cpp) and the
// system menu (win32_system_menu.cpp). Internal to the Win32 backend.
#ifndef FRAMEWORK_BACKENDS_WIN32_WIN32_WINDOW_SYSTEM_H
#define FRAMEWORK_BACKENDS_WIN32_WIN32_WINDOW_SYSTEM_H

#include "framework/core/window_system.h"

#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

// Handles: the core's handles (HWND as AfxAllocateHandle makes them) and the system's are of
// the same C++ type; the backend's names keep them apart: hWnd is always the core's, hNative
// the system's.
class CWin32WindowSystem : public IWindowSystem
{
public:
    CWin32WindowSystem();
    ~CWin32WindowSystem() override;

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
    void SetWindowRect(HWND hWnd, const PixelRect& rc) override;
    PixelRect GetWindowRect(HWND hWnd) const override;
    PixelRect GetWorkArea(HWND hNear) const override;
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
    UINT TrackSystemMenu(HWND hWnd, PixelPoint pt, const std::function<void()>& onOpen) override;
    PixelPoint GetCursorPos() const override;
    void SendKey(HWND hWnd, UINT nVirtKey, UINT nModifiers) override;
    void SendChar(HWND hWnd, char16_t ch) override;
    ICommonDialogs& GetCommonDialogs() override;

    // The native window of one of the core's windows, or nullptr.
    HWND NativeOf(HWND hWnd) const;
    // The core's window that a native window stands for, or that one of its ancestors stands
    // for (a part of a native control); nullptr when none does.
    HWND CoreOf(HWND hNative) const;
    // The native icon of one of the core's icons, made on first use; nullptr for an icon the
    // core does not know.
    HICON NativeIconOf(HICON hIcon);

    // The dialog class's window procedure, for the native dialogs the backend makes.
    LRESULT DialogProc(HWND hNative, UINT message, WPARAM wParam, LPARAM lParam);
    // The window procedure put in front of each native control's own: what the control does
    // by itself that the framework must learn of, or does itself, is taken here.
    LRESULT ControlProc(HWND hNative, UINT message, WPARAM wParam, LPARAM lParam);
    // The procedure of the backend's message-only window, which delivers the messages that
    // PostToWindow queued.
    LRESULT PostedProc(HWND hNative, UINT message, WPARAM wParam, LPARAM lParam);

private:
    struct WindowData
    {
        HWND hNative = nullptr;
        WindowKind kind = WindowKind::Other;
        HWND hParent = nullptr;     // the core's dialog of a control
        HFONT hFont = nullptr;      // dialogs: the font of WM_SETFONT, given back by WM_GETFONT
        HWND hLastFocus = nullptr;  // dialogs: the control that had the focus when it last
                                    // lost the activation, given it back on the next
    };
    // A native message being delivered to the core, innermost last: the core's default
    // processing of that message is the system's, with the message's own parameters.
    struct NativeMessage
    {
        HWND hWnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    struct PaintData
    {
        HWND hNative = nullptr;
        bool bPaintStruct = false;  // BeginPaint of a WM_PAINT, else GetDC
        PAINTSTRUCT ps{};
    };

    // Delivers a native message to the core's window, as a user action: default processing
    // through DefaultProcessing reaches the system with the message's own parameters.
    LRESULT DeliverToCore(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    // One message of a loop: the dialog manager's keys first, then translation and dispatch.
    void ProcessMessage(const MSG& msg);
    // A key that went down in one of the core's windows: the dialog manager's, with the given
    // modifier keys (AFX_KEY_ flags). true when the dialog manager used it.
    bool HandleKeyDown(HWND hNative, UINT nVirtKey, UINT nModifiers);
    // Whether a typed character may reach the native control (the core's edit filter).
    bool FilterChar(HWND hNative, char16_t ch);
    bool IsTopLevel(HWND hWnd) const;
    HFONT FontOf(const FontRequest& font) const;
    // The native system menu of hNative brought to the core's items.
    void ApplySystemMenu(HWND hNative, const std::vector<MenuItem>& vecItems);
    // Hides a top-level window; when it is active and its owner is disabled (a modal window
    // closing before the framework enables its owner again), the owner is enabled around the
    // hiding, so that the system activates the owner and not another program's window.
    void HideTopLevel(HWND hNative);

    std::map<HWND, WindowData> m_mapWindows;  // by the core's handle
    std::map<HWND, HWND> m_mapCores;          // native handle to the core's
    std::map<HICON, HICON> m_mapIcons;        // the core's icon to the native one
    mutable std::map<std::tuple<std::u16string, int, int, bool>, HFONT> m_mapFonts;
    std::map<HDC, PaintData> m_mapPaints;
    std::vector<NativeMessage> m_vecNativeMessages;
    std::map<HWND, bool> m_mapModalEnded;  // the modal loops running, by dialog
    bool m_bMainLoopRunning = false;
    bool m_bQuit = false;
    int m_nExitCode = 0;
    // Alt went down with a key that the dialog manager used: its release must not open the
    // window menu as the system's default processing of a lone Alt would.
    bool m_bAltUsed = false;
    // The system menu being tracked, and what its opening calls.
    HWND m_hMenuOwner = nullptr;
    std::function<void()> m_onMenuOpen;
    std::unique_ptr<ICommonDialogs> m_pCommonDialogs;
    ATOM m_atomDialogClass = 0;
    std::map<HWND, WNDPROC> m_mapControlProcs;  // each native control's own procedure
    // Messages posted by any thread, delivered in their order on the interface thread; the
    // message-only window is woken with one AFX_WM_DELIVER_POSTED per message.
    struct PostedMessage
    {
        HWND hWnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::mutex m_mutexPosted;
    std::deque<PostedMessage> m_dequePosted;
    HWND m_hPostWindow = nullptr;
};

// The window message that closes the tracked menu once the keys pressed into it are taken.
constexpr UINT AFX_WM_CLOSE_MENU = WM_APP + 1;
// The window message that delivers the oldest message that PostToWindow queued.
constexpr UINT AFX_WM_DELIVER_POSTED = WM_APP + 2;

#endif  // FRAMEWORK_BACKENDS_WIN32_WIN32_WINDOW_SYSTEM_H
