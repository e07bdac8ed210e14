#ifndef ENGINE_FILE_SYSTEM_H
#define ENGINE_FILE_SYSTEM_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

// The file-system steps the renaming pass is made of. Every operation that can fail returns an
// error code, empty on success, that says of which kind its number is: on POSIX the errno value
// in std::generic_category(); on Windows the Win32 error in std::system_category(). The two
// kinds' numbers collide (17 is EEXIST and ERROR_NOT_SAME_DEVICE), so callers compare a result
// with std::errc conditions (ec == std::errc::file_exists), which both categories answer, and
// never with a bare number. What an implementation decides itself, rather than the system, is a
// generic error (std::errc::not_a_directory, ...) on every platform, or FolderError::Replaced.
// None throws, except std::bad_alloc where an operation fills a container.
//
// The pass opens its folder once and addresses every entry by name relative to that open
// folder, never by a path composed again, so that another program that renames or replaces the
// folder, or the work folder inside it, while the pass runs changes nothing of where entries go.

// The file-system layer's own outcomes that no std::errc condition names; their codes belong
// to FolderErrorCategory() and equal no system error.
enum class FolderError
{
    // The name of a held folder now belongs to another entry: another program renamed or removed
    // the folder and put something else under its name.
    Replaced = 1,
    // The file system refused every way of moving the entry without replacing another.
    CannotMove = 2,
    // The entry is a cloud provider's placeholder (OneDrive and others), and the provider did
    // not let it be moved.
    CloudPlaceholder = 3,
};

const std::error_category& FolderErrorCategory();

// Lets FolderError values be compared with and converted to error codes.
std::error_code make_error_code(FolderError eError);

namespace std {
template <>
struct is_error_code_enum<FolderError> : true_type
{};
}  // namespace std

// The names of one folder as read at one moment: all names in one buffer, each ended by a zero
// byte, in the order they were added. One buffer instead of one string per name keeps the
// snapshot of a large folder small; it holds at most 4 GiB of names (a longer snapshot throws
// std::bad_alloc, as running out of memory does), so that a name's start takes 4 bytes.
//
// A snapshot asked to (KeepListedFiles) also keeps, beside each name, the entry's file number
// as the folder's listing gave it: an entry whose identity (see EntryIdentity) is exactly the
// folder's own volume and that number, as GetIdentity would tell it, without a look-up of its
// own. 0 where the listing tells no such number (a file system whose listing numbers are not
// the identities GetIdentity tells, a folder entry, which may be another volume's root, a
// number beyond 32 bits, a name added by hand): the identity is then looked up by name.
class CNameSnapshot
{
public:
    void Clear()
    {
        m_strNames.clear();
        m_vecStarts.clear();
        m_vecListedFiles.clear();
    }
    void Swap(CNameSnapshot& other) noexcept
    {
        m_strNames.swap(other.m_strNames);
        m_vecStarts.swap(other.m_vecStarts);
        m_vecListedFiles.swap(other.m_vecListedFiles);
        std::swap(m_bKeepListedFiles, other.m_bKeepListedFiles);
    }
    // Whether the names added from now on keep their listed file numbers.
    void KeepListedFiles(bool bKeep) { m_bKeepListedFiles = bKeep; }
    bool KeepsListedFiles() const { return m_bKeepListedFiles; }
    void Add(const char* pszName, std::size_t nLength, std::uint32_t nListedFile = 0)
    {
        if (nLength >= kMostNameBytes || m_strNames.size() > kMostNameBytes - nLength - 1)
        {
            throw std::bad_alloc();
        }
        // Kept from the first number given on, so that a listing that gives none costs nothing.
        if (m_bKeepListedFiles && (nListedFile != 0 || !m_vecListedFiles.empty()))
        {
            m_vecListedFiles.resize(m_vecStarts.size(), 0);
            m_vecListedFiles.push_back(nListedFile);
        }
        m_vecStarts.push_back(static_cast<std::uint32_t>(m_strNames.size()));
        m_strNames.append(pszName, nLength);
        m_strNames.push_back('\0');
    }
    std::size_t GetCount() const { return m_vecStarts.size(); }
    const char* GetName(std::size_t nIndex) const
    {
        return m_strNames.data() + m_vecStarts[nIndex];
    }
    std::size_t GetLength(std::size_t nIndex) const
    {
        const std::size_t nEnd =
            nIndex + 1 < m_vecStarts.size() ? m_vecStarts[nIndex + 1] : m_strNames.size();
        return nEnd - m_vecStarts[nIndex] - 1;
    }
    // Where the name at nIndex starts in the names' text that TakeNames gives.
    std::uint32_t GetStart(std::size_t nIndex) const { return m_vecStarts[nIndex]; }
    // Gives up the names' text, each name ended by a zero byte; the snapshot holds no names
    // afterwards and is to be cleared.
    std::string TakeNames()
    {
        std::string strNames;
        strNames.swap(m_strNames);
        return strNames;
    }
    // Hints that the name at nIndex (its place among the names, or the name itself) is read
    // soon, for a reader that goes through the names out of their order.
    void FetchStartAhead(std::size_t nIndex) const { __builtin_prefetch(&m_vecStarts[nIndex]); }
    void FetchNameAhead(std::size_t nIndex) const { __builtin_prefetch(GetName(nIndex)); }
    // The entry's listed file number, 0 when none is known.
    std::uint32_t GetListedFile(std::size_t nIndex) const
    {
        return nIndex < m_vecListedFiles.size() ? m_vecListedFiles[nIndex] : 0;
    }
    // Gives up the listed file numbers, indexed as the names (a name beyond the end has none),
    // which the snapshot no longer holds afterwards; empty when no name has one.
    std::vector<std::uint32_t> TakeListedFiles()
    {
        std::vector<std::uint32_t> vecFiles;
        vecFiles.swap(m_vecListedFiles);
        return vecFiles;
    }

private:
    static constexpr std::size_t kMostNameBytes = 0xFFFFFFFFu;

    std::string m_strNames;
    std::vector<std::uint32_t> m_vecStarts;
    // While they are kept, one for each name from the first that has a number on.
    std::vector<std::uint32_t> m_vecListedFiles;
    bool m_bKeepListedFiles = false;
};

// How a file system moves an entry without replacing another, strongest first. A pass learns
// on its first move which one the file system supports and uses it for the rest.
enum class MoveMethod
{
    // One call that fails when the target exists (renameat2 with RENAME_NOREPLACE, MoveFile).
    NoReplaceRename,
    // A hard link under the new name, then the old name taken away: nothing is replaced, but
    // between the two steps the entry has both names. Folders have no hard links and are moved
    // as by CheckThenRename.
    LinkAndUnlink,
    // A look-up that the target name is free, then a rename that would replace. Another program
    // that creates that very name between the two steps loses its entry; the pass holds the
    // folder's lock against other renamings, which is all that can be done.
    CheckThenRename,
};

// How far the folder's lock reaches.
enum class LockReach
{
    // A file system of this computer's own: every program that reaches the folder is kept out.
    Everywhere,
    // A network share or a FUSE file system that other computers may reach too: programs of
    // this computer are kept out, those of other computers are not.
    ThisComputerOnly,
};

// Which entry a name stands for: the file system's volume (the device on POSIX, the volume's
// serial number on Windows) and the entry's number on it (the inode, the file index). Another
// entry put under a name since has another identity; an entry edited in place keeps its own.
struct EntryIdentity
{
    std::uint64_t nVolume = 0;
    std::uint64_t nFile = 0;

    bool operator==(const EntryIdentity& other) const
    {
        return nVolume == other.nVolume && nFile == other.nFile;
    }
    bool operator!=(const EntryIdentity& other) const { return !(*this == other); }
};

// The content of a file made piece by piece: each call of Next gives the next piece in strPiece
// (valid until the next call) and returns true, or returns false when no piece is left.
class CContentSource
{
public:
    virtual ~CContentSource() = default;
    virtual bool Next(std::string_view& strPiece) = 0;
};

// The source of a content that is whole already: one piece.
class CWholeContent : public CContentSource
{
public:
    explicit CWholeContent(std::string_view strContent)
        : m_strContent(strContent)
    {}
    bool Next(std::string_view& strPiece) override
    {
        if (m_bGiven)
        {
            return false;
        }
        m_bGiven = true;
        strPiece = m_strContent;
        return true;
    }

private:
    std::string_view m_strContent;
    bool m_bGiven = false;
};

// One folder, held open from OpenFolder until the object is destroyed. Names are single
// components; a name holding a separator is never passed.
class CFolder
{
public:
    virtual ~CFolder() = default;

    // Reads the folder's entries once and adds to snapshot the names that match strPattern, in
    // which '*' matches any run of bytes, also an empty one, and every other byte stands for
    // itself, compared exactly. Entries of every kind match; "." and ".." are never added.
    virtual std::error_code ReadNames(const std::string& strPattern, CNameSnapshot& snapshot) = 0;

    // Takes an exclusive lock of this folder for renaming, without waiting: fails with
    // operation_would_block while another holder (in this or another process) has it. The lock
    // is given back when the object is destroyed, and by the system when the process ends in
    // any way.
    virtual std::error_code Lock() = 0;

    // How far Lock keeps other renamings out.
    virtual LockReach GetLockReach() = 0;

    // Whether the user may put entries into this folder and take them out: empty when so,
    // permission_denied or read_only_file_system (or the system's own error) when not.
    virtual std::error_code CheckWritable() = 0;

    // The longest name, in bytes, that the folder's file system accepts.
    virtual std::error_code GetNameLimit(std::size_t& nLimit) = 0;

    // Opens the folder strName inside this one, making it first when bCreate is set and there
    // is no entry of that name; bCreated says whether it was made now. A folder made here can
    // be used by its owner only. Fails with no_such_file_or_directory when there is none and
    // bCreate is clear, with not_a_directory when the name is taken by an entry that is not a
    // folder, and with too_many_symbolic_link_levels when it is a symbolic link (to whatever it
    // points at).
    virtual std::error_code OpenSubfolder(const char* pszName, bool bCreate,
                                          std::unique_ptr<CFolder>& pSub, bool& bCreated) = 0;

    // Who may change this folder: whether it belongs to the user the program runs as, and
    // whether other users may put entries into it or take them out.
    virtual std::error_code GetOwnership(bool& bOwnedByUser, bool& bWritableByOthers) = 0;

    // Moves the entry pszFrom of this folder to the name pszTo in folder to (this one or
    // another of the same file system). Never replaces: when pszTo exists the move fails
    // (file_exists) and both entries stay as they were. Where the file system can do none of
    // the methods of MoveMethod, fails with FolderError::CannotMove.
    virtual std::error_code MoveEntry(const char* pszFrom, CFolder& to, const char* pszTo) = 0;

    // The weakest method the moves from and into this folder and the folders opened with it
    // have used so far (NoReplaceRename before the first move).
    virtual MoveMethod GetMoveMethod() const = 0;

    // Whether an entry pszName is in this folder, looked up through the file system, so that
    // its own rule for letter case applies (on FAT, exFAT and SMB, img1.jpg finds IMG1.JPG).
    // A symbolic link is found as itself.
    virtual std::error_code FindEntry(const char* pszName, bool& bFound) = 0;

    // Whether the file system takes the two names for one, as a look-up or a move compares
    // them. The Windows file system compares as NTFS does, without regard to case across all of
    // Unicode (CompareStringOrdinal); otherwise byte for byte, which FindEntry and the moves
    // refine where a file system ignores case.
    virtual bool IsSameName(std::string_view strOne, std::string_view strTwo)
    {
        return strOne == strTwo;
    }

    // Whether pszName of this folder and pszOther of folder other are two names of one entry,
    // as a kill between the two steps of LinkAndUnlink leaves them. Where the file system
    // reports each entry's identity faithfully this compares identities; where it makes them
    // up (FUSE file systems such as sshfs give every name an identity of its own and a link
    // count of 1), two regular files are taken for one when size, modification time and
    // content agree: keeping one of them then loses nothing.
    virtual std::error_code IsSameEntry(const char* pszName, CFolder& other, const char* pszOther,
                                        bool& bSame) = 0;

    // The identity of the entry pszName of this folder, a symbolic link as itself, or of this
    // folder itself when pszName is null; no_such_file_or_directory when there is no such
    // entry. A file system that tells no identities fails with function_not_supported.
    virtual std::error_code GetIdentity(const char* pszName, EntryIdentity& identity)
    {
        (void)pszName;
        identity = EntryIdentity();
        return std::make_error_code(std::errc::function_not_supported);
    }

    // Returns once every change of this folder's entries so far (names made, moved in or out,
    // removed) is on stable storage. A file system that cannot flush a folder (one that keeps
    // it durable by itself, or has no such call) succeeds.
    virtual std::error_code Flush() = 0;

    // Removes the empty folder pszName of this folder, provided it is still the folder sub was
    // opened on; fails, leaving it in place, when it holds anything (directory_not_empty) or
    // when another entry has taken its name (FolderError::Replaced).
    virtual std::error_code RemoveSubfolder(const char* pszName, CFolder& sub) = 0;

    // Makes the file pszName, which must not exist, with strContent, and returns only once the
    // file and its name are on stable storage.
    virtual std::error_code WriteNewFile(const char* pszName, const std::string& strContent) = 0;

    // WriteNewFile with content that comes piece by piece, so that a large file is never whole
    // in memory: each piece is written as it comes. A file system that writes only whole files
    // gathers the pieces and calls WriteNewFile. A failure, or an exception of the source,
    // leaves no file.
    virtual std::error_code WriteNewFileInPieces(const char* pszName, CContentSource& source);

    // Reads the whole regular file pszName; no_such_file_or_directory when there is none.
    // bOwnedByUser says whether the file read belongs to the user the program runs as.
    virtual std::error_code ReadFile(const char* pszName, std::string& strContent,
                                     bool& bOwnedByUser) = 0;

    // Removes the file pszName.
    virtual std::error_code RemoveFile(const char* pszName) = 0;
};

class CFileSystem
{
public:
    virtual ~CFileSystem() = default;

    // Opens the folder strPath (an empty path is the current folder). Fails with
    // not_a_directory when it is not a folder.
    virtual std::error_code OpenFolder(const std::string& strPath,
                                       std::unique_ptr<CFolder>& pFolder) = 0;

    // Whether ReadNames matches ASCII letters without regard to case, as the Windows search
    // does (img*.jpg finds IMG3.JPG); the renaming pass then takes what it finds into the run by
    // the same rule. False unless an implementation says so.
    virtual bool IgnoresAsciiCase() const { return false; }
};

// The file system of the platform the program runs on; lives for the whole process.
CFileSystem& GetNativeFileSystem();

// Whether strName matches strPattern, where '*' matches any run of bytes (also an empty one)
// and every other byte stands for itself, compared exactly.
bool MatchesWildcard(const char* pszName, std::size_t nLength, const std::string& strPattern);
inline bool MatchesWildcard(const std::string& strName, const std::string& strPattern)
{
    return MatchesWildcard(strName.data(), strName.size(), strPattern);
}

// Whether two names are one when ASCII letters are compared without regard to case, by
// characters of code page nCodePage: a two-byte character only matches itself, byte for byte.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b, int nCodePage);

// Turns the case of every ASCII letter of strText that is a character of its own in code page
// nCodePage (the trail byte of a two-byte character stays as it is). Whether any was turned.
bool TurnAsciiCase(std::string& strText, int nCodePage);

// MatchesWildcard by characters of code page nCodePage, with ASCII letters compared without
// regard to case: '*' matches any run of characters, a two-byte character matches only itself,
// byte for byte (its trail byte may have the value of a letter).
bool MatchesWildcardIgnoringCase(const char* pszName, std::size_t nLength,
                                 const std::string& strPattern, int nCodePage);

#endif  // ENGINE_FILE_SYSTEM_H
