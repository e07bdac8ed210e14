// The Windows platform: the file system of the renaming pass on the Win32 API, and the ANSI code
// page. The only engine file that includes platform headers.
//
// Every name and path is a byte string in the ANSI code page, used through the A functions,
// which convert it to the system's UTF-16 exactly (a two-byte character whose trail byte is
// 0x5C stays one character). The one exception is the search: the A functions convert the
// names they report with the code page's best fit, which can turn a name the code page cannot
// hold into the name of another entry ("imgé2.jpg" into "imge2.jpg"), so the search reads
// UTF-16 names and converts them without best fit.

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <system_error>

#include "engine/file_system.h"
#include "engine/message_catalogue.h"
#include "engine/naming.h"
#include "engine/platform.h"
#include "engine/win32_file_system.h"

namespace {
// How a folder is held: enough access to list it and read its attributes and security, and
// sharing that lets others read and write in it but not delete it. Renaming or removing the
// folder needs delete access, so while it is held no program can rename it, remove it, or put
// another folder in its place. Moves into the folder stay possible: the system opens their
// target folder for writing, which the sharing admits.
constexpr DWORD kFolderAccess =
    FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE;
constexpr DWORD kFolderSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

// The rights that change what a folder holds or who may use it.
constexpr DWORD kFolderWriteRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD |
                                     DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

// A Win32 error as the interface's error: the system's own number in the system category,
// which the standard library matches with the std::errc condition of its kind
// (ERROR_ALREADY_EXISTS and ERROR_FILE_EXISTS file_exists, ERROR_DIR_NOT_EMPTY
// directory_not_empty, ...) and describes with the system's own message. ERROR_SUCCESS is no
// error.
std::error_code Win32Error(DWORD dwError)
{
    return std::error_code(static_cast<int>(dwError), std::system_category());
}

// The error of the call that has just failed.
std::error_code LastError() { return Win32Error(GetLastError()); }

// An outcome this file system decides itself (a reparse point refused, a lock held elsewhere),
// as the generic error of its kind, the same on every platform.
std::error_code Refusal(std::errc eCondition) { return std::make_error_code(eCondition); }

// Closes the handle it holds when it goes.
class CHandle
{
public:
    CHandle() = default;
    explicit CHandle(HANDLE h)
        : m_h(h == INVALID_HANDLE_VALUE ? nullptr : h)
    {}
    ~CHandle() { Reset(); }
    CHandle(const CHandle&) = delete;
    CHandle& operator=(const CHandle&) = delete;

    HANDLE Get() const { return m_h; }
    bool IsOpen() const { return m_h != nullptr; }
    // Gives the handle up without closing it.
    HANDLE Release()
    {
        HANDLE h = m_h;
        m_h = nullptr;
        return h;
    }
    void Reset(HANDLE h = nullptr)
    {
        if (m_h != nullptr)
        {
            CloseHandle(m_h);
        }
        m_h = h == INVALID_HANDLE_VALUE ? nullptr : h;
    }

private:
    HANDLE m_h = nullptr;
};

// Ends a search when it goes.
class CFindHandle
{
public:
    explicit CFindHandle(HANDLE h)
        : m_h(h)
    {}
    ~CFindHandle()
    {
        if (m_h != INVALID_HANDLE_VALUE)
        {
            FindClose(m_h);
        }
    }
    CFindHandle(const CFindHandle&) = delete;
    CFindHandle& operator=(const CFindHandle&) = delete;

    HANDLE Get() const { return m_h; }

private:
    HANDLE m_h;
};

// Which entry a handle is open on: the volume and the file's 128-bit identifier (FILE_ID_INFO),
// the same for every handle of one entry for as long as it exists. ReFS and Dev Drives promise
// no unique 64-bit index, so the 64-bit one of BY_HANDLE_FILE_INFORMATION serves only where the
// system has no FILE_ID_INFO to give.
struct FolderIdentity
{
    unsigned long long nVolume = 0;
    unsigned char id[16] = {};

    bool operator==(const FolderIdentity& other) const
    {
        return nVolume == other.nVolume && std::memcmp(id, other.id, sizeof id) == 0;
    }
};

// The identity of the entry the handle is open on.
std::error_code ReadIdentity(HANDLE hEntry, FolderIdentity& identity)
{
    identity = FolderIdentity();
    FILE_ID_INFO info;
    if (GetFileInformationByHandleEx(hEntry, FileIdInfo, &info, sizeof info))
    {
        identity.nVolume = info.VolumeSerialNumber;
        static_assert(sizeof info.FileId == sizeof identity.id, "a file identifier is 128 bits");
        std::memcpy(identity.id, &info.FileId, sizeof identity.id);
        return std::error_code();
    }
    BY_HANDLE_FILE_INFORMATION byHandle;
    if (!GetFileInformationByHandle(hEntry, &byHandle))
    {
        return LastError();
    }
    identity.nVolume = byHandle.dwVolumeSerialNumber;
    const unsigned long long nIndex =
        (static_cast<unsigned long long>(byHandle.nFileIndexHigh) << 32) | byHandle.nFileIndexLow;
    std::memcpy(identity.id, &nIndex, sizeof nIndex);
    return std::error_code();
}

// Whether a reparse point of this tag stands for another entry (a symbolic link, a junction, a
// mount point): those are refused, since an entry moved through one lands elsewhere. Other tags
// (the placeholders of OneDrive and other cloud providers, deduplication, ...) mark an entry
// that is itself where it is.
// A tag of 0 is none that the system documents (Wine reports it for a symbolic link of the
// host): taken for a link's.
bool IsLinkTag(DWORD dwTag) { return dwTag == 0 || IsReparseTagNameSurrogate(dwTag) != 0; }

// Whether the entry the handle is open on is a reparse point of a link's tag.
bool IsLink(HANDLE hEntry, DWORD dwAttributes)
{
    if ((dwAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
    {
        return false;
    }
    FILE_ATTRIBUTE_TAG_INFO tag;
    if (!GetFileInformationByHandleEx(hEntry, FileAttributeTagInfo, &tag, sizeof tag))
    {
        return true;  // a tag that cannot be read is taken for a link's
    }
    return IsLinkTag(tag.ReparseTag);
}

// Whether the name strPath, not followed, is a reparse point of a link's tag, as the search
// reports its tag.
bool NameIsLink(const std::string& strPath)
{
    WIN32_FIND_DATAA data;
    const HANDLE hFind = FindFirstFileA(strPath.c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
    {
        return false;
    }
    FindClose(hFind);
    return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           IsLinkTag(data.dwReserved0);
}

// Opens strPath as a held folder. bOwnEntry: strPath names an entry of a folder the program
// holds, which is taken as it is (a reparse point is not followed but refused with
// too_many_symbolic_link_levels); otherwise a reparse point on the way is followed, as for the
// folder the user chose.
std::error_code OpenHeldFolder(const std::string& strPath, bool bOwnEntry, CHandle& folder,
                               FolderIdentity& identity)
{
    if (bOwnEntry)
    {
        // Where the system opens the target of a link that the flag below asks it not to follow
        // (Wine does), only the name's own attributes tell; the check on the handle below stays
        // the one that holds, since the name can change in between.
        if (NameIsLink(strPath))
        {
            return Refusal(std::errc::too_many_symbolic_link_levels);
        }
    }
    const DWORD dwFlags =
        FILE_FLAG_BACKUP_SEMANTICS | (bOwnEntry ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    folder.Reset(CreateFileA(strPath.c_str(), kFolderAccess, kFolderSharing, nullptr, OPEN_EXISTING,
                             dwFlags, nullptr));
    if (!folder.IsOpen())
    {
        return LastError();
    }
    // Checked on the entry actually opened, so that nothing can be swapped in between.
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(folder.Get(), &info))
    {
        const std::error_code ecInfo = LastError();
        folder.Reset();
        return ecInfo;
    }
    std::error_code ecRefusal;
    if (IsLink(folder.Get(), info.dwFileAttributes))
    {
        ecRefusal = Refusal(std::errc::too_many_symbolic_link_levels);
    }
    else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    {
        ecRefusal = Refusal(std::errc::not_a_directory);
    }
    if (ecRefusal)
    {
        folder.Reset();
        return ecRefusal;
    }
    if (const std::error_code ecIdentity = ReadIdentity(folder.Get(), identity))
    {
        folder.Reset();
        return ecIdentity;
    }
    return std::error_code();
}

// The waits, in milliseconds, between the tries of a move that another program holds up for a
// moment: about a second in all.
constexpr DWORD kMoveRetryWaits[] = {20, 40, 80, 160, 250, 250, 250};

// Whether a failed move's error is what a program that holds the entry open for a moment causes.
bool IsMomentaryHold(DWORD dwError)
{
    return dwError == ERROR_SHARING_VIOLATION || dwError == ERROR_LOCK_VIOLATION ||
           dwError == ERROR_ACCESS_DENIED;
}

// The path of a folder's entry, the folder's prefix and the name, composed in a buffer of its own:
// the pass moves its entries back where memory has run out, so a move takes nothing from the
// heap. The buffer holds the longest path the A functions take (MAX_PATH characters, each of
// up to two bytes); a longer path is refused as the system refuses it.
class CEntryPath
{
public:
    CEntryPath(const std::string& strPrefix, const char* pszName)
    {
        const std::size_t nName = std::strlen(pszName);
        m_bFits = strPrefix.size() + nName < sizeof m_szPath;
        if (m_bFits)
        {
            std::memcpy(m_szPath, strPrefix.data(), strPrefix.size());
            std::memcpy(m_szPath + strPrefix.size(), pszName, nName + 1);
        }
    }
    CEntryPath(const CEntryPath&) = delete;
    CEntryPath& operator=(const CEntryPath&) = delete;

    // ERROR_FILENAME_EXCED_RANGE when the path does not fit.
    std::error_code Check() const
    {
        return m_bFits ? std::error_code() : Win32Error(ERROR_FILENAME_EXCED_RANGE);
    }
    const char* Get() const { return m_szPath; }

private:
    char m_szPath[2 * MAX_PATH] = {};
    bool m_bFits = false;
};

// The reparse tag of the cloud files' placeholders (OneDrive and other providers), of which
// the bits 12 to 15 tell the provider's own kinds apart.
constexpr DWORD kCloudTag = 0x9000001A;
constexpr DWORD kCloudTagMask = 0xFFFF0FFF;

// The error of a move of strFrom that failed with dwError: FolderError::CloudPlaceholder when
// the entry is a cloud provider's placeholder, which its provider did not let go, otherwise the
// system's own.
std::error_code MoveError(const char* pszFrom, DWORD dwError)
{
    WIN32_FIND_DATAA data;
    const HANDLE hFind = FindFirstFileA(pszFrom, &data);
    if (hFind != INVALID_HANDLE_VALUE)
    {
        FindClose(hFind);
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
            (data.dwReserved0 & kCloudTagMask) == kCloudTag)
        {
            return FolderError::CloudPlaceholder;
        }
    }
    return Win32Error(dwError);
}

// Gives the entry strPath the creation time it had before a move. Nothing more is lost when this
// cannot be done than the time itself, so a failure is not reported.
void KeepCreationTime(const char* pszPath, const FILETIME& created)
{
    const CHandle entry(
        CreateFileA(pszPath, FILE_WRITE_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (entry.IsOpen())
    {
        SetFileTime(entry.Get(), &created, nullptr, nullptr);
    }
}

// Whether pszName names an entry of the folder itself: not empty, no separator of the Windows
// syntax (by characters of the ANSI code page, so that a trail byte 0x5C is none), no drive,
// not "." or "..". A name that is not would reach another folder.
bool IsPlainName(const char* pszName)
{
    const std::string_view strName(pszName);
    return !strName.empty() && strName != "." && strName != ".." &&
           strName.find(':') == std::string_view::npos &&
           !HoldsPathSeparator(strName, PathSyntax::Windows, GetActiveCodePage());
}

// The identity of the entry strPath, without following a reparse point.
std::error_code ReadIdentity(const std::string& strPath, FolderIdentity& identity)
{
    CHandle entry(CreateFileA(strPath.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!entry.IsOpen())
    {
        return LastError();
    }
    return ReadIdentity(entry.Get(), identity);
}

// The user the process runs as, in a buffer that holds the token's answer.
class CProcessUser
{
public:
    std::error_code Read()
    {
        HANDLE hToken = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken))
        {
            return LastError();
        }
        const CHandle token(hToken);
        DWORD dwBytes = 0;
        GetTokenInformation(hToken, TokenUser, nullptr, 0, &dwBytes);
        m_pBuffer.reset(new unsigned char[dwBytes > 0 ? dwBytes : 1]);
        if (!GetTokenInformation(hToken, TokenUser, m_pBuffer.get(), dwBytes, &dwBytes))
        {
            return LastError();
        }
        return std::error_code();
    }
    PSID GetSid() const { return reinterpret_cast<const TOKEN_USER*>(m_pBuffer.get())->User.Sid; }

private:
    std::unique_ptr<unsigned char[]> m_pBuffer;
};

bool IsWellKnown(PSID pSid, WELL_KNOWN_SID_TYPE eType)
{
    return IsWellKnownSid(pSid, eType) != FALSE;
}

// Whether the process's token belongs to the local Administrators group, as a folder made by an
// elevated program of the same person is owned by that group.
bool IsAdministrator()
{
    unsigned char sid[SECURITY_MAX_SID_SIZE];
    DWORD dwBytes = sizeof(sid);
    BOOL bMember = FALSE;
    return CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &dwBytes) &&
           CheckTokenMembership(nullptr, sid, &bMember) && bMember;
}

// Whether the volume of the handle keeps owners and access lists (NTFS, ReFS, most shares). FAT32
// and exFAT (SD cards, USB sticks) keep none, and the system makes up the same answer for every
// entry there.
bool KeepsAccessLists(HANDLE hEntry)
{
    DWORD dwFlags = 0;
    if (!GetVolumeInformationByHandleW(hEntry, nullptr, 0, nullptr, nullptr, &dwFlags, nullptr, 0))
    {
        return true;  // unknown: the owner test stays
    }
    return (dwFlags & FILE_PERSISTENT_ACLS) != 0;
}

// Whether the folder belongs to the user the process runs as (or to the Administrators group,
// which owns what an elevated program of the same person makes), and whether its access list lets
// anyone but its owner, the user, the system or the administrators change what it holds. On a
// volume without access lists (FAT32, exFAT) it is the user's and closed to others.
std::error_code ReadOwnership(HANDLE hFolder, bool& bOwnedByUser, bool& bWritableByOthers)
{
    // Where the volume keeps no owners there is none to test: every entry is the user's and
    // closed to others, as a POSIX system shows every entry of such a volume as the mounting
    // user's.
    bOwnedByUser = !KeepsAccessLists(hFolder);
    bWritableByOthers = !bOwnedByUser;
    if (bOwnedByUser)
    {
        return std::error_code();
    }
    PSID pOwner = nullptr;
    PACL pDacl = nullptr;
    PSECURITY_DESCRIPTOR pDescriptor = nullptr;
    const DWORD dwError = GetSecurityInfo(hFolder, SE_FILE_OBJECT,
                                          OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                          &pOwner, nullptr, &pDacl, nullptr, &pDescriptor);
    if (dwError != ERROR_SUCCESS)
    {
        return Win32Error(dwError);
    }
    const std::unique_ptr<void, HLOCAL (*)(HLOCAL)> descriptor(pDescriptor, LocalFree);
    CProcessUser user;
    if (const std::error_code ecUser = user.Read())
    {
        return ecUser;
    }
    bOwnedByUser = pOwner != nullptr &&
                   (EqualSid(pOwner, user.GetSid()) ||
                    (IsWellKnown(pOwner, WinBuiltinAdministratorsSid) && IsAdministrator()));
    if (pDacl == nullptr)
    {
        return std::error_code();  // no access list: everyone may do everything
    }
    for (DWORD i = 0; i < pDacl->AceCount; ++i)
    {
        void* pAce = nullptr;
        if (!GetAce(pDacl, i, &pAce))
        {
            return LastError();
        }
        const auto* pHeader = static_cast<const ACE_HEADER*>(pAce);
        if (pHeader->AceType != ACCESS_ALLOWED_ACE_TYPE ||
            (pHeader->AceFlags & INHERIT_ONLY_ACE) != 0)
        {
            continue;
        }
        const auto* pAllowed = static_cast<const ACCESS_ALLOWED_ACE*>(pAce);
        if ((pAllowed->Mask & kFolderWriteRights) == 0)
        {
            continue;
        }
        PSID pSid = const_cast<DWORD*>(&pAllowed->SidStart);
        if (!(EqualSid(pSid, pOwner) || EqualSid(pSid, user.GetSid()) ||
              IsWellKnown(pSid, WinLocalSystemSid) ||
              IsWellKnown(pSid, WinBuiltinAdministratorsSid) ||
              IsWellKnown(pSid, WinCreatorOwnerRightsSid)))
        {
            return std::error_code();
        }
    }
    bWritableByOthers = false;
    return std::error_code();
}

// Makes the folder strPath with an access list of its own that lets the user alone in, as a
// folder made with mode 0700 on POSIX. Fails with the creation's error; ERROR_ALREADY_EXISTS
// (file_exists) when the name is taken.
std::error_code CreateOwnFolder(const std::string& strPath)
{
    CProcessUser user;
    if (const std::error_code ecUser = user.Read())
    {
        return ecUser;
    }
    char* pszSid = nullptr;
    if (!ConvertSidToStringSidA(user.GetSid(), &pszSid))
    {
        return LastError();
    }
    // Protected (P): nothing is inherited from the parent; objects and folders made inside
    // inherit the same single entry (OICI): full access (FA) for the user.
    const std::string strSddl = std::string("D:P(A;OICI;FA;;;") + pszSid + ")";
    LocalFree(pszSid);
    PSECURITY_DESCRIPTOR pDescriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(strSddl.c_str(), SDDL_REVISION_1,
                                                              &pDescriptor, nullptr))
    {
        return LastError();
    }
    const std::unique_ptr<void, HLOCAL (*)(HLOCAL)> descriptor(pDescriptor, LocalFree);
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), pDescriptor, FALSE};
    return CreateDirectoryA(strPath.c_str(), &attributes) ? std::error_code() : LastError();
}

// Length in bytes of the character at position i of a text of nLength bytes.
std::size_t CharLength(const char* psz, std::size_t i, std::size_t nLength, int nCodePage)
{
    return IsLeadByte(static_cast<unsigned char>(psz[i]), nCodePage) && i + 1 < nLength ? 2 : 1;
}

// Whether the last character of strPath is '\\' or '/'.
bool EndsWithSeparator(const std::string& strPath, int nCodePage)
{
    bool bSeparator = false;
    for (std::size_t i = 0; i < strPath.size();)
    {
        const std::size_t nLength = CharLength(strPath.data(), i, strPath.size(), nCodePage);
        bSeparator = nLength == 1 && (strPath[i] == '\\' || strPath[i] == '/');
        i += nLength;
    }
    return bSeparator;
}

}  // namespace

namespace {
class CWin32Folder : public CFolder
{
public:
    // strPrefix: the folder's path as the entries' paths begin, empty or ending in a separator.
    // Takes the handle from folder, once nothing can throw any more.
    CWin32Folder(CHandle& folder, std::string strPrefix, const FolderIdentity& identity)
        : m_strPrefix(std::move(strPrefix))
        , m_identity(identity)
    {
        m_folder.Reset(folder.Release());
    }

    std::error_code ReadNames(const std::string& strPattern, CNameSnapshot& snapshot) override
    {
        std::wstring strSearch;
        if (const std::error_code ecText = ToWide(m_strPrefix + strPattern, strSearch))
        {
            return ecText;
        }
        const int nCodePage = GetActiveCodePage();
        WIN32_FIND_DATAW data;
        // The basic information leaves out the short name; the system still matches the
        // pattern against it, so every result is checked against its long name below.
        const CFindHandle find(FindFirstFileExW(strSearch.c_str(), FindExInfoBasic, &data,
                                                FindExSearchNameMatch, nullptr,
                                                FIND_FIRST_EX_LARGE_FETCH));
        if (find.Get() == INVALID_HANDLE_VALUE)
        {
            const DWORD dwError = GetLastError();
            return dwError == ERROR_FILE_NOT_FOUND ? std::error_code() : Win32Error(dwError);
        }
        std::string strName;
        do
        {
            const wchar_t* pszWide = data.cFileName;
            if (pszWide[0] == L'.' && (pszWide[1] == 0 || (pszWide[1] == L'.' && pszWide[2] == 0)))
            {
                continue;
            }
            // A name the code page cannot hold has no byte string that names it: left out.
            if (!ToCodePage(pszWide, strName))
            {
                continue;
            }
            if (MatchesWildcardIgnoringCase(strName.data(), strName.size(), strPattern, nCodePage))
            {
                snapshot.Add(strName.data(), strName.size());
            }
        } while (FindNextFileW(find.Get(), &data));
        const DWORD dwError = GetLastError();
        return dwError == ERROR_NO_MORE_FILES ? std::error_code() : Win32Error(dwError);
    }

    std::error_code Lock() override
    {
        if (m_lock.IsOpen())
        {
            return std::error_code();
        }
        // The lock is a named object that exists while a holder keeps a handle to it, named
        // after the folder's identity, so that every path to the folder finds it. The system
        // closes the handle when the process ends in any way.
        wchar_t szName[96];
        int nAt = std::swprintf(szName, sizeof(szName) / sizeof(szName[0]),
                                L"Global\\kovix-renaming-%016llx-", m_identity.nVolume);
        for (const unsigned char byte : m_identity.id)
        {
            nAt += std::swprintf(szName + nAt, sizeof(szName) / sizeof(szName[0]) - nAt, L"%02x",
                                 static_cast<unsigned>(byte));
        }
        CHandle lock(CreateMutexW(nullptr, FALSE, szName));
        const DWORD dwError = GetLastError();
        if (!lock.IsOpen())
        {
            // An object of that name made by another user cannot be opened: held all the same.
            return dwError == ERROR_ACCESS_DENIED ? Refusal(std::errc::operation_would_block)
                                                  : Win32Error(dwError);
        }
        if (dwError == ERROR_ALREADY_EXISTS)
        {
            return Refusal(std::errc::operation_would_block);
        }
        m_lock.Reset(lock.Release());
        return std::error_code();
    }

    std::error_code GetNameLimit(std::size_t& nLimit) override
    {
        // The system counts UTF-16 units; every character of the code page is at least one byte
        // and exactly one unit, so a name within the limit in bytes always fits.
        DWORD dwMaxComponent = 0;
        if (!GetVolumeInformationByHandleW(m_folder.Get(), nullptr, 0, nullptr, &dwMaxComponent,
                                           nullptr, nullptr, 0))
        {
            return LastError();
        }
        nLimit = dwMaxComponent;
        return std::error_code();
    }

    std::error_code OpenSubfolder(const char* pszName, bool bCreate, std::unique_ptr<CFolder>& pSub,
                                  bool& bCreated) override
    {
        bCreated = false;
        const std::string strPath = m_strPrefix + pszName;
        if (bCreate)
        {
            const std::error_code ecCreate = CreateOwnFolder(strPath);
            if (!ecCreate)
            {
                bCreated = true;
            }
            else if (ecCreate != std::errc::file_exists)
            {
                return ecCreate;
            }
        }
        CHandle folder;
        FolderIdentity identity;
        try
        {
            if (const std::error_code ecOpen = OpenHeldFolder(strPath, true, folder, identity))
            {
                return ecOpen;
            }
            pSub = std::make_unique<CWin32Folder>(folder, strPath + '\\', identity);
        }
        catch (...)
        {
            // A folder made for nothing is not left behind; the handle that holds it goes first.
            folder.Reset();
            if (bCreated)
            {
                RemoveDirectoryA(strPath.c_str());
            }
            throw;
        }
        return std::error_code();
    }

    std::error_code GetOwnership(bool& bOwnedByUser, bool& bWritableByOthers) override
    {
        return ReadOwnership(m_folder.Get(), bOwnedByUser, bWritableByOthers);
    }

    std::error_code MoveEntry(const char* pszFrom, CFolder& to, const char* pszTo) override
    {
        // MoveFileA never replaces: onto an existing name it fails with ERROR_ALREADY_EXISTS,
        // also when the names differ only in case. Hazard: the folders are held, but the entry
        // is addressed by path, so it is whatever has that name at the moment of the move.
        if (!IsPlainName(pszFrom) || !IsPlainName(pszTo))
        {
            return Refusal(std::errc::invalid_argument);
        }
        const CEntryPath from(m_strPrefix, pszFrom);
        const CEntryPath target(static_cast<CWin32Folder&>(to).m_strPrefix, pszTo);
        if (const std::error_code ecLength = from.Check() ? from.Check() : target.Check())
        {
            return ecLength;
        }
        // File-name tunnelling gives an entry that takes a name freed within the last 15
        // seconds the creation time of the entry that had it, which would hand the times of a
        // run round among its files: each keeps its own, read before the move.
        WIN32_FILE_ATTRIBUTE_DATA before;
        const bool bKnown = GetFileAttributesExA(from.Get(), GetFileExInfoStandard, &before);
        // A virus scanner, the search indexer, Explorer's thumbnails or a sync client may hold
        // the entry for a moment: a sharing violation or a denied access is tried again, over
        // about a second, before it counts.
        DWORD dwError = ERROR_SUCCESS;
        for (std::size_t nTry = 0;; ++nTry)
        {
            if (MoveFileA(from.Get(), target.Get()))
            {
                dwError = ERROR_SUCCESS;
                break;
            }
            dwError = GetLastError();
            if (!IsMomentaryHold(dwError) || nTry == std::size(kMoveRetryWaits))
            {
                break;
            }
            Sleep(kMoveRetryWaits[nTry]);
        }
        if (dwError != ERROR_SUCCESS)
        {
            return MoveError(from.Get(), dwError);
        }
        if (bKnown)
        {
            KeepCreationTime(target.Get(), before.ftCreationTime);
        }
        return std::error_code();
    }

    MoveMethod GetMoveMethod() const override { return MoveMethod::NoReplaceRename; }

    bool IsSameName(std::string_view strOne, std::string_view strTwo) override
    {
        // NTFS compares names by their UTF-16 units, each taken through the volume's table of
        // capital letters: CompareStringOrdinal without regard to case is that comparison.
        std::wstring strWideOne;
        std::wstring strWideTwo;
        if (ToWide(std::string(strOne), strWideOne) || ToWide(std::string(strTwo), strWideTwo))
        {
            return strOne == strTwo;
        }
        return CompareStringOrdinal(strWideOne.data(), static_cast<int>(strWideOne.size()),
                                    strWideTwo.data(), static_cast<int>(strWideTwo.size()),
                                    TRUE) == CSTR_EQUAL;
    }

    std::error_code FindEntry(const char* pszName, bool& bFound) override
    {
        const std::string strPath = m_strPrefix + pszName;
        bFound = GetFileAttributesA(strPath.c_str()) != INVALID_FILE_ATTRIBUTES;
        if (bFound)
        {
            return std::error_code();
        }
        const DWORD dwError = GetLastError();
        return dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND
                   ? std::error_code()
                   : Win32Error(dwError);
    }

    std::error_code IsSameEntry(const char* pszName, CFolder& other, const char* pszOther,
                                bool& bSame) override
    {
        // MoveFileA is one step, so no entry ever has two names of the pass's making; two names
        // are one entry only as hard links, told by the volume and the file's index.
        bSame = false;
        FolderIdentity one;
        FolderIdentity two;
        if (const std::error_code ecOne = ReadIdentity(m_strPrefix + pszName, one))
        {
            return ecOne;
        }
        if (const std::error_code ecTwo =
                ReadIdentity(static_cast<CWin32Folder&>(other).m_strPrefix + pszOther, two))
        {
            return ecTwo;
        }
        bSame = one == two;
        return std::error_code();
    }

    std::error_code Flush() override
    {
        // Flushing a folder needs a handle with write access, which the held one has not.
        CHandle folder(CreateFileA(m_strPrefix.empty() ? "." : m_strPrefix.c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!folder.IsOpen())
        {
            // Without the right to open it so, the system's own writing-back is all there is.
            const DWORD dwError = GetLastError();
            return dwError == ERROR_ACCESS_DENIED ? std::error_code() : Win32Error(dwError);
        }
        if (!FlushFileBuffers(folder.Get()))
        {
            const DWORD dwError = GetLastError();
            // A file system that has no flushing of folders (FAT, some network shares) says so.
            return dwError == ERROR_INVALID_FUNCTION || dwError == ERROR_ACCESS_DENIED
                       ? std::error_code()
                       : Win32Error(dwError);
        }
        return std::error_code();
    }

    std::error_code CheckWritable() override
    {
        // The folder opened for the rights that making and removing its entries need: the
        // system grants them exactly when the moves would be let through.
        CHandle folder(CreateFileA(m_strPrefix.empty() ? "." : m_strPrefix.c_str(),
                                   FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!folder.IsOpen())
        {
            const DWORD dwError = GetLastError();
            return dwError == ERROR_ACCESS_DENIED   ? Refusal(std::errc::permission_denied)
                   : dwError == ERROR_WRITE_PROTECT ? Refusal(std::errc::read_only_file_system)
                                                    : Win32Error(dwError);
        }
        return std::error_code();
    }

    LockReach GetLockReach() override
    {
        // The lock is a named object of this computer: a folder on another computer's share is
        // reached by other computers past it.
        FILE_REMOTE_PROTOCOL_INFO info;
        if (GetFileInformationByHandleEx(m_folder.Get(), FileRemoteProtocolInfo, &info,
                                         sizeof info))
        {
            return LockReach::ThisComputerOnly;
        }
        return LockReach::Everywhere;
    }

    std::error_code RemoveSubfolder(const char* pszName, CFolder& sub) override
    {
        CWin32Folder& held = static_cast<CWin32Folder&>(sub);
        const CEntryPath path(m_strPrefix, pszName);
        if (const std::error_code ecLength = path.Check())
        {
            return ecLength;
        }
        // The held handle refuses delete sharing, so it must go first; the folder is then opened
        // for deletion and compared with the one held, and deleted through that same handle, so
        // that only the folder that was held can be removed.
        held.m_folder.Reset();
        CHandle folder(CreateFileA(
            path.Get(), DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE, kFolderSharing, nullptr,
            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        FolderIdentity identity;
        std::error_code ecError =
            folder.IsOpen() ? ReadIdentity(folder.Get(), identity) : LastError();
        if (!ecError && !(identity == held.m_identity))
        {
            ecError = FolderError::Replaced;
        }
        if (!ecError)
        {
            // A folder that is not empty refuses (ERROR_DIR_NOT_EMPTY); it is removed when the
            // handle is closed.
            FILE_DISPOSITION_INFO disposition = {TRUE};
            if (SetFileInformationByHandle(folder.Get(), FileDispositionInfo, &disposition,
                                           sizeof(disposition)))
            {
                return std::error_code();
            }
            ecError = LastError();
        }
        folder.Reset();
        held.Reopen(path.Get());
        return ecError;
    }

    std::error_code WriteNewFile(const char* pszName, const std::string& strContent) override
    {
        CWholeContent source(strContent);
        return WriteNewFileInPieces(pszName, source);
    }

    std::error_code WriteNewFileInPieces(const char* pszName, CContentSource& source) override
    {
        const std::string strPath = m_strPrefix + pszName;
        CHandle file(CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.IsOpen())
        {
            return LastError();
        }
        std::error_code ecError;
        try
        {
            std::string_view strPiece;
            while (!ecError && source.Next(strPiece))
            {
                for (std::size_t nAt = 0; nAt < strPiece.size();)
                {
                    const DWORD dwWant =
                        static_cast<DWORD>(std::min<std::size_t>(strPiece.size() - nAt, 1u << 30));
                    DWORD dwWritten = 0;
                    if (!WriteFile(file.Get(), strPiece.data() + nAt, dwWant, &dwWritten, nullptr))
                    {
                        ecError = LastError();
                        break;
                    }
                    nAt += dwWritten;
                }
            }
        }
        catch (...)
        {
            file.Reset();
            DeleteFileA(strPath.c_str());
            throw;
        }
        // Flushing the file also commits the file system's journal up to the file's making, so
        // that its name is as durable as its content.
        if (!ecError && !FlushFileBuffers(file.Get()))
        {
            ecError = LastError();
        }
        file.Reset();
        if (ecError)
        {
            DeleteFileA(strPath.c_str());
        }
        return ecError;
    }

    std::error_code ReadFile(const char* pszName, std::string& strContent,
                             bool& bOwnedByUser) override
    {
        strContent.clear();
        bOwnedByUser = false;
        const std::string strPath = m_strPrefix + pszName;
        // Backup semantics open a folder too, which is then refused with invalid_argument, as
        // the POSIX file system refuses one.
        const CHandle file(
            CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!file.IsOpen())
        {
            return LastError();
        }
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(file.Get(), &info))
        {
            return LastError();
        }
        if ((info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) !=
            0)
        {
            return Refusal(std::errc::invalid_argument);
        }
        // A file whose owner cannot be read is not the user's.
        bool bWritableByOthers = true;
        if (ReadOwnership(file.Get(), bOwnedByUser, bWritableByOthers))
        {
            bOwnedByUser = false;
        }
        const unsigned long long nSize =
            (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        strContent.resize(static_cast<std::size_t>(nSize));
        std::size_t nAt = 0;
        while (nAt < strContent.size())
        {
            const DWORD dwWant =
                static_cast<DWORD>(std::min<std::size_t>(strContent.size() - nAt, 1u << 30));
            DWORD dwRead = 0;
            if (!::ReadFile(file.Get(), &strContent[nAt], dwWant, &dwRead, nullptr))
            {
                return LastError();
            }
            if (dwRead == 0)
            {
                break;
            }
            nAt += dwRead;
        }
        strContent.resize(nAt);
        return std::error_code();
    }

    std::error_code RemoveFile(const char* pszName) override
    {
        if (!IsPlainName(pszName))
        {
            return Refusal(std::errc::invalid_argument);
        }
        const CEntryPath path(m_strPrefix, pszName);
        if (const std::error_code ecLength = path.Check())
        {
            return ecLength;
        }
        return DeleteFileA(path.Get()) ? std::error_code() : LastError();
    }

    std::error_code GetIdentity(const char* pszName, EntryIdentity& identity) override
    {
        identity = EntryIdentity();
        FolderIdentity found = m_identity;
        if (pszName != nullptr)
        {
            if (!IsPlainName(pszName))
            {
                return Refusal(std::errc::invalid_argument);
            }
            if (const std::error_code ecRead = ReadIdentity(m_strPrefix + pszName, found))
            {
                return ecRead;
            }
        }
        // NTFS gives its 64-bit index in the low half of the 128-bit identifier and zeros
        // above; ReFS uses all of it, folded here into the 64 bits a journal keeps.
        std::uint64_t nLow = 0;
        std::uint64_t nHigh = 0;
        std::memcpy(&nLow, found.id, sizeof nLow);
        std::memcpy(&nHigh, found.id + sizeof nLow, sizeof nHigh);
        identity.nVolume = found.nVolume;
        identity.nFile = nLow ^ nHigh;
        return std::error_code();
    }

private:
    // Converts a text of the code page to UTF-16 exactly; illegal_byte_sequence when it holds a
    // byte sequence the code page does not define.
    static std::error_code ToWide(const std::string& strText, std::wstring& strWide)
    {
        strWide.clear();
        if (strText.empty())
        {
            return std::error_code();
        }
        const int nChars = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, strText.data(),
                                               static_cast<int>(strText.size()), nullptr, 0);
        if (nChars <= 0)
        {
            return Refusal(std::errc::illegal_byte_sequence);
        }
        strWide.resize(static_cast<std::size_t>(nChars));
        MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, strText.data(),
                            static_cast<int>(strText.size()), strWide.data(), nChars);
        return std::error_code();
    }

    // Converts a UTF-16 name to the code page without best fit; false when a character has no
    // exact form there.
    static bool ToCodePage(const wchar_t* pszWide, std::string& strText)
    {
        const bool bUtf8 = GetACP() == CP_UTF8;
        const DWORD dwFlags = bUtf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
        BOOL bDefaulted = FALSE;
        BOOL* pDefaulted = bUtf8 ? nullptr : &bDefaulted;
        const int nBytes =
            WideCharToMultiByte(CP_ACP, dwFlags, pszWide, -1, nullptr, 0, nullptr, pDefaulted);
        if (nBytes <= 0 || bDefaulted)
        {
            return false;
        }
        strText.resize(static_cast<std::size_t>(nBytes));
        WideCharToMultiByte(CP_ACP, dwFlags, pszWide, -1, strText.data(), nBytes, nullptr,
                            pDefaulted);
        strText.resize(static_cast<std::size_t>(nBytes) - 1);
        return !bDefaulted;
    }

    // Holds strPath again after a removal that did not happen, provided it is still the same
    // folder; otherwise the object stays without a folder and its operations fail.
    void Reopen(const std::string& strPath)
    {
        CHandle folder;
        FolderIdentity identity;
        if (!OpenHeldFolder(strPath, true, folder, identity) && identity == m_identity)
        {
            m_folder.Reset(folder.Release());
        }
    }

    CHandle m_folder;
    CHandle m_lock;
    std::string m_strPrefix;
    FolderIdentity m_identity;
};
}  // namespace

std::error_code CWin32FileSystem::OpenFolder(const std::string& strPath,
                                             std::unique_ptr<CFolder>& pFolder)
{
    pFolder.reset();
    CHandle folder;
    FolderIdentity identity;
    if (const std::error_code ecOpen =
            OpenHeldFolder(strPath.empty() ? "." : strPath, false, folder, identity))
    {
        return ecOpen;
    }
    // Entries' paths are the folder's path and a separator before their names; none goes after
    // an empty path (the current folder), after a bare drive ("C:", its current folder) or after
    // a path that ends in a separator, found by characters (a trail byte 0x5C is none).
    std::string strPrefix = strPath;
    if (!strPrefix.empty() && !(strPrefix.size() == 2 && strPrefix[1] == ':') &&
        !EndsWithSeparator(strPrefix, GetActiveCodePage()))
    {
        strPrefix += '\\';
    }
    pFolder = std::make_unique<CWin32Folder>(folder, std::move(strPrefix), identity);
    return std::error_code();
}

CFileSystem& GetNativeFileSystem()
{
    static CWin32FileSystem fileSystem;
    return fileSystem;
}

int GetPlatformCodePage() { return static_cast<int>(GetACP()); }

MessageLanguage GetPlatformMessageLanguage()
{
    constexpr LANGID kPrimaryMask = 0x3FF;
    constexpr LANGID kJapanese = 0x11;
    return (GetUserDefaultUILanguage() & kPrimaryMask) == kJapanese ? MessageLanguage::Japanese
                                                                    : MessageLanguage::English;
}

std::string GetPlatformErrorText(const std::error_code& ec, MessageLanguage eLanguage)
{
    if (ec.category() != std::system_category())
    {
        return std::string();
    }
    // The system's message in the wanted language (Japanese 0x0411, English 0x0409); a system
    // without that language's messages gives none, and the caller says the error its own way.
    const DWORD nLanguage = eLanguage == MessageLanguage::Japanese ? 0x0411 : 0x0409;
    wchar_t szText[1024];
    const DWORD nLength = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                         nullptr, static_cast<DWORD>(ec.value()), nLanguage, szText,
                                         static_cast<DWORD>(std::size(szText)), nullptr);
    if (nLength == 0)
    {
        return std::string();
    }
    const int nBytes = WideCharToMultiByte(CP_ACP, 0, szText, static_cast<int>(nLength), nullptr, 0,
                                           nullptr, nullptr);
    std::string strText(static_cast<std::size_t>(nBytes > 0 ? nBytes : 0), '\0');
    WideCharToMultiByte(CP_ACP, 0, szText, static_cast<int>(nLength), strText.data(), nBytes,
                        nullptr, nullptr);
    return strText;
}
