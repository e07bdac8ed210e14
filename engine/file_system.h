#pragma once

#include <memory>
#include <string>

// The file-system steps the renaming pass is made of. Every operation that can fail returns 0
// on success or the platform's native error number (errno on POSIX); none throws.
//
// Paths are byte strings in the path syntax of the implementation and are used as given: an
// empty folder part means the current folder.

// A search of one folder, begun by CFileSystem::BeginSearch. Ending the search is destroying
// the object.
class CDirectorySearch
{
public:
    virtual ~CDirectorySearch() = default;

    // Gives the next matching entry's name (without folder) and returns true, or returns false
    // when no entry follows.
    virtual bool Next(std::string& strName) = 0;
};

class CFileSystem
{
public:
    virtual ~CFileSystem() = default;

    // Begins a search of one folder (no sub-folders) for the entries whose names match the last
    // component of strPattern, in which '*' matches any run of bytes, also an empty one, and
    // every other byte stands for itself. Entries of every kind match. A folder without a
    // matching entry gives a search that reports nothing. Fails, leaving pSearch empty, when the
    // folder cannot be searched.
    virtual int BeginSearch(const std::string& strPattern,
                            std::unique_ptr<CDirectorySearch>& pSearch) = 0;

    // Creates the folder strPath, or finds it. On 0, bExisted says whether a folder of that name
    // was there before. Fails with ENOTDIR when the name is taken by an entry that is not a
    // folder, with ELOOP when it is a symbolic link (to whatever it points at), and with the
    // creation's own error when the folder can neither be created nor found.
    virtual int CreateFolder(const std::string& strPath, bool& bExisted) = 0;

    // Moves or renames one entry of any kind within the same file system. Never replaces: when
    // strTo exists the move fails (EEXIST) and both entries stay as they were.
    virtual int MoveEntry(const std::string& strFrom, const std::string& strTo) = 0;

    // Removes the folder strPath; fails, leaving it in place, when it is not empty.
    virtual int RemoveFolder(const std::string& strPath) = 0;
};

// The POSIX file system, in Posix path syntax.
//
// A search reads the folder's entries once, when it begins, and reports the matching ones in
// byte order of their names, so each entry present at the start is reported at most once
// whatever is moved meanwhile. Letters match case-sensitively, the file system's own rule.
// "." and ".." are reported when the pattern matches them.
//
// MoveEntry uses renameat2 with RENAME_NOREPLACE. Where the file system refuses that flag, an
// entry that is not a directory is moved by link and unlink, which cannot replace either but is
// not atomic: between the two steps the entry has both names, and when the unlink fails the new
// name is removed again. A directory move the flag cannot protect fails with the refusal's
// error. Plain rename is never used, since it replaces.
//
// CreateFolder makes the folder with mode 0777, the umask applying, and examines an existing
// entry without following a symbolic link. Hazard: the folder found is not held, so another
// program can replace it between this check and later moves into it.
class CPosixFileSystem : public CFileSystem
{
public:
    enum class MoveMethod
    {
        Auto,          // renameat2 with RENAME_NOREPLACE, link and unlink where refused
        LinkAndUnlink, // always the fallback, as on a file system that refuses the flag
    };

    explicit CPosixFileSystem(MoveMethod eMoveMethod = MoveMethod::Auto)
        : m_eMoveMethod(eMoveMethod)
    {
    }

    int BeginSearch(const std::string& strPattern,
                    std::unique_ptr<CDirectorySearch>& pSearch) override;
    int CreateFolder(const std::string& strPath, bool& bExisted) override;
    int MoveEntry(const std::string& strFrom, const std::string& strTo) override;
    int RemoveFolder(const std::string& strPath) override;

private:
    MoveMethod m_eMoveMethod;
};

// The file system of the platform the program runs on; lives for the whole process.
CFileSystem& GetNativeFileSystem();

// Whether strName matches strPattern, where '*' matches any run of bytes (also an empty one)
// and every other byte stands for itself, compared exactly.
bool MatchesWildcard(const std::string& strName, const std::string& strPattern);
