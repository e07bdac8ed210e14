/*
 * Supplies the end of --help on POSIX, whose statuses are 128 plus the signal's number: SIGINT is
 * 2, hence 130.
 */
#include "cli/help_text.h"

#include "engine/message_catalogue.h"

const char* PlatformHelpText()
{
    return Translate(R"(130 cancelled with Ctrl+C (129 and 143 when the terminal closed or
the program was asked to end).

Examples:
  kovix-renumber shots/img007.jpg
  kovix-renumber --undo shots
See kovix-renumber(1) for the details and the JSON fields.
)");
}
