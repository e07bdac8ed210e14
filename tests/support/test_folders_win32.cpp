// The test folders on Windows, through the A functions: every name is bytes of the ANSI code
// page, as the program's own names are. Only the removal goes by the system's UTF-16 names.
#include "test_folders.h"

#include <windows.h>

#include <stdexcept>

namespace {

// Gives a test a temporary folder of its own and the means to fill it, change it and compare its
// state. CTempFolder makes the folder on construction and removes the tree on destruction, so
// paths built with its operator/ are of use only while the object lives. ReadLayout turns a folder
// into a sorted map from relative path to content, walking it through ReadInto, EntriesOf and
// ReadFileBytes; comparing two such maps with == shows whether names or contents differ. ErrorText
// puts the path and the system's last error code into the message of an exception.
std::string ErrorText(const char* pszWhat, const std::string& strPath)
{
    return std::string(pszWhat) + " " + strPath + " (error " + std::to_string(GetLastError()) + ")";
}

// The entries of a folder, "." and ".." left out.
std::vector<WIN32_FIND_DATAA> EntriesOf(const std::string& strFolder)
{
    std::vector<WIN32_FIND_DATAA> vecEntries;
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA((strFolder + "\\*").c_str(), &data);
    // A folder that cannot be searched gives the same empty list as one with no entries.
    if (hFind == INVALID_HANDLE_VALUE)
    {
        return vecEntries;
    }
    do
    {
        const std::string strName = data.cFileName;
        if (strName != "." && strName != "..")
        {
            // Each record is copied, as the next find overwrites data; the search is closed before
            // the caller reads files or goes into subfolders.
            vecEntries.push_back(data);
        }
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
    return vecEntries;
}

// Removes a folder and everything in it by the system's own names (UTF-16), so that entries
// whose names the code page cannot hold, which a test may make, go too.
void RemoveTree(const std::wstring& strFolder)
{
    WIN32_FIND_DATAW data;
    HANDLE hFind = FindFirstFileW((strFolder + L"\\*").c_str(), &data);
    if (hFind != INVALID_HANDLE_VALUE)
    {
        do
        {
            const std::wstring strName = data.cFileName;
            // The "." entry is the folder itself and ".." its parent: following either would
            // recurse without end or delete outside the tree. The continue goes to the loop's
            // condition, so the search still moves on.
            if (strName == L"." || strName == L"..")
            {
                continue;
            }
            const std::wstring strPath = strFolder + L"\\" + strName;
            // A read-only entry would refuse deletion, so its attributes are reset first. The
            // tests below use the attributes in data, which the search filled in before this
            // reset.
            SetFileAttributesW(strPath.c_str(), FILE_ATTRIBUTE_NORMAL);
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            {
                RemoveTree(strPath);
            }
            else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            {
                // A link to a folder is removed as a link; recursing into it would delete the
                // files of its target.
                RemoveDirectoryW(strPath.c_str());
            }
            else
            {
                DeleteFileW(strPath.c_str());
            }
        } while (FindNextFileW(hFind, &data));
        // The search is closed before the folder is removed, since an open search handle keeps the
        // folder in use.
        FindClose(hFind);
    }
    RemoveDirectoryW(strFolder.c_str());
}

std::string ReadFileBytes(const std::string& strPath)
{
    HANDLE hFile = CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
    {
        throw std::runtime_error(ErrorText("cannot read", strPath));
    }
    std::string strContent;
    char buffer[4096];
    DWORD dwRead = 0;
    // Reads in blocks until one succeeds with 0 bytes, the end of the file: 5000 bytes come as
    // 4096, 904 and 0. Appending by length keeps zero bytes in the content.
    while (ReadFile(hFile, buffer, sizeof buffer, &dwRead, nullptr) && dwRead > 0)
    {
        strContent.append(buffer, dwRead);
    }
    CloseHandle(hFile);
    return strContent;
}

// Adds the entries below strFolder to layout, with strPrefix as the path so far. Keys use "/" as
// on other systems: img30.jpg inside rename.tmp gives the keys "rename.tmp/" and
// "rename.tmp/img30.jpg".
void ReadInto(const std::string& strFolder, const std::string& strPrefix,
              std::map<std::string, std::string>& layout)
{
    for (const WIN32_FIND_DATAA& entry : EntriesOf(strFolder))
    {
        const std::string strRelative = strPrefix + entry.cFileName;
        const std::string strPath = strFolder + "\\" + entry.cFileName;
        // Tested before the folder bit, because a link to a folder carries both bits and must not
        // be walked.
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        {
            layout[strRelative] = "-> (a link)";
        }
        else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            // The "/" at the end tells an empty folder from an empty file, whose content is ""
            // too.
            layout[strRelative + "/"] = "";
            ReadInto(strPath, strRelative + "/", layout);
        }
        else
        {
            layout[strRelative] = ReadFileBytes(strPath);
        }
    }
}

}  // namespace

std::wstring Widen(const std::string& strText)
{
    // The first call only measures, the second converts. As the length is passed, no terminating
    // null is counted. For an empty text both calls fail and the result stays empty.
    const int nWide = MultiByteToWideChar(CP_ACP, 0, strText.data(),
                                          static_cast<int>(strText.size()), nullptr, 0);
    std::wstring strWide(static_cast<size_t>(nWide), L'\0');
    MultiByteToWideChar(CP_ACP, 0, strText.data(), static_cast<int>(strText.size()), strWide.data(),
                        nWide);
    return strWide;
}

CTempFolder::CTempFolder()
{
    char szTemp[MAX_PATH];
    const DWORD dwLength = GetTempPathA(sizeof szTemp, szTemp);
    // GetTempPathA returns 0 on failure and, if the buffer is too small, the size it needs, which
    // is then not a length of valid text.
    if (dwLength == 0 || dwLength >= sizeof szTemp)
    {
        throw std::runtime_error("cannot find the temporary folder");
    }
    std::string strBase(szTemp, dwLength);
    if (!strBase.empty() && strBase.back() == '\\')
    {
        // The system's path ends in a backslash; without it, the join below does not double the
        // separator.
        strBase.pop_back();
    }
    // A name of the process and a counter, tried until one is free.
    static unsigned s_nCounter = 0;
    // The counter is shared by all folders of the process, so two alive at once differ. A name
    // left by an earlier process with the same id only costs a try; any other error ends the
    // search at once.
    for (int nTry = 0; nTry < 1000; ++nTry)
    {
        const std::string strPath = strBase + "\\kovix-test-" +
                                    std::to_string(GetCurrentProcessId()) + "-" +
                                    std::to_string(++s_nCounter);
        if (CreateDirectoryA(strPath.c_str(), nullptr))
        {
            m_strPath = strPath;
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS)
        {
            break;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

CTempFolder::~CTempFolder() { RemoveTree(Widen(m_strPath)); }

std::string CTempFolder::operator/(const std::string& strRelative) const
{
    return m_strPath + "\\" + strRelative;
}

// Turns a path written with "/" into its Windows form: "./img7.jpg" becomes ".\img7.jpg", and
// "/photos/a.jpg" becomes "C:\photos\a.jpg". The drive goes in after any leading spaces, and an
// empty or blank text gets none.
std::string PlatformPath(const std::string& strPosixPath)
{
    std::string strPath;
    for (char ch : strPosixPath)
    {
        strPath.push_back(ch == '/' ? '\\' : ch);
    }
    const size_t nStart = strPath.find_first_not_of(' ');
    if (nStart != std::string::npos && strPath[nStart] == '\\')
    {
        strPath.insert(nStart, "C:");
    }
    return strPath;
}

void MakeFolder(const std::string& strPath)
{
    if (!CreateDirectoryA(strPath.c_str(), nullptr))
    {
        throw std::runtime_error(ErrorText("cannot make the folder", strPath));
    }
}

// No different from MakeFolder here, so it too throws if the folder exists.
void MakeOwnFolder(const std::string& strPath) { MakeFolder(strPath); }

// MoveFileA does not replace an existing file, so a taken target name throws, with strFrom in the
// message.
void RenamePath(const std::string& strFrom, const std::string& strTo)
{
    if (!MoveFileA(strFrom.c_str(), strTo.c_str()))
    {
        throw std::runtime_error(ErrorText("cannot rename", strFrom));
    }
}

bool MakeSymlink(const std::string&, const std::string&)
{
    // Wine makes none, and the tests that need one skip.
    return false;
}

// Creates the file or replaces its whole content; a short write throws as a failed one does.
void WriteFile(const std::string& strPath, const std::string& strContent)
{
    HANDLE hFile = CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
    {
        throw std::runtime_error(ErrorText("cannot write", strPath));
    }
    DWORD dwWritten = 0;
    // The system's WriteFile and this function are global overloads of one name; the five
    // arguments select the system's.
    const BOOL bWritten = ::WriteFile(hFile, strContent.data(),
                                      static_cast<DWORD>(strContent.size()), &dwWritten, nullptr);
    CloseHandle(hFile);
    if (!bWritten || dwWritten != strContent.size())
    {
        throw std::runtime_error(ErrorText("cannot write", strPath));
    }
}

std::map<std::string, std::string> ReadLayout(const std::string& strFolder)
{
    std::map<std::string, std::string> layout;
    ReadInto(strFolder, "", layout);
    return layout;
}
