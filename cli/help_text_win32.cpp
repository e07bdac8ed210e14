#include "cli/help_text.h"

#include "engine/message_catalogue.h"

// A console program that Ctrl+C ended has the status 0xC000013A, which cmd's %ERRORLEVEL% and
// PowerShell's $LASTEXITCODE show as the signed number.
const char* PlatformHelpText()
{
    return Translate(R"(-1073741510 (0xC000013A) cancelled with Ctrl+C or Ctrl+Break, or
when the console window was closed.

Examples:
  kovix-renumber shots\img007.jpg
  kovix-renumber --undo shots
See kovix-renumber.txt, beside kovix-renumber.exe, for the details and the JSON
fields.
)");
}
