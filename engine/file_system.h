#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <system_error>
#include <type_traits>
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
// snapshot of a large folder small.
class CNameSnapshot
{
public:
    void Clear()
    {
        m_strNames.clear();
        m_vecStarts.clear();
    }
    void Add(const char* pszName, std::size_t nLength)
    {
        m_vecStarts.push_back(m_strNames.size());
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

private:
    std::string m_strNames;
    std::vector<std::size_t> m_vecStarts;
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
    // (file_exists) and both entries stay as they were.
    virtual std::error_code MoveEntry(const char* pszFrom, CFolder& to, const char* pszTo) = 0;

    // Removes the empty folder pszName of this folder, provided it is still the folder sub was
    // opened on; fails, leaving it in place, when it holds anything (directory_not_empty) or
    // when another entry has taken its name (FolderError::Replaced).
    virtual std::error_code RemoveSubfolder(const char* pszName, CFolder& sub) = 0;

    // Makes the file pszName, which must not exist, with strContent, and returns only once the
    // file and its name are on stable storage.
    virtual std::error_code WriteNewFile(const char* pszName, const std::string& strContent) = 0;

    // Reads the whole regular file pszName; no_such_file_or_directory when there is none.
    virtual std::error_code ReadFile(const char* pszName, std::string& strContent) = 0;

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

// The POSIX file system, in Posix path syntax.
//
// ReadNames reads the folder with large directory reads into the snapshot, in the order the
// file system gives. The lock is flock on the folder's own descriptor. Letters match
// case-sensitively, the file system's own rule.
//
// MoveEntry uses renameat2 with RENAME_NOREPLACE between the two folders' descriptors. Where
// the file system refuses that flag, an entry that is not a directory is moved by linkat and
// unlinkat, which cannot replace either but is not atomic: between the two steps the entry has
// both names, and when the unlink fails the new name is removed again. A directory move the
// flag cannot protect fails with the refusal's error. Plain rename is never used, since it
// replaces.
class CPosixFileSystem : public CFileSystem
{
public:
    enum class MoveMethod
    {
        Auto,           // renameat2 with RENAME_NOREPLACE, link and unlink where refused
        LinkAndUnlink,  // always the fallback, as on a file system that refuses the flag
    };

    explicit CPosixFileSystem(MoveMethod eMoveMethod = MoveMethod::Auto)
        : m_eMoveMethod(eMoveMethod)
    {}

    std::error_code OpenFolder(const std::string& strPath,
                               std::unique_ptr<CFolder>& pFolder) override;

private:
    MoveMethod m_eMoveMethod;
};

// The Windows file system, in Windows path syntax, through the Win32 API; names and paths are
// bytes in the ANSI code page.
//
// A folder is held open, from OpenFolder or OpenSubfolder until the object goes, without
// delete sharing, so that no program can rename it, remove it or put another folder in its
// place meanwhile; entries are addressed by the held folder's path and their names. ReadNames
// searches with the pattern once, in the order the file system gives, and keeps a result only
// when its long name matches the pattern with ASCII letters compared without regard to case and
// two-byte characters byte for byte: the system also matches the short (8.3) names, so
// img*.jpg finds imgfile.jpgx through IMGFIL~1.JPG. A name the code page cannot hold exactly is
// left out, since no byte string names it. MoveEntry is MoveFileA, which never replaces (also
// not a name that differs only in case). The lock is a named object of the folder's identity,
// which the system deletes with its last handle. OpenSubfolder refuses a reparse point (a
// symbolic link or junction) with too_many_symbolic_link_levels and makes a folder with an
// access list that lets the user alone in. A failed system call gives its Win32 error in the
// system category, which the standard library matches with the std::errc condition of its kind
// (ERROR_ALREADY_EXISTS file_exists, ERROR_DIR_NOT_EMPTY directory_not_empty,
// ERROR_PATH_NOT_FOUND no_such_file_or_directory, ...).
class CWin32FileSystem : public CFileSystem
{
public:
    std::error_code OpenFolder(const std::string& strPath,
                               std::unique_ptr<CFolder>& pFolder) override;
    bool IgnoresAsciiCase() const override { return true; }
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

// MatchesWildcard by characters of code page nCodePage, with ASCII letters compared without
// regard to case: '*' matches any run of characters, a two-byte character matches only itself,
// byte for byte (its trail byte may have the value of a letter).
bool MatchesWildcardIgnoringCase(const char* pszName, std::size_t nLength,
                                 const std::string& strPattern, int nCodePage);
