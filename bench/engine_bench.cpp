// Cost of the renaming pass against the bare moves it is made of.
//
// Pass/N re-sequences a real temporary folder of N files; Baseline/N makes the same 2N
// no-replace moves directly (into the work folder and back under the new names, with the work
// folder made and removed), from paths composed before the clock starts. Both run in descending
// order, so every entry takes another entry's name in each iteration and the folder holds the
// same names afterwards. After the runs the program prints the ratio pass/baseline, how the
// pass's time grows from 10,000 to 100,000 entries, and the pass's peak heap per entry.
//
// The peak heap counts every allocation through operator new (the name list, the search's
// snapshot of the folder, the composed paths), by the size the allocator actually gave. The C
// library's own directory-stream buffer, one of fixed size, is not counted.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fcntl.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "engine/sequence_pass.h"

namespace
{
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
    {
    }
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
} // namespace

void* operator new(std::size_t nBytes)
{
    return CountedAllocate(nBytes);
}
void* operator new[](std::size_t nBytes)
{
    return CountedAllocate(nBytes);
}
void* operator new(std::size_t nBytes, std::align_val_t nAlign)
{
    return CountedAllocate(nBytes, static_cast<std::size_t>(nAlign));
}
void* operator new[](std::size_t nBytes, std::align_val_t nAlign)
{
    return CountedAllocate(nBytes, static_cast<std::size_t>(nAlign));
}
void operator delete(void* p, std::align_val_t) noexcept
{
    CountedFree(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    CountedFree(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    CountedFree(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    CountedFree(p);
}
void operator delete(void* p) noexcept
{
    CountedFree(p);
}
void operator delete[](void* p) noexcept
{
    CountedFree(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    CountedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    CountedFree(p);
}

namespace
{
constexpr int kWidth = 6;

// A temporary folder of nEntries empty files named img000001.jpg and up, removed at the end.
class CBenchFolder
{
public:
    explicit CBenchFolder(int nEntries)
    {
        std::string strTemplate =
            (std::filesystem::temp_directory_path() / "kovix-bench-XXXXXX").string();
        if (mkdtemp(strTemplate.data()) == nullptr)
        {
            throw std::runtime_error("cannot make a temporary folder");
        }
        m_strPath = strTemplate + "/";
        for (int i = 1; i <= nEntries; ++i)
        {
            const std::string strPath = EntryPath(i);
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

    std::string EntryName(int i) const
    {
        char szName[32];
        std::snprintf(szName, sizeof szName, "img%0*d.jpg", kWidth, i);
        return szName;
    }
    std::string EntryPath(int i) const { return m_strPath + EntryName(i); }
    std::string ParkedPath(int i) const { return m_strPath + "rename.tmp/" + EntryName(i); }
    std::string WorkFolder() const { return m_strPath + "rename.tmp"; }

private:
    std::string m_strPath;
};

void Pass(benchmark::State& state)
{
    const int nEntries = static_cast<int>(state.range(0));
    CBenchFolder folder(nEntries);
    const SequenceRequest request{folder.EntryPath(1), "img", kWidth, true};
    std::size_t nPeakPerEntry = 0;
    for (auto _ : state)
    {
        const std::size_t nBefore = g_nLiveBytes.load();
        g_nPeakBytes = nBefore;
        const SequenceReport report = RunSequencePass(request);
        const std::size_t nPeak = g_nPeakBytes.load() - nBefore;
        nPeakPerEntry = std::max(nPeakPerEntry, nPeak / static_cast<std::size_t>(nEntries));
        if (!report.IsClean() || report.nRenamed != nEntries)
        {
            state.SkipWithError("the pass did not rename every entry");
            break;
        }
    }
    state.counters["peak_bytes_per_entry"] = static_cast<double>(nPeakPerEntry);
}

void Baseline(benchmark::State& state)
{
    const int nEntries = static_cast<int>(state.range(0));
    CBenchFolder folder(nEntries);
    std::vector<std::string> vecEntry;
    std::vector<std::string> vecParked;
    for (int i = 1; i <= nEntries; ++i)
    {
        vecEntry.push_back(folder.EntryPath(i));
        vecParked.push_back(folder.ParkedPath(i));
    }
    const std::string strWorkFolder = folder.WorkFolder();
    for (auto _ : state)
    {
        bool bFailed = mkdir(strWorkFolder.c_str(), 0777) != 0;
        for (int i = 0; i < nEntries; ++i)
        {
            bFailed |= renameat2(AT_FDCWD, vecEntry[i].c_str(), AT_FDCWD, vecParked[i].c_str(),
                                 RENAME_NOREPLACE) != 0;
        }
        for (int i = 0; i < nEntries; ++i)
        {
            bFailed |= renameat2(AT_FDCWD, vecParked[nEntries - 1 - i].c_str(), AT_FDCWD,
                                 vecEntry[i].c_str(), RENAME_NOREPLACE) != 0;
        }
        bFailed |= rmdir(strWorkFolder.c_str()) != 0;
        if (bFailed)
        {
            state.SkipWithError("a move of the baseline failed");
            break;
        }
    }
}

BENCHMARK(Pass)->Arg(10000)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Baseline)->Arg(10000)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Pass)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Baseline)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Shows the runs as usual and keeps each one's time per iteration and counters.
class CCollectingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (!run.error_occurred)
            {
                m_mapSeconds[run.benchmark_name()] = run.GetAdjustedRealTime();
                const auto it = run.counters.find("peak_bytes_per_entry");
                if (it != run.counters.end())
                {
                    m_mapPeak[run.benchmark_name()] = it->second.value;
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double Time(const std::string& strName) const
    {
        const auto it = m_mapSeconds.find(strName);
        return it != m_mapSeconds.end() ? it->second : 0.0;
    }
    double Peak(const std::string& strName) const
    {
        const auto it = m_mapPeak.find(strName);
        return it != m_mapPeak.end() ? it->second : 0.0;
    }

private:
    std::map<std::string, double> m_mapSeconds;
    std::map<std::string, double> m_mapPeak;
};

const char* Verdict(bool bMet)
{
    return bMet ? "met" : "NOT MET";
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    CCollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const char* pszPass10k = "Pass/10000/iterations:10/real_time";
    const char* pszBase10k = "Baseline/10000/iterations:10/real_time";
    const char* pszPass100k = "Pass/100000/iterations:3/real_time";
    const char* pszBase100k = "Baseline/100000/iterations:3/real_time";
    if (reporter.Time(pszPass100k) <= 0 || reporter.Time(pszBase100k) <= 0 ||
        reporter.Time(pszPass10k) <= 0 || reporter.Time(pszBase10k) <= 0)
    {
        std::printf("\nnot every run finished; no figures\n");
        return 1;
    }
    const double dRatio10k = reporter.Time(pszPass10k) / reporter.Time(pszBase10k);
    const double dRatio100k = reporter.Time(pszPass100k) / reporter.Time(pszBase100k);
    const double dScaling = reporter.Time(pszPass100k) / reporter.Time(pszPass10k);
    const double dPeak = reporter.Peak(pszPass100k);
    std::printf("\nratio pass/baseline at 10,000 entries:  %.3f\n", dRatio10k);
    std::printf("ratio pass/baseline at 100,000 entries: %.3f (target at most 1.3: %s)\n",
                dRatio100k, Verdict(dRatio100k <= 1.3));
    std::printf("pass time 100,000 / 10,000 entries:     %.2f (target at most 12: %s)\n", dScaling,
                Verdict(dScaling <= 12.0));
    std::printf("peak heap of the pass per entry:        %.0f bytes at 100,000 entries "
                "(target at most 200: %s), %.0f at 10,000\n",
                dPeak, Verdict(dPeak <= 200.0), reporter.Peak(pszPass10k));
    return 0;
}
