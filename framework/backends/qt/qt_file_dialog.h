// Which Open dialog the Qt backend shows, and what Qt's own is given when it is the one. Internal
// to the Qt backend; the benchmark (bench/open_dialog_bench.cpp) measures both.
#ifndef FRAMEWORK_BACKENDS_QT_QT_FILE_DIALOG_H
#define FRAMEWORK_BACKENDS_QT_QT_FILE_DIALOG_H

class QFileDialog;

// Whether the desktop offers a file dialog of its own, which a QFileDialog then runs instead of
// its widgets: Qt's platform theme has a file dialog helper (GTK's with QT_QPA_PLATFORMTHEME=gtk3
// or on GNOME, the desktop portal's with xdgdesktopportal or in a Flatpak or Snap sandbox, KDE's
// on Plasma), and the application does not forbid native dialogs (Qt::AA_DontUseNativeDialogs).
// Only a platform theme plugin can have such a helper (Qt's built-in Unix themes have none), so
// where no plugin is installed the answer is no at once; elsewhere a QFileDialog is made once to
// see whether it made its widgets. Asked once; the answer holds for the process.
bool AfxQtDesktopHasFileDialog();

// The desktop's own dialog, where there is one (AfxQtDesktopHasFileDialog), is run through a
// QFileDialog, and so is Qt's own if the desktop's fails to show. Qt's own dialog then gets an
// icon provider that answers from two icons made once (folder and file), with no look-up in the
// icon theme and no file-type detection per entry, which were most of the time a big folder took
// to list.
void AfxPrepareQtFileDialog(QFileDialog& dialog);

#endif  // FRAMEWORK_BACKENDS_QT_QT_FILE_DIALOG_H
