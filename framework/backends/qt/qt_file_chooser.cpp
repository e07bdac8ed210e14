/*
 * Runs a file chooser whose folder listing is read on a detached thread, so that a slow folder
 * does not block the dialog. GoToFolder cancels the reading before it, empties the list and starts
 * a worker; the worker's result comes back as a queued call to OnListingDone, which drops it
 * unless its generation is still the current one. Names are kept as the bytes the folder holds and
 * decoded for display, and a picked name is remembered in both forms so that Open uses the exact
 * bytes. The list, the fields and the keys all end in GoToFolder or ChooseFile.
 */
#include "framework/backends/qt/qt_file_chooser.h"

#include "framework/backends/qt/qt_text.h"
#include "framework/core/framework_string_ids.h"

#include <QAbstractButton>
#include <QAbstractListModel>
#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Where a folder's worker posts what it read: the dialog while it lives, nothing once it is
// gone. The worker posts while it holds the lock, so that the dialog cannot go in between.
struct FolderReadRelay
{
    // Guards pReceiver: the worker holds it from reading the pointer until its call is queued, and
    // the destructor holds it while clearing the pointer.
    std::mutex mutex;
    CQtFileChooser* pReceiver = nullptr;
};

// What the worker read: a folder's entries, sorted, those of them that the list shows with the
// patterns of the filter that was chosen when the reading started (m_nPatterns then), and the
// error of the folder's opening.
struct FolderListing
{
    std::vector<FolderEntry> vecEntries;
    // Positions in vecEntries, not copies, so a change of filter can rebuild them without reading
    // the folder again.
    std::vector<uint32_t> vecShown;
    // The dialog's pattern count when the reading started; OnListingDone compares it with the
    // present count to learn whether vecShown is out of date.
    unsigned nPatterns = 0;
    int nError = 0;
};

// The state of one reading, shared by the dialog and its worker so that it outlives whichever ends
// first. The atomic members cross threads; bDone and started are used on the dialog's thread alone
// and need no lock.
struct CQtFileChooser::Reading
{
    std::atomic<bool> bCancel{false};
    std::atomic<std::size_t> nRead{0};
    bool bDone = false;
    QElapsedTimer started;
};

namespace {

// Decodes a name for display. The length is passed because a string_view need not end in a zero
// byte. The result may not encode back to the same bytes, which is why picks keep the bytes beside
// the shown text.
QString ShownName(std::string_view name)
{
    return QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size())));
}

// Encodes typed text the way Qt encodes file names, so that it can be compared with names as the
// folder holds them.
std::string NameBytes(const QString& str)
{
    const QByteArray bytes = QFile::encodeName(str);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Uses lstat, so a symbolic link counts as existing even when its target is gone; saving over such
// a link therefore still asks first.
bool Exists(const std::string& strPath)
{
    struct stat st;
    return ::lstat(strPath.c_str(), &st) == 0;
}

// Uses stat, which follows links: a link to a folder can be entered like a folder, and a broken
// link is no folder.
bool IsFolder(const std::string& strPath)
{
    struct stat st;
    return ::stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// strFolder/strName, for a folder that may be the root ("/").
std::string Join(const std::string& strFolder, const std::string& strName)
{
    if (strFolder.empty() || strFolder.back() == '/')
    {
        return strFolder + strName;
    }
    return strFolder + "/" + strName;
}

// Works on the text alone, without looking at the disk: /a/b gives /a, while /a, / and a name
// without a slash all give /, so going up stops at the root.
std::string ParentOf(const std::string& strPath)
{
    const std::size_t nSlash = strPath.rfind('/');
    if (nSlash == std::string::npos || nSlash == 0)
    {
        return "/";
    }
    return strPath.substr(0, nSlash);
}

// The part after the last slash: /a/b.jpg gives b.jpg, and a path that ends in a slash gives an
// empty string.
std::string LastComponent(const std::string& strPath)
{
    const std::size_t nSlash = strPath.rfind('/');
    return nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
}

// Falls back to the root when the working folder cannot be told, for instance because it was
// removed, so callers get an absolute path.
std::string CurrentFolder()
{
    char szPath[PATH_MAX];
    if (::getcwd(szPath, sizeof szPath) != nullptr)
    {
        return szPath;
    }
    return "/";
}

// The one entry of strFolder whose shown name is qstrName, or nothing when none or several are.
std::optional<std::string> FindEntryShownAs(const std::string& strFolder, const QString& qstrName)
{
    DIR* pDir = ::opendir(strFolder.c_str());
    if (pDir == nullptr)
    {
        return std::nullopt;
    }
    std::optional<std::string> found;
    // Two names with different bytes can decode to the same text. The search therefore runs to the
    // end of the folder and gives up on a tie rather than picking one of them.
    int nFound = 0;
    while (const dirent* pEntry = ::readdir(pDir))
    {
        if (ShownName(pEntry->d_name) == qstrName)
        {
            found = pEntry->d_name;
            ++nFound;
        }
    }
    ::closedir(pDir);
    return nFound == 1 ? found : std::nullopt;
}

// Compares byte by byte, folding A to Z alone: IMG_1.JPG starts with img, but letters outside
// ASCII must match exactly. An empty prefix matches every name.
bool StartsWithFolded(std::string_view name, std::string_view prefix)
{
    if (name.size() < prefix.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i)
    {
        auto a = static_cast<unsigned char>(name[i]), b = static_cast<unsigned char>(prefix[i]);
        if (a >= 'A' && a <= 'Z')
        {
            a = static_cast<unsigned char>(a - 'A' + 'a');
        }
        if (b >= 'A' && b <= 'Z')
        {
            b = static_cast<unsigned char>(b - 'A' + 'a');
        }
        if (a != b)
        {
            return false;
        }
    }
    return true;
}

}  // namespace

// The entries of the folder shown, as read and sorted by the worker, and those of them that the
// list shows (folders, and the files that the filter lets through). Names are decoded only for
// the rows the view draws.
class CFolderListModel : public QAbstractListModel
{
public:
    explicit CFolderListModel(QObject* pParent)
        : QAbstractListModel(pParent)
        , m_folderIcon(QApplication::style()->standardIcon(QStyle::SP_DirIcon))
        , m_fileIcon(QApplication::style()->standardIcon(QStyle::SP_FileIcon))
    {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A list has rows under the invisible root only, so a valid parent has none.
        return parent.isValid() ? 0 : static_cast<int>(m_vecShown.size());
    }

    QVariant data(const QModelIndex& index, int nRole) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
        {
            return QVariant();
        }
        const FolderEntry& entry = Entry(index.row());
        switch (nRole)
        {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            // The decoding happens here, on each request for a row, which keeps a folder with very
            // many entries cheap to load.
            return ShownName(entry.strName);
        case Qt::DecorationRole:
            return entry.bFolder ? m_folderIcon : m_fileIcon;
        default:
            return QVariant();
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
        {
            return Qt::NoItemFlags;
        }
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }

    // The list's type-to-select (QAbstractItemView::keyboardSearch) looks for a name that starts
    // with the typed text; compared on the names' bytes, so that no row is decoded for it.
    QModelIndexList match(const QModelIndex& start, int nRole, const QVariant& value, int nHits,
                          Qt::MatchFlags flags) const override
    {
        const Qt::MatchFlags how = flags & Qt::MatchTypeMask;
        // Other roles, other kinds of match and searches that respect case go to Qt's own search,
        // which asks data() for each row it tests.
        if (nRole != Qt::DisplayRole || how != Qt::MatchStartsWith ||
            (flags & Qt::MatchCaseSensitive))
        {
            return QAbstractListModel::match(start, nRole, value, nHits, flags);
        }
        QModelIndexList found;
        // The view passes the row to start from and whether to wrap. At most one row is returned,
        // the first hit.
        const int nRow =
            FirstRowStartingWith(NameBytes(value.toString()), start.isValid() ? start.row() : 0,
                                 (flags & Qt::MatchWrap) != 0);
        if (nRow >= 0)
        {
            found << index(nRow);
        }
        return found;
    }

    // Maps a row of the list to its entry through m_vecShown. The row must be below rowCount(), as
    // nothing is checked here, and the reference lasts until SetListing replaces the entries.
    const FolderEntry& Entry(int nRow) const { return m_vecEntries[m_vecShown[nRow]]; }

    // A folder's entries, sorted, and those of them that its list shows with the filter's
    // patterns (AfxShownFolderEntries), as the worker made them.
    void SetListing(std::vector<FolderEntry> vecEntries, std::vector<uint32_t> vecShown)
    {
        // Both vectors change inside one reset, because the positions in m_vecShown are meaningful
        // just for the entries they were made from.
        beginResetModel();
        m_vecEntries = std::move(vecEntries);
        m_vecShown = std::move(vecShown);
        endResetModel();
    }

    // Filters the entries already held, so the folder is not read again. The reset drops the
    // view's current row and selection.
    void SetPatterns(const CNamePatterns& patterns)
    {
        beginResetModel();
        m_vecShown = AfxShownFolderEntries(m_vecEntries, patterns);
        endResetModel();
    }

    // Finds a name by its exact bytes among the rows shown; -1 when the folder lacks it or the
    // filter hides it.
    int RowOf(const std::string& strName) const
    {
        for (std::size_t i = 0; i < m_vecShown.size(); ++i)
        {
            if (m_vecEntries[m_vecShown[i]].strName == strName)
            {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // The first row from nFrom on (then from the top, with bWrap) whose name starts with the
    // prefix, ASCII letters without regard to case; -1 when none does.
    int FirstRowStartingWith(const std::string& strPrefix, int nFrom, bool bWrap) const
    {
        const int nRows = rowCount();
        for (int i = 0; i < nRows; ++i)
        {
            // Counts on past the last row and is folded back by the remainder: with 5 rows and a
            // start at 3, wrapping visits 3, 4, 0, 1, 2, and without wrapping the search stops
            // after 4.
            const int nRow = nFrom + i;
            if (nRow >= nRows && !bWrap)
            {
                break;
            }
            if (StartsWithFolded(Entry(nRow % nRows).strName, strPrefix))
            {
                return nRow % nRows;
            }
        }
        return -1;
    }

private:
    const QIcon m_folderIcon;
    const QIcon m_fileIcon;
    std::vector<FolderEntry> m_vecEntries;
    // Each value is an index into m_vecEntries, in the order of the rows.
    std::vector<uint32_t> m_vecShown;
};

CQtFileChooser::CQtFileChooser(QWidget* pParent, FileChooserSettings settings)
    : QDialog(pParent)
    , m_settings(std::move(settings))
    , m_pRelay(std::make_shared<FolderReadRelay>())
{
    // Set before any worker can start, as GoToFolder at the end of this constructor hands the
    // relay to its thread.
    m_pRelay->pReceiver = this;
    setWindowTitle(m_settings.strTitle);
    setSizeGripEnabled(true);

    auto* pLookInLabel = new QLabel(AfxQtFrameworkText(AFX_IDS_FILE_LOOK_IN, "Look &in:"), this);
    m_pLookIn = new QLineEdit(this);
    m_pLookIn->setObjectName(QStringLiteral("lookIn"));
    pLookInLabel->setBuddy(m_pLookIn);
    m_pUp = new QToolButton(this);
    m_pUp->setObjectName(QStringLiteral("up"));
    m_pUp->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    m_pUp->setToolTip(AfxQtFrameworkText(AFX_IDS_FILE_PARENT, "Parent Folder"));
    m_pUp->setAccessibleName(AfxQtFrameworkText(AFX_IDS_FILE_PARENT, "Parent Folder"));
    m_pUp->setAutoRaise(true);
    m_pUp->setFocusPolicy(Qt::StrongFocus);

    m_pModel = new CFolderListModel(this);
    m_pList = new QListView(this);
    m_pList->setObjectName(QStringLiteral("list"));
    m_pList->setModel(m_pModel);
    // Lets the view measure one row instead of all of them, which would decode every name in the
    // folder.
    m_pList->setUniformItemSizes(true);
    const int nIcon = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    m_pList->setIconSize(QSize(nIcon, nIcon));
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setTextElideMode(Qt::ElideMiddle);
    m_pList->installEventFilter(this);

    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName(QStringLiteral("status"));
    m_pStatus->hide();

    auto* pNameLabel = new QLabel(AfxQtFrameworkText(AFX_IDS_FILE_NAME, "File &name:"), this);
    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QStringLiteral("fileName"));
    m_pName->setInputMethodHints(Qt::ImhNoPredictiveText);
    pNameLabel->setBuddy(m_pName);

    auto* pFilterLabel =
        new QLabel(AfxQtFrameworkText(AFX_IDS_FILE_TYPES, "Files of &type:"), this);
    m_pFilter = new QComboBox(this);
    m_pFilter->setObjectName(QStringLiteral("fileType"));
    // Keeps a long filter text from widening the dialog, since the box no longer sizes itself to
    // its longest item.
    m_pFilter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_pFilter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    pFilterLabel->setBuddy(m_pFilter);
    for (const FileChooserFilter& filter : m_settings.vecFilters)
    {
        m_pFilter->addItem(filter.strShown);
    }
    if (m_settings.vecFilters.empty())
    {
        // Stands in the box when the caller gives no filters. It has no counterpart in vecFilters,
        // so choosing it changes nothing in OnFilterChosen.
        m_pFilter->addItem(AfxQtFrameworkText(AFX_IDS_FILE_ALL_FILES, "All Files") +
                           QStringLiteral(" (*)"));
    }

    m_pOpen = new QPushButton(m_settings.bSave ? AfxQtFrameworkText(AFX_IDS_FILE_SAVE, "&Save")
                                               : AfxQtFrameworkText(AFX_IDS_FILE_OPEN, "&Open"),
                              this);
    m_pOpen->setObjectName(QStringLiteral("open"));
    // Enter in a field presses this button while the focus stays where it was; OnOpen relies on
    // that to tell what the user meant.
    m_pOpen->setDefault(true);
    m_pCancel = new QPushButton(AfxQtFrameworkText(AFX_IDS_FILE_CANCEL, "Cancel"), this);
    m_pCancel->setObjectName(QStringLiteral("cancel"));

    auto* pGrid = new QGridLayout(this);
    pGrid->addWidget(pLookInLabel, 0, 0);
    auto* pLookInRow = new QHBoxLayout;
    pLookInRow->addWidget(m_pLookIn);
    pLookInRow->addWidget(m_pUp);
    pGrid->addLayout(pLookInRow, 0, 1, 1, 2);
    pGrid->addWidget(m_pList, 1, 0, 1, 3);
    pGrid->addWidget(m_pStatus, 2, 0, 1, 3);
    pGrid->addWidget(pNameLabel, 3, 0);
    pGrid->addWidget(m_pName, 3, 1);
    pGrid->addWidget(m_pOpen, 3, 2);
    pGrid->addWidget(pFilterLabel, 4, 0);
    pGrid->addWidget(m_pFilter, 4, 1);
    pGrid->addWidget(m_pCancel, 4, 2);
    pGrid->setRowStretch(1, 1);
    pGrid->setColumnStretch(1, 1);

    setTabOrder(m_pLookIn, m_pUp);
    setTabOrder(m_pUp, m_pList);
    setTabOrder(m_pList, m_pName);
    setTabOrder(m_pName, m_pFilter);
    setTabOrder(m_pFilter, m_pOpen);
    setTabOrder(m_pOpen, m_pCancel);

    connect(m_pOpen, &QPushButton::clicked, this, &CQtFileChooser::OnOpen);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pUp, &QToolButton::clicked, this, &CQtFileChooser::GoUp);
    connect(m_pList, &QListView::doubleClicked, this, &CQtFileChooser::OnListActivated);
    connect(m_pList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { OnCurrentChanged(current); });
    // textEdited reports the user's edits but not setText, so the completion that OnNameEdited
    // writes into the field does not call it again.
    connect(m_pName, &QLineEdit::textEdited, this, &CQtFileChooser::OnNameEdited);
    connect(m_pFilter, &QComboBox::activated, this, &CQtFileChooser::OnFilterChosen);
    for (QWidget* pPart : {static_cast<QWidget*>(m_pLookIn), static_cast<QWidget*>(m_pUp),
                           static_cast<QWidget*>(m_pName), static_cast<QWidget*>(m_pFilter),
                           static_cast<QWidget*>(m_pOpen), static_cast<QWidget*>(m_pCancel)})
    {
        // The filter sits on every part that can hold the focus, so that Alt+Up works from each of
        // them; the list got its own above.
        pPart->installEventFilter(this);
    }

    m_pProgress = new QTimer(this);
    m_pProgress->setInterval(100);
    connect(m_pProgress, &QTimer::timeout, this, &CQtFileChooser::OnProgress);

    if (!m_settings.vecFilters.empty())
    {
        // The first filter must be in place before GoToFolder, which copies the patterns for its
        // worker.
        m_patterns = CNamePatterns(m_settings.vecFilters.front().strPatterns);
    }

    // Where to start: the given folder (or the current one); an initial name that is a path
    // starts in its folder, or in itself when it names a folder.
    std::string strStart = m_settings.strFolder.empty() ? CurrentFolder() : m_settings.strFolder;
    // The folder given may have been removed since a file was last chosen in it.
    if (!IsFolder(strStart))
    {
        strStart = CurrentFolder();
    }
    std::string strName = m_settings.strInitialName;
    if (!strName.empty())
    {
        // An example: start /home and name pics/a.jpg give /home/pics/a.jpg. If that is no folder
        // but /home/pics is, the dialog starts in /home/pics with a.jpg as the name.
        const std::string strPath = strName.front() == '/' ? strName : Join(strStart, strName);
        if (IsFolder(strPath))
        {
            strStart = strPath;
            strName.clear();
        }
        else if (strName.find('/') != std::string::npos && IsFolder(ParentOf(strPath)))
        {
            strStart = ParentOf(strPath);
            strName = LastComponent(strPath);
        }
    }
    const QFontMetrics metrics(font());
    // At least 80 letter widths by 26 text lines, so the size follows the font; the layout's own
    // hint wins where it is larger.
    resize(std::max(sizeHint().width(), metrics.horizontalAdvance(QLatin1Char('x')) * 80),
           std::max(sizeHint().height(), metrics.height() * 26));
    m_pName->setFocus();
    GoToFolder(strStart);
    if (!strName.empty())
    {
        // Set after GoToFolder, which forgets any pick. With both forms stored, OnListingDone can
        // select the file's row and Open takes its exact bytes.
        m_strPickedBytes = strName;
        m_strPickedShown = ShownName(strName);
        m_pName->setText(m_strPickedShown);
        m_pName->selectAll();
    }
}

CQtFileChooser::~CQtFileChooser()
{
    // The worker, if one still runs, posts nowhere once the dialog is gone.
    std::lock_guard<std::mutex> lock(m_pRelay->mutex);
    // Must happen under the lock: a worker that is just posting finishes first, and Qt discards
    // the call it queued along with the dialog. The thread is not waited for, so a stalled disk
    // cannot hold up closing.
    m_pRelay->pReceiver = nullptr;
    if (m_pReading)
    {
        // Asks the worker to stop early; it still owns its share of the reading and of the relay.
        m_pReading->bCancel = true;
    }
}

QString CQtFileChooser::Shown(const std::string& strBytes) const { return ShownName(strBytes); }

// Shows strFolder and starts reading it, returning before any entry is known. A relative path is
// taken from the process's current folder. The list stays empty until OnListingDone runs.
void CQtFileChooser::GoToFolder(const std::string& strFolder)
{
    // The path as the user reads it: absolute, without "." and ".." (taken as they read).
    std::vector<std::string> vecParts;
    std::size_t i = 0;
    const std::string strAbsolute = strFolder.empty() || strFolder.front() != '/'
                                        ? Join(CurrentFolder(), strFolder)
                                        : strFolder;
    // Splits at the slashes and keeps a stack of names: /a/./b/../c pushes a and b, pops b and
    // pushes c, giving /a/c. Empty parts from doubled or trailing slashes are dropped, and a .. at
    // the root has nothing to pop.
    while (i <= strAbsolute.size())
    {
        std::size_t nEnd = strAbsolute.find('/', i);
        if (nEnd == std::string::npos)
        {
            nEnd = strAbsolute.size();
        }
        const std::string strPart = strAbsolute.substr(i, nEnd - i);
        if (strPart == "..")
        {
            if (!vecParts.empty())
            {
                vecParts.pop_back();
            }
        }
        else if (!strPart.empty() && strPart != ".")
        {
            vecParts.push_back(strPart);
        }
        i = nEnd + 1;
    }
    std::string strClean;
    for (const std::string& strPart : vecParts)
    {
        strClean += "/" + strPart;
    }
    if (strClean.empty())
    {
        strClean = "/";
    }

    if (m_pReading)
    {
        // The old worker may be anywhere in its work; cancelling saves effort, while the
        // generation below is what rejects a result already queued.
        m_pReading->bCancel = true;
    }
    m_strFolder = strClean;
    m_pLookIn->setText(Shown(m_strFolder));
    m_pUp->setEnabled(m_strFolder != "/");
    // Emptied at once, so that no row of the folder left can be opened as if it belonged to the
    // new one.
    m_pModel->SetListing({}, {});
    // A name picked in the folder left is no name of the folder shown.
    if (!m_strPickedShown.isEmpty() && m_pName->text() == m_strPickedShown)
    {
        m_pName->clear();
    }
    // Both forms go together, since the bytes belong to the folder left. Callers that want a name
    // in the field must set it after this call.
    m_strPickedShown.clear();
    m_strPickedBytes.clear();

    auto pReading = std::make_shared<Reading>();
    pReading->started.start();
    m_pReading = pReading;
    // Numbers this reading. Each worker carries its number back, and OnListingDone accepts just
    // the latest.
    const unsigned nGeneration = ++m_nGeneration;
    m_pStatus->hide();
    m_pProgress->start();
    // The thread captures copies and shared pointers, not the dialog itself, so it may outlive the
    // dialog. It sorts and filters as well, which leaves the dialog's thread with little more than
    // a swap of vectors.
    std::thread([pReading, pRelay = m_pRelay, strFolder = m_strFolder, patterns = m_patterns,
                 nPatterns = m_nPatterns, nGeneration]() {
        auto pListing = std::make_shared<FolderListing>();
        pListing->nError = AfxReadFolderEntries(strFolder, pListing->vecEntries, &pReading->bCancel,
                                                &pReading->nRead);
        // A cancelled reading may be incomplete, so it is dropped before the cost of sorting.
        if (pReading->bCancel)
        {
            return;
        }
        std::sort(pListing->vecEntries.begin(), pListing->vecEntries.end(), AfxFolderEntryBefore);
        pListing->vecShown = AfxShownFolderEntries(pListing->vecEntries, patterns);
        pListing->nPatterns = nPatterns;
        std::lock_guard<std::mutex> lock(pRelay->mutex);
        CQtFileChooser* pChooser = pRelay->pReceiver;
        // Checked again under the lock: the dialog may have closed or moved on during the sort,
        // and from here until the call is queued it cannot be destroyed.
        if (pChooser == nullptr || pReading->bCancel)
        {
            return;
        }
        // Queued, so that the listing is handled on the dialog's thread, where widgets may be
        // touched. The shared pointer lets the call be copied without copying the entries.
        QMetaObject::invokeMethod(
            pChooser,
            [pChooser, nGeneration, pListing]() {
                pChooser->OnListingDone(nGeneration, *pListing);
            },
            Qt::QueuedConnection);
    }).detach();
}

void CQtFileChooser::OnListingDone(unsigned nGeneration, FolderListing& listing)
{
    // If folder 1's result is queued when the user goes to folder 2, it arrives with generation 1
    // against 2 and is ignored; folder 2's own result follows.
    if (nGeneration != m_nGeneration)
    {
        return;
    }
    m_pReading->bDone = true;
    m_pProgress->stop();
    m_pModel->SetListing(std::move(listing.vecEntries), std::move(listing.vecShown));
    // A filter chosen while the folder was read.
    if (listing.nPatterns != m_nPatterns)
    {
        // The worker filtered with the patterns of its start. Its entries are still good, so just
        // the rows shown are worked out anew.
        m_pModel->SetPatterns(m_patterns);
    }
    if (listing.nError != 0)
    {
        m_pStatus->setText(
            AfxQtFrameworkText(AFX_IDS_FILE_UNREADABLE, "This folder cannot be read."));
        m_pStatus->show();
    }
    else
    {
        m_pStatus->hide();
    }
    // The folder that GoUp left comes first, then a picked name that still stands in the field. A
    // name the filter hides gives -1 and falls through to the first row.
    int nRow = -1;
    if (!m_strSelectInFolder.empty())
    {
        nRow = m_pModel->RowOf(m_strSelectInFolder);
    }
    else if (!m_strPickedBytes.empty() && m_pName->text() == m_strPickedShown)
    {
        nRow = m_pModel->RowOf(m_strPickedBytes);
    }
    // Used for one listing, whether found or not, so that it cannot select a namesake in a later
    // folder.
    m_strSelectInFolder.clear();
    if (nRow >= 0)
    {
        SelectRow(nRow);
    }
    else if (m_pModel->rowCount() > 0)
    {
        // The first entry is the list's current one, for the keyboard, but not selected.
        const QSignalBlocker blocker(m_pList->selectionModel());
        m_bSelecting = true;
        m_pList->selectionModel()->setCurrentIndex(m_pModel->index(0),
                                                   QItemSelectionModel::NoUpdate);
        m_bSelecting = false;
    }
    Q_EMIT folderListed();
}

void CQtFileChooser::OnProgress()
{
    // The timer is needed just while a reading runs, so it stops itself once there is nothing to
    // wait for.
    if (!m_pReading || m_pReading->bDone)
    {
        m_pProgress->stop();
        return;
    }
    // A folder that takes a moment (a slow disk, a network share) says that it is being read.
    if (m_pReading->started.elapsed() >= 300 && m_pStatus->isHidden())
    {
        m_pStatus->setText(AfxQtFrameworkText(AFX_IDS_FILE_READING, "Reading the folder..."));
        m_pStatus->show();
    }
}

// Stays true across a change of folder, because GoToFolder replaces m_pReading with a new one that
// is not done. It turns false when the latest folder has been listed.
bool CQtFileChooser::IsReading() const { return m_pReading && !m_pReading->bDone; }

int CQtFileChooser::ListedCount() const { return m_pModel->rowCount(); }

// Selects a row from code. m_bSelecting keeps OnCurrentChanged from treating this as the user's
// pick and overwriting what is being typed in the name field.
void CQtFileChooser::SelectRow(int nRow)
{
    const QModelIndex index = m_pModel->index(nRow);
    m_bSelecting = true;
    m_pList->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_bSelecting = false;
    m_pList->scrollTo(index);
}

// Follows the user's moves through the list. A file becomes the pick and its name fills the field;
// a folder cancels an earlier pick but leaves text the user typed himself.
void CQtFileChooser::OnCurrentChanged(const QModelIndex& current)
{
    if (m_bSelecting || !current.isValid())
    {
        return;
    }
    const FolderEntry& entry = m_pModel->Entry(current.row());
    if (entry.bFolder)
    {
        // A folder's name does not go into the field; a file's name that a pick put there goes,
        // so that Open now opens the folder.
        if (!m_strPickedShown.isEmpty() && m_pName->text() == m_strPickedShown)
        {
            m_pName->clear();
        }
        m_strPickedShown.clear();
        m_strPickedBytes.clear();
        return;
    }
    // The bytes are kept beside the text because the text may not encode back to this name; OnOpen
    // uses them for as long as the field still shows m_strPickedShown.
    m_strPickedBytes = entry.strName;
    m_strPickedShown = Shown(entry.strName);
    m_pName->setText(m_strPickedShown);
}

void CQtFileChooser::OnNameEdited(const QString& strText)
{
    // A plain name selects the first entry it begins. Typed on at the end of the field, it is
    // completed to that file's whole name, the completed part selected: what the field shows is
    // what Open opens (img007 with img007.jpg selected in the list opens img007.jpg, not a file
    // img007 that is not there), and the next key typed replaces the completion. A key that
    // takes text away completes nothing, so that the completion can be erased.
    if (strText.isEmpty() || strText.contains(u'/') || m_pModel->rowCount() == 0)
    {
        return;
    }
    // Searches from the top without wrapping, so the first match in list order wins. When nothing
    // matches, the selection is cleared but the typed text stays.
    const int nRow = m_pModel->FirstRowStartingWith(NameBytes(strText), 0, false);
    if (nRow < 0)
    {
        m_pList->selectionModel()->clearSelection();
        return;
    }
    SelectRow(nRow);
    const FolderEntry& entry = m_pModel->Entry(nRow);
    // m_bErasing was set by eventFilter when the key came in, before the field changed its text. A
    // folder is selected in the list, but its name is not completed.
    if (m_bErasing || entry.bFolder || m_pName->cursorPosition() != strText.size())
    {
        return;
    }
    const QString strShown = Shown(entry.strName);
    // The row was matched on bytes; this confirms that the shown text, too, begins with what was
    // typed and is longer, so that there is a tail to select.
    if (strShown.size() <= strText.size() || !strShown.startsWith(strText, Qt::CaseInsensitive))
    {
        return;
    }
    m_strPickedBytes = entry.strName;
    m_strPickedShown = strShown;
    // The field takes the file's own spelling: img0 typed for IMG007.jpg becomes IMG007.jpg with 6
    // characters selected from position 4. The selection comes after setText, which would drop it.
    m_pName->setText(strShown);
    m_pName->setSelection(static_cast<int>(strText.size()),
                          static_cast<int>(strShown.size() - strText.size()));
}

void CQtFileChooser::OnFilterChosen(int nFilter)
{
    if (nFilter >= 0 && nFilter < static_cast<int>(m_settings.vecFilters.size()))
    {
        // Qt also reports the choice of the item already current, so choosing it again brings its
        // patterns back after a typed pattern replaced them.
        SetPatterns(CNamePatterns(m_settings.vecFilters[nFilter].strPatterns));
    }
}

void CQtFileChooser::SetPatterns(CNamePatterns patterns)
{
    m_patterns = std::move(patterns);
    // Tells a reading under way that its patterns are old: its listing carries the count from its
    // start, and OnListingDone filters again when the two differ.
    ++m_nPatterns;
    m_pModel->SetPatterns(m_patterns);
}

void CQtFileChooser::OnListActivated(const QModelIndex& index)
{
    if (!index.isValid())
    {
        return;
    }
    const FolderEntry& entry = m_pModel->Entry(index.row());
    // Built before GoToFolder is called, because that empties the model and leaves entry referring
    // to nothing.
    const std::string strPath = Join(m_strFolder, entry.strName);
    if (entry.bFolder)
    {
        GoToFolder(strPath);
    }
    else
    {
        ChooseFile(strPath);
    }
}

void CQtFileChooser::GoUp()
{
    if (m_strFolder == "/")
    {
        return;
    }
    // Left for OnListingDone, so that the folder just left is selected in its parent: from /a/b
    // the list of /a opens with b selected.
    m_strSelectInFolder = LastComponent(m_strFolder);
    GoToFolder(ParentOf(m_strFolder));
}

bool CQtFileChooser::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::KeyPress)
    {
        // Alt+Up from any part, Backspace in the list: the parent folder.
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if (pWatched == m_pName)
        {
            // Noted before the field handles the key, because textEdited does not say whether text
            // was added or taken away. Any other key in the field resets it.
            m_bErasing = pKey->key() == Qt::Key_Backspace || pKey->key() == Qt::Key_Delete ||
                         pKey->matches(QKeySequence::Cut) ||
                         pKey->matches(QKeySequence::DeleteStartOfWord) ||
                         pKey->matches(QKeySequence::DeleteEndOfWord);
        }
        if ((pKey->key() == Qt::Key_Up && pKey->modifiers() == Qt::AltModifier) ||
            (pWatched == m_pList && pKey->key() == Qt::Key_Backspace &&
             pKey->modifiers() == Qt::NoModifier))
        {
            GoUp();
            // The key ends here, so the field or list does not act on it as well.
            return true;
        }
    }
    return QDialog::eventFilter(pWatched, pEvent);
}

// Decides by the focus first, then by the name field. Enter in the path field or on the up button
// acts there, and in the list it opens the current row. Otherwise the field is tried as a pick, a
// pattern, a folder and last a file name, and each case returns before the next.
void CQtFileChooser::OnOpen()
{
    QWidget* pFocus = focusWidget();
    if (pFocus == m_pLookIn)
    {
        NavigateTyped(m_pLookIn->text());
        return;
    }
    if (pFocus == m_pUp)
    {
        GoUp();
        return;
    }
    const QModelIndex current = m_pList->currentIndex();
    if (pFocus == m_pList && current.isValid())
    {
        OnListActivated(current);
        return;
    }
    const QString strText = m_pName->text();
    if (strText.isEmpty())
    {
        // With no name typed, a current folder can be opened, but a current file is not chosen.
        if (current.isValid() && m_pModel->Entry(current.row()).bFolder)
        {
            OnListActivated(current);
        }
        return;
    }
    if (!m_strPickedShown.isEmpty() && strText == m_strPickedShown)
    {
        // The text is untouched since the pick, so the stored bytes are used. Parsing the text
        // again could miss a name that does not decode cleanly, or take a * in a file's name for a
        // pattern.
        const std::string strPath = Join(m_strFolder, m_strPickedBytes);
        if (IsFolder(strPath))
        {
            GoToFolder(strPath);
        }
        else
        {
            ChooseFile(strPath);
        }
        return;
    }
    // A pattern typed as the name filters the list, as the platform's Open dialog does.
    if (!strText.contains(u'/') && (strText.contains(u'*') || strText.contains(u'?')))
    {
        // Changes the list's patterns but not the filter box, and leaves the dialog open.
        SetPatterns(CNamePatterns(NameBytes(strText)));
        return;
    }
    std::string strPath = ResolveTyped(strText);
    if (IsFolder(strPath))
    {
        // Cleared so that the path just followed is not taken for a file name by the next Open.
        m_pName->clear();
        GoToFolder(strPath);
        return;
    }
    if (strText.endsWith(u'/'))
    {
        // A trailing slash asks for a folder, so a missing one is reported instead of being taken
        // as the name of a file.
        Warn(AfxQtFrameworkText(AFX_IDS_FILE_NO_FOLDER, "%1\nThe folder was not found.")
                 .arg(strText));
        return;
    }
    if (!m_settings.strDefaultExtension.empty() && !Exists(strPath) &&
        LastComponent(strPath).find('.') == std::string::npos)
    {
        // With the default extension jpg, photo becomes photo.jpg; photo.png keeps its own, and an
        // existing file named photo is taken as it is.
        strPath += "." + m_settings.strDefaultExtension;
    }
    ChooseFile(strPath);
}

void CQtFileChooser::NavigateTyped(const QString& strTyped)
{
    const std::string strPath = ResolveTyped(strTyped);
    if (IsFolder(strPath))
    {
        // Moves on to the name field, so that the next Enter opens what is chosen there instead of
        // following the path again.
        GoToFolder(strPath);
        m_pName->setFocus();
        return;
    }
    if (Exists(strPath) && IsFolder(ParentOf(strPath)))
    {
        // A file's path: its folder, with the file in the File name field.
        m_strPickedBytes = LastComponent(strPath);
        m_strPickedShown = Shown(m_strPickedBytes);
        m_strSelectInFolder = m_strPickedBytes;
        GoToFolder(ParentOf(strPath));
        m_pName->setText(m_strPickedShown);
        m_pName->setFocus();
        return;
    }
    Warn(AfxQtFrameworkText(AFX_IDS_FILE_NO_FOLDER, "%1\nThe folder was not found.").arg(strTyped));
    // Puts the path of the folder still shown back, as the typed one led nowhere.
    m_pLookIn->setText(Shown(m_strFolder));
}

// The one way to a chosen path: the file must exist where the settings demand it, and replacing
// one when saving needs a yes. A refusal returns with the dialog still open.
void CQtFileChooser::ChooseFile(std::string strPath)
{
    const bool bExists = Exists(strPath);
    if (!bExists && m_settings.bFileMustExist)
    {
        Warn(AfxQtFrameworkText(AFX_IDS_FILE_NO_FILE,
                                "%1\nThe file was not found. Check the file name.")
                 .arg(Shown(LastComponent(strPath))));
        return;
    }
    if (bExists && m_settings.bSave && m_settings.bConfirmOverwrite &&
        !Ask(AfxQtFrameworkText(AFX_IDS_FILE_REPLACE,
                                "%1 already exists.\nDo you want to replace it?")
                 .arg(Shown(LastComponent(strPath)))))
    {
        return;
    }
    // Stored before accept(), which ends exec(), after which the caller reads the path.
    m_strChosen = std::move(strPath);
    accept();
}

// Turns typed text into a path from the folder shown, the home folder or the root, whether or not
// it exists. With HOME set to /home/u, ~/pics gives /home/u/pics; ~name without a slash is an
// ordinary name.
std::string CQtFileChooser::ResolveTyped(const QString& strTyped) const
{
    QString strText = strTyped;
    std::string strBase = m_strFolder;
    if (strText == QStringLiteral("~") || strText.startsWith(QStringLiteral("~/")))
    {
        const char* pszHome = std::getenv("HOME");
        strBase = pszHome != nullptr && *pszHome != '\0' ? pszHome : "/";
        strText = strText.mid(1);
    }
    else if (strText.startsWith(u'/'))
    {
        strBase = "/";
    }
    // Component by component: "." stays, ".." goes up, a name is taken as typed when such an
    // entry exists, else as the one entry that shows as typed, else as typed.
    std::string strPath = strBase.empty() ? "/" : strBase;
    const QStringList parts = strText.split(u'/', Qt::SkipEmptyParts);
    // Once a component is found neither by bytes nor by shown text, the folders below it are not
    // searched, and the remaining names are taken as typed.
    bool bMatching = true;
    for (const QString& part : parts)
    {
        if (part == QStringLiteral("."))
        {
            continue;
        }
        if (part == QStringLiteral(".."))
        {
            // Goes up by the text of the path, as GoToFolder does, so after a link it leads to the
            // folder holding the link and not to the parent of the link's target.
            strPath = ParentOf(strPath);
            continue;
        }
        std::string strNext = Join(strPath, NameBytes(part));
        if (bMatching && !Exists(strNext))
        {
            if (std::optional<std::string> strEntry = FindEntryShownAs(strPath, part))
            {
                strNext = Join(strPath, *strEntry);
            }
            else
            {
                bMatching = false;
            }
        }
        strPath = strNext;
    }
    return strPath;
}

void CQtFileChooser::Warn(const QString& strText)
{
    QMessageBox box(QMessageBox::Warning, windowTitle(), strText, QMessageBox::Ok, this);
    // File names go into this text; as plain text, a name that contains markup is shown literally.
    box.setTextFormat(Qt::PlainText);
    for (QAbstractButton* pButton : box.buttons())
    {
        pButton->setIcon(QIcon());
    }
    box.exec();
}

bool CQtFileChooser::Ask(const QString& strText)
{
    QMessageBox box(QMessageBox::Warning, windowTitle(), strText,
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setTextFormat(Qt::PlainText);
    // Enter pressed without reading keeps the existing file.
    box.setDefaultButton(QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(AfxQtFrameworkText(AFX_IDS_FILE_YES, "&Yes"));
    box.button(QMessageBox::No)->setText(AfxQtFrameworkText(AFX_IDS_FILE_NO, "&No"));
    for (QAbstractButton* pButton : box.buttons())
    {
        pButton->setIcon(QIcon());
    }
    // Anything but the Yes button counts as a no, including closing the box.
    return box.exec() == QMessageBox::Yes;
}
