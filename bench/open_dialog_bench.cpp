// How long the Open dialog takes to list a big folder, and whether it keeps answering meanwhile,
// on the display the program would use (run it under Xvfb: xvfb-run -a). It makes a folder of N
// empty files (150,000 unless given), shows the dialog in it and prints
//   - start to listed: from the dialog's construction (and the choice of which dialog to show)
//     to every file being in its list;
//   - the longest the event loop was blocked meanwhile (what a user typing a name would wait);
//   - the process's peak resident memory;
// each beside its target, and for the program's own chooser also the longest keystroke of a
// name typed into its File name field once the folder is listed (each selects the first entry
// that the name begins).
//
//   open_dialog_bench [--qt-dialog | --qt-default] [N] [folder to make it in]
//
// Without an option it measures the dialog as the program shows it: its own chooser, unless the
// desktop offers a dialog of its own (then there is nothing to measure here). --qt-dialog shows
// Qt's dialog as the program prepares it where the desktop's is used (AfxPrepareQtFileDialog),
// --qt-default Qt's dialog as it comes, for comparison.
#include "framework/backends/qt/qt_file_chooser.h"
#include "framework/backends/qt/qt_file_dialog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr qint64 kListedTargetMs = 1000;
constexpr qint64 kBlockedTargetMs = 50;
constexpr long kResidentTargetMB = 100;

long PeakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string strLine;
    while (std::getline(status, strLine))
    {
        if (strLine.rfind("VmHWM:", 0) == 0)
        {
            return std::strtol(strLine.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

const char* Verdict(bool bMet) { return bMet ? "met" : "MISSED"; }

// The longest that one keystroke of strName, typed into the field, keeps the event loop.
qint64 LongestKeystroke(QLineEdit& field, const QString& strName)
{
    field.setFocus();
    qint64 nLongest = 0;
    for (QChar ch : strName)
    {
        QElapsedTimer clock;
        clock.start();
        QKeyEvent press(QEvent::KeyPress, ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_A,
                        Qt::NoModifier, QString(ch));
        QApplication::sendEvent(&field, &press);
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(ch));
        QApplication::sendEvent(&field, &release);
        QApplication::processEvents();
        nLongest = std::max(nLongest, clock.elapsed());
    }
    return nLongest;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    enum class Dialog
    {
        AsTheProgramShowsIt,
        QtPrepared,
        QtAsItComes,
    } eDialog = Dialog::AsTheProgramShowsIt;
    if (argc > 1 && std::string(argv[1]) == "--qt-dialog")
    {
        eDialog = Dialog::QtPrepared;
    }
    else if (argc > 1 && std::string(argv[1]) == "--qt-default")
    {
        eDialog = Dialog::QtAsItComes;
    }
    if (eDialog != Dialog::AsTheProgramShowsIt)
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
    const char* pszWhich = "";
    std::unique_ptr<QDialog> pDialog;
    std::function<bool()> isListed;
    CQtFileChooser* pChooser = nullptr;
    if (eDialog == Dialog::AsTheProgramShowsIt && !AfxQtDesktopHasFileDialog())
    {
        pszWhich = " (kovix's own chooser)";
        FileChooserSettings settings;
        settings.strTitle = QStringLiteral("Open");
        settings.vecFilters.push_back({QStringLiteral("All Files (*)"), "*.*"});
        settings.strFolder = QFile::encodeName(folder).toStdString();
        pChooser = new CQtFileChooser(nullptr, std::move(settings));
        pDialog.reset(pChooser);
        isListed = [pChooser, nFiles]() {
            return !pChooser->IsReading() && pChooser->ListedCount() >= nFiles;
        };
        pDialog->show();
    }
    else
    {
        pszWhich = eDialog == Dialog::QtAsItComes ? " (Qt's as it comes)"
                                                  : " (Qt's, as kovix prepares it)";
        auto* pFileDialog = new QFileDialog(nullptr, QStringLiteral("Open"));
        pDialog.reset(pFileDialog);
        if (eDialog == Dialog::QtAsItComes)
        {
            pFileDialog->setOption(QFileDialog::DontUseNativeDialog, true);
        }
        else
        {
            AfxPrepareQtFileDialog(*pFileDialog);
        }
        pFileDialog->setFileMode(QFileDialog::AnyFile);
        pFileDialog->setNameFilters({QStringLiteral("All Files (*)")});
        pFileDialog->setDirectory(folder);
        pFileDialog->show();
        auto* pModel = pFileDialog->findChild<QFileSystemModel*>();
        if (pModel == nullptr)
        {
            std::printf("open_dialog_bench: the platform's own file dialog is in use; nothing to "
                        "measure here\n");
            return 0;
        }
        isListed = [pModel, folder, nFiles]() {
            return pModel->rowCount(pModel->index(folder)) >= nFiles;
        };
    }

    qint64 nLastTick = 0, nLongestStall = 0, nListedAt = -1, nShownAt = -1;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&]() {
        const qint64 nNow = clock.elapsed();
        nLongestStall = std::max(nLongestStall, nNow - nLastTick);
        nLastTick = nNow;
        if (nShownAt < 0 && pDialog->isVisible())
        {
            nShownAt = nNow;
        }
        if (isListed())
        {
            nListedAt = nNow;
            app.quit();
        }
    });
    ticker.start();
    QTimer::singleShot(60000, &app, &QApplication::quit);
    nLastTick = clock.elapsed();
    app.exec();
    ticker.stop();

    if (nListedAt < 0)
    {
        std::printf("open_dialog_bench: %d files were not listed within 60 s\n", nFiles);
        return 1;
    }
    const long nPeakMB = PeakResidentKiB() / 1024;
    std::printf("Open dialog%s, folder of %d files: window at %lld ms, listed at %lld ms; "
                "event loop blocked at most %lld ms; peak resident %ld MB (%ld MB before the "
                "dialog)\n",
                pszWhich, nFiles, static_cast<long long>(nShownAt),
                static_cast<long long>(nListedAt), static_cast<long long>(nLongestStall), nPeakMB,
                nBaselineKiB / 1024);
    std::printf("  targets: listed within %lld ms: %s; event loop blocked at most %lld ms: %s; "
                "peak resident within %ld MB: %s\n",
                static_cast<long long>(kListedTargetMs), Verdict(nListedAt <= kListedTargetMs),
                static_cast<long long>(kBlockedTargetMs),
                Verdict(nLongestStall <= kBlockedTargetMs), kResidentTargetMB,
                Verdict(nPeakMB <= kResidentTargetMB));
    if (pChooser != nullptr)
    {
        auto* pName = pChooser->findChild<QLineEdit*>(QStringLiteral("fileName"));
        const QString strLast = QStringLiteral("img%1.jpg").arg(nFiles, 6, 10, QLatin1Char('0'));
        if (pName != nullptr)
        {
            const qint64 nKey = LongestKeystroke(*pName, strLast);
            std::printf("  typing %s into the File name field: longest keystroke %lld ms "
                        "(target %lld ms: %s)\n",
                        strLast.toUtf8().constData(), static_cast<long long>(nKey),
                        static_cast<long long>(kBlockedTargetMs),
                        Verdict(nKey <= kBlockedTargetMs));
        }
    }
    return 0;
}
