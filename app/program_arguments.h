#ifndef APP_PROGRAM_ARGUMENTS_H
#define APP_PROGRAM_ARGUMENTS_H

#include <string>
#include <vector>

// What kovix's command line asks for. The accepted forms are "kovix" (the Open dialog first),
// "kovix FILE" (FILE chosen as if it had been picked in the Open dialog; a file manager starts
// kovix so), "kovix --help" and "kovix --version". "--" ends the options, so that a file whose
// name begins with '-' can be handed over.
struct ProgramArguments
{
    enum class Action
    {
        ShowOpenDialog,  // no argument
        ChooseFile,      // one file: strFile
        Help,
        Version,
        Refuse,  // anything else: strError says what was wrong, in a short sentence
    };
    Action action = Action::ShowOpenDialog;
    std::string strFile;
    std::string strError;
};

// Reads the arguments after the program's name. Nothing is looked up on disk here.
ProgramArguments ParseProgramArguments(const std::vector<std::string>& vecArgs);

// The text of --help and the line of --version, each ending in a newline.
std::string GetProgramHelpText();
std::string GetProgramVersionText();
// The accepted forms, for a refusal ("usage: kovix [FILE] ..."), ending in a newline.
std::string GetProgramUsageText();

// The full path of a file handed over on the command line, or, when it names no file that
// could be chosen (nothing there, a folder), the reason in rstrError and an empty result.
// A relative path is taken from the current folder, as the Open dialog would show it.
// Platform bodies: handed_file_posix.cpp, handed_file_win32.cpp.
std::string ResolveHandedFile(const std::string& strFile, std::string& rstrError);

// Where the answers to the command line go before any window opens: --help and --version on
// standard output, a refusal on the error stream. A Windows program of the GUI kind started
// from the desktop ("Send to", a shortcut) has neither; there they show in the system's
// message box instead. Platform bodies: program_output_posix.cpp, program_output_win32.cpp.
void PrintProgramText(const std::string& strText);
void PrintProgramRefusal(const std::string& strText);

#endif  // APP_PROGRAM_ARGUMENTS_H
