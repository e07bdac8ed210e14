// What the Open dialog on Qt is given so that a folder of a hundred thousand files lists at
// once. Internal to the Qt backend; the benchmark (bench/open_dialog_bench.cpp) measures it.
#ifndef FRAMEWORK_BACKENDS_QT_QT_FILE_DIALOG_H
#define FRAMEWORK_BACKENDS_QT_QT_FILE_DIALOG_H

class QFileDialog;

// Where the desktop offers a file dialog of its own (its platform theme, or the desktop portal
// with QT_QPA_PLATFORMTHEME=xdgdesktopportal), Qt runs that one. Qt's own dialog otherwise gets
// an icon provider that answers from two icons made once (folder and file), with no look-up in
// the icon theme and no file-type detection per entry, which were most of the time a big folder
// took to list.
void AfxPrepareQtFileDialog(QFileDialog& dialog);

#endif  // FRAMEWORK_BACKENDS_QT_QT_FILE_DIALOG_H
