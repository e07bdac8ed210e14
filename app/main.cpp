#include <clocale>

#include "app/sequence_app.h"

// The program's one application object, constructed during static initialisation.
CSequenceApp theApp;

int main(int argc, char** argv)
{
    // The code page of every byte string follows the user's locale; it must be set before
    // anything asks for the active code page.
    std::setlocale(LC_ALL, "");
    return AfxWinMain(argc, argv);
}
