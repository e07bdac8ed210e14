// Cost of a renaming against the bare job it does, in time and in memory, for the engine's pass
// and for kovix-renumber as a whole program.
//
// Every measured run starts from a freshly made folder that looks like a user's run: N empty
// files img0000001.jpg and up whose numbers have gaps of 1 to 3, made in shuffled order, so that
// the folder's own order is not the numbers' order. Each run numbers them ascending, as a user
// would, and nearly every entry takes a new name. The folder is made before the clock starts
// and removed after it stops, and right before each timed run the whole file system is written
// back (syncfs), so that no run pays for the writing of the folders made beside it or of the
// runs before it: each pays for its own flushes.
//
// For each file system ("disk": the temporary folder's own, "tmpfs": /dev/shm) and size N:
//
// - Pass: RunSequencePass in this process.
// - Floor: the same job and nothing else, done by hand: one read of the folder, the work folder
//   made, the same no-replace moves between descriptors of the folder and the work folder with
//   the same new names in the same order (the parks in the folder's listing order, the new names
//   in the order of the pass's own plan, both taken before the clock starts), the work folder
//   removed, and the flushes of both folders that make the moves
//   durable. It leaves out what only the pass needs: the lock, the checks, and the numbering
//   record that lets a later pass complete an interrupted one.
// - kovix-renumber -y and -n, each a whole process: its plan read and printed (to /dev/null,
//   as a script that redirects it gets it), and for -y the pass and the renaming's entry in the
//   journal of renamings, as a user's renaming writes it.
// - Undo: a pass that also writes its entry into the journal (timed on its own, beside the pass
//   without one), then UndoLastRenaming on the folder it just renamed, which every entry of the
//   renaming leaves under its old name again: the undo's own check of each entry's identity
//   and of each old name, its two phases and its record, and the journal's mark.
//
// The variants run in rounds, each on a fresh folder of its own, in an order that changes from
// round to round so that none always follows the same other one.
//
// The journal is a temporary folder of this run (XDG_STATE_HOME for kovix-renumber too), never
// the user's own, removed at the end.
//
// Memory is measured in fresh processes, so that no page that this process has touched already
// counts or hides anything: the peak resident set of one pass in an exec'd copy of this program
// (its own /proc/self/status VmHWM) and its heap peak through operator new, and the peak resident
// set of kovix-renumber. Each is given per entry beyond the same process doing a run of one
// entry that already holds its name, which costs the code, the libraries and the buffers of any
// run.
//
// Beside the times of pass and floor it prints their processor time in user space and in the
// kernel (getrusage): the moves are the kernel's work, what the pass adds is mostly its own.
//
// After the runs the program prints, for each file system at 100,000 entries (and 1,000,000
// with --full), pass/floor for the engine and for kovix-renumber -y, how the time grows from
// 100,000 to 1,000,000 entries, and the peak memory per entry, each with its target and whether
// it is met. It is a benchmark: it ends with status 0 whether or not the targets are met.
//
// By default the size is 100,000 entries, three runs of each; --full adds 1,000,000.
// --renumber=PATH names the kovix-renumber to measure (by default the one built beside it).
// To iterate faster, --only=disk or --only=tmpfs measures one file system alone, and
// --entries=N one size alone (N entries instead of 100,000 and 1,000,000; no growth then).
// --runs=N takes the medians of N runs of each instead of three, against a busy machine.

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/sequence_pass.h"
#include "engine/undo_pass.h"

#ifndef KOVIX_RENUMBER_PATH
#define KOVIX_RENUMBER_PATH ""
#endif

// ---- The heap through operator new ----

namespace {
std::atomic<std::size_t> g_nLiveBytes{0};
std::atomic<std::size_t> g_nPeakBytes{0};

void* CountedAllocate(std::size_t nBytes, std::size_t nAlign = 0)
{
    if (nBytes == 0)
    {
        nBytes = 1;
    }
    void* p = nullptr;
    if (nAlign <= alignof(std::max_align_t))
    {
        p = std::malloc(nBytes);
    }
    else if (posix_memalign(&p, nAlign, nBytes) != 0)
    {
        p = nullptr;
    }
    if (p == nullptr)
    {
        throw std::bad_alloc();
    }
    const std::size_t nLive = g_nLiveBytes += malloc_usable_size(p);
    std::size_t nPeak = g_nPeakBytes.load();
    while (nLive > nPeak && !g_nPeakBytes.compare_exchange_weak(nPeak, nLive))
    {}
    return p;
}

void CountedFree(void* p)
{
    if (p != nullptr)
    {
        g_nLiveBytes -= malloc_usable_size(p);
        std::free(p);
    }
}
}  // namespace

void* operator new(std::size_t nBytes) { return CountedAllocate(nBytes); }
void* operator new[](std::size_t nBytes) { return CountedAllocate(nBytes); }
void* operator new(std::size_t nBytes, std::align_val_t nAlign)
{
    return CountedAllocate(nBytes, static_cast<std::size_t>(nAlign));
}
void* operator new[](std::size_t nBytes, std::align_val_t nAlign)
{
    return CountedAllocate(nBytes, static_cast<std::size_t>(nAlign));
}
void operator delete(void* p, std::align_val_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::align_val_t) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { CountedFree(p); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }

namespace {
constexpr int kWidth = 7;
constexpr const char* kBase = "img";

// The hidden options by which this program runs itself as a fresh process.
constexpr const char* kOnePassOption = "--kovix-bench-one-pass";
constexpr const char* kLaunchOption = "--kovix-bench-launch";

// ---- Processes ----

// A field of /proc/self/status in kB ("VmHWM:", "VmRSS:"), or -1.
long ReadStatusKb(const char* pszField)
{
    std::ifstream status("/proc/self/status");
    std::string strLine;
    while (std::getline(status, strLine))
    {
        if (strLine.rfind(pszField, 0) == 0)
        {
            return std::atol(strLine.c_str() + std::strlen(pszField));
        }
    }
    return -1;
}

// Runs a program with standard input and error on /dev/null and gives its exit status (-1 when
// it did not exit) and what it wrote to standard output.
int RunProgram(const std::vector<std::string>& vecArgs, std::string& strOutput)
{
    int fds[2];
    if (pipe(fds) != 0)
    {
        throw std::runtime_error("cannot make a pipe");
    }
    std::vector<char*> vecArgv;
    for (const std::string& strArg : vecArgs)
    {
        vecArgv.push_back(const_cast<char*>(strArg.c_str()));
    }
    vecArgv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int fdNull = open("/dev/null", O_RDWR);
        dup2(fdNull, 0);
        dup2(fds[1], 1);
        dup2(fdNull, 2);
        execv(vecArgv[0], vecArgv.data());
        _exit(127);
    }
    close(fds[1]);
    strOutput.clear();
    char szBuffer[256];
    ssize_t nRead = 0;
    while ((nRead = read(fds[0], szBuffer, sizeof szBuffer)) > 0)
    {
        strOutput.append(szBuffer, static_cast<std::size_t>(nRead));
    }
    close(fds[0]);
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

// What this program does with kOnePassOption FILE: one ascending pass for FILE, then it prints
// whether the pass was clean, how many entries it renamed, its heap peak in bytes and the
// process's peak resident set in kB. The peak is that of this exec'd process alone: a fresh
// image, with no page of the program that started it.
int RunOnePassProcess(const char* pszFile)
{
    const SequenceRequest request{pszFile, kBase, kWidth, false};
    const std::size_t nBefore = g_nLiveBytes.load();
    g_nPeakBytes = nBefore;
    const SequenceReport report = RunSequencePass(request);
    const std::size_t nHeap = g_nPeakBytes.load() - nBefore;
    std::printf("%d %zu %zu %ld\n", report.IsClean() ? 1 : 0, report.nRenamed, nHeap,
                ReadStatusKb("VmHWM:"));
    return 0;
}

// What this program does with kLaunchOption PROGRAM ARGS...: it runs the program with standard
// input, output and error on /dev/null and prints its exit status (-1 when it did not exit),
// its peak resident set in kB and its time in seconds from the start to the end.
//
// The peak resident set that wait4 reports for a child counts the pages the child had before
// it called exec, which after fork are as many as its parent had. This fresh process is small;
// the benchmark's own process, which holds the floor's names, is not.
int RunLaunchProcess(char** argv)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int fdNull = open("/dev/null", O_RDWR);
        dup2(fdNull, 0);
        dup2(fdNull, 1);
        dup2(fdNull, 2);
        execv(argv[0], argv);
        _exit(127);
    }
    int nStatus = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &nStatus, 0, &usage) != pid)
    {
        return 1;
    }
    const double dSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d %ld %.6f\n", WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1, usage.ru_maxrss,
                dSeconds);
    return 0;
}

std::string g_strSelf;      // this program, as /proc/self/exe names it
std::string g_strRenumber;  // the kovix-renumber to measure; empty when there is none
JournalPlace g_journal;     // the journal of this run

struct PassProcess
{
    std::size_t nHeapBytes = 0;
    long nPeakKb = 0;
};

// One pass in a fresh process, which must rename nRenamed entries cleanly.
PassProcess RunPassProcess(const std::string& strFile, std::size_t nRenamed)
{
    std::string strOutput;
    int nClean = 0;
    std::size_t nDone = 0;
    PassProcess result;
    if (RunProgram({g_strSelf, kOnePassOption, strFile}, strOutput) != 0 ||
        std::sscanf(strOutput.c_str(), "%d %zu %zu %ld", &nClean, &nDone, &result.nHeapBytes,
                    &result.nPeakKb) != 4 ||
        nClean != 1 || nDone != nRenamed)
    {
        throw std::runtime_error("the pass in its own process failed: " + strOutput);
    }
    return result;
}

struct RenumberProcess
{
    double dSeconds = 0;
    long nPeakKb = 0;
};

// kovix-renumber with the option (-y or -n) for strFile, which must end with status 0.
RenumberProcess RunRenumberProcess(const char* pszOption, const std::string& strFile)
{
    std::string strOutput;
    int nStatus = -1;
    RenumberProcess result;
    if (RunProgram({g_strSelf, kLaunchOption, g_strRenumber, pszOption, strFile}, strOutput) != 0 ||
        std::sscanf(strOutput.c_str(), "%d %ld %lf", &nStatus, &result.nPeakKb, &result.dSeconds) !=
            3 ||
        nStatus != 0)
    {
        throw std::runtime_error(std::string("kovix-renumber ") + pszOption +
                                 " failed: " + strOutput);
    }
    return result;
}

// ---- The folder of a user's run ----

std::string EntryName(int nNumber)
{
    char szName[32];
    std::snprintf(szName, sizeof szName, "%s%0*d.jpg", kBase, kWidth, nNumber);
    return szName;
}

// The numbers of a run of nEntries, ascending: from 1, with gaps of 1 to 3, the same on every
// call. Apart from the first few, every entry takes a new name.
std::vector<int> RunNumbers(int nEntries)
{
    std::mt19937 random(static_cast<unsigned int>(nEntries));
    std::uniform_int_distribution<int> gap(1, 3);
    std::vector<int> vecNumbers;
    vecNumbers.reserve(static_cast<std::size_t>(nEntries));
    for (int nNumber = 1; static_cast<int>(vecNumbers.size()) < nEntries; nNumber += gap(random))
    {
        vecNumbers.push_back(nNumber);
    }
    return vecNumbers;
}

// The processor time the whole machine has spent busy, in clock ticks, from the first line of
// /proc/stat (user, nice, system, idle, iowait, irq, softirq, steal); waiting for the disk
// counts as idle. Nothing where it cannot be read.
std::optional<unsigned long long> MachineBusyTicks()
{
    std::ifstream stat("/proc/stat");
    std::string strLabel;
    unsigned long long nTicks[8] = {};
    stat >> strLabel;
    for (unsigned long long& nField : nTicks)
    {
        stat >> nField;
    }
    if (!stat || strLabel != "cpu")
    {
        return std::nullopt;
    }
    unsigned long long nAll = 0;
    for (const unsigned long long nField : nTicks)
    {
        nAll += nField;
    }
    return nAll - nTicks[3] - nTicks[4];
}

// Waits until less than half a processor of the machine is busy over a fifth of a second, ten
// seconds at most. After a run of a million entries the kernel goes on freeing and writing
// back for a while; a run timed then would pay for the one before.
void WaitForQuiet()
{
    const long nTicksPerSecond = sysconf(_SC_CLK_TCK);
    const auto window = std::chrono::milliseconds(200);
    const unsigned long long nMostBusy =
        nTicksPerSecond > 0 ? static_cast<unsigned long long>(nTicksPerSecond) / 10 : 10;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::optional<unsigned long long> before = MachineBusyTicks();
    while (before && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(window);
        const std::optional<unsigned long long> after = MachineBusyTicks();
        if (!after || *after - *before < nMostBusy)
        {
            return;
        }
        before = after;
    }
}

// A temporary folder holding an empty file for each number, made in shuffled order and flushed,
// so that its writeback does not fall into the timed run. Removed at the end.
class CRunFolder
{
public:
    CRunFolder(const std::string& strParent, const std::vector<int>& vecNumbers)
        : m_nEntries(vecNumbers.size())
        , m_vecNumbers(vecNumbers)
    {
        std::string strTemplate = strParent + "/kovix-bench-XXXXXX";
        if (mkdtemp(strTemplate.data()) == nullptr)
        {
            throw std::runtime_error("cannot make a temporary folder in " + strParent);
        }
        m_strPath = strTemplate + "/";
        m_strChosen = m_strPath + EntryName(vecNumbers.front());
        std::vector<int> vecShuffled = vecNumbers;
        std::shuffle(vecShuffled.begin(), vecShuffled.end(), std::mt19937(7));
        const int fdFolder = open(m_strPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (const int nNumber : vecShuffled)
        {
            // mknodat makes an empty file in one call, where open and close take two.
            if (mknodat(fdFolder, EntryName(nNumber).c_str(), S_IFREG | 0666, 0) != 0)
            {
                const std::string strError =
                    "cannot make " + m_strPath + EntryName(nNumber) + ": " + std::strerror(errno);
                close(fdFolder);
                Remove();
                throw std::runtime_error(strError);
            }
        }
        syncfs(fdFolder);
        close(fdFolder);
    }
    ~CRunFolder() { Remove(); }
    CRunFolder(const CRunFolder&) = delete;
    CRunFolder& operator=(const CRunFolder&) = delete;

    // Removes the entries by name without looking at each first, as a recursive removal
    // would; whatever is left (a work folder of a run that failed) goes that way.
    void Remove()
    {
        if (DIR* pDir = opendir(m_strPath.c_str()))
        {
            while (const dirent* pEntry = readdir(pDir))
            {
                if (pEntry->d_type == DT_REG)
                {
                    unlinkat(dirfd(pDir), pEntry->d_name, 0);
                }
            }
            closedir(pDir);
        }
        std::error_code error;
        std::filesystem::remove_all(m_strPath, error);
    }

    const std::string& Path() const { return m_strPath; }

    // Writes back whatever every file system still holds in memory (the making and removal of
    // other folders, the runs before, the journal's entries on the disk) and waits for the
    // machine to be quiet, so that a run timed next pays for its own work alone: a flush of the
    // journal, on the disk also while the folder is on tmpfs, would otherwise commit whatever
    // the disk's own journal still held of the folders removed before. Not timed.
    void Settle() const
    {
        sync();
        WaitForQuiet();
    }
    // The numbers of the run as it was made, before any renaming.
    const std::vector<int>& Numbers() const { return m_vecNumbers; }
    // The file a user would pick: the first of the run.
    const std::string& Chosen() const { return m_strChosen; }
    SequenceRequest Request() const { return SequenceRequest{m_strChosen, kBase, kWidth, false}; }

    // Throws unless the folder holds exactly the names of numbers 1 to N, as a finished
    // renaming leaves it.
    void CheckRenumbered(const char* pszWho) const
    {
        DIR* pDir = opendir(m_strPath.c_str());
        std::vector<bool> vecSeen(m_nEntries + 1, false);
        std::size_t nSeen = 0;
        bool bStray = pDir == nullptr;
        while (pDir != nullptr)
        {
            const dirent* pEntry = readdir(pDir);
            if (pEntry == nullptr)
            {
                break;
            }
            const std::string strName = pEntry->d_name;
            if (strName == "." || strName == "..")
            {
                continue;
            }
            const int nNumber = std::atoi(strName.c_str() + std::strlen(kBase));
            if (nNumber < 1 || static_cast<std::size_t>(nNumber) > m_nEntries ||
                strName != EntryName(nNumber) || vecSeen[static_cast<std::size_t>(nNumber)])
            {
                bStray = true;
                continue;
            }
            vecSeen[static_cast<std::size_t>(nNumber)] = true;
            ++nSeen;
        }
        if (pDir != nullptr)
        {
            closedir(pDir);
        }
        if (bStray || nSeen != m_nEntries)
        {
            throw std::runtime_error(std::string(pszWho) + " did not renumber " + m_strPath);
        }
    }

    // Throws unless the folder holds exactly the names it was made with, as an undo leaves it.
    void CheckAsMade(const char* pszWho) const
    {
        std::vector<std::string> vecNames;
        if (DIR* pDir = opendir(m_strPath.c_str()))
        {
            while (const dirent* pEntry = readdir(pDir))
            {
                if (std::strcmp(pEntry->d_name, ".") != 0 && std::strcmp(pEntry->d_name, "..") != 0)
                {
                    vecNames.push_back(pEntry->d_name);
                }
            }
            closedir(pDir);
        }
        std::vector<std::string> vecMade;
        for (const int nNumber : m_vecNumbers)
        {
            vecMade.push_back(EntryName(nNumber));
        }
        std::sort(vecNames.begin(), vecNames.end());
        std::sort(vecMade.begin(), vecMade.end());
        if (vecNames != vecMade)
        {
            throw std::runtime_error(std::string(pszWho) + " did not undo the renaming of " +
                                     m_strPath);
        }
    }

private:
    std::size_t m_nEntries;
    std::vector<int> m_vecNumbers;
    std::string m_strPath;
    std::string m_strChosen;
};

// ---- The floor ----

// The bare job of a durable pass on a folder, with the names and the order of the pass's plan.
class CFloor
{
public:
    explicit CFloor(const CRunFolder& folder)
        : m_strFolder(folder.Path())
    {
        const SequencePlan plan = PlanSequencePass(folder.Request());
        std::unordered_set<std::string> setMoving;
        for (const PlannedRename& rename : plan.vecRenames)
        {
            if (rename.strOldName != rename.strNewName)
            {
                m_vecOld.push_back(rename.strOldName);
                m_vecNew.push_back(rename.strNewName);
                setMoving.insert(rename.strOldName);
            }
        }
        m_pBuffer.reset(new char[kReadBytes]);
        // The pass parks the entries in the order in which the folder lists them.
        const int fdRead = open(m_strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        long nRead = 0;
        while ((nRead = syscall(SYS_getdents64, fdRead, m_pBuffer.get(), kReadBytes)) > 0)
        {
            for (long nAt = 0; nAt < nRead;)
            {
                const auto* pEntry =
                    reinterpret_cast<const struct dirent64*>(m_pBuffer.get() + nAt);
                nAt += pEntry->d_reclen;
                if (setMoving.count(pEntry->d_name) != 0)
                {
                    m_vecParked.emplace_back(pEntry->d_name);
                }
            }
        }
        close(fdRead);
        if (m_vecParked.size() != m_vecOld.size())
        {
            throw std::runtime_error("the floor's listing does not hold the plan's entries");
        }
    }

    // How many entries the job moves.
    std::size_t GetMoves() const { return m_vecOld.size(); }

    // One read of the folder through a descriptor of its own; the work folder made and flushed
    // into the folder before anything moves into it; every entry parked; both folders flushed,
    // so that the parks are on the disk before any entry takes a new name; every entry moved
    // back under its new name; both folders flushed again; the work folder removed and the
    // folder flushed: the six flushes the pass makes for its moves. The pass flushes its
    // numbering record too (the file, then the work folder), which is its own cost.
    bool Run()
    {
        const int fdFolder = open(m_strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        bool bFailed = fdFolder < 0;
        const int fdRead = openat(fdFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        while (syscall(SYS_getdents64, fdRead, m_pBuffer.get(), kReadBytes) > 0)
        {}
        close(fdRead);
        bFailed |= mkdirat(fdFolder, kWorkFolderName, 0700) != 0;
        bFailed |= fsync(fdFolder) != 0;
        const int fdWork =
            openat(fdFolder, kWorkFolderName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        for (const std::string& strOld : m_vecParked)
        {
            bFailed |=
                renameat2(fdFolder, strOld.c_str(), fdWork, strOld.c_str(), RENAME_NOREPLACE) != 0;
        }
        bFailed |= fsync(fdWork) != 0;
        bFailed |= fsync(fdFolder) != 0;
        for (std::size_t i = 0; i < m_vecOld.size(); ++i)
        {
            bFailed |= renameat2(fdWork, m_vecOld[i].c_str(), fdFolder, m_vecNew[i].c_str(),
                                 RENAME_NOREPLACE) != 0;
        }
        bFailed |= fsync(fdFolder) != 0;
        bFailed |= fsync(fdWork) != 0;
        close(fdWork);
        bFailed |= unlinkat(fdFolder, kWorkFolderName, AT_REMOVEDIR) != 0;
        bFailed |= fsync(fdFolder) != 0;
        close(fdFolder);
        return !bFailed;
    }

private:
    // The engine's own size of one read of a folder.
    static constexpr std::size_t kReadBytes = std::size_t{1} << 20;

    std::string m_strFolder;
    std::vector<std::string> m_vecOld;
    std::vector<std::string> m_vecNew;
    std::vector<std::string> m_vecParked;  // the old names in the folder's listing order
    std::unique_ptr<char[]> m_pBuffer;
};

// ---- The measurements ----

// The processor time of this process so far, in user space and in the kernel, in seconds.
struct CpuSeconds
{
    double dUser = 0;
    double dSystem = 0;
};
CpuSeconds CpuNow()
{
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return {static_cast<double>(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec / 1e6,
            static_cast<double>(usage.ru_stime.tv_sec) + usage.ru_stime.tv_usec / 1e6};
}
CpuSeconds CpuSince(CpuSeconds start)
{
    const CpuSeconds now = CpuNow();
    return {now.dUser - start.dUser, now.dSystem - start.dSystem};
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> vecValues)
{
    std::sort(vecValues.begin(), vecValues.end());
    const std::size_t nHalf = vecValues.size() / 2;
    return vecValues.size() % 2 != 0 ? vecValues[nHalf]
                                     : (vecValues[nHalf - 1] + vecValues[nHalf]) / 2;
}
// The ratios of two runs of the same round, round by round: the machine's speed drifts within
// an hour by more than the margin of a target, and a ratio of two runs made a minute apart
// leaves the drift out.
std::vector<double> RoundRatios(const std::vector<double>& vecTimes,
                                const std::vector<double>& vecFloor)
{
    std::vector<double> vecRatios;
    for (std::size_t i = 0; i < vecTimes.size() && i < vecFloor.size(); ++i)
    {
        vecRatios.push_back(vecTimes[i] / vecFloor[i]);
    }
    return vecRatios;
}
// The median of one field of the processor times.
double Median(const std::vector<CpuSeconds>& vecTimes, double CpuSeconds::*pField)
{
    std::vector<double> vecValues;
    for (const CpuSeconds& times : vecTimes)
    {
        vecValues.push_back(times.*pField);
    }
    return Median(vecValues);
}

// The ratios of the rounds, so that their median can be judged by its spread; returns the median.
double PrintRounds(const char* pszWhat, const std::vector<double>& vecTimes,
                   const std::vector<double>& vecFloor)
{
    const std::vector<double> vecRatios = RoundRatios(vecTimes, vecFloor);
    std::printf("%-14s %s by round:", "", pszWhat);
    for (const double dRatio : vecRatios)
    {
        std::printf(" %.3f", dRatio);
    }
    std::printf("\n");
    return Median(vecRatios);
}

// The figures of one file system and size; times are medians, memory is per entry beyond the
// run of one entry.
struct Figures
{
    double dPassSeconds = 0;
    double dFloorSeconds = 0;
    double dPassRatio = 0;         // pass/floor, the median of the rounds' ratios
    double dYesRatio = 0;          // kovix-renumber -y/floor, the same
    double dYesSeconds = 0;        // kovix-renumber -y, a whole process
    double dDrySeconds = 0;        // kovix-renumber -n
    double dJournaledSeconds = 0;  // the pass that also writes its entry into the journal
    double dUndoSeconds = 0;       // UndoLastRenaming of that renaming
    double dPassHeap = 0;
    double dPassResident = 0;
    double dYesResident = 0;
    double dDryResident = 0;
};
std::map<std::string, Figures> g_figures;

// The peaks of the run of one entry on a file system, in bytes (heap) and kB (resident).
struct EmptyPeaks
{
    std::size_t nPassHeap = 0;
    long nPassKb = 0;
    long nYesKb = 0;
    long nDryKb = 0;
};

EmptyPeaks MeasureEmpty(const std::string& strParent)
{
    EmptyPeaks peaks;
    const CRunFolder folder(strParent, {1});
    const PassProcess pass = RunPassProcess(folder.Chosen(), 0);
    peaks.nPassHeap = pass.nHeapBytes;
    peaks.nPassKb = pass.nPeakKb;
    if (!g_strRenumber.empty())
    {
        peaks.nYesKb = RunRenumberProcess("-y", folder.Chosen()).nPeakKb;
        peaks.nDryKb = RunRenumberProcess("-n", folder.Chosen()).nPeakKb;
    }
    return peaks;
}

double PerEntry(double dBytes, int nEntries) { return dBytes / static_cast<double>(nEntries); }

// nCount fresh folders of the run, made side by side: on a slow disk the making takes longer
// than the runs themselves. Different folders do not wait for each other's locks.
std::vector<std::unique_ptr<CRunFolder>> MakeFolders(const std::string& strParent,
                                                     const std::vector<int>& vecNumbers, int nCount)
{
    std::vector<std::future<std::unique_ptr<CRunFolder>>> vecMaking;
    for (int i = 0; i < nCount; ++i)
    {
        vecMaking.push_back(std::async(std::launch::async, [&] {
            return std::make_unique<CRunFolder>(strParent, vecNumbers);
        }));
    }
    std::vector<std::unique_ptr<CRunFolder>> vecFolders;
    for (auto& making : vecMaking)
    {
        vecFolders.push_back(making.get());
    }
    return vecFolders;
}

// Removes the folders side by side.
void RemoveFolders(std::vector<std::unique_ptr<CRunFolder>>& vecFolders)
{
    std::vector<std::future<void>> vecRemoving;
    for (auto& pFolder : vecFolders)
    {
        vecRemoving.push_back(std::async(std::launch::async, [&] { pFolder.reset(); }));
    }
    for (auto& removing : vecRemoving)
    {
        removing.get();
    }
}

// Hands out nTotal fresh folders of the run one after another. They are made in batches side by
// side, at most kBatch and as many as the file system has inodes for with room to spare (tmpfs
// has few), and a batch is removed when the next is made: a folder handed out is valid until
// the next call of Next.
class CFolderSupply
{
public:
    CFolderSupply(const std::string& strParent, const std::vector<int>& vecNumbers, int nTotal)
        : m_strParent(strParent)
        , m_vecNumbers(vecNumbers)
        , m_nLeft(nTotal)
    {}
    ~CFolderSupply() { RemoveFolders(m_vecFolders); }
    CFolderSupply(const CFolderSupply&) = delete;
    CFolderSupply& operator=(const CFolderSupply&) = delete;

    const CRunFolder& Next()
    {
        if (m_nNext == m_vecFolders.size())
        {
            RemoveFolders(m_vecFolders);
            struct statvfs info = {};
            int nFit = 1;
            if (statvfs(m_strParent.c_str(), &info) == 0)
            {
                const unsigned long long nFree = info.f_favail;
                nFit = static_cast<int>(
                    std::min<unsigned long long>(static_cast<unsigned long long>(m_nLeft),
                                                 nFree / (2 * (m_vecNumbers.size() + 1))));
            }
            m_vecFolders =
                MakeFolders(m_strParent, m_vecNumbers, std::max(1, std::min(nFit, kBatch)));
            m_nLeft -= static_cast<int>(m_vecFolders.size());
            m_nNext = 0;
        }
        return *m_vecFolders[m_nNext++];
    }

private:
    static constexpr int kBatch = 4;  // the most folders made side by side

    const std::string& m_strParent;
    const std::vector<int>& m_vecNumbers;
    int m_nLeft;
    std::vector<std::unique_ptr<CRunFolder>> m_vecFolders;
    std::size_t m_nNext = 0;
};

// The order of the timed variants in each round. At a million entries the kernel is still
// freeing the names that the run before moved while the next one runs, so the variant that
// always came second paid for the first; in these rows each variant follows each other one
// once in four rounds (a balanced Latin square).
constexpr int kVariants = 4;
constexpr int kOrders[kVariants][kVariants] = {
    {0, 1, 3, 2},
    {1, 2, 0, 3},
    {2, 3, 1, 0},
    {3, 0, 2, 1},
};

// nIterations rounds of floor, pass, pass with the journal then its undo, and kovix-renumber
// (-n, then -y on the same folder), each on a fresh folder of its own and in an order that
// changes from round to round; after the first round, one pass in a fresh process for its
// memory.
void Measure(const std::string& strKey, const std::string& strParent, int nEntries, int nIterations,
             const EmptyPeaks& empty)
{
    const std::vector<int> vecNumbers = RunNumbers(nEntries);
    std::vector<double> vecPass;
    std::vector<double> vecFloor;
    std::vector<double> vecYes;
    std::vector<double> vecDry;
    std::vector<double> vecJournaled;
    std::vector<double> vecUndo;
    // Processor time of the pass and of the floor: the pass's own work shows as user time, the
    // moves' as system time.
    std::vector<CpuSeconds> vecPassCpu;
    std::vector<CpuSeconds> vecFloorCpu;
    long nYesKb = 0;
    long nDryKb = 0;
    std::size_t nMoves = 0;
    PassProcess pass;
    CFolderSupply supply(strParent, vecNumbers, 4 * nIterations + 1);
    // Every variant checks its count of moves against the floor's; the first round starts with
    // the floor.
    const auto runFloor = [&] {
        const CRunFolder& folder = supply.Next();
        CFloor floor(folder);
        nMoves = floor.GetMoves();
        folder.Settle();
        const CpuSeconds cpu = CpuNow();
        const auto start = std::chrono::steady_clock::now();
        if (!floor.Run())
        {
            throw std::runtime_error("a step of the floor failed");
        }
        vecFloor.push_back(SecondsSince(start));
        vecFloorCpu.push_back(CpuSince(cpu));
        folder.CheckRenumbered("the floor");
    };
    const auto runPass = [&] {
        const CRunFolder& folder = supply.Next();
        folder.Settle();
        const CpuSeconds cpu = CpuNow();
        const auto start = std::chrono::steady_clock::now();
        const SequenceReport report = RunSequencePass(folder.Request());
        vecPass.push_back(SecondsSince(start));
        vecPassCpu.push_back(CpuSince(cpu));
        if (!report.IsClean() || report.nRenamed != nMoves)
        {
            throw std::runtime_error("the pass did not rename every entry");
        }
        folder.CheckRenumbered("the pass");
    };
    const auto runJournaled = [&] {
        const CRunFolder& folder = supply.Next();
        SequenceOptions options;
        options.pJournal = &g_journal;
        folder.Settle();
        auto start = std::chrono::steady_clock::now();
        const SequenceReport report = RunSequencePass(folder.Request(), options);
        vecJournaled.push_back(SecondsSince(start));
        if (!report.IsClean() || report.nRenamed != nMoves || report.eJournal != PassReason::None)
        {
            throw std::runtime_error("the pass with the journal did not rename every entry "
                                     "or did not write its journal");
        }
        folder.Settle();
        start = std::chrono::steady_clock::now();
        const SequenceReport undo = UndoLastRenaming(folder.Path(), options);
        vecUndo.push_back(SecondsSince(start));
        if (!undo.IsClean() || undo.nRenamed != nMoves || undo.eJournal != PassReason::None)
        {
            throw std::runtime_error("the undo did not give every entry its old name back");
        }
        folder.CheckAsMade("the undo");
    };
    const auto runRenumber = [&] {
        if (g_strRenumber.empty())
        {
            return;
        }
        const CRunFolder& folder = supply.Next();
        folder.Settle();
        const RenumberProcess dry = RunRenumberProcess("-n", folder.Chosen());
        vecDry.push_back(dry.dSeconds);
        nDryKb = std::max(nDryKb, dry.nPeakKb);
        folder.Settle();
        const RenumberProcess yes = RunRenumberProcess("-y", folder.Chosen());
        vecYes.push_back(yes.dSeconds);
        nYesKb = std::max(nYesKb, yes.nPeakKb);
        folder.CheckRenumbered("kovix-renumber -y");
    };
    const std::function<void()> variants[kVariants] = {runFloor, runPass, runJournaled,
                                                       runRenumber};
    for (int i = 0; i < nIterations; ++i)
    {
        for (const int nVariant : kOrders[i % kVariants])
        {
            variants[nVariant]();
        }
        if (i == 0)
        {
            pass = RunPassProcess(supply.Next().Chosen(), nMoves);
        }
    }

    Figures& figures = g_figures[strKey];
    figures.dPassSeconds = Median(vecPass);
    figures.dFloorSeconds = Median(vecFloor);
    figures.dPassHeap = PerEntry(static_cast<double>(pass.nHeapBytes - empty.nPassHeap), nEntries);
    figures.dPassResident =
        PerEntry(1024.0 * static_cast<double>(pass.nPeakKb - empty.nPassKb), nEntries);
    figures.dJournaledSeconds = Median(vecJournaled);
    figures.dUndoSeconds = Median(vecUndo);
    std::printf("%-14s %zu of %d move  pass %8.3f s  floor %8.3f s  heap %4.0f B/entry  "
                "resident %4.0f B/entry\n",
                strKey.c_str(), nMoves, nEntries, figures.dPassSeconds, figures.dFloorSeconds,
                figures.dPassHeap, figures.dPassResident);
    std::printf("%-14s undo %8.3f s  beside its renaming, with the journal %8.3f s\n", "",
                figures.dUndoSeconds, figures.dJournaledSeconds);
    std::printf("%-14s processor  pass user %7.3f s  system %8.3f s   floor user %7.3f s  "
                "system %8.3f s\n",
                "", Median(vecPassCpu, &CpuSeconds::dUser),
                Median(vecPassCpu, &CpuSeconds::dSystem), Median(vecFloorCpu, &CpuSeconds::dUser),
                Median(vecFloorCpu, &CpuSeconds::dSystem));
    figures.dPassRatio = PrintRounds("pass/floor", vecPass, vecFloor);
    if (!g_strRenumber.empty())
    {
        figures.dYesRatio = PrintRounds("kovix-renumber -y/floor", vecYes, vecFloor);
        figures.dYesSeconds = Median(vecYes);
        figures.dDrySeconds = Median(vecDry);
        figures.dYesResident =
            PerEntry(1024.0 * static_cast<double>(nYesKb - empty.nYesKb), nEntries);
        figures.dDryResident =
            PerEntry(1024.0 * static_cast<double>(nDryKb - empty.nDryKb), nEntries);
        std::printf("%-14s kovix-renumber  -y %8.3f s  %4.0f B/entry   -n %8.3f s  %4.0f "
                    "B/entry\n",
                    "", figures.dYesSeconds, figures.dYesResident, figures.dDrySeconds,
                    figures.dDryResident);
    }
    std::fflush(stdout);
}

// A Google Benchmark entry for each measured time, so that its usual tools see the times.
void Report(benchmark::State& state, std::string strKey, double Figures::*pSeconds)
{
    for (auto _ : state)
    {
        state.SetIterationTime(g_figures[strKey].*pSeconds);
    }
}

void Register(const std::string& strName, const std::string& strKey, double Figures::*pSeconds)
{
    benchmark::RegisterBenchmark((strName + "/" + strKey).c_str(), Report, strKey, pSeconds)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

// ---- The summary ----

constexpr double kRatioTarget = 1.05;   // pass/floor
constexpr double kGrowthTarget = 10.5;  // time at 1,000,000 entries / time at 100,000
constexpr double kMemoryTarget = 100;   // peak bytes per entry beyond the run of one entry

const char* Verdict(bool bMet) { return bMet ? "met" : "NOT MET"; }

// Prints one figure against its target, at most dTarget, and gives whether it is met.
bool PrintAgainst(const char* pszWhat, double dValue, const char* pszUnit, double dTarget)
{
    const bool bMet = dValue <= dTarget;
    std::printf("  %-40s %8.3f%s (target at most %g: %s)\n", pszWhat, dValue, pszUnit, dTarget,
                Verdict(bMet));
    return bMet;
}

bool PrintSummary(const std::string& strName, const std::vector<int>& vecTargetSizes)
{
    bool bAllMet = true;
    const bool bRenumber = !g_strRenumber.empty();
    for (const int nEntries : vecTargetSizes)
    {
        const Figures& f = g_figures[strName + "/" + std::to_string(nEntries)];
        std::printf("%s at %d entries:\n", strName.c_str(), nEntries);
        bAllMet &= PrintAgainst("engine pass/floor", f.dPassRatio, "", kRatioTarget);
        if (bRenumber)
        {
            bAllMet &= PrintAgainst("kovix-renumber -y/floor", f.dYesRatio, "", kRatioTarget);
        }
        bAllMet &= PrintAgainst("engine peak memory, resident", f.dPassResident, " B/entry",
                                kMemoryTarget);
        bAllMet &= PrintAgainst("engine peak memory, heap", f.dPassHeap, " B/entry", kMemoryTarget);
        // The undo beside the renaming it takes back; no target.
        std::printf("  %-40s %8.3f\n", "undo/renaming with the journal (no target)",
                    f.dUndoSeconds / f.dJournaledSeconds);
        std::printf("  %-40s %8.3f\n", "renaming with/without the journal (no target)",
                    f.dJournaledSeconds / f.dPassSeconds);
        if (bRenumber)
        {
            bAllMet &= PrintAgainst("kovix-renumber -y peak memory", f.dYesResident, " B/entry",
                                    kMemoryTarget);
            bAllMet &= PrintAgainst("kovix-renumber -n peak memory", f.dDryResident, " B/entry",
                                    kMemoryTarget);
        }
    }
    const auto found = [&](int nEntries) {
        return g_figures.count(strName + "/" + std::to_string(nEntries)) != 0;
    };
    if (found(100000) && found(1000000))
    {
        const Figures& small = g_figures[strName + "/100000"];
        const Figures& large = g_figures[strName + "/1000000"];
        std::printf("%s, time at 1,000,000 / 100,000 entries:\n", strName.c_str());
        bAllMet &=
            PrintAgainst("engine pass", large.dPassSeconds / small.dPassSeconds, "", kGrowthTarget);
        if (bRenumber)
        {
            bAllMet &= PrintAgainst("kovix-renumber -y", large.dYesSeconds / small.dYesSeconds, "",
                                    kGrowthTarget);
        }
        std::printf("  %-40s %8.3f\n", "undo (no target)", large.dUndoSeconds / small.dUndoSeconds);
        // The file system's own growth, for comparison; no target. Where it is above the
        // target, no program that makes these moves can be below it, so the pass's growth is
        // also given beside the floor's.
        const double dFloorGrowth = large.dFloorSeconds / small.dFloorSeconds;
        std::printf("  %-40s %8.3f\n", "floor (the file system's own)", dFloorGrowth);
        std::printf("  %-40s %8.3f\n", "engine pass beside the floor (no target)",
                    large.dPassSeconds / small.dPassSeconds / dFloorGrowth);
        if (bRenumber)
        {
            std::printf("  %-40s %8.3f\n", "kovix-renumber -y beside the floor (no target)",
                        large.dYesSeconds / small.dYesSeconds / dFloorGrowth);
        }
    }
    return bAllMet;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], kOnePassOption) == 0)
    {
        return RunOnePassProcess(argv[2]);
    }
    if (argc >= 3 && std::strcmp(argv[1], kLaunchOption) == 0)
    {
        return RunLaunchProcess(argv + 2);
    }

    bool bFull = false;
    std::string strOnly;   // the one file system to measure, or empty for all
    int nOnlyEntries = 0;  // the one size to measure, or 0 for the default sizes
    int nRuns = 3;         // runs of each, of which the medians count
    g_strRenumber = KOVIX_RENUMBER_PATH;
    std::vector<char*> vecArgs;
    for (int i = 0; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--full") == 0)
        {
            bFull = true;
        }
        else if (std::strncmp(argv[i], "--renumber=", 11) == 0)
        {
            g_strRenumber = argv[i] + 11;
        }
        else if (std::strncmp(argv[i], "--only=", 7) == 0)
        {
            strOnly = argv[i] + 7;
        }
        else if (std::strncmp(argv[i], "--runs=", 7) == 0)
        {
            nRuns = std::atoi(argv[i] + 7);
            if (nRuns < 1)
            {
                std::printf("--runs needs a count of 1 or more\n");
                return 1;
            }
        }
        else if (std::strncmp(argv[i], "--entries=", 10) == 0)
        {
            nOnlyEntries = std::atoi(argv[i] + 10);
            if (nOnlyEntries < 1)
            {
                std::printf("--entries needs a count of 1 or more\n");
                return 1;
            }
        }
        else
        {
            vecArgs.push_back(argv[i]);
        }
    }
    int nArgs = static_cast<int>(vecArgs.size());
    benchmark::Initialize(&nArgs, vecArgs.data());
    if (benchmark::ReportUnrecognizedArguments(nArgs, vecArgs.data()))
    {
        return 1;
    }
    g_strSelf = std::filesystem::read_symlink("/proc/self/exe").string();
    if (!g_strRenumber.empty() && access(g_strRenumber.c_str(), X_OK) != 0)
    {
        std::printf("kovix-renumber is not at %s; it is not measured\n", g_strRenumber.c_str());
        g_strRenumber.clear();
    }

    const std::string strDisk = std::filesystem::temp_directory_path().string();
    // The journal of this run's renamings, for the engine's passes and for kovix-renumber.
    std::string strState = strDisk + "/kovix-bench-state-XXXXXX";
    if (mkdtemp(strState.data()) == nullptr || setenv("XDG_STATE_HOME", strState.c_str(), 1) != 0)
    {
        std::printf("cannot make a folder for the journal in %s\n", strDisk.c_str());
        return 1;
    }
    g_journal = GetUserJournalPlace();
    struct CStateRemover
    {
        std::string strPath;
        ~CStateRemover()
        {
            std::error_code error;
            std::filesystem::remove_all(strPath, error);
        }
    } stateRemover{strState};
    std::vector<std::pair<std::string, std::string>> vecFileSystems = {{"disk", strDisk}};
    if (std::filesystem::is_directory("/dev/shm"))
    {
        vecFileSystems.push_back({"tmpfs", "/dev/shm"});
    }
    if (!strOnly.empty())
    {
        vecFileSystems.erase(
            std::remove_if(vecFileSystems.begin(), vecFileSystems.end(),
                           [&](const auto& fileSystem) { return fileSystem.first != strOnly; }),
            vecFileSystems.end());
        if (vecFileSystems.empty())
        {
            std::printf("--only names no file system measured here (disk, tmpfs)\n");
            return 1;
        }
    }
    std::vector<std::pair<int, int>> vecSizes = {{100000, nRuns}};
    std::vector<int> vecTargetSizes = {100000};
    if (nOnlyEntries != 0)
    {
        vecSizes = {{nOnlyEntries, nRuns}};
        vecTargetSizes = {nOnlyEntries};
    }
    else if (bFull)
    {
        vecSizes.push_back({1000000, nRuns});
        vecTargetSizes.push_back(1000000);
    }
    std::printf("disk: %s; medians of the runs, each on a fresh folder\n", strDisk.c_str());
    try
    {
        for (const auto& [strName, strParent] : vecFileSystems)
        {
            const EmptyPeaks empty = MeasureEmpty(strParent);
            for (const auto& [nEntries, nIterations] : vecSizes)
            {
                const std::string strKey = strName + "/" + std::to_string(nEntries);
                Measure(strKey, strParent, nEntries, nIterations, empty);
                Register("Pass", strKey, &Figures::dPassSeconds);
                Register("Floor", strKey, &Figures::dFloorSeconds);
                Register("PassWithJournal", strKey, &Figures::dJournaledSeconds);
                Register("Undo", strKey, &Figures::dUndoSeconds);
                if (!g_strRenumber.empty())
                {
                    Register("RenumberYes", strKey, &Figures::dYesSeconds);
                    Register("RenumberDryRun", strKey, &Figures::dDrySeconds);
                }
            }
        }
    }
    catch (const std::exception& error)
    {
        std::printf("stopped: %s\n", error.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n");
    bool bAllMet = true;
    for (const auto& [strName, strParent] : vecFileSystems)
    {
        bAllMet &= PrintSummary(strName, vecTargetSizes);
    }
    std::printf("%s\n", bAllMet ? "every target met" : "a target was NOT MET");
    return 0;
}
