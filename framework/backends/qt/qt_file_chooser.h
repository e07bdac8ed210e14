// The Open (or Save) dialog of the Qt backend where the desktop offers none of its own: a light
// dialog that reads the folder itself on a worker thread (names and entry types only) and lists
// the names in a plain model, so that a folder of a hundred thousand files is listed at once
// and the dialog answers the keyboard meanwhile. Internal to the Qt backend; qt_common_dialogs.cpp
// runs it, the benchmark (bench/open_dialog_bench.cpp) measures it.
//
// The dialog: a "Look in" field with the folder's path (type a path and press Enter to go
// there) and a button to its parent folder; the folder's entries, folders first, then the
// files that the chosen filter lets through, in the order of AfxCompareFileNames; a File name
// field that takes a name of the list, or a typed or pasted path, absolute, relative to the
// folder shown or starting with "~/" (a typed folder opens it, a pattern such as "*.png"
// filters the list); the filters; Open and Cancel. Enter opens (the focused folder of the list,
// or what the File name field names), Esc cancels, Backspace in the list and Alt+Up go to the
// parent folder, typing in the list or the File name field selects the first entry whose name
// starts with the text. Hidden entries are not listed. A name in any encoding is listed (bytes
// that are not UTF-8 as U+FFFD) and comes back with its own bytes.
#ifndef FRAMEWORK_BACKENDS_QT_QT_FILE_CHOOSER_H
#define FRAMEWORK_BACKENDS_QT_QT_FILE_CHOOSER_H

#include "framework/backends/qt/qt_folder_listing.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class CFolderListModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;
class QTimer;
class QToolButton;
struct FolderListing;
struct FolderReadRelay;

struct FileChooserFilter
{
    QString strShown;         // "All Files (*)"
    std::string strPatterns;  // "*.*", several separated by ';' (bytes, as file names have)
};

struct FileChooserSettings
{
    QString strTitle;
    bool bSave = false;              // a Save dialog: an existing file may need confirming
    bool bFileMustExist = false;     // only an existing file can be chosen
    bool bConfirmOverwrite = false;  // Save: asks before an existing file is chosen
    std::vector<FileChooserFilter> vecFilters;
    std::string strDefaultExtension;  // without the dot; given to a typed name without one
    std::string strFolder;            // where to start (bytes); empty: the current folder
    std::string strInitialName;       // a name for the File name field, or a path (bytes)
};

class CQtFileChooser : public QDialog
{
    Q_OBJECT

public:
    CQtFileChooser(QWidget* pParent, FileChooserSettings settings);
    ~CQtFileChooser() override;

    // The chosen path, absolute, with the bytes of the file system's names; empty before the
    // dialog was accepted.
    const std::string& ChosenPath() const { return m_strChosen; }
    // The folder shown (bytes, absolute).
    const std::string& Folder() const { return m_strFolder; }
    // Shows the folder strFolder (bytes): reads it anew on the worker thread.
    void GoToFolder(const std::string& strFolder);
    // Whether the folder shown is still being read, and how many entries its list has.
    bool IsReading() const;
    int ListedCount() const;

    // The path that text typed into the File name field names, as bytes: relative to the
    // folder shown unless it starts with '/' or "~/"; "." and ".." taken as they read; each
    // component that does not exist as typed matched against its folder's entries by the name
    // the dialog shows, so that a name that is not UTF-8 keeps its bytes. Exposed for tests.
    std::string ResolveTyped(const QString& strTyped) const;

Q_SIGNALS:
    // The folder shown has been read and its list is complete.
    void folderListed();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void OnOpen();
    void OnListActivated(const QModelIndex& index);
    void OnCurrentChanged(const QModelIndex& current);
    void OnNameEdited(const QString& strText);
    void OnFilterChosen(int nFilter);
    void OnListingDone(unsigned nGeneration, FolderListing& listing);
    void SetPatterns(CNamePatterns patterns);
    void OnProgress();
    void GoUp();
    void NavigateTyped(const QString& strTyped);
    void ChooseFile(std::string strPath);
    void SelectRow(int nRow);
    void Warn(const QString& strText);
    bool Ask(const QString& strText);
    QString Shown(const std::string& strBytes) const;

    FileChooserSettings m_settings;
    std::string m_strFolder;
    std::string m_strChosen;
    std::string m_strSelectInFolder;  // the entry to select once the folder is read (up: the
                                      // folder we came from)
    // The entry put into the File name field from the list, and the text it shows there: while
    // the field shows that text, Open chooses that entry's own bytes.
    std::string m_strPickedBytes;
    QString m_strPickedShown;
    bool m_bSelecting = false;  // the list's current entry is being set by the dialog itself
    bool m_bErasing = false;    // the key being typed into the File name field takes text away
    CNamePatterns m_patterns;   // the filter's, or those typed as the name
    unsigned m_nPatterns = 0;   // counts the changes of m_patterns

    CFolderListModel* m_pModel = nullptr;
    QLineEdit* m_pLookIn = nullptr;
    QToolButton* m_pUp = nullptr;
    QListView* m_pList = nullptr;
    QLabel* m_pStatus = nullptr;
    QLineEdit* m_pName = nullptr;
    QComboBox* m_pFilter = nullptr;
    QPushButton* m_pOpen = nullptr;
    QPushButton* m_pCancel = nullptr;
    QTimer* m_pProgress = nullptr;

    // The reading under way, and where its worker posts its result.
    struct Reading;
    std::shared_ptr<Reading> m_pReading;
    std::shared_ptr<FolderReadRelay> m_pRelay;
    unsigned m_nGeneration = 0;
};

#endif  // FRAMEWORK_BACKENDS_QT_QT_FILE_CHOOSER_H
