// kovix-renumber.exe, run as a Windows console program (under Wine in the tests): the real
// executable in a real temporary folder, standard input the NUL device (no console). Each case
// checks the exit status, the output and what the folder holds afterwards.

#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "test_folders.h"

namespace {
using Layout = std::map<std::string, std::string>;
using Json = nlohmann::json;

struct RunResult
{
    DWORD dwStatus = 0xFFFFFFFF;
    std::string strOut;
    std::string strErr;
};

// One argument as the C run time splits a command line: in quotes, with the backslashes before
// a quote doubled and the quote escaped.
template <typename Text>
Text Quoted(const Text& strArgument)
{
    Text strQuoted(1, '"');
    std::size_t nBackslashes = 0;
    for (const auto c : strArgument)
    {
        if (c == '\\')
        {
            ++nBackslashes;
            continue;
        }
        strQuoted.append(c == '"' ? 2 * nBackslashes + 1 : nBackslashes, '\\');
        nBackslashes = 0;
        strQuoted += c;
    }
    strQuoted.append(2 * nBackslashes, '\\');
    return strQuoted + Text(1, '"');
}

// Everything the pipe brings until it is closed, with the console's line ends (CR LF, as the C
// run time writes text) read as LF.
std::string ReadAll(HANDLE hPipe)
{
    std::string strText;
    char buffer[65536];
    DWORD dwRead = 0;
    while (ReadFile(hPipe, buffer, sizeof buffer, &dwRead, nullptr) && dwRead > 0)
    {
        strText.append(buffer, dwRead);
    }
    std::string strLines;
    for (std::size_t i = 0; i < strText.size(); ++i)
    {
        if (!(strText[i] == '\r' && i + 1 < strText.size() && strText[i + 1] == '\n'))
        {
            strLines += strText[i];
        }
    }
    return strLines;
}

// Runs kovix-renumber.exe with the arguments, given in UTF-16 as the system passes them on, in
// folder strFolder, standard input from NUL.
RunResult RunProgramWide(const std::vector<std::wstring>& vecArguments,
                         const std::string& strFolder)
{
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE hOutRead = nullptr;
    HANDLE hOutWrite = nullptr;
    HANDLE hErrRead = nullptr;
    HANDLE hErrWrite = nullptr;
    if (!CreatePipe(&hOutRead, &hOutWrite, &inherit, 0) ||
        !CreatePipe(&hErrRead, &hErrWrite, &inherit, 0))
    {
        throw std::runtime_error("cannot make a pipe");
    }
    SetHandleInformation(hOutRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(hErrRead, HANDLE_FLAG_INHERIT, 0);
    HANDLE hNull = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr);

    std::wstring strCommandLine = Quoted(Widen(KOVIX_RENUMBER));
    for (const std::wstring& strArgument : vecArguments)
    {
        strCommandLine += L" " + Quoted(strArgument);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = hNull;
    startup.hStdOutput = hOutWrite;
    startup.hStdError = hErrWrite;
    PROCESS_INFORMATION process{};
    // Wine now and then fails to start a process while its server is busy with the others that
    // the tests start in parallel (ERROR_INTERNAL_ERROR); a second try starts it.
    constexpr DWORD kInternalError = 1359;
    BOOL bStarted = FALSE;
    for (int nTry = 0; nTry < 3 && !bStarted; ++nTry)
    {
        bStarted = CreateProcessW(nullptr, strCommandLine.data(), nullptr, nullptr, TRUE, 0,
                                  nullptr, Widen(strFolder).c_str(), &startup, &process);
        if (!bStarted && GetLastError() != kInternalError)
        {
            break;
        }
    }
    CloseHandle(hOutWrite);
    CloseHandle(hErrWrite);
    CloseHandle(hNull);
    RunResult result;
    if (!bStarted)
    {
        CloseHandle(hOutRead);
        CloseHandle(hErrRead);
        ADD_FAILURE() << "cannot start " << KOVIX_RENUMBER << ": error " << GetLastError();
        return result;
    }
    std::thread errorReader([&] { result.strErr = ReadAll(hErrRead); });
    result.strOut = ReadAll(hOutRead);
    errorReader.join();
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &result.dwStatus);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(hOutRead);
    CloseHandle(hErrRead);
    return result;
}

RunResult RunProgram(const std::vector<std::string>& vecArguments, const std::string& strFolder)
{
    std::vector<std::wstring> vecWide;
    for (const std::string& strArgument : vecArguments)
    {
        vecWide.push_back(Widen(strArgument));
    }
    return RunProgramWide(vecWide, strFolder);
}

std::string Describe(const RunResult& result)
{
    return "status " + std::to_string(result.dwStatus) + "\n--- stdout:\n" + result.strOut +
           "--- stderr:\n" + result.strErr;
}

// A temporary folder holding the folder "shots" with the given files, each holding its own
// name; the program runs in the temporary folder, so that its messages name "shots\".
class CShots
{
public:
    explicit CShots(const std::vector<std::string>& vecNames)
    {
        MakeFolder(GetShots());
        for (const std::string& strName : vecNames)
        {
            WriteFile(m_root / ("shots\\" + strName), strName);
        }
    }

    const std::string& GetRoot() const { return m_root.GetPath(); }
    std::string GetShots() const { return m_root / "shots"; }

    // Every entry of shots and of a work folder in it, as ReadLayout gives them.
    Layout Read() const { return ReadLayout(GetShots()); }

private:
    CTempFolder m_root;
};

const std::vector<std::string> kRun = {"img003.jpg", "img007.jpg", "img010.jpg", "img001.jpg",
                                       "notes.txt"};
const char kPlan[] = "img001.jpg (unchanged)\n"
                     "img003.jpg -> img002.jpg\n"
                     "img007.jpg -> img003.jpg\n"
                     "img010.jpg -> img004.jpg\n";
const Layout kRenamedLayout = {{"img001.jpg", "img001.jpg"},
                               {"img002.jpg", "img003.jpg"},
                               {"img003.jpg", "img007.jpg"},
                               {"img004.jpg", "img010.jpg"},
                               {"notes.txt", "notes.txt"}};

struct RunCase
{
    const char* pszName;
    std::vector<std::string> vecArguments;
    DWORD dwStatus;
    const char* pszOut;                    // the whole standard output, or null for any
    std::vector<std::string> vecErrParts;  // found in standard error, in this order
    bool bRenamed;                         // shots holds kRenamedLayout afterwards, else kRun
};

void PrintTo(const RunCase& test, std::ostream* pStream) { *pStream << test.pszName; }

const RunCase kRunCases[] = {
    {"CleanRenumbering",
     {"-y", "shots\\img007.jpg"},
     0,
     kPlan,
     {"kovix-renumber: 3 of 4 files in shots\\ take a new name; 1 already has its new name.\n",
      "kovix-renumber: renamed 3 files in shots\\.\n"},
     true},
    {"DryRunMovesNothing",
     {"-n", "shots\\img007.jpg"},
     0,
     kPlan,
     {"kovix-renumber: nothing was moved: this was a dry run.\n"},
     false},
    {"NoConsoleWithoutYes",
     {"shots\\img007.jpg"},
     2,
     kPlan,
     {"kovix-renumber: nothing was renamed: there is no terminal to ask for confirmation on."},
     false},
    {"WidthRefused", {"-y", "-w", "10", "shots\\img007.jpg"}, 2, "", {"1 to 9"}, false},
    {"FileWithoutNumber",
     {"-y", "shots\\notes.txt"},
     2,
     "",
     {"kovix-renumber: shots\\notes.txt has no number"},
     false},
    {"MissingFolder", {"-y", "nowhere\\img001.jpg"}, 2, "", {"nowhere\\"}, false},
    {"UnknownOption", {"--bogus", "shots\\img007.jpg"}, 2, "", {"--bogus"}, false},
};

class RunTest : public testing::TestWithParam<RunCase>
{};

Layout Unchanged()
{
    Layout layout;
    for (const std::string& strName : kRun)
    {
        layout[strName] = strName;
    }
    return layout;
}

TEST_P(RunTest, StatusOutputAndFolder)
{
    const RunCase& test = GetParam();
    CShots shots(kRun);
    const RunResult result = RunProgram(test.vecArguments, shots.GetRoot());
    EXPECT_EQ(result.dwStatus, test.dwStatus) << Describe(result);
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
    EXPECT_EQ(shots.Read(), test.bRenamed ? kRenamedLayout : Unchanged());
}

INSTANTIATE_TEST_SUITE_P(Cases, RunTest, testing::ValuesIn(kRunCases),
                         [](const testing::TestParamInfo<RunCase>& info) {
                             return std::string(info.param.pszName);
                         });

// A file that another program holds open without letting it be renamed cannot be moved into
// the work folder: nothing is renamed, and the report names it.
TEST(RenumberTest, FileHeldOpenIsNotParkedAndNothingIsRenamed)
{
    CShots shots(kRun);
    HANDLE hHeld =
        CreateFileA((shots.GetShots() + "\\img007.jpg").c_str(), GENERIC_READ, FILE_SHARE_READ,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    const RunResult result = RunProgram({"--json", "-y", "shots\\img007.jpg"}, shots.GetRoot());
    CloseHandle(hHeld);

    EXPECT_EQ(result.dwStatus, 1u) << Describe(result);
    const Json document = Json::parse(result.strOut, nullptr, false);
    ASSERT_FALSE(document.is_discarded()) << Describe(result);
    const Json& report = document["report"];
    EXPECT_EQ(report["undone"], true);
    EXPECT_EQ(report["renamed"], 0);
    ASSERT_EQ(report["kept"].size(), 1u) << Describe(result);
    EXPECT_EQ(report["kept"][0]["name"], "img007.jpg");
    EXPECT_EQ(document["exit_status"], 1);
    EXPECT_NE(result.strErr.find("img007.jpg"), std::string::npos) << Describe(result);
    EXPECT_EQ(shots.Read(), Unchanged());
}

TEST(RenumberTest, JsonOfACleanRenumbering)
{
    CShots shots(kRun);
    const RunResult result = RunProgram({"--json", "-y", "shots\\img007.jpg"}, shots.GetRoot());
    EXPECT_EQ(result.dwStatus, 0u) << Describe(result);
    const Json document = Json::parse(result.strOut, nullptr, false);
    ASSERT_FALSE(document.is_discarded()) << Describe(result);
    EXPECT_EQ(document["plan"]["folder"], "shots\\");
    EXPECT_EQ(document["plan"]["moves"], 3);
    EXPECT_EQ(document["plan"]["renames"][1]["old"], "img003.jpg");
    EXPECT_EQ(document["plan"]["renames"][1]["new"], "img002.jpg");
    EXPECT_EQ(document["report"]["clean"], true);
    EXPECT_EQ(document["report"]["renamed"], 3);
    EXPECT_EQ(document["exit_status"], 0);
    EXPECT_EQ(shots.Read(), kRenamedLayout);
}

TEST(RenumberTest, RecoverWithNothingToRecover)
{
    CShots shots(kRun);
    const RunResult result = RunProgram({"--recover", "shots"}, shots.GetRoot());
    EXPECT_EQ(result.dwStatus, 0u) << Describe(result);
    EXPECT_EQ(result.strErr,
              "kovix-renumber: nothing to recover: shots\\ holds no interrupted renaming.\n");
}
// A name reaches the program as the system holds it: the ANSI argv would carry the best fit of
// a character that code page 932 lacks (café as cafe), which names another folder. Such a name
// is refused and nothing anywhere is renamed; a name of the code page's own characters is
// renamed as any other.
TEST(RenumberTest, ANameTheCodePageCannotHoldIsRefusedNotTakenForAnother)
{
    const struct
    {
        const wchar_t* pszFolder;
        const wchar_t* pszTwin;  // the folder that the best fit names, or null
        bool bRefused;
    } rows[] = {
        {L"caf\u00e9", L"cafe", true},
        {L"stra\u00dfe", L"strase", true},
        {L"\uff53\uff48\uff4f\uff54", nullptr, false},  // full-width letters are in 932
    };
    for (const auto& row : rows)
    {
        CShots shots({});
        const std::wstring strRoot = Widen(shots.GetRoot());
        std::vector<std::wstring> vecFolders = {row.pszFolder};
        if (row.pszTwin != nullptr)
        {
            vecFolders.emplace_back(row.pszTwin);
        }
        for (const std::wstring& strFolder : vecFolders)
        {
            ASSERT_TRUE(CreateDirectoryW((strRoot + L"\\" + strFolder).c_str(), nullptr));
            for (const wchar_t* pszName : {L"img1.jpg", L"img3.jpg", L"img5.jpg"})
            {
                HANDLE h = CreateFileW((strRoot + L"\\" + strFolder + L"\\" + pszName).c_str(),
                                       GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
                ASSERT_NE(h, INVALID_HANDLE_VALUE);
                CloseHandle(h);
            }
        }
        const RunResult result =
            RunProgramWide({L"-y", std::wstring(row.pszFolder) + L"\\img5.jpg"}, shots.GetRoot());
        for (const std::wstring& strFolder : vecFolders)
        {
            const bool bRenamed = !row.bRefused && strFolder == row.pszFolder;
            EXPECT_EQ(GetFileAttributesW((strRoot + L"\\" + strFolder + L"\\img5.jpg").c_str()) ==
                          INVALID_FILE_ATTRIBUTES,
                      bRenamed)
                << Describe(result);
            EXPECT_EQ(GetFileAttributesW((strRoot + L"\\" + strFolder + L"\\img2.jpg").c_str()) !=
                          INVALID_FILE_ATTRIBUTES,
                      bRenamed)
                << Describe(result);
        }
        if (row.bRefused)
        {
            EXPECT_EQ(result.dwStatus, 2u) << Describe(result);
            EXPECT_NE(result.strErr.find("cannot be written in this system's code page (932)"),
                      std::string::npos)
                << Describe(result);
            EXPECT_NE(result.strErr.find("nothing was renamed"), std::string::npos)
                << Describe(result);
            EXPECT_EQ(result.strOut, "") << Describe(result);
        }
        else
        {
            EXPECT_EQ(result.dwStatus, 0u) << Describe(result);
        }
    }
}
}  // namespace
