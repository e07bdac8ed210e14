#include <clocale>

#include "app/sequence_app.h"
#include "engine/message_catalogue.h"
#include "framework/resources/resource_image.h"
#include "framework/win_constants.h"

// The program's one application object, constructed during static initialisation.
CSequenceApp theApp;

int main(int argc, char** argv)
{
    // The code page of every byte string follows the user's locale; it must be set before
    // anything asks for the active code page.
    std::setlocale(LC_ALL, "");
    // One language for everything the program shows: the resources' blocks follow the language
    // of the reports, Japanese for a Japanese user, English for everyone else.
    AfxSetResourceLanguage(GetMessageLanguage() == MessageLanguage::Japanese
                               ? MakeLangId(LANG_JAPANESE, SUBLANG_DEFAULT)
                               : MakeLangId(LANG_ENGLISH, SUBLANG_DEFAULT));
    return AfxWinMain(argc, argv);
}
