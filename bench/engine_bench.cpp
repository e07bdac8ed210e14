// Cost of the renaming pass against the bare job it does.
//
// Pass/FS/N re-sequences a real temporary folder of N files on the file system FS ("disk": the
// temporary folder's own, "tmpfs": /dev/shm). Floor/FS/N does the same job and nothing else: one
// read of the folder, the work folder made, the same 2N no-replace moves relative to
// descriptors of the folder and the work folder, with the same new names in the same order
// (taken from the pass's own plan before the clock starts), and the work folder removed. Both
// run in descending order, so every entry takes another entry's name in each iteration and the
// folder holds the same names afterwards. The runs of pass and floor alternate on one folder.
//
// After the runs the program prints pass/floor for each file system and size, how the pass's
// time grows from 100,000 to 1,000,000 entries, and the pass's peak memory per entry: the heap
// through operator new, and the growth of the resident set of a process that runs one pass.
//
// By default the sizes are 10,000 and 100,000 entries; --full adds 1,000,000.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/sequence_pass.h"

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
constexpr int kWidth = 6;

// A temporary folder of nEntries empty files named img000001.jpg and up, removed at the end.
class CBenchFolder
{
public:
    CBenchFolder(const std::string& strParent, int nEntries)
    {
        std::string strTemplate = strParent + "/kovix-bench-XXXXXX";
        if (mkdtemp(strTemplate.data()) == nullptr)
        {
            throw std::runtime_error("cannot make a temporary folder in " + strParent);
        }
        m_strPath = strTemplate + "/";
        for (int i = 1; i <= nEntries; ++i)
        {
            const std::string strPath = m_strPath + EntryName(i);
            const int fd = open(strPath.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666);
            if (fd < 0)
            {
                throw std::runtime_error("cannot make " + strPath);
            }
            close(fd);
        }
        // The creation's writeback would otherwise fall into the first timed runs.
        const int fdFolder = open(m_strPath.c_str(), O_RDONLY | O_DIRECTORY);
        if (fdFolder >= 0)
        {
            syncfs(fdFolder);
            close(fdFolder);
        }
    }
    ~CBenchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_strPath, error);
    }
    CBenchFolder(const CBenchFolder&) = delete;
    CBenchFolder& operator=(const CBenchFolder&) = delete;

    static std::string EntryName(int i)
    {
        char szName[32];
        std::snprintf(szName, sizeof szName, "img%0*d.jpg", kWidth, i);
        return szName;
    }
    const std::string& Path() const { return m_strPath; }

private:
    std::string m_strPath;
};

SequenceRequest RequestFor(const CBenchFolder& folder)
{
    return SequenceRequest{folder.Path() + CBenchFolder::EntryName(1), "img", kWidth, true};
}

// The floor: one read of the folder, then the pass's moves and nothing else.
class CFloor
{
public:
    explicit CFloor(const CBenchFolder& folder)
        : m_strFolder(folder.Path())
    {
        const SequencePlan plan = PlanSequencePass(RequestFor(folder));
        for (const PlannedRename& rename : plan.vecRenames)
        {
            m_vecOld.push_back(rename.strOldName);
            m_vecNew.push_back(rename.strNewName);
        }
        m_pBuffer.reset(new char[std::size_t{1} << 20]);
    }

    bool Run()
    {
        const int fdFolder = open(m_strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        bool bFailed = fdFolder < 0;
        const int fdRead = openat(fdFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        while (syscall(SYS_getdents64, fdRead, m_pBuffer.get(), std::size_t{1} << 20) > 0)
        {}
        close(fdRead);
        bFailed |= mkdirat(fdFolder, "rename.tmp", 0700) != 0;
        const int fdWork = openat(fdFolder, "rename.tmp", O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        for (const std::string& strOld : m_vecOld)
        {
            bFailed |=
                renameat2(fdFolder, strOld.c_str(), fdWork, strOld.c_str(), RENAME_NOREPLACE) != 0;
        }
        for (std::size_t i = 0; i < m_vecOld.size(); ++i)
        {
            bFailed |= renameat2(fdWork, m_vecOld[i].c_str(), fdFolder, m_vecNew[i].c_str(),
                                 RENAME_NOREPLACE) != 0;
        }
        close(fdWork);
        bFailed |= unlinkat(fdFolder, "rename.tmp", AT_REMOVEDIR) != 0;
        close(fdFolder);
        return !bFailed;
    }

private:
    std::string m_strFolder;
    std::vector<std::string> m_vecOld;
    std::vector<std::string> m_vecNew;
    std::unique_ptr<char[]> m_pBuffer;
};

// The resident set's growth, in bytes, of a child process that runs one pass: its high-water
// mark is reset before the pass and read after it.
long MeasureResidentGrowth(const SequenceRequest& request)
{
    int fds[2];
    if (pipe(fds) != 0)
    {
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        auto readKb = [](const char* pszField) {
            std::ifstream status("/proc/self/status");
            std::string strLine;
            while (std::getline(status, strLine))
            {
                if (strLine.rfind(pszField, 0) == 0)
                {
                    return std::atol(strLine.c_str() + std::strlen(pszField));
                }
            }
            return -1L;
        };
        std::ofstream("/proc/self/clear_refs") << "5";
        const long nBefore = readKb("VmRSS:");
        const SequenceReport report = RunSequencePass(request);
        const long nPeak = readKb("VmHWM:");
        long nGrowth = report.IsClean() ? (nPeak - nBefore) * 1024 : -1;
        if (write(fds[1], &nGrowth, sizeof nGrowth) != sizeof nGrowth)
        {
            _exit(1);
        }
        _exit(0);
    }
    close(fds[1]);
    long nGrowth = -1;
    if (read(fds[0], &nGrowth, sizeof nGrowth) != sizeof nGrowth)
    {
        nGrowth = -1;
    }
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return nGrowth;
}

struct Figures
{
    double dPassSeconds = 0;
    double dFloorSeconds = 0;
    double dHeapPerEntry = 0;
    double dResidentPerEntry = 0;
};
std::map<std::string, Figures> g_figures;

// Runs pass and floor alternately on one folder, nIterations each, and keeps the median times.
void Measure(const std::string& strKey, const std::string& strParent, int nEntries, int nIterations)
{
    CBenchFolder folder(strParent, nEntries);
    const SequenceRequest request = RequestFor(folder);
    CFloor floor(folder);
    std::vector<double> vecPass;
    std::vector<double> vecFloor;
    std::size_t nPeakPerEntry = 0;
    for (int i = 0; i < nIterations; ++i)
    {
        const std::size_t nBefore = g_nLiveBytes.load();
        g_nPeakBytes = nBefore;
        auto start = std::chrono::steady_clock::now();
        const SequenceReport report = RunSequencePass(request);
        vecPass.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        nPeakPerEntry = std::max(nPeakPerEntry, (g_nPeakBytes.load() - nBefore) /
                                                    static_cast<std::size_t>(nEntries));
        if (!report.IsClean() || report.nRenamed != static_cast<std::size_t>(nEntries))
        {
            throw std::runtime_error("the pass did not rename every entry");
        }
        start = std::chrono::steady_clock::now();
        if (!floor.Run())
        {
            throw std::runtime_error("a move of the floor failed");
        }
        vecFloor.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(vecPass.begin(), vecPass.end());
    std::sort(vecFloor.begin(), vecFloor.end());
    Figures& figures = g_figures[strKey];
    figures.dPassSeconds = vecPass[vecPass.size() / 2];
    figures.dFloorSeconds = vecFloor[vecFloor.size() / 2];
    figures.dHeapPerEntry = static_cast<double>(nPeakPerEntry);
    figures.dResidentPerEntry =
        static_cast<double>(MeasureResidentGrowth(request)) / static_cast<double>(nEntries);
    std::printf("%-16s pass %8.3f s  floor %8.3f s  pass/floor %.3f  heap %4.0f B/entry  "
                "resident %4.0f B/entry\n",
                strKey.c_str(), figures.dPassSeconds, figures.dFloorSeconds,
                figures.dPassSeconds / figures.dFloorSeconds, figures.dHeapPerEntry,
                figures.dResidentPerEntry);
    std::fflush(stdout);
}

// A Google Benchmark entry for each measured pair, so that its usual tools see the times.
void Report(benchmark::State& state, std::string strKey, bool bPass)
{
    for (auto _ : state)
    {
        const Figures& figures = g_figures[strKey];
        state.SetIterationTime(bPass ? figures.dPassSeconds : figures.dFloorSeconds);
    }
}

const char* Verdict(bool bMet) { return bMet ? "met" : "NOT MET"; }
}  // namespace

int main(int argc, char** argv)
{
    bool bFull = false;
    std::vector<char*> vecArgs;
    for (int i = 0; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--full") == 0)
        {
            bFull = true;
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

    const std::string strDisk = std::filesystem::temp_directory_path().string();
    std::vector<std::pair<std::string, std::string>> vecFileSystems = {{"disk", strDisk}};
    if (std::filesystem::is_directory("/dev/shm"))
    {
        vecFileSystems.push_back({"tmpfs", "/dev/shm"});
    }
    std::vector<std::pair<int, int>> vecSizes = {{10000, 9}, {100000, 5}};
    if (bFull)
    {
        vecSizes.push_back({1000000, 3});
    }
    std::printf("disk: %s; median of the alternating runs\n", strDisk.c_str());
    for (const auto& [strName, strParent] : vecFileSystems)
    {
        for (const auto& [nEntries, nIterations] : vecSizes)
        {
            const std::string strKey = strName + "/" + std::to_string(nEntries);
            Measure(strKey, strParent, nEntries, nIterations);
            benchmark::RegisterBenchmark(("Pass/" + strKey).c_str(), Report, strKey, true)
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("Floor/" + strKey).c_str(), Report, strKey, false)
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n");
    bool bAllMet = true;
    for (const auto& [strName, strParent] : vecFileSystems)
    {
        for (const auto& [nEntries, nIterations] : vecSizes)
        {
            const Figures& f = g_figures[strName + "/" + std::to_string(nEntries)];
            const double dRatio = f.dPassSeconds / f.dFloorSeconds;
            const bool bTarget = nEntries >= 100000;
            std::printf("pass/floor on %-5s at %7d entries: %.3f%s\n", strName.c_str(), nEntries,
                        dRatio,
                        bTarget ? (dRatio <= 1.05 ? " (target at most 1.05: met)"
                                                  : " (target at most 1.05: NOT MET)")
                                : "");
            const double dMemory = std::max(f.dHeapPerEntry, f.dResidentPerEntry);
            if (bTarget)
            {
                std::printf("peak memory on %-5s at %7d entries: %.0f bytes per entry "
                            "(target at most 120: %s)\n",
                            strName.c_str(), nEntries, dMemory, Verdict(dMemory <= 120));
                bAllMet = bAllMet && dRatio <= 1.05 && dMemory <= 120;
            }
        }
        if (bFull)
        {
            const double dGrowth = g_figures[strName + "/1000000"].dPassSeconds /
                                   g_figures[strName + "/100000"].dPassSeconds;
            std::printf(
                "pass time 1,000,000 / 100,000 entries on %s: %.2f (target at most 10.5: %s)\n",
                strName.c_str(), dGrowth, Verdict(dGrowth <= 10.5));
            bAllMet = bAllMet && dGrowth <= 10.5;
        }
    }
    std::printf("%s\n", bAllMet ? "every target met" : "a target was NOT MET");
    return 0;
}
