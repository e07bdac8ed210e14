// What the Open dialog's own chooser (qt_file_chooser.h) lists: a folder's names read straight
// from the file system, in the order people expect, and the filter's patterns. No Qt here, so
// that a big folder is read on a worker thread and the tests need no display. Internal to the
// Qt backend.
#ifndef FRAMEWORK_BACKENDS_QT_QT_FOLDER_LISTING_H
#define FRAMEWORK_BACKENDS_QT_QT_FOLDER_LISTING_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One entry of a folder: its name as the file system holds it (any bytes but '/' and NUL) and
// whether it is a folder (a link to a folder counts as one).
struct FolderEntry
{
    std::string strName;
    bool bFolder = false;
};

// How two names compare as a person reads them: runs of digits by their value ("img2" before
// "img10"), ASCII letters without regard to case, every other byte by its value (UTF-8 keeps
// the characters' order); names equal so are ordered by their bytes. Negative, zero or positive.
int AfxCompareFileNames(std::string_view a, std::string_view b);

// Folders first, then files, each in AfxCompareFileNames's order.
bool AfxFolderEntryBefore(const FolderEntry& a, const FolderEntry& b);

// Reads the entries of strFolder (bytes) into rvecEntries, unsorted: names only, the kind from
// the entry's type as readdir gives it, with stat only where the file system leaves the type
// unknown or the entry is a symbolic link. Hidden names (those that start with '.') are left
// out, '.' and '..' with them. Stops early, with what it read so far, once *pCancel turns true;
// pnRead (when given) counts the entries read, for a progress line. Returns 0, or the errno of
// the failure to open the folder.
int AfxReadFolderEntries(const std::string& strFolder, std::vector<FolderEntry>& rvecEntries,
                         const std::atomic<bool>* pCancel = nullptr,
                         std::atomic<std::size_t>* pnRead = nullptr);

// The patterns of one filter ("*.jpg;*.png", or Qt's "*.jpg *.png"): '*' for any run of
// characters, '?' for one, everything else as itself, ASCII letters without regard to case.
// "*.*" and "*" match every name, with or without a dot.
class CNamePatterns
{
public:
    CNamePatterns() = default;
    // Patterns separated by ';' or white space, in the bytes file names have.
    explicit CNamePatterns(std::string_view patterns);

    bool MatchesEveryName() const { return m_bEveryName; }
    bool Matches(std::string_view name) const;

private:
    std::vector<std::string> m_vecPatterns;
    bool m_bEveryName = true;
};

// The entries that a list of vecEntries shows with the filter's patterns: every folder and the
// files whose names match, as indexes into vecEntries in its order.
std::vector<uint32_t> AfxShownFolderEntries(const std::vector<FolderEntry>& vecEntries,
                                            const CNamePatterns& patterns);

#endif  // FRAMEWORK_BACKENDS_QT_QT_FOLDER_LISTING_H
