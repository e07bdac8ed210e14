/*
 * Answers the PBM_ messages from the range and position in the window's record. Both setters limit
 * the position first and then pass the result to the window system through Show.
 */
#include "framework/controls/progress_bar.h"

#include "framework/core/window_registry.h"
#include "framework/core/window_system.h"

namespace {

int Clamp(int nValue, int nLower, int nUpper)
{
    // A reversed range shrinks to its lower bound: 7 in 10 to 5 gives 10.
    if (nUpper < nLower)
    {
        nUpper = nLower;
    }
    return nValue < nLower ? nLower : (nValue > nUpper ? nUpper : nValue);
}

void Show(const WindowRecord& record)
{
    if (IWindowSystem* pSystem = AfxGetWindowSystem())
    {
        const ProgressState& state = record.progress;
        // The range shown is kept at least one wide: 10 to 10 is passed as 10 to 11, with the
        // position at the empty end.
        pSystem->SetProgress(record.hWnd, state.nLower,
                             state.nUpper > state.nLower ? state.nUpper : state.nLower + 1,
                             state.nPos);
    }
}

}  // namespace

LRESULT AfxProgressBarDefProc(WindowRecord& record, UINT message, WPARAM wParam, LPARAM lParam,
                              bool& rbHandled)
{
    ProgressState& state = record.progress;
    rbHandled = true;
    switch (message)
    {
    case PBM_SETRANGE32:
    {
        // Packed before the bounds are overwritten; 0 to 100 returns 0x00640000.
        const LRESULT lPrevious = static_cast<LRESULT>(static_cast<DWORD>(
            MAKELONG(static_cast<WORD>(state.nLower), static_cast<WORD>(state.nUpper))));
        state.nLower = static_cast<int>(wParam);
        state.nUpper = static_cast<int>(lParam);
        state.nPos = Clamp(state.nPos, state.nLower, state.nUpper);
        Show(record);
        return lPrevious;
    }
    case PBM_SETPOS:
    {
        const int nPrevious = state.nPos;
        state.nPos = Clamp(static_cast<int>(wParam), state.nLower, state.nUpper);
        Show(record);
        return nPrevious;
    }
    case PBM_GETPOS:
        return state.nPos;
    default:
        rbHandled = false;
        return 0;
    }
}
