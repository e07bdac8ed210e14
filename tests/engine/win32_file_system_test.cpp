// The Windows platform of the engine, run as a Windows program (under Wine in the tests): the
// Win32 file system and the renaming pass on it. Test entries are made through the Windows API
// itself, with names in the active code page.

#include "engine/file_system.h"
#include "engine/naming.h"
#include "engine/sequence_pass.h"
#include "engine/win32_file_system.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "test_folders.h"

namespace {
// 表 in Shift-JIS: its trail byte is the value of '\'.
const std::string kHyou = "\x95\x5C";

// The result of a step that succeeded.
const std::error_code kSuccess;

// A Win32 error as the Windows file system gives a failed call's.
std::error_code Win32Error(DWORD dwError)
{
    return std::error_code(static_cast<int>(dwError), std::system_category());
}

// An outcome the file system decides itself, the same on every platform.
std::error_code Error(std::errc eError) { return std::make_error_code(eError); }

// A reason as the pass words it: the phrase, ": " and the error's message without the line
// break and full stop that end the system's messages.
std::string ErrorText(const char* pszPhrase, const std::error_code& ec)
{
    std::string strMessage = ec.message();
    while (!strMessage.empty() && (strMessage.back() == '\r' || strMessage.back() == '\n' ||
                                   strMessage.back() == ' ' || strMessage.back() == '.'))
    {
        strMessage.pop_back();
    }
    return std::string(pszPhrase) + ": " + strMessage;
}

bool IsShiftJisActive() { return GetActiveCodePage() == kCodePageShiftJis; }

bool Exists(const std::string& strPath)
{
    return GetFileAttributesA(strPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void MakeFile(const std::string& strPath, const std::string& strContent)
{
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD dwWritten = 0;
    const bool bWritten = h != INVALID_HANDLE_VALUE &&
                          WriteFile(h, strContent.data(), static_cast<DWORD>(strContent.size()),
                                    &dwWritten, nullptr) &&
                          dwWritten == strContent.size();
    if (h != INVALID_HANDLE_VALUE)
    {
        CloseHandle(h);
    }
    if (!bWritten)
    {
        throw std::runtime_error("cannot make the file " + strPath);
    }
}

// The content of a file, or "(none)" when it cannot be read.
std::string ContentOf(const std::string& strPath)
{
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
    {
        return "(none)";
    }
    std::string strContent(4096, '\0');
    DWORD dwRead = 0;
    const BOOL bRead =
        ::ReadFile(h, &strContent[0], static_cast<DWORD>(strContent.size()), &dwRead, nullptr);
    CloseHandle(h);
    strContent.resize(bRead ? dwRead : 0);
    return bRead ? strContent : "(none)";
}

std::vector<std::string> ReadSortedNames(CFolder& folder, const std::string& strPattern)
{
    CNameSnapshot snapshot;
    EXPECT_EQ(folder.ReadNames(strPattern, snapshot), kSuccess) << strPattern;
    std::vector<std::string> names;
    for (std::size_t n = 0; n < snapshot.GetCount(); ++n)
    {
        names.emplace_back(snapshot.GetName(n), snapshot.GetLength(n));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The names the system's own search reports for a pattern, through the A functions.
std::vector<std::string> SystemSearch(const std::string& strPattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA(strPattern.c_str(), &data);
    if (hFind != INVALID_HANDLE_VALUE)
    {
        do
        {
            names.emplace_back(data.cFileName);
        } while (FindNextFileA(hFind, &data));
        FindClose(hFind);
    }
    return names;
}

bool Holds(const std::vector<std::string>& names, const std::string& strName)
{
    return std::find(names.begin(), names.end(), strName) != names.end();
}

// Makes a symbolic link to a folder; false where none can be made (Wine answers success and
// makes nothing, and Windows wants a privilege or developer mode).
bool MakeFolderLink(const std::string& strTarget, const std::string& strLink)
{
    constexpr DWORD kAllowUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    CreateSymbolicLinkA(strLink.c_str(), strTarget.c_str(),
                        SYMBOLIC_LINK_FLAG_DIRECTORY | kAllowUnprivileged);
    const DWORD dwAttributes = GetFileAttributesA(strLink.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES &&
           (dwAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The access list of an entry in the string form of security descriptors.
std::string DaclOf(const std::string& strPath)
{
    PSECURITY_DESCRIPTOR pDescriptor = nullptr;
    if (GetNamedSecurityInfoA(strPath.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, nullptr, nullptr, &pDescriptor) != ERROR_SUCCESS)
    {
        return std::string();
    }
    char* pszText = nullptr;
    std::string strText;
    if (ConvertSecurityDescriptorToStringSecurityDescriptorA(
            pDescriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &pszText, nullptr))
    {
        strText = pszText;
        LocalFree(pszText);
    }
    LocalFree(pDescriptor);
    return strText;
}

constexpr char kNoLinks[] =
    "no symbolic link can be made here (Wine's CreateSymbolicLinkA makes none; Windows needs "
    "the privilege or developer mode), and the environment names no folder of links made "
    "beforehand (KOVIX_TEST_LINK_FOLDER)";

// The folder of links that the test environment made beforehand where the tests cannot make
// them (under Wine): "link" -> "target", and "run" holding img5.jpg and a link rename.tmp.
std::string PreparedLinkFolder()
{
    const char* pszFolder = std::getenv("KOVIX_TEST_LINK_FOLDER");
    return pszFolder != nullptr ? pszFolder : "";
}
}  // namespace

// The Windows tests run with the code page their environment names (932, Shift-JIS, under
// scripts/test-windows); a program that found another one would scan names by the wrong
// characters.
TEST(Win32Platform, ActiveCodePageIsTheAnsiCodePageOfTheEnvironment)
{
    const char* pszExpected = std::getenv("KOVIX_TEST_CODE_PAGE");
    if (pszExpected == nullptr)
    {
        GTEST_SKIP() << "the environment names no code page (KOVIX_TEST_CODE_PAGE)";
    }
    EXPECT_EQ(GetActiveCodePage(), std::atoi(pszExpected));
}

// Each test gets a real temporary folder, opened as the pass opens its folder.
class Win32FileSystem : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_fileSystem.OpenFolder(m_temp.GetPath(), m_pFolder), kSuccess);
    }

    CTempFolder m_temp;
    CWin32FileSystem m_fileSystem;
    std::unique_ptr<CFolder> m_pFolder;
};

TEST_F(Win32FileSystem, SearchKeepsTheLongNamesThatMatchWithoutRegardToAsciiCase)
{
    for (const char* pszName :
         {"img1.jpg", "Img2.Jpg", "IMG3.JPG", "imgfile.jpgx", "img4.png", "other.jpg"})
    {
        MakeFile(m_temp / pszName, pszName);
    }
    MakeFolder(m_temp / "img5.jpg");
    // é has no form in Shift-JIS; the A functions would report this name as "imge6.jpg", the
    // name of another entry.
    const std::wstring strAccented = Widen(m_temp.GetPath()) + L"\\img\u00e96.jpg";
    const HANDLE h = CreateFileW(strAccented.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);

    EXPECT_EQ(ReadSortedNames(*m_pFolder, "img*.jpg"),
              (std::vector<std::string>{"IMG3.JPG", "Img2.Jpg", "img1.jpg", "img5.jpg"}));
    EXPECT_EQ(ReadSortedNames(*m_pFolder, "IMG*.JPGX"), (std::vector<std::string>{"imgfile.jpgx"}));

    const std::vector<std::string> system = SystemSearch(m_temp / "img*.jpg");
    if (!Holds(system, "imgfile.jpgx"))
    {
        GTEST_SKIP() << "this file system gives imgfile.jpgx no short name that img*.jpg matches";
    }
}

TEST_F(Win32FileSystem, FolderWhoseLastByteIsATrailByteHoldsItsOwnEntries)
{
    if (!IsShiftJisActive())
    {
        GTEST_SKIP() << "the active code page is not Shift-JIS (932)";
    }
    MakeFolder(m_temp / kHyou);
    std::unique_ptr<CFolder> pHyou;
    ASSERT_EQ(m_fileSystem.OpenFolder(m_temp / kHyou, pHyou), kSuccess);
    ASSERT_EQ(pHyou->WriteNewFile("a.txt", "a"), kSuccess);
    ASSERT_EQ(pHyou->MoveEntry("a.txt", *pHyou, (kHyou + "1.txt").c_str()), kSuccess);

    EXPECT_EQ(ContentOf(m_temp / kHyou + "\\" + kHyou + "1.txt"), "a");
    EXPECT_EQ(ReadSortedNames(*m_pFolder, "*"), std::vector<std::string>{kHyou});
    EXPECT_EQ(ReadSortedNames(*pHyou, kHyou + "*.TXT"), std::vector<std::string>{kHyou + "1.txt"});

    std::unique_ptr<CFolder> pSub;
    bool bCreated = true;
    ASSERT_EQ(m_pFolder->OpenSubfolder(kHyou.c_str(), false, pSub, bCreated), kSuccess);
    EXPECT_FALSE(bCreated);
    EXPECT_EQ(ReadSortedNames(*pSub, "*"), std::vector<std::string>{kHyou + "1.txt"});
}

TEST_F(Win32FileSystem, MoveNeverReplaces)
{
    struct Case
    {
        const char* pszTo;
        const char* pszTaken;  // the existing entry the target name falls on
        bool bFolder;
    };
    const Case cases[] = {
        {"b.txt", "b.txt", false},
        {"B.TXT", "b.txt", false},  // a name that differs only in case is the same name
        {"d", "d", true},
    };
    for (const Case& c : cases)
    {
        CTempFolder temp;
        std::unique_ptr<CFolder> pFolder;
        ASSERT_EQ(m_fileSystem.OpenFolder(temp.GetPath(), pFolder), kSuccess);
        MakeFile(temp / "a.txt", "a");
        if (c.bFolder)
        {
            MakeFolder(temp / c.pszTaken);
        }
        else
        {
            MakeFile(temp / c.pszTaken, c.pszTaken);
        }
        EXPECT_EQ(pFolder->MoveEntry("a.txt", *pFolder, c.pszTo), Win32Error(ERROR_ALREADY_EXISTS))
            << c.pszTo;
        EXPECT_EQ(ContentOf(temp / "a.txt"), "a") << c.pszTo;
        if (!c.bFolder)
        {
            EXPECT_EQ(ContentOf(temp / c.pszTaken), c.pszTaken) << c.pszTo;
        }
    }

    // An entry may take its own name in other letter case (Wine keeps the old spelling).
    MakeFile(m_temp / "a.txt", "a");
    EXPECT_EQ(m_pFolder->MoveEntry("a.txt", *m_pFolder, "A.TXT"), kSuccess);
    EXPECT_EQ(ContentOf(m_temp / "A.TXT"), "a");
    EXPECT_EQ(ReadSortedNames(*m_pFolder, "*").size(), 1u);
}

// A program that holds the entry open for a moment (a virus scanner, the indexer) only delays
// the move; one that keeps holding it makes it fail with the sharing violation.
TEST_F(Win32FileSystem, MoveWaitsForAMomentaryHoldButNotForever)
{
    MakeFile(m_temp / "held.txt", "held");
    MakeFile(m_temp / "kept.txt", "kept");
    const auto hold = [](const std::string& strPath) {
        return CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    const HANDLE hMoment = hold(m_temp / "held.txt");
    const HANDLE hKept = hold(m_temp / "kept.txt");
    ASSERT_NE(hMoment, INVALID_HANDLE_VALUE);
    ASSERT_NE(hKept, INVALID_HANDLE_VALUE);
    // The holder lets go a short time after the first try, well within the second that the
    // move keeps trying.
    std::thread holder([hMoment] {
        Sleep(150);
        CloseHandle(hMoment);
    });
    EXPECT_EQ(m_pFolder->MoveEntry("held.txt", *m_pFolder, "moved.txt"), kSuccess);
    holder.join();
    EXPECT_EQ(ContentOf(m_temp / "moved.txt"), "held");

    EXPECT_EQ(m_pFolder->MoveEntry("kept.txt", *m_pFolder, "other.txt"),
              Win32Error(ERROR_SHARING_VIOLATION));
    CloseHandle(hKept);
    EXPECT_EQ(ContentOf(m_temp / "kept.txt"), "kept");
}

// Each moved entry keeps its own creation time, which file-name tunnelling would otherwise hand
// from the entry that had a name to the one that takes it.
TEST_F(Win32FileSystem, MovedEntryKeepsItsCreationTime)
{
    const auto creationOf = [](const std::string& strPath) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExA(strPath.c_str(), GetFileExInfoStandard, &data);
        return (static_cast<unsigned long long>(data.ftCreationTime.dwHighDateTime) << 32) |
               data.ftCreationTime.dwLowDateTime;
    };
    MakeFile(m_temp / "a.txt", "a");
    FILETIME created{};
    created.dwHighDateTime = 0x01C0E000;  // in 2001
    {
        const HANDLE h = CreateFileA((m_temp / "a.txt").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        SetFileTime(h, &created, nullptr, nullptr);
        CloseHandle(h);
    }
    const unsigned long long nCreated = creationOf(m_temp / "a.txt");
    if (nCreated != (static_cast<unsigned long long>(created.dwHighDateTime) << 32))
    {
        GTEST_SKIP() << "this file system keeps no creation time of its own (Wine on Linux)";
    }
    MakeFile(m_temp / "b.txt", "b");
    ASSERT_EQ(m_pFolder->MoveEntry("b.txt", *m_pFolder, "c.txt"), kSuccess);
    ASSERT_EQ(m_pFolder->MoveEntry("a.txt", *m_pFolder, "b.txt"), kSuccess);
    EXPECT_EQ(creationOf(m_temp / "b.txt"), nCreated);
}

TEST_F(Win32FileSystem, HeldFolderCannotBeRenamedOrRemoved)
{
    MakeFolder(m_temp / "held");
    std::unique_ptr<CFolder> pHeld;
    ASSERT_EQ(m_fileSystem.OpenFolder(m_temp / "held", pHeld), kSuccess);
    EXPECT_FALSE(MoveFileA((m_temp / "held").c_str(), (m_temp / "moved").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(RemoveDirectoryA((m_temp / "held").c_str()));

    // Entries still move into and out of it.
    MakeFile(m_temp / "a.txt", "a");
    EXPECT_EQ(m_pFolder->MoveEntry("a.txt", *pHeld, "a.txt"), kSuccess);
    EXPECT_EQ(pHeld->MoveEntry("a.txt", *m_pFolder, "b.txt"), kSuccess);

    pHeld.reset();
    EXPECT_TRUE(MoveFileA((m_temp / "held").c_str(), (m_temp / "moved").c_str()));
}

TEST_F(Win32FileSystem, OpeningFoldersTellsWhatIsThere)
{
    MakeFile(m_temp / "file", "file");
    std::unique_ptr<CFolder> pSub;
    bool bCreated = true;
    EXPECT_EQ(m_pFolder->OpenSubfolder("missing", false, pSub, bCreated),
              Win32Error(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(m_pFolder->OpenSubfolder("file", true, pSub, bCreated),
              Error(std::errc::not_a_directory));
    EXPECT_EQ(ContentOf(m_temp / "file"), "file");

    ASSERT_EQ(m_pFolder->OpenSubfolder("work", true, pSub, bCreated), kSuccess);
    EXPECT_TRUE(bCreated);
    pSub.reset();
    ASSERT_EQ(m_pFolder->OpenSubfolder("work", true, pSub, bCreated), kSuccess);
    EXPECT_FALSE(bCreated);

    std::unique_ptr<CFolder> pFolder;
    EXPECT_EQ(m_fileSystem.OpenFolder(m_temp / "file", pFolder), Error(std::errc::not_a_directory));
    EXPECT_EQ(m_fileSystem.OpenFolder(m_temp / "missing", pFolder),
              Win32Error(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(m_fileSystem.OpenFolder(m_temp / "missing\\sub", pFolder),
              Win32Error(ERROR_PATH_NOT_FOUND));
}

TEST_F(Win32FileSystem, FolderMadeForTheUserAloneIsTrustedAndOneOpenToEveryoneIsNot)
{
    std::unique_ptr<CFolder> pWork;
    bool bCreated = false;
    ASSERT_EQ(m_pFolder->OpenSubfolder("work", true, pWork, bCreated), kSuccess);
    bool bOwned = false;
    bool bWritable = true;
    ASSERT_EQ(pWork->GetOwnership(bOwned, bWritable), kSuccess);
    EXPECT_TRUE(bOwned);
    EXPECT_FALSE(bWritable);

    // Full access for everyone (WD).
    PSECURITY_DESCRIPTOR pDescriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(
        "D:P(A;OICI;FA;;;WD)", SDDL_REVISION_1, &pDescriptor, nullptr));
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), pDescriptor, FALSE};
    const BOOL bMade = CreateDirectoryA((m_temp / "open").c_str(), &attributes);
    LocalFree(pDescriptor);
    ASSERT_TRUE(bMade);
    if (DaclOf(m_temp / "open").find("(A;OICI;FA;;;WD)") == std::string::npos)
    {
        GTEST_SKIP() << "this file system does not keep the access list a folder was made with "
                        "(Wine makes one up from the POSIX mode): "
                     << DaclOf(m_temp / "open");
    }
    std::unique_ptr<CFolder> pOpen;
    ASSERT_EQ(m_pFolder->OpenSubfolder("open", false, pOpen, bCreated), kSuccess);
    ASSERT_EQ(pOpen->GetOwnership(bOwned, bWritable), kSuccess);
    EXPECT_TRUE(bOwned);
    EXPECT_TRUE(bWritable);
}

TEST_F(Win32FileSystem, ReparsePointIsRefused)
{
    MakeFolder(m_temp / "target");
    std::unique_ptr<CFolder> pFolder = std::move(m_pFolder);
    if (!MakeFolderLink(m_temp / "target", m_temp / "link"))
    {
        if (PreparedLinkFolder().empty())
        {
            GTEST_SKIP() << kNoLinks;
        }
        ASSERT_EQ(m_fileSystem.OpenFolder(PreparedLinkFolder(), pFolder), kSuccess);
    }
    std::unique_ptr<CFolder> pSub;
    bool bCreated = true;
    EXPECT_EQ(pFolder->OpenSubfolder("link", true, pSub, bCreated),
              Error(std::errc::too_many_symbolic_link_levels));
    EXPECT_FALSE(bCreated);
    EXPECT_EQ(pFolder->OpenSubfolder("link", false, pSub, bCreated),
              Error(std::errc::too_many_symbolic_link_levels));
}

TEST_F(Win32FileSystem, LockIsExclusiveUntilItsHolderGoes)
{
    // The same folder by another spelling of its path.
    std::unique_ptr<CFolder> pOther;
    ASSERT_EQ(m_fileSystem.OpenFolder(m_temp.GetPath() + "\\", pOther), kSuccess);
    ASSERT_EQ(m_pFolder->Lock(), kSuccess);
    EXPECT_EQ(pOther->Lock(), Error(std::errc::operation_would_block));

    MakeFolder(m_temp / "elsewhere");
    std::unique_ptr<CFolder> pElsewhere;
    ASSERT_EQ(m_fileSystem.OpenFolder(m_temp / "elsewhere", pElsewhere), kSuccess);
    EXPECT_EQ(pElsewhere->Lock(), kSuccess);

    m_pFolder.reset();
    EXPECT_EQ(pOther->Lock(), kSuccess);
}

// The look-up goes through the file system, which takes letters without regard to case; two
// names are one entry only as hard links of one file; a held folder can be flushed; and the
// moves are the system's own move, which never replaces.
TEST_F(Win32FileSystem, FindEntryIsSameEntryAndFlush)
{
    MakeFile(m_temp / "img1.jpg", "one");
    MakeFile(m_temp / "copy.jpg", "one");
    ASSERT_TRUE(
        CreateHardLinkA((m_temp / "link.jpg").c_str(), (m_temp / "img1.jpg").c_str(), nullptr));
    bool bFound = false;
    EXPECT_EQ(m_pFolder->FindEntry("IMG1.JPG", bFound), kSuccess);
    EXPECT_TRUE(bFound);
    EXPECT_EQ(m_pFolder->FindEntry("img2.jpg", bFound), kSuccess);
    EXPECT_FALSE(bFound);
    bool bSame = false;
    EXPECT_EQ(m_pFolder->IsSameEntry("img1.jpg", *m_pFolder, "link.jpg", bSame), kSuccess);
    EXPECT_TRUE(bSame);
    EXPECT_EQ(m_pFolder->IsSameEntry("img1.jpg", *m_pFolder, "copy.jpg", bSame), kSuccess);
    EXPECT_FALSE(bSame);
    EXPECT_EQ(m_pFolder->Flush(), kSuccess);
    EXPECT_EQ(m_pFolder->GetMoveMethod(), MoveMethod::NoReplaceRename);
    EXPECT_EQ(m_pFolder->GetLockReach(), LockReach::Everywhere);
}

TEST_F(Win32FileSystem, NameLimitIsTheVolumesComponentLimit)
{
    std::size_t nLimit = 0;
    ASSERT_EQ(m_pFolder->GetNameLimit(nLimit), kSuccess);
    EXPECT_EQ(nLimit, 255u);
}

TEST_F(Win32FileSystem, NewFileIsMadeOnceAndReadBack)
{
    ASSERT_EQ(m_pFolder->WriteNewFile("record", "first"), kSuccess);
    EXPECT_EQ(m_pFolder->WriteNewFile("record", "second"), Win32Error(ERROR_FILE_EXISTS));
    std::string strContent;
    bool bOwned = false;
    ASSERT_EQ(m_pFolder->ReadFile("record", strContent, bOwned), kSuccess);
    EXPECT_EQ(strContent, "first");
    EXPECT_TRUE(bOwned);

    EXPECT_EQ(m_pFolder->ReadFile("missing", strContent, bOwned), Win32Error(ERROR_FILE_NOT_FOUND));
    MakeFolder(m_temp / "folder");
    EXPECT_EQ(m_pFolder->ReadFile("folder", strContent, bOwned),
              Error(std::errc::invalid_argument));

    ASSERT_EQ(m_pFolder->RemoveFile("record"), kSuccess);
    EXPECT_FALSE(Exists(m_temp / "record"));
    EXPECT_EQ(m_pFolder->RemoveFile("record"), Win32Error(ERROR_FILE_NOT_FOUND));
}

TEST_F(Win32FileSystem, RemoveSubfolderKeepsAFolderThatIsNotEmpty)
{
    std::unique_ptr<CFolder> pWork;
    bool bCreated = false;
    ASSERT_EQ(m_pFolder->OpenSubfolder("work", true, pWork, bCreated), kSuccess);
    ASSERT_EQ(pWork->WriteNewFile("a.txt", "a"), kSuccess);
    EXPECT_EQ(m_pFolder->RemoveSubfolder("work", *pWork), Win32Error(ERROR_DIR_NOT_EMPTY));
    EXPECT_TRUE(Exists(m_temp / "work"));

    // Still held, and still usable.
    EXPECT_FALSE(MoveFileA((m_temp / "work").c_str(), (m_temp / "moved").c_str()));
    ASSERT_EQ(pWork->MoveEntry("a.txt", *m_pFolder, "a.txt"), kSuccess);
    EXPECT_EQ(m_pFolder->RemoveSubfolder("work", *pWork), kSuccess);
    EXPECT_FALSE(Exists(m_temp / "work"));
    EXPECT_EQ(ContentOf(m_temp / "a.txt"), "a");
}

// The renaming pass on the Windows file system, by the Windows rules.
class Win32SequencePass : public ::testing::Test
{
protected:
    SequenceReport Run(const std::string& strChosen, const std::string& strBase, int nWidth)
    {
        SequenceRequest request;
        request.strPath = strChosen;
        request.strBase = strBase;
        request.nWidth = nWidth;
        return RunSequencePass(request, m_fileSystem, PathSyntax::Windows, GetActiveCodePage());
    }

    CTempFolder m_temp;
    CWin32FileSystem m_fileSystem;
};

TEST_F(Win32SequencePass, EntriesOfAnyLetterCaseJoinTheRunAndAShortNameMatchIsLeftAlone)
{
    for (const char* pszName : {"img1.jpg", "Img2.Jpg", "IMG3.JPG", "img10.JPG", "imgfile.jpgx"})
    {
        MakeFile(m_temp / pszName, pszName);
    }
    const SequenceReport report = Run(m_temp / "img1.jpg", "img", 2);
    EXPECT_TRUE(report.IsClean()) << report.strRefusal;
    EXPECT_EQ(report.nRenamed, 4u);

    CWin32FileSystem fileSystem;
    std::unique_ptr<CFolder> pFolder;
    ASSERT_EQ(fileSystem.OpenFolder(m_temp.GetPath(), pFolder), kSuccess);
    EXPECT_EQ(ReadSortedNames(*pFolder, "*"),
              (std::vector<std::string>{"img01.jpg", "img02.jpg", "img03.jpg", "img04.jpg",
                                        "imgfile.jpgx"}));
    EXPECT_EQ(ContentOf(m_temp / "img02.jpg"), "Img2.Jpg");
    EXPECT_EQ(ContentOf(m_temp / "img03.jpg"), "IMG3.JPG");
    EXPECT_EQ(ContentOf(m_temp / "img04.jpg"), "img10.JPG");
    EXPECT_EQ(ContentOf(m_temp / "imgfile.jpgx"), "imgfile.jpgx");
}

TEST_F(Win32SequencePass, RunInAFolderWhoseLastByteIsATrailByte)
{
    if (!IsShiftJisActive())
    {
        GTEST_SKIP() << "the active code page is not Shift-JIS (932)";
    }
    const std::string strFolder = m_temp / kHyou;
    MakeFolder(strFolder);
    MakeFile(strFolder + "\\" + kHyou + "3.txt", "3");
    MakeFile(strFolder + "\\" + kHyou + "7.txt", "7");
    const SequenceReport report = Run(strFolder + "\\" + kHyou + "3.txt", kHyou, 1);
    EXPECT_TRUE(report.IsClean()) << report.strRefusal;
    EXPECT_EQ(report.strWorkFolder, strFolder + "\\rename.tmp");
    EXPECT_EQ(ContentOf(strFolder + "\\" + kHyou + "1.txt"), "3");
    EXPECT_EQ(ContentOf(strFolder + "\\" + kHyou + "2.txt"), "7");
    EXPECT_FALSE(Exists(strFolder + "\\rename.tmp"));
}

TEST_F(Win32SequencePass, WorkFolderThatIsAReparsePointIsRefused)
{
    MakeFolder(m_temp / "elsewhere");
    std::string strRun = m_temp.GetPath();
    if (MakeFolderLink(m_temp / "elsewhere", m_temp / "rename.tmp"))
    {
        MakeFile(m_temp / "img5.jpg", "img5.jpg");
    }
    else if (!PreparedLinkFolder().empty())
    {
        strRun = PreparedLinkFolder() + "\\run";
    }
    else
    {
        GTEST_SKIP() << kNoLinks;
    }
    const SequenceReport report = Run(strRun + "\\img5.jpg", "img", 1);
    EXPECT_FALSE(report.bStarted);
    EXPECT_EQ(report.ecRefusal, Error(std::errc::too_many_symbolic_link_levels));
    EXPECT_EQ(report.strRefusal, "the work folder is a symbolic link");
    EXPECT_EQ(ContentOf(strRun + "\\img5.jpg"), "img5.jpg");
}

// A failed system call is reported with the system's own error: a Win32 error, whose number
// would mean something else as an errno value, and its message on one line.
TEST_F(Win32SequencePass, AFolderThatCannotBeOpenedIsRefusedWithTheSystemsError)
{
    const SequenceReport report = Run(m_temp / "missing\\img1.jpg", "img", 1);
    EXPECT_FALSE(report.bStarted);
    EXPECT_EQ(report.ecRefusal.category(), std::system_category());
    EXPECT_EQ(report.ecRefusal, std::errc::no_such_file_or_directory) << report.ecRefusal;
    EXPECT_EQ(report.strRefusal, ErrorText("the folder cannot be opened", report.ecRefusal));
    EXPECT_EQ(report.strRefusal.find_first_of("\r\n"), std::string::npos) << report.strRefusal;
}

// New names that Windows cannot give: one that the file system takes for an entry outside the
// run in another case beyond ASCII (Cyrillic and full-width letters, which code page 932
// holds), and one that it keeps for a device. The plan and the pass both refuse before anything
// moves, so that no run is left half renamed.
TEST_F(Win32SequencePass, NewNamesThatWindowsCannotGiveAreRefusedBeforeAnythingMoves)
{
    const struct
    {
        const char* pszCase;
        std::vector<std::string> vecFiles;
        std::string strChosen;
        std::string strBase;
        int nWidth;
        PassReason eRefusal;
        std::string strTakenName;
        std::string strTakenBy;
    } rows[] = {
        {"Cyrillic",
         {"\x84\x86\x84\x80\x84\x84\x84\x80"
          "1.jpg",
          "\x84\x55\x84\x80\x84\x84\x84\x80"
          "3.jpg",
          "\x84\x55\x84\x80\x84\x84\x84\x80"
          "5.jpg"},
         "\x84\x55\x84\x80\x84\x84\x84\x80"
         "3.jpg",
         "\x84\x55\x84\x80\x84\x84\x84\x80",
         1,
         PassReason::NewNameTakenOutsideTheRun,
         "\x84\x55\x84\x80\x84\x84\x84\x80"
         "1.jpg",
         "\x84\x86\x84\x80\x84\x84\x84\x80"
         "1.jpg"},
        {"FullWidth",
         {"\x82\x93\x82\x88\x82\x8f\x82\x94"
          "1.jpg",
          "\x82\x72\x82\x67\x82\x6e\x82\x73"
          "3.jpg"},
         "\x82\x72\x82\x67\x82\x6e\x82\x73"
         "3.jpg",
         "\x82\x72\x82\x67\x82\x6e\x82\x73",
         1,
         PassReason::NewNameTakenOutsideTheRun,
         "\x82\x72\x82\x67\x82\x6e\x82\x73"
         "1.jpg",
         "\x82\x93\x82\x88\x82\x8f\x82\x94"
         "1.jpg"},
        {"Device",
         {"COM13.jpg", "COM15.jpg"},
         "COM13.jpg",
         "COM",
         1,
         PassReason::NewNameReservedBySystem,
         "COM1.jpg",
         ""},
        {"WiderNumberIsNoDevice",
         {"COM13.jpg", "COM15.jpg"},
         "COM13.jpg",
         "COM",
         2,
         PassReason::None,
         "",
         ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.pszCase);
        if (!IsShiftJisActive() && row.vecFiles[0][0] < 0)
        {
            continue;  // the names are of code page 932
        }
        CTempFolder temp;
        for (const std::string& strName : row.vecFiles)
        {
            MakeFile(temp / strName, strName);
        }
        SequenceRequest request;
        request.strPath = temp / row.strChosen;
        request.strBase = row.strBase;
        request.nWidth = row.nWidth;
        const SequencePlan plan =
            PlanSequencePass(request, m_fileSystem, PathSyntax::Windows, GetActiveCodePage());
        EXPECT_EQ(plan.eRefusal, row.eRefusal) << plan.strRefusal;
        const SequenceReport report =
            RunSequencePass(request, m_fileSystem, PathSyntax::Windows, GetActiveCodePage());
        EXPECT_EQ(report.eRefusal, row.eRefusal) << report.strRefusal;
        if (row.eRefusal == PassReason::None)
        {
            EXPECT_TRUE(report.IsClean()) << report.strRefusal;
            continue;
        }
        EXPECT_FALSE(report.bStarted);
        EXPECT_EQ(report.strTakenName, row.strTakenName);
        if (!row.strTakenBy.empty())
        {
            EXPECT_EQ(report.strTakenBy, row.strTakenBy);
        }
        for (const std::string& strName : row.vecFiles)
        {
            EXPECT_EQ(ContentOf(temp / strName), strName);
        }
        EXPECT_FALSE(Exists(temp / "rename.tmp"));
    }
}
