// kovix's command line: the forms it accepts, what it refuses, and how a handed-over file is
// found on disk.
#include <gtest/gtest.h>

#include <unistd.h>

#include "app/program_arguments.h"
#include "test_folders.h"

namespace {

using Action = ProgramArguments::Action;

// Checks how the command line is parsed, what the usage, help and version texts must contain, and
// how a file name is resolved against the current folder. The parser is run over a table of these
// rows, where the fields that do not belong to the expected action stay empty and are compared as
// well. The resolving test works on real files in a temporary folder.
struct ArgumentsCase
{
    std::vector<std::string> vecArgs;
    Action action;
    std::string strFile;   // ChooseFile: the file
    std::string strError;  // Refuse: the reason
};

TEST(ProgramArguments, AcceptsTheFourFormsAndRefusesEverythingElse)
{
    // After "--" everything is a file name, even "--help"; before it, a leading "-" makes an
    // option, so a lone "-" is refused as an unknown one. Where --help and --version meet, the
    // reason names --help.
    const ArgumentsCase cases[] = {
        {{}, Action::ShowOpenDialog, "", ""},
        {{"img007.jpg"}, Action::ChooseFile, "img007.jpg", ""},
        {{"/photos/my trip/img007.jpg"}, Action::ChooseFile, "/photos/my trip/img007.jpg", ""},
        {{"--", "-img007.jpg"}, Action::ChooseFile, "-img007.jpg", ""},
        {{"--", "--help"}, Action::ChooseFile, "--help", ""},
        {{"--"}, Action::ShowOpenDialog, "", ""},
        {{"--help"}, Action::Help, "", ""},
        {{"--version"}, Action::Version, "", ""},
        {{"-h"}, Action::Refuse, "", "unknown option '-h'"},
        {{"-"}, Action::Refuse, "", "unknown option '-'"},
        {{"--hel"}, Action::Refuse, "", "unknown option '--hel'"},
        {{"-platform", "offscreen"}, Action::Refuse, "", "unknown option '-platform'"},
        {{"a.jpg", "b.jpg"}, Action::Refuse, "", "one file at most, not 2"},
        {{"img007.jpg", "--help"}, Action::Refuse, "", "--help takes nothing else"},
        {{"--version", "--help"}, Action::Refuse, "", "--help takes nothing else"},
        {{""}, Action::Refuse, "", "the file name is empty"},
    };
    for (const ArgumentsCase& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.vecArgs));
        const ProgramArguments args = ParseProgramArguments(c.vecArgs);
        EXPECT_EQ(args.action, c.action);
        EXPECT_EQ(args.strFile, c.strFile);
        EXPECT_EQ(args.strError, c.strError);
    }
}

TEST(ProgramArguments, UsageNamesEveryAcceptedForm)
{
    const std::string strUsage = GetProgramUsageText();
    for (const char* pszForm : {"kovix [FILE]", "kovix --help", "kovix --version"})
    {
        EXPECT_NE(strUsage.find(pszForm), std::string::npos) << pszForm;
    }
    // rfind with position 0 matches only at the start: the help text must open with the first line
    // of the usage.
    EXPECT_EQ(GetProgramHelpText().rfind(strUsage.substr(0, strUsage.find('\n')), 0), 0u);
    EXPECT_EQ(GetProgramVersionText().rfind("kovix ", 0), 0u);
}

// Restores the current folder on leaving.
class CCurrentFolder
{
public:
    explicit CCurrentFolder(const std::string& strFolder)
    {
        char sz[4096];
        m_strPrevious = ::getcwd(sz, sizeof sz) ? sz : "";
        EXPECT_EQ(::chdir(strFolder.c_str()), 0);
    }
    // The current folder belongs to the whole process, so later tests depend on its being put
    // back.
    ~CCurrentFolder() { EXPECT_EQ(::chdir(m_strPrevious.c_str()), 0); }

private:
    std::string m_strPrevious;
};

TEST(ProgramArguments, AHandedFileIsFoundFromTheCurrentFolder)
{
    CTempFolder folder;
    WriteFile(folder / "img7.jpg", "img7.jpg");
    MakeFolder(folder / "run");
    std::string strError;
    EXPECT_EQ(ResolveHandedFile(folder / "img7.jpg", strError), folder / "img7.jpg");
    {
        // The inner block puts the old folder back before the temporary one is destroyed, as
        // Windows does not remove a process's current folder.
        CCurrentFolder here(folder.GetPath());
        // A bare name and one with "./" both come back as the full path.
        EXPECT_EQ(ResolveHandedFile("img7.jpg", strError), folder / "img7.jpg");
        EXPECT_EQ(ResolveHandedFile(PlatformPath("./img7.jpg"), strError), folder / "img7.jpg");
        // Still empty after three successes; the refusals below fill it.
        EXPECT_EQ(strError, "");

        // Nothing there, or a folder: refused with the name as given.
        EXPECT_EQ(ResolveHandedFile("img8.jpg", strError), "");
        // Only the start is compared; the reason after the colon is left open.
        EXPECT_EQ(strError.rfind("cannot open 'img8.jpg': ", 0), 0u) << strError;
        EXPECT_EQ(ResolveHandedFile("run", strError), "");
        EXPECT_EQ(strError, "'run' is a folder; name one file of the run in it");
    }
}

}  // namespace
