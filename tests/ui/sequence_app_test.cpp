// The run sequence: InitInstance shows the main dialog with its presets, runs the pass on OK in
// a real temporary folder, says what the pass did (with an Undo that undoes it), what it left
// undone or that it found nothing, and routes F1 to the help handler.
#include <gtest/gtest.h>

#include "app/sequence_app.h"
#include "dialog_runner.h"
#include "test_folders.h"
#include "ui/sequence_dlg.h"

namespace {

// The cast is unchecked, so the test program's one application object must be a CSequenceApp. The
// tests share that object: a member set on it outlives the test unless it is put back.
CSequenceApp& App() { return *static_cast<CSequenceApp*>(AfxGetApp()); }

// InitInstance runs the modal dialog and the pass before it returns, so queued answers and dialog
// handlers must be in place before this call. FALSE is the framework's sign to leave without a
// message loop, which is why the tests expect it after a renaming, a refusal and a cancel alike.
BOOL RunInitInstance() { return App().InitInstance(); }

// The application's journal of renamings in a folder of the test's own, while it exists.
class CTestJournal
{
public:
    // The old place is saved in the initialiser list, before the body overwrites it.
    CTestJournal()
        : m_saved(App().m_journalPlace)
    {
        // The place is this object's folder together with a list of one file name.
        App().m_journalPlace = JournalPlace{m_folder.GetPath(), {"journal"}};
    }
    // The body of a destructor runs before the members are destroyed, so the application has its
    // old place back before m_folder goes.
    ~CTestJournal() { App().m_journalPlace = m_saved; }
    // A copy's destructor would put the saved place back while the original object is still in
    // use.
    CTestJournal(const CTestJournal&) = delete;
    CTestJournal& operator=(const CTestJournal&) = delete;

private:
    CTempFolder m_folder;
    JournalPlace m_saved;
};

// The information box after a renaming, the only box shown, with an Undo button when bUndo.
void ExpectRenamedBox(const CScriptedCommonDialogs& dialogs, const std::string& strText, bool bUndo)
{
    // Guards the index below. A failure ends this helper but not the test that called it.
    ASSERT_EQ(dialogs.m_messages.size(), 1u);
    const RecordedMessageBox& box = dialogs.m_messages[0];
    EXPECT_EQ(box.strCaption, "kovix");
    // Only the icon bits are compared, so the check fits the box with the Undo button and the one
    // without.
    EXPECT_EQ(box.nType & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(box.strText, strText);
    // An empty action text stands for a box without the extra button; the ampersand marks its
    // access key.
    EXPECT_EQ(box.strAction, bUndo ? "&Undo" : "");
    // The box comes after the main dialog has closed, so no window is left to own it.
    EXPECT_EQ(box.hOwner, nullptr);
}

// With width 2 and descending order the highest number comes first: 10, 7 and 3 become 01, 02 and
// 03.
TEST(SequenceApp, OkRunsThePassWithTheChosenWidthAndOrderAndSaysWhatItDid)
{
    CTestJournal journal;
    CTempFolder folder;
    for (const char* pszName : {"img3.jpg", "img10.jpg", "img7.jpg", "img2.png", "notes.txt"})
    {
        // Each file holds its own first name as its content, so a layout read later maps the
        // present name to the old one.
        WriteFile(folder / pszName, pszName);
    }
    CDialogRunner runner;
    runner.Dialogs().QueueOpenFile(folder / "img3.jpg");
    runner.OnDialog(IDD_MAIN, [&](CDialog& dlg) {
        EXPECT_EQ(AfxGetMainWnd(), &dlg);
        // The chosen img3.jpg has a one-digit number, so the 2 can only come from the box as it
        // stands at OK.
        dlg.SetDlgItemText(IDC_DIGIT, "2");
        AfxClickButton(&dlg, IDC_DESC);
        AfxClickButton(&dlg, IDOK);
    });

    // The handler above runs inside this call; the pass is over when it returns.
    EXPECT_FALSE(RunInitInstance());

    // Joining the folder with an empty name gives its path with the separator at the end, the form
    // the messages use.
    ExpectRenamedBox(runner.Dialogs(),
                     "Renamed 3 files in " + (folder / "") + ": img01.jpg to img03.jpg.", true);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    // img2.png has the base but another ending, and notes.txt has neither, so both keep their
    // names.
    const std::map<std::string, std::string> expected{{"img01.jpg", "img10.jpg"},
                                                      {"img02.jpg", "img7.jpg"},
                                                      {"img03.jpg", "img3.jpg"},
                                                      {"img2.png", "img2.png"},
                                                      {"notes.txt", "notes.txt"}};
    EXPECT_EQ(ReadLayout(folder.GetPath()), expected);
}

TEST(SequenceApp, UndoInTheResultBoxGivesEveryFileItsOldNameBack)
{
    CTestJournal journal;
    CTempFolder folder;
    for (const char* pszName : {"img3.jpg", "img10.jpg", "img7.jpg", "img2.png"})
    {
        WriteFile(folder / pszName, pszName);
    }
    const auto before = ReadLayout(folder.GetPath());
    CDialogRunner runner;
    runner.Dialogs().QueueOpenFile(folder / "img3.jpg");
    // The scripted box answers with its action button, here Undo, where it has one.
    runner.Dialogs().m_bChooseAction = true;
    std::map<std::string, std::string> renamed;
    // Called while a box is up, before its answer takes effect. The box that reports the undo has
    // no action, so the test on strAction keeps it from overwriting the snapshot with the restored
    // names.
    runner.Dialogs().m_onMessageBox = [&](const RecordedMessageBox& box) {
        if (!box.strAction.empty())
        {
            renamed = ReadLayout(folder.GetPath());
        }
    };
    runner.OnDialog(IDD_MAIN, [&](CDialog& dlg) { AfxClickButton(&dlg, IDOK); });

    EXPECT_FALSE(RunInitInstance());

    // While the result box shows, the files have their new names; Undo takes them back.
    EXPECT_EQ(renamed.count("img1.jpg"), 1u);
    // The first box reports the renaming, the second the undo.
    ASSERT_EQ(runner.Dialogs().m_messages.size(), 2u);
    EXPECT_EQ(runner.Dialogs().m_messages[0].strAction, "&Undo");
    const RecordedMessageBox& undo = runner.Dialogs().m_messages[1];
    EXPECT_EQ(undo.strText,
              "The undo in " + (folder / "") + " is done: 3 files have their old names back.");
    EXPECT_EQ(undo.nType, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(undo.strAction, "");
    // Names and contents are both compared, so two files that had swapped names would show.
    EXPECT_EQ(ReadLayout(folder.GetPath()), before);
}

TEST(SequenceApp, UndoThatCannotBeDoneSaysWhyAndLeavesTheNewNames)
{
    CTestJournal journal;
    CTempFolder folder;
    // At width 1 the pass turns img4.jpg into img1.jpg and img9.jpg into img2.jpg.
    WriteFile(folder / "img4.jpg", "img4.jpg");
    WriteFile(folder / "img9.jpg", "img9.jpg");
    CDialogRunner runner;
    runner.Dialogs().QueueOpenFile(folder / "img4.jpg");
    runner.Dialogs().m_bChooseAction = true;
    // While the result box shows, another program takes an old name back.
    runner.Dialogs().m_onMessageBox = [&](const RecordedMessageBox& box) {
        if (!box.strAction.empty())
        {
            // The pass has already moved the first img9.jpg to img2.jpg, so this makes a new file
            // under the old name and does not overwrite the renamed one.
            WriteFile(folder / "img9.jpg", "another");
        }
    };
    runner.OnDialog(IDD_MAIN, [&](CDialog& dlg) { AfxClickButton(&dlg, IDOK); });

    EXPECT_FALSE(RunInitInstance());

    ASSERT_EQ(runner.Dialogs().m_messages.size(), 2u);
    const RecordedMessageBox& undo = runner.Dialogs().m_messages[1];
    EXPECT_EQ(undo.nType, static_cast<UINT>(MB_OK | MB_ICONERROR));
    // The blocked entry stands on an indented line under its present name. Only this part of the
    // text is checked.
    EXPECT_NE(undo.strText.find("    img2.jpg: its old name is taken"), std::string::npos)
        << undo.strText;
    // img4.jpg is free, yet img1.jpg keeps its new name too: one blocked entry holds back the
    // whole undo.
    const std::map<std::string, std::string> expected{
        {"img1.jpg", "img4.jpg"}, {"img2.jpg", "img9.jpg"}, {"img9.jpg", "another"}};
    EXPECT_EQ(ReadLayout(folder.GetPath()), expected);
}

TEST(SequenceApp, WithoutAJournalTheResultBoxHasNoUndo)
{
    // No CTestJournal here, so the application keeps the journal place it had, and the box must
    // come without Undo.
    CTempFolder folder;
    WriteFile(folder / "img5.jpg", "img5.jpg");
    CDialogRunner runner;
    runner.Dialogs().QueueOpenFile(folder / "img5.jpg");
    runner.OnDialog(IDD_MAIN, [&](CDialog& dlg) { AfxClickButton(&dlg, IDOK); });

    EXPECT_FALSE(RunInitInstance());

    // For a single file the text has "1 file" and one name in place of a range.
    ExpectRenamedBox(runner.Dialogs(), "Renamed 1 file in " + (folder / "") + ": img1.jpg.", false);
    // Without an action the type is exactly a plain OK box, so the whole value can be compared.
    EXPECT_EQ(runner.Dialogs().m_messages[0].nType, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
}

TEST(SequenceApp, NamesInAnotherEncodingKeepTheirBytesThroughTheDialog)
{
    // Latin-1 names in a UTF-8 locale: the Base and File boxes must give back the very bytes
    // they were shown, or the pass would look for a base no entry has.
    if (kWindowsBuild)
    {
        GTEST_SKIP() << "on Windows every name is in the ANSI code page: a name in another "
                        "encoding cannot be made";
    }
    CTempFolder folder;
    // The escape ends after E9 because "t" is no hexadecimal digit. In UTF-8 the byte E9 opens a
    // three-byte sequence, which "t" cannot continue, so these names are not valid UTF-8.
    for (const char* pszName : {"f\xE9te3.jpg", "f\xE9te7.jpg"})
    {
        WriteFile(folder / pszName, pszName);
    }
    CDialogRunner runner;
    runner.Dialogs().QueueOpenFile(folder / "f\xE9te7.jpg");
    runner.OnDialog(IDD_MAIN, [&](CDialog& dlg) { AfxClickButton(&dlg, IDOK); });

    EXPECT_FALSE(RunInitInstance());

    // The message must carry the raw bytes as well, not a replacement character.
    ExpectRenamedBox(runner.Dialogs(),
                     "Renamed 2 files in " + (folder / "") + ": f\xE9te1.jpg to f\xE9te2.jpg.",
                     false);
    const std::map<std::string, std::string> expected{{"f\xE9te1.jpg", "f\xE9te3.jpg"},
                                                      {"f\xE9te2.jpg", "f\xE9te7.jpg"}};
    EXPECT_EQ(ReadLayout(folder.GetPath()), expected);
}

TEST(SequenceApp, ShiftJisNamesWhoseTrailByteIsABackslashKeepTheirBase)
{
    // 表 is 0x95 0x5C in code page 932: the dialog must not take its trail byte for the
    // separator before the file name, in the folder's name or in the base.
    if (GetActiveCharset() != "CP932")
    {
        GTEST_SKIP() << "the active code page is not Shift-JIS (932): only Windows has names "
                        "whose trail byte is a backslash";
    }
    // Kept as a string of its own: written in one literal, "\x5c3" would be read as a single
    // escape that takes in the digit 3.
    const std::string strTable = "\x95\x5c";
    CTempFolder parent;
    // The character ends the folder's name too, so the path has a trail byte 5C directly before a
    // real separator.
    const std::string strFolder = parent / strTable;
    MakeFolder(strFolder);
    for (const std::string& strName : {strTable + "3.jpg", strTable + "10.jpg"})
    {
        WriteFile(strFolder + "\\" + strName, strName);
    }
    CDialogRunner runner;
    runner.Dialogs().QueueOpenFile(strFolder + "\\" + strTable + "10.jpg");
    runner.OnDialog(IDD_MAIN, [&](CDialog& dlg) {
        EXPECT_EQ(ItemText(dlg, IDC_BASE), strTable);
        // The number is the 10 of the chosen file, two digits long. A split at the trail byte
        // would give another base.
        EXPECT_EQ(ItemText(dlg, IDC_DIGIT), "2");
        AfxClickButton(&dlg, IDOK);
    });

    EXPECT_FALSE(RunInitInstance());

    ExpectRenamedBox(runner.Dialogs(),
                     "Renamed 2 files in " + strFolder + "\\: " + strTable + "01.jpg to " +
                         strTable + "02.jpg.",
                     false);
    // 3 comes before 10, so the order goes by the number; as text, "10" would sort first.
    const std::map<std::string, std::string> expected{{strTable + "01.jpg", strTable + "3.jpg"},
                                                      {strTable + "02.jpg", strTable + "10.jpg"}};
    EXPECT_EQ(ReadLayout(strFolder), expected);
}

TEST(SequenceApp, CancelAfterACancelledOpenDialogLeavesTheFolderUntouched)
{
    CTempFolder folder;
    WriteFile(folder / "img5.jpg", "img5.jpg");
    WriteFile(folder / "img9.jpg", "img9.jpg");
    const auto before = ReadLayout(folder.GetPath());
    CDialogRunner runner;
    // Answers the Open dialog that the main dialog brings up by itself while it starts.
    runner.Dialogs().QueueOpenCancel();
    runner.OnDialog(IDD_MAIN, [&](CDialog& dlg) {
        // The application's presets: ascending, width 1.
        EXPECT_EQ(ItemText(dlg, IDC_DIGIT), "1");
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_ASC), 1u);
        // Now a file is chosen, so the Cancel that follows has a real choice to throw away.
        runner.Dialogs().QueueOpenFile(folder / "img9.jpg");
        AfxClickButton(&dlg, IDC_BROWSE);
        AfxClickButton(&dlg, IDCANCEL);
    });

    EXPECT_FALSE(RunInitInstance());

    // No other dialog ran, and with the empty message list this shows that a cancelled run ends in
    // silence.
    EXPECT_EQ(runner.m_vecRan, std::vector<UINT>{IDD_MAIN});
    EXPECT_TRUE(runner.Dialogs().m_messages.empty());
    EXPECT_EQ(ReadLayout(folder.GetPath()), before);
}

TEST(SequenceApp, AHandedFileIsChosenWithoutTheOpenDialog)
{
    CTempFolder folder;
    for (const char* pszName : {"img3.jpg", "img10.jpg", "img7.jpg"})
    {
        WriteFile(folder / pszName, pszName);
    }
    auto* pApp = static_cast<CSequenceApp*>(AfxGetApp());
    // Must be set before InitInstance runs, since the dialog takes its first file from it.
    pApp->m_strHandedFile = folder / "img10.jpg";
    CDialogRunner runner;
    runner.OnDialog(IDD_MAIN, [&](CDialog& dlg) {
        // The boxes show the handed file as a browse for it would; "..." still browses.
        EXPECT_EQ(ItemText(dlg, IDC_FILE), folder / "img10.jpg");
        EXPECT_EQ(ItemText(dlg, IDC_BASE), "img");
        EXPECT_EQ(ItemText(dlg, IDC_DIGIT), "2");
        // The start brought up no Open dialog, unlike the runs without a handed file.
        EXPECT_TRUE(runner.Dialogs().m_openDialogs.empty());
        // The cancelled browse must leave the handed file chosen, as the renaming after OK
        // confirms.
        runner.Dialogs().QueueOpenCancel();
        AfxClickButton(&dlg, IDC_BROWSE);
        EXPECT_EQ(runner.Dialogs().m_openDialogs.size(), 1u);
        AfxClickButton(&dlg, IDOK);
    });

    EXPECT_FALSE(RunInitInstance());
    // The application object is shared, so a path left here would stand in for the Open dialog in
    // later tests.
    pApp->m_strHandedFile.clear();

    // The width of 2 comes from img10.jpg, and the files follow their numbers 3, 7 and 10.
    const std::map<std::string, std::string> expected{
        {"img01.jpg", "img3.jpg"}, {"img02.jpg", "img7.jpg"}, {"img03.jpg", "img10.jpg"}};
    EXPECT_EQ(ReadLayout(folder.GetPath()), expected);
}

TEST(SequenceApp, APassThatCannotStartIsReportedAndMovesNothing)
{
    CTempFolder folder;
    WriteFile(folder / "img1.jpg", "img1.jpg");
    WriteFile(folder / "img4.jpg", "img4.jpg");
    // A file where the work folder must go keeps the pass from starting.
    WriteFile(folder / "rename.tmp", "rename.tmp");
    const auto before = ReadLayout(folder.GetPath());
    CDialogRunner runner;
    runner.Dialogs().QueueOpenFile(folder / "img4.jpg");
    runner.OnDialog(IDD_MAIN, [&](CDialog& dlg) { AfxClickButton(&dlg, IDOK); });

    EXPECT_FALSE(RunInitInstance());

    ASSERT_EQ(runner.Dialogs().m_messages.size(), 1u);
    const RecordedMessageBox& box = runner.Dialogs().m_messages[0];
    EXPECT_EQ(box.strCaption, "kovix");
    EXPECT_EQ(box.nType, static_cast<UINT>(MB_OK | MB_ICONERROR));
    // rfind with position 0 can match only at the start, so this is a test for the beginning of
    // the text; the reason after it is searched for separately.
    EXPECT_EQ(box.strText.rfind("Nothing was renamed in " + (folder / "") + ". ", 0), 0u)
        << box.strText;
    EXPECT_NE(box.strText.find("a file of that name is in the way"), std::string::npos)
        << box.strText;
    // The file in the way must survive as well: the pass may not delete it to make room.
    EXPECT_EQ(ReadLayout(folder.GetPath()), before);
}

TEST(SequenceApp, APassThatLeavesEntriesBehindSaysWhichStayedWhere)
{
    CTempFolder folder;
    WriteFile(folder / "img3.jpg", "img3.jpg");
    WriteFile(folder / "img9.jpg", "img9.jpg");
    // An unfinished renaming left an entry of the run in the work folder whose own name is
    // taken again in the folder: the pass refuses, changes nothing and says why.
    MakeFolder(folder / "rename.tmp");
    // The content "earlier" tells this file from the img9.jpg in the folder, so a mix-up of the
    // two would show in the layout.
    WriteFile(folder / "rename.tmp/img9.jpg", "earlier");
    CDialogRunner runner;
    runner.Dialogs().QueueOpenFile(folder / "img3.jpg");
    runner.OnDialog(IDD_MAIN, [&](CDialog& dlg) { AfxClickButton(&dlg, IDOK); });

    EXPECT_FALSE(RunInitInstance());

    // The layout lists a folder with a slash at its end and no content, and its entries under
    // their relative paths.
    const std::map<std::string, std::string> expected{{"img3.jpg", "img3.jpg"},
                                                      {"img9.jpg", "img9.jpg"},
                                                      {"rename.tmp/", ""},
                                                      {"rename.tmp/img9.jpg", "earlier"}};
    EXPECT_EQ(ReadLayout(folder.GetPath()), expected);
    ASSERT_EQ(runner.Dialogs().m_messages.size(), 1u);
    const RecordedMessageBox& box = runner.Dialogs().m_messages[0];
    EXPECT_EQ(box.strCaption, "kovix");
    EXPECT_EQ(box.nType, static_cast<UINT>(MB_OK | MB_ICONERROR));
    // The whole text is compared here, since it must name the entry, both places and the way out.
    const std::string strFolder = folder / "";
    // clang-format off
    EXPECT_EQ(box.strText,
              "Nothing was renamed in " + strFolder + ". An earlier renaming in this folder was "
              "interrupted and left img9.jpg in the folder " + strFolder + "rename.tmp, and "
              "another file named img9.jpg is in the folder now. Move one of the two out of the "
              "way, then try again: the next renaming finishes the interrupted one first.");
    // clang-format on
}

// The scripted dialog hands back a path that does not exist, so the base "imgg" comes from the
// name alone.
TEST(SequenceApp, APassThatFindsNothingSaysSoAndChangesNothing)
{
    CTempFolder folder;
    WriteFile(folder / "img1.jpg", "img1.jpg");
    WriteFile(folder / "img3.jpg", "img3.jpg");
    const auto before = ReadLayout(folder.GetPath());
    CDialogRunner runner;
    // A mistyped name: no file of the folder begins with its base.
    runner.Dialogs().QueueOpenFile(folder / "imgg3.jpg");
    runner.OnDialog(IDD_MAIN, [&](CDialog& dlg) { AfxClickButton(&dlg, IDOK); });

    EXPECT_FALSE(RunInitInstance());

    ASSERT_EQ(runner.Dialogs().m_messages.size(), 1u);
    const RecordedMessageBox& box = runner.Dialogs().m_messages[0];
    EXPECT_EQ(box.strCaption, "kovix");
    // Finding no file is not a failure, hence the information icon where a refused pass has the
    // error icon.
    EXPECT_EQ(box.nType, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(box.strText.rfind("Nothing was renamed: no file in " + (folder / "") +
                                    " begins with \"imgg\" and ends with \".jpg\".",
                                0),
              0u)
        << box.strText;
    EXPECT_EQ(ReadLayout(folder.GetPath()), before);
}

TEST(SequenceApp, HelpCommandOfTheMainDialogReachesTheApplication)
{
    // Code 0 is that of a plain menu or button command. The entry must be in the application's own
    // message map, where a command the dialog does not handle ends up.
    EXPECT_NE(AfxGetApp()->FindMessageEntry(WM_COMMAND, 0, ID_HELP), nullptr);
    CDialogRunner runner;
    runner.OnDialog(IDD_MAIN, [&](CDialog& dlg) {
        // TRUE means that a handler was found along the dialog's command route.
        EXPECT_TRUE(dlg.OnCmdMsg(ID_HELP, 0));
        AfxPressKey(&dlg, VK_F1);
        // F1 must leave the dialog open, so that Cancel below still has something to close.
        EXPECT_FALSE(dlg.IsEnded());
        AfxClickButton(&dlg, IDCANCEL);
    });
    EXPECT_FALSE(RunInitInstance());
    EXPECT_TRUE(runner.Dialogs().m_messages.empty());
}

}  // namespace
