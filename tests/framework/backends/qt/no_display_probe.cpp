// A program that only starts the framework: run without a display, it must fail cleanly.
#include "framework/core/winapp.h"

class CProbeApp : public CWinApp
{
public:
    BOOL InitInstance() override { return FALSE; }
};

CProbeApp g_probeApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
