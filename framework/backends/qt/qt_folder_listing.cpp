/*
 * Lists a folder in three steps that callers chain: read the entries into a vector, order them
 * with the comparator, then pick the ones a filter shows. The picked entries are returned as
 * positions in the vector, so ordering has to come before picking, and reordering the vector
 * afterwards makes the positions stale. Names stay raw bytes throughout, so one that is not valid
 * UTF-8 is still compared and matched. The reader shares only the two optional atomics with other
 * threads.
 */
#include "framework/backends/qt/qt_folder_listing.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsDigit(unsigned char ch) { return ch >= '0' && ch <= '9'; }

// Bytes from 0x80 up pass unchanged, so a UTF-8 sequence is never altered, whatever the locale.
unsigned char FoldCase(unsigned char ch)
{
    return (ch >= 'A' && ch <= 'Z') ? static_cast<unsigned char>(ch - 'A' + 'a') : ch;
}

// The length of the UTF-8 sequence that starts at s[i] (1 for a byte that starts none).
std::size_t CharacterLength(std::string_view s, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t k = 1;
    // Stops at the end of the name or at the first byte that is no continuation byte, so a cut-off
    // sequence counts only the bytes it has: 0xE3 followed by 'a' gives 1.
    while (k < n && i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80)
    {
        ++k;
    }
    return k;
}

// With "*ab" and "aab", the '*' first takes nothing and 'b' fails against the second 'a'; the '*'
// then takes one 'a', and "ab" matches the rest.
bool MatchesPattern(std::string_view pattern, std::string_view name)
{
    // The classic iterative match: on a mismatch after a '*', that '*' takes one more character.
    std::size_t p = 0, n = 0;
    std::size_t nStarP = std::string_view::npos, nStarN = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && pattern[p] == '*')
        {
            nStarP = p++;
            nStarN = n;
            continue;
        }
        if (p < pattern.size() && pattern[p] == '?')
        {
            ++p;
            n += CharacterLength(name, n);
            continue;
        }
        if (p < pattern.size() && FoldCase(static_cast<unsigned char>(pattern[p])) ==
                                      FoldCase(static_cast<unsigned char>(name[n])))
        {
            ++p;
            ++n;
            continue;
        }
        if (nStarP == std::string_view::npos)
        {
            return false;
        }
        // Only the latest '*' is retried: whatever an earlier one could still take, this one can
        // take instead.
        p = nStarP + 1;
        n = ++nStarN;
    }
    // The name is used up, so what remains of the pattern can only match if it is all '*'.
    while (p < pattern.size() && pattern[p] == '*')
    {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace

int AfxCompareFileNames(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
    {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        if (IsDigit(ca) && IsDigit(cb))
        {
            // Two numbers: the one with more significant digits is the greater; of two as long,
            // the first digit that differs decides.
            std::size_t si = i, sj = j;
            // Leading zeros carry no value. A run of zeros alone ends up with length 0, so "0" and
            // "00" tie here.
            while (si < a.size() && a[si] == '0')
            {
                ++si;
            }
            while (sj < b.size() && b[sj] == '0')
            {
                ++sj;
            }
            std::size_t ei = si, ej = sj;
            while (ei < a.size() && IsDigit(static_cast<unsigned char>(a[ei])))
            {
                ++ei;
            }
            while (ej < b.size() && IsDigit(static_cast<unsigned char>(b[ej])))
            {
                ++ej;
            }
            // Comparing lengths and digits rather than converted numbers means no run is too long:
            // "img2" against "img10" is 1 digit against 2, hence -1.
            if (ei - si != ej - sj)
            {
                return ei - si < ej - sj ? -1 : 1;
            }
            if (const int n = std::memcmp(a.data() + si, b.data() + sj, ei - si); n != 0)
            {
                return n;
            }
            i = ei;
            j = ej;
            continue;
        }
        const unsigned char fa = FoldCase(ca), fb = FoldCase(cb);
        if (fa != fb)
        {
            return fa < fb ? -1 : 1;
        }
        ++i;
        ++j;
    }
    if (i < a.size())
    {
        return 1;
    }
    if (j < b.size())
    {
        return -1;
    }
    // Equal to a reader ("img01" and "img1", "A" and "a"): the bytes decide, so that the order
    // is total and the same on every run.
    return a.compare(b);
}

bool AfxFolderEntryBefore(const FolderEntry& a, const FolderEntry& b)
{
    if (a.bFolder != b.bFolder)
    {
        return a.bFolder;
    }
    // Equal names give false both ways, as a sort's comparator must.
    return AfxCompareFileNames(a.strName, b.strName) < 0;
}

int AfxReadFolderEntries(const std::string& strFolder, std::vector<FolderEntry>& rvecEntries,
                         const std::atomic<bool>* pCancel, std::atomic<std::size_t>* pnRead)
{
    const int fd =
        ::open(strFolder.empty() ? "/" : strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
    {
        return errno;
    }
    DIR* pDir = ::fdopendir(fd);
    if (pDir == nullptr)
    {
        // Saved first, because close may overwrite errno. The descriptor is still ours here; after
        // a successful fdopendir, closedir closes it.
        const int nError = errno;
        ::close(fd);
        return nError;
    }
    std::size_t nRead = 0;
    while (const dirent* pEntry = ::readdir(pDir))
    {
        if (pEntry->d_name[0] == '.')
        {
            continue;
        }
        if (pCancel != nullptr && pCancel->load(std::memory_order_relaxed))
        {
            // Cancelling still ends in a return of 0, so a caller that must tell a partial list
            // from a whole one has to look at its own flag.
            break;
        }
        FolderEntry entry;
        entry.strName = pEntry->d_name;
        switch (pEntry->d_type)
        {
        case DT_DIR:
            entry.bFolder = true;
            break;
        case DT_UNKNOWN:
        case DT_LNK:
        {
            // A link counts as what it points to; a dangling one as a file.
            struct stat st;
            // Looked up relative to the open folder, so no path is built; the flag 0 makes the
            // call follow links.
            entry.bFolder = ::fstatat(fd, pEntry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
            break;
        }
        default:
            break;
        }
        rvecEntries.push_back(std::move(entry));
        // Publishes once per 1024 entries to keep the shared counter cheap: 2500 entries store
        // 1024, 2048 and, after the loop, 2500.
        if (pnRead != nullptr && (++nRead & 1023) == 0)
        {
            pnRead->store(nRead, std::memory_order_relaxed);
        }
    }
    if (pnRead != nullptr)
    {
        // Entries are appended without clearing the vector, so this total is the number read only
        // if the vector came in empty.
        pnRead->store(rvecEntries.size(), std::memory_order_relaxed);
    }
    ::closedir(pDir);
    return 0;
}

CNamePatterns::CNamePatterns(std::string_view patterns)
{
    m_bEveryName = false;
    std::size_t i = 0;
    while (i < patterns.size())
    {
        const std::size_t nEnd = patterns.find_first_of("; \t", i);
        const std::string_view pattern =
            patterns.substr(i, nEnd == std::string_view::npos ? std::string_view::npos : nEnd - i);
        // Taken apart from the other patterns because the matcher would demand a dot for "*.*" and
        // refuse "README".
        if (pattern == "*" || pattern == "*.*")
        {
            m_bEveryName = true;
        }
        else if (!pattern.empty())
        {
            m_vecPatterns.emplace_back(pattern);
        }
        if (nEnd == std::string_view::npos)
        {
            break;
        }
        i = nEnd + 1;
    }
    // Text that holds only separators, or nothing, filters nothing out.
    if (m_vecPatterns.empty())
    {
        m_bEveryName = true;
    }
}

bool CNamePatterns::Matches(std::string_view name) const
{
    if (m_bEveryName)
    {
        return true;
    }
    for (const std::string& pattern : m_vecPatterns)
    {
        if (MatchesPattern(pattern, name))
        {
            return true;
        }
    }
    return false;
}

std::vector<uint32_t> AfxShownFolderEntries(const std::vector<FolderEntry>& vecEntries,
                                            const CNamePatterns& patterns)
{
    std::vector<uint32_t> vecShown;
    vecShown.reserve(vecEntries.size());
    for (std::size_t i = 0; i < vecEntries.size(); ++i)
    {
        if (vecEntries[i].bFolder || patterns.Matches(vecEntries[i].strName))
        {
            vecShown.push_back(static_cast<uint32_t>(i));
        }
    }
    vecShown.shrink_to_fit();
    return vecShown;
}
