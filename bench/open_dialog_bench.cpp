// How long the Open dialog takes to list a big folder, and whether it keeps answering meanwhile:
// the dialog as the program runs it (Qt's own, prepared by AfxPrepareQtFileDialog), on the
// display the program would use (run it under Xvfb: xvfb-run -a). It makes a folder of N empty
// files (150,000 unless given), shows the dialog in it and prints
//   - start to listed: from the dialog's construction to every file being in its list;
//   - the longest the event loop was blocked meanwhile (what a user typing a name would wait);
//   - the process's peak resident memory.
//
//   open_dialog_bench [--qt-default] [N] [folder to make it in]
//
// --qt-default shows Qt's dialog as it comes, without the preparation, for comparison.
#include "framework/backends/qt/qt_file_dialog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

long PeakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string strLine;
    while (std::getline(status, strLine))
        if (strLine.rfind("VmHWM:", 0) == 0)
            return std::strtol(strLine.c_str() + 6, nullptr, 10);
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool bQtDefault = argc > 1 && std::string(argv[1]) == "--qt-default";
    if (bQtDefault)
    {
        --argc;
        ++argv;
    }
    const int nFiles = argc > 1 ? std::atoi(argv[1]) : 150000;
    QTemporaryDir parent(argc > 2 ? QString::fromLocal8Bit(argv[2]) +
                                        QStringLiteral("/kovix-bench-XXXXXX")
                                  : QDir::tempPath() + QStringLiteral("/kovix-bench-XXXXXX"));
    if (!parent.isValid())
    {
        std::fprintf(stderr, "open_dialog_bench: cannot make a folder to list\n");
        return 1;
    }
    const QString folder = parent.path();
    for (int i = 1; i <= nFiles; ++i)
    {
        QFile file(folder + QStringLiteral("/img%1.jpg").arg(i, 6, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly))
        {
            std::fprintf(stderr, "open_dialog_bench: cannot make file %d\n", i);
            return 1;
        }
    }
    const long nBaselineKiB = PeakResidentKiB();

    QElapsedTimer clock;
    clock.start();
    QFileDialog dialog(nullptr, QStringLiteral("Open"));
    if (bQtDefault)
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    else
        AfxPrepareQtFileDialog(dialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("All Files (*)")});
    dialog.setDirectory(folder);
    dialog.show();
    auto* pModel = dialog.findChild<QFileSystemModel*>();
    if (pModel == nullptr)
    {
        std::printf("open_dialog_bench: the platform's own file dialog is in use; nothing to "
                    "measure here\n");
        return 0;
    }

    qint64 nLastTick = 0, nLongestStall = 0, nListedAt = -1, nShownAt = -1;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&]() {
        const qint64 nNow = clock.elapsed();
        nLongestStall = std::max(nLongestStall, nNow - nLastTick);
        nLastTick = nNow;
        if (nShownAt < 0 && dialog.isVisible())
            nShownAt = nNow;
        if (pModel->rowCount(pModel->index(folder)) >= nFiles)
        {
            nListedAt = nNow;
            app.quit();
        }
    });
    ticker.start();
    QTimer::singleShot(60000, &app, &QApplication::quit);
    nLastTick = clock.elapsed();
    app.exec();

    if (nListedAt < 0)
    {
        std::printf("open_dialog_bench: %d files were not listed within 60 s\n", nFiles);
        return 1;
    }
    std::printf("Open dialog%s, folder of %d files: window at %lld ms, listed at %lld ms; "
                "event loop blocked at most %lld ms; peak resident %ld MB (%ld MB before the "
                "dialog)\n",
                bQtDefault ? " (Qt's as it comes)" : "", nFiles, static_cast<long long>(nShownAt),
                static_cast<long long>(nListedAt), static_cast<long long>(nLongestStall),
                PeakResidentKiB() / 1024, nBaselineKiB / 1024);
    return 0;
}
