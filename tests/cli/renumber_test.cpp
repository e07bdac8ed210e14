// kovix-renumber itself, run as a user runs it: the real executable in a real temporary folder,
// standard input not a terminal, messages in the C locale. Each case checks the exit status,
// the output and what the folder holds afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "test_folders.h"

namespace fs = std::filesystem;

namespace {
using Layout = std::map<std::string, std::string>;
using Json = nlohmann::json;

struct RunResult
{
    bool bExited = false;  // false: ended by the signal nSignal
    int nStatus = -1;
    int nSignal = 0;
    std::string strOut;
    std::string strErr;
};

// How the program's process is set up beyond its arguments and environment.
struct ChildSetup
{
    bool bAnswerYes = false;  // standard input is a terminal on which "y" was typed already
    bool bAsNobody = false;   // the program runs as the user nobody (only where the test is root)
};

// The program's path and the arguments, as execve takes them.
std::vector<std::string> ProgramArguments(const std::vector<std::string>& vecArguments)
{
    std::vector<std::string> vecArgv = {KOVIX_RENUMBER};
    vecArgv.insert(vecArgv.end(), vecArguments.begin(), vecArguments.end());
    return vecArgv;
}

// The folder the program keeps its journal of renamings in while the tests run, so that no test
// writes into the home of whoever runs them: a temporary folder of this process, made on first
// use and removed when the process ends.
const std::string& TestStateHome()
{
    static const CTempFolder folder;
    return folder.GetPath();
}

// LC_ALL=C, a plain PATH, the tests' own journal (unless the variables given name another
// XDG_STATE_HOME), a sanitizer build's options (so that the program runs as its tests were meant
// to) and the further variables given.
std::vector<std::string> ProgramEnvironment(const std::vector<std::string>& vecEnvironment)
{
    std::vector<std::string> vecEnv = {"LC_ALL=C", "PATH=/usr/bin:/bin"};
    if (std::none_of(vecEnvironment.begin(), vecEnvironment.end(),
                     [](const std::string& str) { return str.rfind("XDG_STATE_HOME=", 0) == 0; }))
    {
        vecEnv.push_back("XDG_STATE_HOME=" + TestStateHome());
    }
    for (const char* pszName : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    {
        if (const char* pszValue = std::getenv(pszName))
        {
            vecEnv.push_back(std::string(pszName) + "=" + pszValue);
        }
    }
    vecEnv.insert(vecEnv.end(), vecEnvironment.begin(), vecEnvironment.end());
    return vecEnv;
}

// The strings as a null-terminated array of pointers into them.
std::vector<char*> PointersTo(std::vector<std::string>& vecStrings)
{
    std::vector<char*> pointers;
    for (std::string& strText : vecStrings)
    {
        pointers.push_back(strText.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// The uid and gid of nobody.
constexpr uid_t kNobody = 65534;

// Runs kovix-renumber with the arguments in folder strFolder, standard input from /dev/null
// (or a terminal, see ChildSetup), LC_ALL=C, and the further environment variables given
// ("NAME=value").
RunResult RunProgram(const std::vector<std::string>& vecArguments, const std::string& strFolder,
                     const std::vector<std::string>& vecEnvironment = {},
                     const ChildSetup& setup = ChildSetup())
{
    int nTerminal = -1;
    std::string strTerminal;
    if (setup.bAnswerYes)
    {
        nTerminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (nTerminal < 0 || grantpt(nTerminal) != 0 || unlockpt(nTerminal) != 0)
        {
            ADD_FAILURE() << "no terminal: " << std::strerror(errno);
            return RunResult();
        }
        strTerminal = ptsname(nTerminal);
        // Kept by the terminal until the program reads its answer.
        if (write(nTerminal, "y\n", 2) != 2)
        {
            ADD_FAILURE() << "cannot type on the terminal";
        }
    }
    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
    {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return RunResult();
    }
    std::vector<std::string> vecArgv = ProgramArguments(vecArguments);
    std::vector<std::string> vecEnv = ProgramEnvironment(vecEnvironment);
    const std::vector<char*> argv = PointersTo(vecArgv);
    const std::vector<char*> envp = PointersTo(vecEnv);

    const pid_t pid = fork();
    if (pid == 0)
    {
        const int nInput =
            open(setup.bAnswerYes ? strTerminal.c_str() : "/dev/null", O_RDONLY | O_NOCTTY);
        if (nInput < 0 || dup2(nInput, STDIN_FILENO) < 0 || dup2(outPipe[1], STDOUT_FILENO) < 0 ||
            dup2(errPipe[1], STDERR_FILENO) < 0)
        {
            _exit(127);
        }
        if (setup.bAsNobody && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
        {
            _exit(127);
        }
        if (chdir(strFolder.c_str()) != 0)
        {
            _exit(127);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);

    RunResult result;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* pTexts[2] = {&result.strOut, &result.strErr};
    int nOpen = 2;
    while (nOpen > 0)
    {
        if (poll(fds, 2, -1) < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            break;
        }
        for (int i = 0; i < 2; ++i)
        {
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
            {
                char buffer[65536];
                const ssize_t nRead = read(fds[i].fd, buffer, sizeof buffer);
                if (nRead > 0)
                {
                    pTexts[i]->append(buffer, static_cast<std::size_t>(nRead));
                }
                else if (nRead == 0 || errno != EINTR)
                {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                    --nOpen;
                }
            }
        }
    }
    int nWaitStatus = 0;
    while (waitpid(pid, &nWaitStatus, 0) < 0 && errno == EINTR)
    {}
    result.bExited = WIFEXITED(nWaitStatus);
    result.nStatus = result.bExited ? WEXITSTATUS(nWaitStatus) : -1;
    result.nSignal = WIFSIGNALED(nWaitStatus) ? WTERMSIG(nWaitStatus) : 0;
    if (nTerminal >= 0)
    {
        close(nTerminal);
    }
    return result;
}

std::string Describe(const RunResult& result)
{
    return "status " + std::to_string(result.nStatus) + ", signal " +
           std::to_string(result.nSignal) + "\n--- stdout:\n" + result.strOut + "--- stderr:\n" +
           result.strErr;
}

std::string HooksPreload() { return std::string("LD_PRELOAD=") + KOVIX_MOVE_HOOKS; }

// Every line of the messages is introduced by the program's name, but the line that follows a
// usage error, as the GNU tools write it.
void ExpectIntroducedLines(const std::string& strErr)
{
    std::size_t nBegin = 0;
    while (nBegin < strErr.size())
    {
        const std::size_t nEnd = strErr.find('\n', nBegin);
        const std::string strLine = strErr.substr(nBegin, nEnd - nBegin);
        if (strLine != "Try 'kovix-renumber --help' for more information.")
        {
            EXPECT_EQ(strLine.rfind("kovix-renumber: ", 0), 0u) << "line: " << strLine;
        }
        if (nEnd == std::string::npos)
        {
            ADD_FAILURE() << "the messages do not end with a line end";
            break;
        }
        nBegin = nEnd + 1;
    }
}

// The folder "shots" of a temporary folder, built from its entries; the program runs in the
// temporary folder, so that its messages name "shots/".
class CShots
{
public:
    explicit CShots(const std::vector<std::string>& vecNames)
    {
        fs::create_directory(m_root / "shots");
        for (const std::string& strName : vecNames)
        {
            m_vecEntries.push_back({"shots/" + strName, false});
        }
        BuildEntries(m_root.GetPath(), m_vecEntries);
    }

    const std::string& GetRoot() const { return m_root.GetPath(); }
    std::string GetShots() const { return m_root / "shots"; }
    Layout Read() const { return ReadLayout(m_root.GetPath()); }
    // The layout after each entry named in renamed took its new name there.
    Layout After(const std::map<std::string, std::string>& renamed) const
    {
        std::map<std::string, std::string> finalNames;
        for (const auto& [strOld, strNew] : renamed)
        {
            finalNames["shots/" + strOld] = "shots/" + strNew;
        }
        Layout layout = ExpectedLayout(m_vecEntries, finalNames);
        layout["shots/"] = "";
        return layout;
    }

private:
    CTempFolder m_root;
    std::vector<TestEntry> m_vecEntries;
};

const std::vector<std::string> kRun = {"img003.jpg", "img007.jpg", "img010.jpg",
                                       "img001.jpg", "notes.txt",  "img002.png"};

struct RunCase
{
    const char* pszName;
    std::vector<std::string> vecArguments;
    std::vector<std::string> vecEnvironment;
    int nStatus;
    const char* pszOut;                          // the whole standard output, or null for any
    std::vector<std::string> vecErrParts;        // found in standard error, in this order
    std::map<std::string, std::string> renamed;  // old name -> new name in shots/ afterwards
    std::vector<std::string> vecNames = kRun;    // the entries of shots/
};

void PrintTo(const RunCase& test, std::ostream* pStream) { *pStream << test.pszName; }

class RunTest : public testing::TestWithParam<RunCase>
{};

const char kPlan[] = "img001.jpg (unchanged)\n"
                     "img003.jpg -> img002.jpg\n"
                     "img007.jpg -> img003.jpg\n"
                     "img010.jpg -> img004.jpg\n";
const std::map<std::string, std::string> kRenamed = {
    {"img003.jpg", "img002.jpg"}, {"img007.jpg", "img003.jpg"}, {"img010.jpg", "img004.jpg"}};

const RunCase kRunCases[] = {
    {"CleanRenumbering",
     {"-y", "shots/img007.jpg"},
     {},
     0,
     kPlan,
     {"kovix-renumber: 3 of 4 files in shots/ take a new name; 1 already has its new name.\n"
      "kovix-renumber: renamed 3 files in shots/.\n"},
     kRenamed},
    {"DescendingWithWidth",
     {"--yes", "--descending", "--width", "2", "shots/img001.jpg"},
     {},
     0,
     "img010.jpg -> img01.jpg\n"
     "img007.jpg -> img02.jpg\n"
     "img003.jpg -> img03.jpg\n"
     "img001.jpg -> img04.jpg\n",
     {"kovix-renumber: 4 files in shots/ take a new name.\n"
      "kovix-renumber: renamed 4 files in shots/.\n"},
     {{"img010.jpg", "img01.jpg"},
      {"img007.jpg", "img02.jpg"},
      {"img003.jpg", "img03.jpg"},
      {"img001.jpg", "img04.jpg"}}},
    {"DryRunMovesNothing",
     {"--dry-run", "shots/img007.jpg"},
     {},
     0,
     kPlan,
     {"kovix-renumber: 3 of 4 files in shots/ take a new name; 1 already has its new name.\n"
      "kovix-renumber: nothing was moved: this was a dry run.\n"},
     {}},
    {"NoTerminalWithoutYes",
     {"shots/img007.jpg"},
     {},
     2,
     kPlan,
     {"kovix-renumber: nothing was renamed: there is no terminal to ask for confirmation on. "
      "Run the command again with --yes to rename without being asked.\n"},
     {}},
    {"WidthZeroRefused", {"-y", "-w", "0", "shots/img007.jpg"}, {}, 2, "", {"width", "1 to 9"}, {}},
    {"WidthTenRefused", {"-y", "-w", "10", "shots/img007.jpg"}, {}, 2, "", {"width", "1 to 9"}, {}},
    {"NumberTooLongForAWidth",
     {"-y", "shots/img000000000007.jpg"},
     {},
     2,
     "",
     {"1 to 9", "kovix-renumber: the number in img000000000007.jpg has 12 digits; give the width "
                "of the new numbers with --width N.\n"},
     {}},
    {"FileWithoutNumber",
     {"-y", "shots/notes.txt"},
     {},
     2,
     "",
     {"kovix-renumber: shots/notes.txt has no number; name one file of the numbered run, such as "
      "img007.jpg.\n"},
     {}},
    {"FileIsAFolder", {"-y", "shots"}, {}, 2, "", {"kovix-renumber: shots is a folder"}, {}},
    {"MissingFolder",
     {"-y", "nowhere/img001.jpg"},
     {},
     2,
     "",
     {"nowhere/", "No such file or directory"},
     {}},
    {"NothingToDo",
     {"-y", "shots/img001.png"},
     {},
     0,
     nullptr,
     {"kovix-renumber: nothing to do: the 1 file in shots/ already has its new name.\n"},
     {},
     {"img001.png", "notes.txt"}},
    {"MissingFile",
     {"-y", "shots/img7.jpg"},
     {},
     2,
     "",
     {"kovix-renumber: shots/img7.jpg does not exist; name one file of the run.\n"},
     {}},
    // img007.jpg cannot be moved into the work folder: the entries parked before it go back,
    // and nothing is renamed.
    {"EntryThatCannotBeParked",
     {"-y", "shots/img007.jpg"},
     {HooksPreload(), "KOVIX_TEST_FAIL_MOVE=img007.jpg"},
     1,
     kPlan,
     {"img007.jpg", "Permission denied"},
     {}},
    {"NoArguments",
     {},
     {},
     2,
     "",
     {"kovix-renumber: missing file operand: name one file of the run, as in 'kovix-renumber "
      "shots/img007.jpg'\nTry 'kovix-renumber --help' for more information.\n"},
     {}},
    {"UnknownOption",
     {"--bogus", "shots/img007.jpg"},
     {},
     2,
     "",
     {"kovix-renumber: unrecognized option '--bogus'\n"
      "Try 'kovix-renumber --help' for more information.\n"},
     {}},
    {"AbbreviatedOptions",
     {"--ye", "--desc", "--wid=2", "shots/img001.jpg"},
     {},
     0,
     nullptr,
     {"kovix-renumber: renamed 4 files in shots/.\n"},
     {{"img010.jpg", "img01.jpg"},
      {"img007.jpg", "img02.jpg"},
      {"img003.jpg", "img03.jpg"},
      {"img001.jpg", "img04.jpg"}}},
    {"RecoverWithAFile",
     {"--recover", "shots", "shots/img007.jpg"},
     {},
     2,
     "",
     {"kovix-renumber: --recover FOLDER works on the folder alone"},
     {}},
};

TEST_P(RunTest, StatusOutputAndFolder)
{
    const RunCase& test = GetParam();
    CShots shots(test.vecNames);
    const Layout before = shots.Read();

    const RunResult result = RunProgram(test.vecArguments, shots.GetRoot(), test.vecEnvironment);

    EXPECT_TRUE(result.bExited) << Describe(result);
    EXPECT_EQ(result.nStatus, test.nStatus) << Describe(result);
    if (test.pszOut != nullptr)
    {
        EXPECT_EQ(result.strOut, test.pszOut) << Describe(result);
    }
    std::size_t nAt = 0;
    for (const std::string& strPart : test.vecErrParts)
    {
        const std::size_t nFound = result.strErr.find(strPart, nAt);
        EXPECT_NE(nFound, std::string::npos) << "no \"" << strPart << "\" in order\n"
                                             << Describe(result);
        nAt = nFound == std::string::npos ? nAt : nFound + strPart.size();
    }
    ExpectIntroducedLines(result.strErr);
    EXPECT_EQ(shots.Read(), test.renamed.empty() ? before : shots.After(test.renamed));
}

INSTANTIATE_TEST_SUITE_P(Cases, RunTest, testing::ValuesIn(kRunCases),
                         [](const testing::TestParamInfo<RunCase>& info) {
                             return std::string(info.param.pszName);
                         });

TEST(RenumberTest, HelpAndVersionGoToStandardOutput)
{
    CTempFolder folder;
    const RunResult help = RunProgram({"--help"}, folder.GetPath());
    EXPECT_EQ(help.nStatus, 0);
    EXPECT_EQ(help.strOut.rfind("Usage: kovix-renumber [OPTION]... FILE\n", 0), 0u) << help.strOut;
    EXPECT_EQ(help.strErr, "");

    const RunResult version = RunProgram({"--version"}, folder.GetPath());
    EXPECT_EQ(version.nStatus, 0);
    EXPECT_EQ(version.strOut, std::string("kovix-renumber ") + KOVIX_VERSION + "\n");
    EXPECT_EQ(version.strErr, "");
}

// A FILE that begins with '-' follows "--".
TEST(RenumberTest, FileAfterTheEndOfTheOptions)
{
    CShots shots({"-n7.jpg", "-n3.jpg"});
    const RunResult result = RunProgram({"-y", "--", "-n7.jpg"}, shots.GetShots());
    EXPECT_EQ(result.nStatus, 0) << Describe(result);
    EXPECT_EQ(shots.Read(), shots.After({{"-n3.jpg", "-n1.jpg"}, {"-n7.jpg", "-n2.jpg"}}));
}

TEST(RenumberTest, FileInTheCurrentFolder)
{
    CShots shots({"a9.txt", "a12.txt"});
    const RunResult result = RunProgram({"-y", "a9.txt"}, shots.GetShots());
    EXPECT_EQ(result.nStatus, 0) << Describe(result);
    EXPECT_EQ(result.strOut, "a9.txt -> a1.txt\na12.txt -> a2.txt\n");
    EXPECT_EQ(result.strErr, "kovix-renumber: 2 files in the current folder take a new name.\n"
                             "kovix-renumber: renamed 2 files in the current folder.\n");
    EXPECT_EQ(shots.Read(), shots.After({{"a9.txt", "a1.txt"}, {"a12.txt", "a2.txt"}}));
}

// A name's bytes as the JSON scheme gives them: the string itself, or the decoded base64.
std::string BytesOf(const Json& text)
{
    if (text.is_string())
    {
        return text.get<std::string>();
    }
    const std::string strCode = text.at("base64").get<std::string>();
    static const std::string kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string strBytes;
    unsigned int nBits = 0;
    int nCount = 0;
    for (const char c : strCode)
    {
        if (c == '=')
        {
            break;
        }
        nBits = (nBits << 6) | static_cast<unsigned int>(kAlphabet.find(c));
        nCount += 6;
        if (nCount >= 8)
        {
            nCount -= 8;
            strBytes += static_cast<char>((nBits >> nCount) & 0xFF);
        }
    }
    return strBytes;
}

Json ParseOneDocument(const RunResult& result)
{
    Json document = Json::parse(result.strOut, nullptr, false);
    EXPECT_FALSE(document.is_discarded()) << "standard output is not one JSON document:\n"
                                          << result.strOut;
    return document;
}

// An empty work folder left behind is no renaming to complete, but the run takes it away even
// when every file already has its name; a dry run leaves it.
TEST(RenumberTest, AnEmptyWorkFolderLeftBehindIsRemoved)
{
    CShots shots({"img001.png"});
    fs::create_directory(shots.GetShots() + "/rename.tmp");
    const RunResult dryRun = RunProgram({"-n", "shots/img001.png"}, shots.GetRoot());
    EXPECT_EQ(dryRun.nStatus, 0) << Describe(dryRun);
    EXPECT_TRUE(fs::exists(shots.GetShots() + "/rename.tmp"));
    const RunResult result = RunProgram({"-y", "shots/img001.png"}, shots.GetRoot());
    EXPECT_EQ(result.nStatus, 0) << Describe(result);
    EXPECT_EQ(shots.Read(), shots.After({}));
}

TEST(RenumberJsonTest, PlanAndReportOfARenamingWithNamesInAnotherEncoding)
{
    // "img\xFF5.jpg" is no UTF-8; "img3\xC3\xA9.jpg" is ("img3" and an e with an acute accent).
    const std::string strLatin = "img\xFF"
                                 "5.jpg";
    const std::string strUtf8 = "img3\xC3\xA9.jpg";
    CShots shots({strLatin, strUtf8, "img1.jpg"});

    const RunResult result = RunProgram({"--json", "-y", "shots/img1.jpg"}, shots.GetRoot());
    ASSERT_EQ(result.nStatus, 0) << Describe(result);
    const Json document = ParseOneDocument(result);
    ASSERT_TRUE(document.is_object());

    EXPECT_EQ(document["file"], "shots/img1.jpg");
    EXPECT_EQ(document["base"], "img");
    EXPECT_EQ(document["extension"], ".jpg");
    EXPECT_EQ(document["width"], 1);
    EXPECT_EQ(document["order"], "ascending");
    EXPECT_EQ(document["dry_run"], false);
    EXPECT_EQ(document["confirmed"], true);
    EXPECT_TRUE(document["error"].is_null());
    EXPECT_EQ(document["exit_status"], 0);

    const Json& plan = document["plan"];
    EXPECT_EQ(plan["folder"], "shots/");
    EXPECT_TRUE(plan["interrupted"].is_null());
    EXPECT_EQ(plan["moves"], 3);
    EXPECT_EQ(plan["unchanged"], 0);
    // "\xFF5" reads as no number (0), so it comes first; the UTF-8 name is kept as a string.
    ASSERT_EQ(plan["renames"].size(), 3u);
    EXPECT_TRUE(plan["renames"][0]["old"].is_object());
    EXPECT_EQ(BytesOf(plan["renames"][0]["old"]), strLatin);
    EXPECT_EQ(plan["renames"][0]["new"], "img1.jpg");
    EXPECT_EQ(plan["renames"][0]["changes"], true);
    EXPECT_EQ(plan["renames"][1]["old"], "img1.jpg");
    EXPECT_EQ(plan["renames"][1]["new"], "img2.jpg");
    EXPECT_EQ(plan["renames"][2]["old"], strUtf8);
    EXPECT_EQ(plan["renames"][2]["new"], "img3.jpg");

    const Json& report = document["report"];
    EXPECT_EQ(report["started"], true);
    EXPECT_EQ(report["clean"], true);
    EXPECT_EQ(report["cancelled"], false);
    EXPECT_EQ(report["undone"], false);
    EXPECT_EQ(report["folder_changed"], false);
    EXPECT_EQ(report["renamed"], 3);
    EXPECT_EQ(report["unchanged"], 0);
    EXPECT_EQ(report["kept"], Json::array());
    EXPECT_EQ(report["parked"], Json::array());
    EXPECT_EQ(report["message"], "renamed 3 files in shots/.");
    EXPECT_EQ(report["move_method"], "rename-noreplace");
    EXPECT_EQ(report["lock_reach"], "everywhere");
    EXPECT_EQ(plan["lock_reach"], "everywhere");
    EXPECT_EQ(plan["work_folder_found"], false);

    EXPECT_EQ(
        shots.Read(),
        shots.After({{strLatin, "img1.jpg"}, {"img1.jpg", "img2.jpg"}, {strUtf8, "img3.jpg"}}));
}

TEST(RenumberJsonTest, EveryOutcomeIsOneDocument)
{
    CShots shots(kRun);
    {
        const RunResult result = RunProgram({"--json", "-n", "shots/img007.jpg"}, shots.GetRoot());
        EXPECT_EQ(result.nStatus, 0) << Describe(result);
        const Json document = ParseOneDocument(result);
        EXPECT_EQ(document["dry_run"], true);
        EXPECT_TRUE(document["confirmed"].is_null());
        EXPECT_TRUE(document["report"].is_null());
        EXPECT_EQ(document["plan"]["renames"].size(), 4u);
    }
    // A refusal carries no plan, and its error says why in words and by identifier.
    const struct
    {
        const char* pszFile;
        const char* pszCode;
        int nError;
    } refusals[] = {
        {"nowhere/img007.jpg", "folder-cannot-be-opened", ENOENT},
        {"shots/notes.txt", "file-has-no-number", 0},
        {"shots/img99.jpg", "file-does-not-exist", 0},
        {"shots", "file-is-a-folder", 0},
    };
    for (const auto& refusal : refusals)
    {
        const RunResult result = RunProgram({"--json", "-y", refusal.pszFile}, shots.GetRoot());
        EXPECT_EQ(result.nStatus, 2) << Describe(result);
        const Json document = ParseOneDocument(result);
        EXPECT_TRUE(document["plan"].is_null()) << refusal.pszFile;
        EXPECT_TRUE(document["report"].is_null());
        EXPECT_EQ(document["error"]["kind"], "refused");
        EXPECT_EQ(document["error"]["code"], refusal.pszCode);
        EXPECT_EQ(document["error"]["error"], refusal.nError);
        EXPECT_EQ(document["error"]["error_kind"].is_null(), refusal.nError == 0);
        EXPECT_TRUE(document["error"]["message"].is_string());
        EXPECT_EQ(document["exit_status"], 2);
    }
    // A usage error too, wherever --json stands.
    const std::vector<std::string> usageErrors[] = {
        {"--json", "-w", "abc", "shots/img007.jpg"},        {"-x", "--json"},        {"--json"},
        {"--json", "shots/img007.jpg", "shots/img010.jpg"}, {"--json", "--recover"},
    };
    for (const std::vector<std::string>& vecArguments : usageErrors)
    {
        const RunResult result = RunProgram(vecArguments, shots.GetRoot());
        EXPECT_EQ(result.nStatus, 2) << Describe(result);
        const Json document = ParseOneDocument(result);
        EXPECT_EQ(document["error"]["kind"], "usage") << result.strOut;
        EXPECT_TRUE(document["error"]["code"].is_string());
        EXPECT_EQ(document["exit_status"], 2);
        EXPECT_NE(result.strErr.find(document["error"]["message"].get<std::string>()),
                  std::string::npos)
            << Describe(result);
    }
    {
        const RunResult result = RunProgram({"--json", "-y", "shots/img007.jpg"}, shots.GetRoot(),
                                            {HooksPreload(), "KOVIX_TEST_FAIL_MOVE=img007.jpg"});
        EXPECT_EQ(result.nStatus, 1) << Describe(result);
        const Json document = ParseOneDocument(result);
        const Json& report = document["report"];
        EXPECT_EQ(report["started"], true);
        EXPECT_EQ(report["clean"], false);
        EXPECT_EQ(report["undone"], true);
        EXPECT_EQ(report["renamed"], 0);
        ASSERT_EQ(report["kept"].size(), 1u);
        EXPECT_EQ(report["kept"][0]["name"], "img007.jpg");
        EXPECT_EQ(report["kept"][0]["error"], EACCES);
        EXPECT_EQ(report["kept"][0]["error_kind"], "errno");
        EXPECT_EQ(report["kept"][0]["reason_code"], "park-failed");
        EXPECT_EQ(report["parked"], Json::array());
        EXPECT_EQ(report["work_folder_left"], false);
        EXPECT_EQ(document["exit_status"], 1);
    }
    EXPECT_EQ(shots.Read(), shots.After({}));
}

// A pass killed (SIGKILL) just before a given move, then --recover on its folder. The run of
// kRun has three moves into the work folder, then three out of it.
struct RecoverCase
{
    const char* pszName;
    int nKillAtMove;
    bool bNumbered;  // the numbering was recorded: the entries take their new names
    int nMoved;      // entries the recovery moves out of the work folder
};

void PrintTo(const RecoverCase& test, std::ostream* pStream) { *pStream << test.pszName; }

class RecoverTest : public testing::TestWithParam<RecoverCase>
{};

const RecoverCase kRecoverCases[] = {
    {"KilledWhileParking", 3, false, 2},
    {"KilledWhileNaming", 5, true, 2},
};

TEST_P(RecoverTest, CompletesWhatTheKilledPassLeft)
{
    const RecoverCase& test = GetParam();
    CShots shots(kRun);
    const RunResult killed =
        RunProgram({"-y", "shots/img007.jpg"}, shots.GetRoot(),
                   {HooksPreload(), "KOVIX_TEST_KILL_AT_MOVE=" + std::to_string(test.nKillAtMove)});
    ASSERT_EQ(killed.nSignal, SIGKILL) << Describe(killed);
    ASSERT_TRUE(fs::is_directory(shots.GetShots() + "/rename.tmp"));

    const RunResult recovered = RunProgram({"--json", "--recover", "shots"}, shots.GetRoot());
    EXPECT_EQ(recovered.nStatus, 0) << Describe(recovered);
    const Json document = ParseOneDocument(recovered);
    EXPECT_EQ(document["recover"], "shots");
    const Json& report = document["report"];
    EXPECT_EQ(report["clean"], true);
    EXPECT_EQ(report["interrupted"]["numbered"], test.bNumbered);
    EXPECT_EQ(report["interrupted"]["moved"], test.nMoved);
    EXPECT_EQ(document["exit_status"], 0);
    // The message says what was done, in the words of the pass's report.
    EXPECT_NE(recovered.strErr.find(std::to_string(test.nMoved)), std::string::npos)
        << Describe(recovered);
    ExpectIntroducedLines(recovered.strErr);
    EXPECT_EQ(shots.Read(), test.bNumbered ? shots.After(kRenamed) : shots.After({}));

    const RunResult again = RunProgram({"--recover", "shots"}, shots.GetRoot());
    EXPECT_EQ(again.nStatus, 0) << Describe(again);
    EXPECT_EQ(again.strErr,
              "kovix-renumber: nothing to recover: shots/ holds no interrupted renaming.\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, RecoverTest, testing::ValuesIn(kRecoverCases),
                         [](const testing::TestParamInfo<RecoverCase>& info) {
                             return std::string(info.param.pszName);
                         });

TEST(RenumberRecoverTest, NextRenamingCompletesAKilledOneFirst)
{
    CShots shots(kRun);
    const RunResult killed = RunProgram({"-y", "shots/img007.jpg"}, shots.GetRoot(),
                                        {HooksPreload(), "KOVIX_TEST_KILL_AT_MOVE=5"});
    ASSERT_EQ(killed.nSignal, SIGKILL) << Describe(killed);

    // img003.jpg took its new name; img007.jpg and img010.jpg wait in the work folder.
    const RunResult plan = RunProgram({"-n", "shots/img007.jpg"}, shots.GetRoot());
    EXPECT_EQ(plan.nStatus, 0) << Describe(plan);
    // The same command: completing what it began is the whole of it.
    EXPECT_EQ(plan.strOut, "rename.tmp/img007.jpg -> img003.jpg\n"
                           "rename.tmp/img010.jpg -> img004.jpg\n");
    EXPECT_NE(plan.strErr.find("kovix-renumber: an interrupted renaming left 2 files in "
                               "shots/rename.tmp; they first take the names they were to take.\n"
                               "kovix-renumber: it was this same renaming, so once it is complete "
                               "there is nothing more to do.\n"),
              std::string::npos)
        << Describe(plan);

    const RunResult completed = RunProgram({"-y", "shots/img007.jpg"}, shots.GetRoot());
    EXPECT_EQ(completed.nStatus, 0) << Describe(completed);
    EXPECT_EQ(shots.Read(), shots.After(kRenamed));
}

TEST(RenumberRecoverTest, MissingFolderIsRefused)
{
    CTempFolder folder;
    const RunResult result = RunProgram({"--recover", "nowhere"}, folder.GetPath());
    EXPECT_EQ(result.nStatus, 2) << Describe(result);
    EXPECT_NE(result.strErr.find("No such file or directory"), std::string::npos)
        << Describe(result);
}
// The three ways of going on after the plan: a dry run, the question (answered with y already)
// and --yes.
struct AskingMode
{
    const char* pszName;
    std::vector<std::string> vecOptions;
    bool bAnswerYes;
};
const AskingMode kAskingModes[] = {
    {"dry run", {"-n"}, false}, {"question", {}, true}, {"yes", {"-y"}, false}};

// What the run would refuse, the plan refuses: the dry run, the question (answered with y
// already) and --yes all end with the same refusal before anything moves, and nobody is asked.
struct RefusalCase
{
    const char* pszName;
    const char* pszCode;
    std::string strFile = "shots/img007.jpg";
    std::vector<std::string> vecOptions = {};
    std::vector<std::string> vecNames = kRun;
    bool bAsNobody = false;
};

void PrintTo(const RefusalCase& test, std::ostream* pStream) { *pStream << test.pszName; }

class RefusalTest : public testing::TestWithParam<RefusalCase>
{};

const std::string kLongBase(250, 'a');

const RefusalCase kRefusalCases[] = {
    {"FolderNotWritable", "folder-cannot-be-changed", "shots/img007.jpg", {}, kRun, true},
    {"WorkFolderIsAFile", "work-folder-is-a-file"},
    {"WorkFolderIsALink", "work-folder-is-a-link"},
    {"WorkFolderWritableByOthers", "work-folder-writable-by-others"},
    {"AnotherRenamingRuns", "another-renaming-runs"},
    {"NewNamesTooLongForTheFileSystem",
     "new-names-too-long-for-file-system",
     "shots/" + kLongBase + "1.jpg",
     {"-w", "9"},
     {kLongBase + "1.jpg", kLongBase + "3.jpg"}},
    {"MissingFolder", "folder-cannot-be-opened", "nowhere/img007.jpg"},
};

TEST_P(RefusalTest, DryRunQuestionAndYesAgree)
{
    const RefusalCase& test = GetParam();
    CShots shots(test.vecNames);
    const std::string strWork = shots.GetShots() + "/rename.tmp";
    int nLocked = -1;
    const std::string strName = test.pszName;
    if (strName == "FolderNotWritable")
    {
        fs::permissions(shots.GetRoot(), fs::perms(0755));
        fs::permissions(shots.GetShots(), fs::perms(0555));
    }
    else if (strName == "WorkFolderIsAFile")
    {
        WriteFile(strWork, "x");
    }
    else if (strName == "WorkFolderIsALink")
    {
        fs::create_directory(shots.GetRoot() + "/elsewhere");
        fs::create_directory_symlink("../elsewhere", strWork);
    }
    else if (strName == "WorkFolderWritableByOthers")
    {
        fs::create_directory(strWork);
        fs::permissions(strWork, fs::perms(0777));
    }
    else if (strName == "AnotherRenamingRuns")
    {
        // Held as a renaming holds the folder while it runs.
        nLocked = open(shots.GetShots().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(flock(nLocked, LOCK_EX | LOCK_NB), 0) << std::strerror(errno);
    }
    const Layout before = shots.Read();

    for (const AskingMode& mode : kAskingModes)
    {
        SCOPED_TRACE(mode.pszName);
        std::vector<std::string> vecArguments = {"--json"};
        vecArguments.insert(vecArguments.end(), mode.vecOptions.begin(), mode.vecOptions.end());
        vecArguments.insert(vecArguments.end(), test.vecOptions.begin(), test.vecOptions.end());
        vecArguments.push_back(test.strFile);
        ChildSetup setup;
        setup.bAnswerYes = mode.bAnswerYes;
        setup.bAsNobody = test.bAsNobody;
        const RunResult result = RunProgram(vecArguments, shots.GetRoot(), {}, setup);
        EXPECT_EQ(result.nStatus, 2) << Describe(result);
        EXPECT_EQ(result.strErr.find("[y/N]"), std::string::npos) << Describe(result);
        const Json document = ParseOneDocument(result);
        EXPECT_EQ(document["error"]["code"], test.pszCode) << Describe(result);
        EXPECT_TRUE(document["plan"].is_null());
        EXPECT_TRUE(document["report"].is_null());
        EXPECT_TRUE(document["confirmed"].is_null());
        EXPECT_EQ(shots.Read(), before);
    }
    if (nLocked >= 0)
    {
        close(nLocked);
    }
    if (strName == "FolderNotWritable")
    {
        fs::permissions(shots.GetShots(), fs::perms(0755));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusalTest, testing::ValuesIn(kRefusalCases),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                             return std::string(info.param.pszName);
                         });

// The program running in the background, held just before a move by the move hooks, with its
// standard output and standard error on pipes that the test may close.
class CHeldRun
{
public:
    CHeldRun(const std::vector<std::string>& vecArguments, const std::string& strFolder,
             const std::string& strFifo, int nHoldAtMove)
        : m_strFifo(strFifo)
    {
        mkfifo(strFifo.c_str(), 0600);
        mkfifo((strFifo + ".held").c_str(), 0600);
        // Opened for reading and writing, so that the open does not wait for the program.
        m_nHeld = open((strFifo + ".held").c_str(), O_RDWR | O_CLOEXEC);
        if (pipe2(m_out, O_CLOEXEC) != 0 || pipe2(m_err, O_CLOEXEC) != 0)
        {
            ADD_FAILURE() << "pipe: " << std::strerror(errno);
        }
        std::vector<std::string> vecArgv = ProgramArguments(vecArguments);
        std::vector<std::string> vecEnv = ProgramEnvironment(
            {HooksPreload(), "KOVIX_TEST_HOLD_AT_MOVE=" + std::to_string(nHoldAtMove),
             "KOVIX_TEST_HOLD_FIFO=" + strFifo});
        const std::vector<char*> argv = PointersTo(vecArgv);
        const std::vector<char*> envp = PointersTo(vecEnv);
        m_pid = fork();
        if (m_pid == 0)
        {
            const int nNull = open("/dev/null", O_RDONLY);
            if (nNull < 0 || dup2(nNull, STDIN_FILENO) < 0 || dup2(m_out[1], STDOUT_FILENO) < 0 ||
                dup2(m_err[1], STDERR_FILENO) < 0 || chdir(strFolder.c_str()) != 0)
            {
                _exit(127);
            }
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(m_out[1]);
        close(m_err[1]);
    }

    ~CHeldRun()
    {
        CloseOutput();
        close(m_nHeld);
        if (!m_bWaited && m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    // Waits until the program holds before its move: it has written its plan by then.
    bool WaitUntilHeld()
    {
        // The plan is read first, so that the program is not kept from the move by a full pipe.
        char buffer[65536];
        pollfd fds[2] = {{m_nHeld, POLLIN, 0}, {m_out[0], POLLIN, 0}};
        for (;;)
        {
            if (poll(fds, 2, 60000) <= 0)
            {
                return false;
            }
            if ((fds[1].revents & POLLIN) != 0)
            {
                if (read(m_out[0], buffer, sizeof buffer) <= 0)
                {
                    fds[1].fd = -1;
                }
            }
            if ((fds[0].revents & POLLIN) != 0)
            {
                return read(m_nHeld, buffer, sizeof buffer) > 0;
            }
        }
    }

    void CloseOutput()
    {
        for (int* pDescriptor : {&m_out[0], &m_err[0]})
        {
            if (*pDescriptor >= 0)
            {
                close(*pDescriptor);
                *pDescriptor = -1;
            }
        }
    }

    void Signal(int nSignal) { kill(m_pid, nSignal); }

    void Release()
    {
        const int nFifo = open(m_strFifo.c_str(), O_WRONLY | O_CLOEXEC);
        if (nFifo >= 0)
        {
            close(nFifo);
        }
    }

    // Reads what is left of the output, then waits for the end: the signal that ended it, or 0
    // with the status.
    RunResult Wait()
    {
        RunResult result;
        char buffer[65536];
        for (int* pDescriptor : {&m_out[0], &m_err[0]})
        {
            std::string& strText = pDescriptor == &m_out[0] ? result.strOut : result.strErr;
            ssize_t nRead = 0;
            while (*pDescriptor >= 0 && (nRead = read(*pDescriptor, buffer, sizeof buffer)) > 0)
            {
                strText.append(buffer, static_cast<std::size_t>(nRead));
            }
        }
        int nWaitStatus = 0;
        while (waitpid(m_pid, &nWaitStatus, 0) < 0 && errno == EINTR)
        {}
        m_bWaited = true;
        result.bExited = WIFEXITED(nWaitStatus);
        result.nStatus = result.bExited ? WEXITSTATUS(nWaitStatus) : -1;
        result.nSignal = WIFSIGNALED(nWaitStatus) ? WTERMSIG(nWaitStatus) : 0;
        return result;
    }

private:
    std::string m_strFifo;
    int m_nHeld = -1;
    int m_out[2] = {-1, -1};
    int m_err[2] = {-1, -1};
    pid_t m_pid = -1;
    bool m_bWaited = false;
};

// A hang-up (the terminal closed), SIGTERM and Ctrl+C stop the pass alike: in the first step
// every file goes back, in the second the pass finishes; then the program ends by that signal.
// Where its reader died with it, the pipe of its messages is gone, and the pass goes on as well.
struct SignalCase
{
    const char* pszName;
    int nSignal;
    bool bSecondStep;
    bool bReaderGone;
};

void PrintTo(const SignalCase& test, std::ostream* pStream) { *pStream << test.pszName; }

class SignalTest : public testing::TestWithParam<SignalCase>
{};

const SignalCase kSignalCases[] = {
    {"HangUpInTheFirstStep", SIGHUP, false, false},
    {"HangUpInTheSecondStep", SIGHUP, true, false},
    {"TerminateInTheFirstStep", SIGTERM, false, false},
    {"TerminateInTheSecondStep", SIGTERM, true, false},
    {"InterruptInTheFirstStepWithTheReaderGone", SIGINT, false, true},
    {"InterruptInTheSecondStepWithTheReaderGone", SIGINT, true, true},
    {"TerminateInTheSecondStepWithTheReaderGone", SIGTERM, true, true},
};

TEST_P(SignalTest, StopsAsCtrlCDoesAndEndsByTheSignal)
{
    const SignalCase& test = GetParam();
    CShots shots(kRun);
    const Layout before = shots.Read();
    // kRun has three moves into the work folder, then three out of it.
    CHeldRun run({"-y", "shots/img007.jpg"}, shots.GetRoot(), shots.GetRoot() + "/hold",
                 test.bSecondStep ? 5 : 2);
    ASSERT_TRUE(run.WaitUntilHeld());
    if (test.bReaderGone)
    {
        run.CloseOutput();
    }
    run.Signal(test.nSignal);
    run.Release();
    const RunResult result = run.Wait();

    EXPECT_EQ(result.nSignal, test.nSignal) << Describe(result);
    if (!test.bReaderGone)
    {
        EXPECT_NE(result.strErr.find(test.bSecondStep ? "kovix-renumber: renamed 3 files"
                                                      : "Every file is back under its old name"),
                  std::string::npos)
            << Describe(result);
    }
    fs::remove(shots.GetRoot() + "/hold");
    fs::remove(shots.GetRoot() + "/hold.held");
    EXPECT_EQ(shots.Read(), test.bSecondStep ? shots.After(kRenamed) : before);
}

INSTANTIATE_TEST_SUITE_P(Cases, SignalTest, testing::ValuesIn(kSignalCases),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                             return std::string(info.param.pszName);
                         });

// A reader that goes after the first line of a long plan ends the program by SIGPIPE before
// anything moves, as the GNU tools end; the pass never starts.
TEST(RenumberTest, AReaderThatGoesBeforeThePassStopsIt)
{
    std::vector<std::string> vecNames;
    for (int i = 2; i <= 20000; i += 2)
    {
        vecNames.push_back("f" + std::to_string(i) + ".dat");
    }
    CShots shots(vecNames);
    const Layout before = shots.Read();
    // The plan of 10,000 lines is longer than a pipe holds, and its reader is gone.
    CHeldRun run({"-y", "shots/f2.dat"}, shots.GetRoot(), shots.GetRoot() + "/hold", 1);
    run.CloseOutput();
    const RunResult result = run.Wait();
    EXPECT_EQ(result.nSignal, SIGPIPE) << Describe(result);
    fs::remove(shots.GetRoot() + "/hold");
    fs::remove(shots.GetRoot() + "/hold.held");
    EXPECT_EQ(shots.Read(), before);
}

// The undo: every test below keeps the program's journal in a folder of its own, so that no
// earlier folder of the same identity (a removed folder's inode given to a new one) is in it.
class CUndoShots : public CShots
{
public:
    CUndoShots()
        : CShots(kRun)
    {}

    // Runs the program with the journal of this folder.
    RunResult Run(const std::vector<std::string>& vecArguments,
                  std::vector<std::string> vecEnvironment = {},
                  const ChildSetup& setup = ChildSetup()) const
    {
        vecEnvironment.push_back("XDG_STATE_HOME=" + m_state.GetPath());
        return RunProgram(vecArguments, GetRoot(), vecEnvironment, setup);
    }

    // Renames the run as kRenamed says; the test stops when it does not.
    void Renumber() const
    {
        const RunResult result = Run({"-y", "shots/img007.jpg"});
        ASSERT_EQ(result.nStatus, 0) << Describe(result);
        ASSERT_EQ(result.strErr.find("undone"), std::string::npos) << Describe(result);
        ASSERT_EQ(Read(), After(kRenamed));
    }

    // Which file each name of shots/ is, by its inode.
    std::map<std::string, ino_t> Identities() const
    {
        std::map<std::string, ino_t> identities;
        for (const fs::directory_entry& entry : fs::directory_iterator(GetShots()))
        {
            struct stat status = {};
            EXPECT_EQ(lstat(entry.path().c_str(), &status), 0);
            identities[entry.path().filename().string()] = status.st_ino;
        }
        return identities;
    }

private:
    CTempFolder m_state;
};

// The plan of the undo of kRenamed: each file's present name and the old name it takes back.
const char kUndoPlan[] = "img002.jpg -> img003.jpg\n"
                         "img003.jpg -> img007.jpg\n"
                         "img004.jpg -> img010.jpg\n";
const char kUndoSummary[] = "kovix-renumber: the last renaming of shots/ that is not undone (";
const char kUndoSummaryEnd[] =
    ", img*.jpg, width 3, ascending) renamed 3 files; undoing it gives them back their old "
    "names.\n";

// Undone from the command line, the folder is exactly as before the renaming: the same names,
// and under each the same file. Asked on a terminal or with --yes, the undo is the same; a
// second undo finds nothing more to take back.
TEST(UndoTest, ARenamingUndoneExactly)
{
    for (const bool bAsked : {false, true})
    {
        SCOPED_TRACE(bAsked ? "asked" : "--yes");
        CUndoShots shots;
        const Layout before = shots.Read();
        const std::map<std::string, ino_t> identities = shots.Identities();
        shots.Renumber();

        const RunResult dryRun = shots.Run({"--undo", "shots", "-n"});
        EXPECT_EQ(dryRun.nStatus, 0) << Describe(dryRun);
        EXPECT_EQ(dryRun.strOut, kUndoPlan);
        EXPECT_EQ(shots.Read(), shots.After(kRenamed));

        ChildSetup setup;
        setup.bAnswerYes = bAsked;
        const RunResult undo = shots.Run(bAsked ? std::vector<std::string>{"--undo", "shots"}
                                                : std::vector<std::string>{"--undo", "shots", "-y"},
                                         {}, setup);
        EXPECT_EQ(undo.nStatus, 0) << Describe(undo);
        EXPECT_EQ(undo.strOut, kUndoPlan);
        EXPECT_EQ(undo.strErr.rfind(kUndoSummary, 0), 0u) << Describe(undo);
        EXPECT_NE(undo.strErr.find(kUndoSummaryEnd), std::string::npos) << Describe(undo);
        EXPECT_EQ(undo.strErr.find("Undo the renaming of 3 files in shots/? [y/N] ") !=
                      std::string::npos,
                  bAsked)
            << Describe(undo);
        EXPECT_NE(undo.strErr.find("kovix-renumber: undone: 3 files in shots/ have their old "
                                   "names back.\n"),
                  std::string::npos)
            << Describe(undo);
        ExpectIntroducedLines(undo.strErr);
        EXPECT_EQ(shots.Read(), before);
        EXPECT_EQ(shots.Identities(), identities);

        const RunResult again = shots.Run({"--undo", "shots", "-y"});
        EXPECT_EQ(again.nStatus, 2) << Describe(again);
        EXPECT_NE(again.strErr.find("Nothing was undone in shots/. The journal of renamings holds "
                                    "no renaming of shots/ that has not been undone already."),
                  std::string::npos)
            << Describe(again);
        EXPECT_EQ(shots.Read(), before);
    }
}

// What stops an undo stops its dry run, its question and --yes alike, before anything moves and
// before anybody is asked; the report names the file and why.
struct UndoRefusalCase
{
    const char* pszName;
    std::function<void(const CUndoShots&)> change;  // what happens to the folder after renaming
    const char* pszCode;
    const char* pszBlocked;  // the line that names the file, or null when none is to blame
    const char* pszBlockCode;
};

void PrintTo(const UndoRefusalCase& test, std::ostream* pStream) { *pStream << test.pszName; }

class UndoRefusalTest : public testing::TestWithParam<UndoRefusalCase>
{};

const UndoRefusalCase kUndoRefusalCases[] = {
    {"EntryGone", [](const CUndoShots& shots) { fs::remove(shots.GetShots() + "/img003.jpg"); },
     "undo-entries-changed", "    img003.jpg: it is gone (moved away, renamed or deleted since)\n",
     "undo-entry-gone"},
    {"EntryReplaced",
     [](const CUndoShots& shots) {
         // Another file of that name: the same name and content, but not the file renamed.
         // It is made before the first one goes, which would otherwise free its inode for it.
         WriteFile(shots.GetShots() + "/img003.new", "shots/img007.jpg");
         fs::rename(shots.GetShots() + "/img003.new", shots.GetShots() + "/img003.jpg");
     },
     "undo-entries-changed",
     // The stranger holds an old name too, that of img002.jpg.
     "    img002.jpg: its old name is taken by a file that was no part of the renaming\n"
     "kovix-renumber:     img003.jpg: it is another file than the one kovix renamed (it was "
     "replaced since)\n",
     "undo-entry-replaced"},
    {"OldNameTaken",
     [](const CUndoShots& shots) { WriteFile(shots.GetShots() + "/img010.jpg", "stranger"); },
     "undo-entries-changed",
     "    img004.jpg: its old name is taken by a file that was no part of the renaming\n",
     "undo-old-name-taken"},
    {"InterruptedRenamingWaits",
     [](const CUndoShots& shots) {
         fs::create_directory(shots.GetShots() + "/rename.tmp");
         fs::rename(shots.GetShots() + "/img002.jpg", shots.GetShots() + "/rename.tmp/img002.jpg");
     },
     "undo-after-interrupted", nullptr, nullptr},
    {"NothingToUndo",
     [](const CUndoShots& shots) {
         shots.Run({"--undo", "shots", "-y"});
     },
     "nothing-to-undo", nullptr, nullptr},
};

TEST_P(UndoRefusalTest, DryRunQuestionAndYesAgree)
{
    const UndoRefusalCase& test = GetParam();
    CUndoShots shots;
    shots.Renumber();
    test.change(shots);
    const Layout before = shots.Read();

    std::string strFirstErr;
    for (const AskingMode& mode : kAskingModes)
    {
        SCOPED_TRACE(mode.pszName);
        for (const bool bJson : {false, true})
        {
            std::vector<std::string> vecArguments = {"--undo", "shots"};
            vecArguments.insert(vecArguments.end(), mode.vecOptions.begin(), mode.vecOptions.end());
            if (bJson)
            {
                vecArguments.push_back("--json");
            }
            ChildSetup setup;
            setup.bAnswerYes = mode.bAnswerYes;
            const RunResult result = shots.Run(vecArguments, {}, setup);
            EXPECT_EQ(result.nStatus, 2) << Describe(result);
            EXPECT_EQ(result.strErr.find("[y/N]"), std::string::npos) << Describe(result);
            EXPECT_EQ(shots.Read(), before);
            ExpectIntroducedLines(result.strErr);
            // The same words, whichever way it was asked.
            if (strFirstErr.empty())
            {
                strFirstErr = result.strErr;
            }
            EXPECT_EQ(result.strErr, strFirstErr);
            EXPECT_EQ(result.strErr.rfind("kovix-renumber: Nothing was undone in shots/. ", 0), 0u)
                << Describe(result);
            if (test.pszBlocked != nullptr)
            {
                EXPECT_NE(result.strErr.find(std::string("kovix-renumber: ") + test.pszBlocked),
                          std::string::npos)
                    << Describe(result);
            }
            if (!bJson)
            {
                EXPECT_EQ(result.strOut, "");
                continue;
            }
            const Json document = ParseOneDocument(result);
            EXPECT_EQ(document["error"]["code"], test.pszCode) << result.strOut;
            EXPECT_EQ(document["error"]["kind"], "refused");
            EXPECT_TRUE(document["report"].is_null());
            EXPECT_TRUE(document["confirmed"].is_null());
            EXPECT_EQ(document["exit_status"], 2);
            if (test.pszBlockCode != nullptr)
            {
                EXPECT_EQ(document["plan"]["refused"], true);
                const Json& blocked = document["plan"]["blocked"];
                EXPECT_TRUE(std::any_of(blocked.begin(), blocked.end(), [&](const Json& entry) {
                    return entry["reason_code"] == test.pszBlockCode;
                })) << result.strOut;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UndoRefusalTest, testing::ValuesIn(kUndoRefusalCases),
                         [](const testing::TestParamInfo<UndoRefusalCase>& info) {
                             return std::string(info.param.pszName);
                         });

// Without a terminal and without --yes nothing is undone; an answer of no undoes nothing either.
TEST(UndoTest, NothingIsUndoneUnlessConfirmed)
{
    CUndoShots shots;
    shots.Renumber();
    const RunResult result = shots.Run({"--undo", "shots", "--json"});
    EXPECT_EQ(result.nStatus, 2) << Describe(result);
    EXPECT_NE(result.strErr.find("nothing was undone: there is no terminal to ask for "
                                 "confirmation on. Run the command again with --yes"),
              std::string::npos)
        << Describe(result);
    const Json document = ParseOneDocument(result);
    EXPECT_EQ(document["error"]["code"], "no-terminal-to-ask");
    EXPECT_EQ(document["plan"]["moves"], 3);
    EXPECT_EQ(shots.Read(), shots.After(kRenamed));
}

// --history lists the folder's renamings, oldest first, marks the undone ones and says which one
// --undo takes back; its JSON document holds the same.
TEST(UndoTest, HistoryListsTheRenamingsOfTheFolder)
{
    CUndoShots shots;
    const RunResult empty = shots.Run({"--history", "shots"});
    EXPECT_EQ(empty.nStatus, 0) << Describe(empty);
    EXPECT_EQ(empty.strOut, "");
    EXPECT_EQ(empty.strErr, "kovix-renumber: the journal holds no renaming of shots/ (kovix keeps "
                            "the last 50 renamings of all folders).\n");

    shots.Renumber();
    ASSERT_EQ(shots.Run({"-y", "-w", "2", "-d", "shots/img001.jpg"}).nStatus, 0);
    ASSERT_EQ(shots.Run({"--undo", "shots", "-y"}).nStatus, 0);
    ASSERT_EQ(shots.Read(), shots.After(kRenamed));

    const RunResult history = shots.Run({"--history", "shots"});
    EXPECT_EQ(history.nStatus, 0) << Describe(history);
    // "YYYY-MM-DD HH:MM:SS  ": the local time, then what the renaming did.
    const std::size_t nTime = 21;
    const std::size_t nSecond = history.strOut.find('\n') + 1;
    ASSERT_GT(history.strOut.size(), nSecond + nTime) << Describe(history);
    EXPECT_EQ(history.strOut.substr(nTime, nSecond - nTime),
              "3 files  img*.jpg, width 3, ascending\n");
    EXPECT_EQ(history.strOut.substr(nSecond + nTime),
              "4 files  img*.jpg, width 2, descending  (undone)\n");
    EXPECT_EQ(history.strErr.rfind("kovix-renumber: the journal holds 2 renamings of shots/; "
                                   "'kovix-renumber --undo shots' takes back the one of " +
                                       history.strOut.substr(0, nTime - 2) + ".\n",
                                   0),
              0u)
        << Describe(history);

    const RunResult json = shots.Run({"--history", "shots", "--json"});
    EXPECT_EQ(json.nStatus, 0) << Describe(json);
    const Json document = ParseOneDocument(json);
    EXPECT_EQ(document["history"], "shots");
    EXPECT_EQ(document["folder"], "shots/");
    const Json& renamings = document["renamings"];
    ASSERT_EQ(renamings.size(), 2u) << json.strOut;
    EXPECT_EQ(renamings[0]["base"], "img");
    EXPECT_EQ(renamings[0]["extension"], ".jpg");
    EXPECT_EQ(renamings[0]["width"], 3);
    EXPECT_EQ(renamings[0]["order"], "ascending");
    EXPECT_EQ(renamings[0]["moved"], 3);
    EXPECT_EQ(renamings[0]["undone"], false);
    EXPECT_EQ(renamings[1]["moved"], 4);
    EXPECT_EQ(renamings[1]["undone"], true);
    EXPECT_EQ(renamings[0]["time_utc"].get<std::string>().size(), 20u);
    EXPECT_EQ(document["next_undo"], renamings[0]["number"]);
    EXPECT_TRUE(document["error"].is_null());
    EXPECT_EQ(document["exit_status"], 0);

    const RunResult missing = shots.Run({"--history", "nowhere", "--json"});
    EXPECT_EQ(missing.nStatus, 2) << Describe(missing);
    EXPECT_EQ(ParseOneDocument(missing)["error"]["code"], "folder-cannot-be-opened");
}

// The JSON document of an undo holds its plan, with the renaming it takes back, and its report.
TEST(UndoTest, JsonDocumentOfAnUndo)
{
    CUndoShots shots;
    shots.Renumber();
    const RunResult result = shots.Run({"--undo", "shots", "-y", "--json"});
    ASSERT_EQ(result.nStatus, 0) << Describe(result);
    const Json document = ParseOneDocument(result);
    EXPECT_EQ(document["undo"], "shots");
    const Json& plan = document["plan"];
    EXPECT_EQ(plan["folder"], "shots/");
    EXPECT_EQ(plan["refused"], false);
    EXPECT_EQ(plan["renaming"]["base"], "img");
    EXPECT_EQ(plan["renaming"]["moved"], 3);
    EXPECT_EQ(plan["moves"], 3);
    ASSERT_EQ(plan["renames"].size(), 3u);
    EXPECT_EQ(plan["renames"][0], Json({{"old", "img002.jpg"}, {"new", "img003.jpg"}}));
    EXPECT_EQ(plan["blocked"], Json::array());
    EXPECT_EQ(document["dry_run"], false);
    EXPECT_EQ(document["confirmed"], true);
    const Json& report = document["report"];
    EXPECT_EQ(report["undo"], true);
    EXPECT_EQ(report["clean"], true);
    EXPECT_EQ(report["renamed"], 3);
    EXPECT_TRUE(report["journal_code"].is_null());
    EXPECT_EQ(report["message"], "undone: 3 files in shots/ have their old names back.");
    EXPECT_TRUE(document["error"].is_null());
    EXPECT_EQ(document["exit_status"], 0);
}

// An undo killed at any move is completed by --recover: killed while the files move into the work
// folder, they go back under their present names and the renaming can still be undone; killed
// once they take their old names, the undo is finished, and the journal shows it undone.
TEST(UndoTest, AnUndoKilledAtEachMoveIsCompleted)
{
    bool bSawEachStep[2] = {false, false};
    for (int nKillAt = 1;; ++nKillAt)
    {
        SCOPED_TRACE("killed before move " + std::to_string(nKillAt));
        CUndoShots shots;
        const Layout before = shots.Read();
        shots.Renumber();
        const RunResult killed =
            shots.Run({"--undo", "shots", "-y"},
                      {HooksPreload(), "KOVIX_TEST_KILL_AT_MOVE=" + std::to_string(nKillAt)});
        if (killed.bExited)
        {
            EXPECT_EQ(killed.nStatus, 0) << Describe(killed);
            EXPECT_EQ(shots.Read(), before);
            break;
        }
        ASSERT_EQ(killed.nSignal, SIGKILL) << Describe(killed);
        const RunResult recovered = shots.Run({"--recover", "shots"});
        EXPECT_EQ(recovered.nStatus, 0) << Describe(recovered);
        const RunResult history = shots.Run({"--history", "shots"});
        if (shots.Read() == before)
        {
            bSawEachStep[1] = true;
            EXPECT_NE(history.strOut.find("(undone)"), std::string::npos) << Describe(history);
        }
        else
        {
            bSawEachStep[0] = true;
            EXPECT_EQ(shots.Read(), shots.After(kRenamed));
            EXPECT_EQ(history.strOut.find("(undone)"), std::string::npos) << Describe(history);
            const RunResult undo = shots.Run({"--undo", "shots", "-y"});
            EXPECT_EQ(undo.nStatus, 0) << Describe(undo);
            EXPECT_EQ(shots.Read(), before);
        }
        ASSERT_LT(nKillAt, 20) << "the undo never ended";
    }
    EXPECT_TRUE(bSawEachStep[0] && bSawEachStep[1]);
}

// A journal that cannot be written leaves the renaming as it is: its status is 0, and the
// report says that it cannot be undone and where the journal is kept, or that the environment
// names no place for it.
TEST(UndoTest, AJournalThatCannotBeWrittenLeavesTheRenaming)
{
    struct Case
    {
        const char* pszName;
        std::vector<std::string> vecEnvironment;
        std::string strNote;
    };
    CTempFolder state;
    const std::string strFile = state / "a-file";
    WriteFile(strFile, "not a folder");
    const Case cases[] = {
        {"a file in the journal's place",
         {"XDG_STATE_HOME=" + strFile},
         "kovix-renumber: kovix keeps its journal in " + strFile +
             "/kovix. Set XDG_STATE_HOME to keep it elsewhere.\n"},
        {"no place at all",
         {"XDG_STATE_HOME=relative"},
         "kovix-renumber: kovix keeps its journal in $XDG_STATE_HOME/kovix or "
         "~/.local/state/kovix, and neither XDG_STATE_HOME nor HOME names a folder (an absolute "
         "path) here. Set XDG_STATE_HOME to a folder of yours to keep one.\n"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.pszName);
        CShots shots(kRun);
        std::vector<std::string> vecEnvironment = test.vecEnvironment;
        const RunResult result =
            RunProgram({"-y", "--json", "shots/img007.jpg"}, shots.GetRoot(), vecEnvironment);
        EXPECT_EQ(result.nStatus, 0) << Describe(result);
        EXPECT_EQ(shots.Read(), shots.After(kRenamed));
        EXPECT_NE(result.strErr.find("kovix-renumber: This renaming cannot be undone later: kovix "
                                     "could not write it into its journal of renamings. The "
                                     "renaming itself is done.\n"),
                  std::string::npos)
            << Describe(result);
        EXPECT_EQ(result.strErr.substr(result.strErr.size() -
                                       std::min(result.strErr.size(), test.strNote.size())),
                  test.strNote)
            << Describe(result);
        const Json document = ParseOneDocument(result);
        EXPECT_EQ(document["report"]["journal_code"], "journal-not-written");
        EXPECT_EQ(document["report"]["clean"], true);
    }
}
}  // namespace
