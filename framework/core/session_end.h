// The end of the user's session, or a request to end the program, while it does work that
// must not be cut off half-way.
//
// While a CSessionEndWatch exists, such an end does not end the program at once: it is noted,
// AfxIsSessionEnding turns true, and the program brings its work to a safe end and then ends
// with AfxEndForSessionEnd. On POSIX the ends watched are SIGTERM (the desktop's logout, kill)
// and SIGHUP (the terminal or session gone); on Windows the session's end (WM_QUERYENDSESSION,
// WM_ENDSESSION), during which the system is asked to wait (ShutdownBlockReasonCreate) and
// shows the watch's reason. Without a watch the platform's default holds: the program ends.
#ifndef FRAMEWORK_CORE_SESSION_END_H
#define FRAMEWORK_CORE_SESSION_END_H

#include <memory>
#include <string>

class CSessionEndWatch
{
public:
    // strReason: what the program is doing, for the system to show while it waits (Windows).
    explicit CSessionEndWatch(const std::string& strReason);
    ~CSessionEndWatch();
    CSessionEndWatch(const CSessionEndWatch&) = delete;
    CSessionEndWatch& operator=(const CSessionEndWatch&) = delete;

    struct Impl;

private:
    std::unique_ptr<Impl> m_pImpl;
};

// Whether an end was noted while a watch existed; it stays noted. Safe from any thread.
bool AfxIsSessionEnding();

// Ends the program as the noted end asked, once its work is safe: on POSIX by the signal's own
// default action (so its parent sees it end by that signal); on Windows it returns, and the
// program ends as it would have. Does nothing when no end was noted.
void AfxEndForSessionEnd();

#endif  // FRAMEWORK_CORE_SESSION_END_H
