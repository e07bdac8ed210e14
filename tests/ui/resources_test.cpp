// The program's compiled resources, as the resource compiler wrote them: every resource in the
// Japanese set, the styles of the dialog templates control for control, the menu text, the icon
// sizes and the version resource. These catch styles that the compiler adds or drops on its own;
// the coordinates are the script's own and are not repeated here.
#include <gtest/gtest.h>

#include <iterator>

#include "framework/core/afx.h"
#include "framework/resources/dialog_template.h"
#include "framework/resources/icon_resource.h"
#include "framework/resources/resource_image.h"
#include "framework/resources/string_table.h"
#include "framework/resources/version_resource.h"
#include "res/resource.h"
#include "res/version.h"

namespace {

// Loads the resources built into the program and compares them field by field with the values
// expected of them. Lookups go through AfxGetResourceImage and ask for the Japanese language, so a
// resource filed under another language is noticed. Dialog templates are parsed into a
// DialogTemplate, whose head each test checks itself before ExpectControls compares the controls
// in order. Changing a control's style, text or position in the script's order therefore means
// changing its row here too.
const uint16_t kJapanese = MakeLangId(LANG_JAPANESE, SUBLANG_DEFAULT);
// The two bits common to the controls of the main dialog and the progress window; the rows add
// only what is particular to each control.
const uint32_t kChild = WS_CHILD | WS_VISIBLE;

// What one control of a template should be; its place in the vector is its place in the template.
struct ControlRow
{
    int nId;
    DialogControlClass eClass;
    const char16_t* pszText;  // nullptr: the text is the icon IDR_MAINFRAME
    uint32_t dwStyle;
    uint32_t dwExStyle;
};

// Compares controls and rows pair by pair, every style as a whole, so that a bit too many fails
// just as a missing one does.
void ExpectControls(const DialogTemplate& tmpl, const std::vector<ControlRow>& rows)
{
    // Guards the indexing below. On a mismatch it leaves only this function, and the calling test
    // goes on.
    ASSERT_EQ(tmpl.vecItems.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const DialogItemTemplate& item = tmpl.vecItems[i];
        const ControlRow& row = rows[i];
        SCOPED_TRACE("control " + std::to_string(i + 1));
        EXPECT_EQ(item.nId, row.nId);
        EXPECT_EQ(item.GetControlClass(), row.eClass);
        if (row.pszText == nullptr)
        {
            EXPECT_EQ(item.idTitle, ResourceId::FromOrdinal(IDR_MAINFRAME));
        }
        else
        {
            // A title is either an ordinal or a text, so the kind is checked before the text is
            // compared.
            EXPECT_FALSE(item.idTitle.bIsOrdinal);
            EXPECT_EQ(item.idTitle.strName, row.pszText);
        }
        EXPECT_EQ(item.dwStyle, row.dwStyle);
        EXPECT_EQ(item.dwExStyle, row.dwExStyle);
        EXPECT_EQ(item.dwHelpId, 0u);
    }
}

TEST(Resources, EveryResourceIsInTheJapaneseSet)
{
    const CResourceImage& image = AfxGetResourceImage();
    // Strings are stored in blocks of 16, and a block's name is the string's id / 16 + 1: id 100
    // would be in block 7, which holds ids 96 to 111.
    const std::pair<uint16_t, uint16_t> resources[] = {
        {RT_DIALOG, IDD_MAIN},
        {RT_DIALOG, IDD_ABOUTBOX},
        {RT_DIALOG, IDD_PROGRESS},
        {RT_STRING, IDS_ABOUTBOX / 16 + 1},
        {RT_GROUP_ICON, IDR_MAINFRAME},
        {RT_VERSION, 1},
        {RT_STRING, AFX_IDP_PARSE_INT / 16 + 1},
        {RT_STRING, AFX_IDP_PARSE_INT_RANGE / 16 + 1}};
    for (const auto& [nType, nName] : resources)
    {
        const ResourceEntry* pEntry = image.Find(nType, nName, kJapanese);
        ASSERT_NE(pEntry, nullptr) << "type " << nType << " name " << nName;
        // Finding an entry is not enough: its own language must be the one asked for.
        EXPECT_EQ(pEntry->nLanguage, kJapanese) << "type " << nType << " name " << nName;
    }
}

TEST(Resources, MainDialogTemplate)
{
    DialogTemplate tmpl;
    ASSERT_TRUE(LoadDialogTemplate(AfxGetResourceImage(), ResourceId::FromOrdinal(IDD_MAIN),
                                   kJapanese, tmpl));
    EXPECT_TRUE(tmpl.bExtended);
    // Compared as a whole, so any style added or dropped between script and resource shows up.
    EXPECT_EQ(tmpl.dwStyle, static_cast<uint32_t>(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU |
                                                  WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(tmpl.dwExStyle, static_cast<uint32_t>(WS_EX_APPWINDOW));
    EXPECT_EQ(tmpl.dwHelpId, 0u);
    EXPECT_TRUE(tmpl.idMenu.IsNone());
    EXPECT_TRUE(tmpl.idClass.IsNone());
    EXPECT_EQ(tmpl.strCaption, u"kovix");
    EXPECT_TRUE(tmpl.bHasFont);
    EXPECT_EQ(tmpl.nPointSize, 9);
    EXPECT_EQ(tmpl.strFaceName, u"ＭＳ ゴシック");
    EXPECT_EQ(tmpl.nWeight, 0);
    EXPECT_FALSE(tmpl.bItalic);
    EXPECT_EQ(tmpl.nCharSet, 1);

    using C = DialogControlClass;
    // The order matters beyond this test: it is the tab order, and UDS_AUTOBUDDY makes the spin
    // control take the control just before it as its buddy, so IDC_DIGIT has to come directly
    // before IDC_DIGIT_SPIN. WS_GROUP on Asc starts the group of the two radio buttons, and the
    // next WS_GROUP, on the group box, ends it.
    ExpectControls(
        tmpl,
        {
            {IDC_FILE, C::Edit, u"", kChild | WS_BORDER | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL,
             0},
            {IDC_BROWSE, C::Button, u"...", kChild | WS_TABSTOP, 0},
            {IDC_DIGIT, C::Edit, u"", kChild | WS_BORDER | WS_TABSTOP | ES_NUMBER, 0},
            {IDC_DIGIT_SPIN, C::UpDown, u"Spin1",
             kChild | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS, 0},
            {IDC_ASC, C::Button, u"Asc", kChild | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0},
            {IDC_DESC, C::Button, u"Desc", kChild | BS_AUTORADIOBUTTON, 0},
            {IDC_STATIC, C::Button, u"Sort order", kChild | BS_GROUPBOX | WS_GROUP, 0},
            {IDOK, C::Button, u"OK", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, C::Button, u"Cancel", kChild | WS_TABSTOP, 0},
            {IDC_BASE, C::Edit, u"", kChild | ES_READONLY | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
            {IDC_STATIC, C::Static, u"Digit:", kChild, 0},
            {IDC_STATIC, C::Static, u"Base:", kChild | WS_GROUP, 0},
            {IDC_STATIC, C::Static, u"File:", kChild | WS_GROUP, 0},
        });
}

TEST(Resources, AboutBoxTemplate)
{
    DialogTemplate tmpl;
    ASSERT_TRUE(LoadDialogTemplate(AfxGetResourceImage(), ResourceId::FromOrdinal(IDD_ABOUTBOX),
                                   kJapanese, tmpl));
    // The one template here expected in the older format, which has no help id, font weight,
    // italic or character set, so only the size and face of the font are checked.
    EXPECT_FALSE(tmpl.bExtended);
    EXPECT_EQ(tmpl.dwStyle, 0x80C800C0u);
    EXPECT_EQ(tmpl.dwExStyle, 0u);
    EXPECT_TRUE(tmpl.idMenu.IsNone());
    EXPECT_TRUE(tmpl.idClass.IsNone());
    EXPECT_EQ(tmpl.strCaption, u"About");
    EXPECT_EQ(tmpl.nPointSize, 9);
    EXPECT_EQ(tmpl.strFaceName, u"ＭＳ Ｐゴシック");

    using C = DialogControlClass;
    // The styles are written as plain numbers and compared in full. The nullptr row expects the
    // program's icon in place of a text. The u"" before the macro joins with its literal and makes
    // the whole UTF-16, as strName is.
    ExpectControls(tmpl, {
                             {IDC_STATIC, C::Static, nullptr, 0x50000003, 0},
                             {IDC_STATIC, C::Static, u"" KOVIX_ABOUT_VERSION_TEXT, 0x50020080, 0},
                             {IDC_STATIC, C::Static, u"(C) 2026 kovix developers", 0x50020000, 0},
                             {IDOK, C::Button, u"OK", 0x50030001, 0},
                         });
}

TEST(Resources, ProgressWindowTemplate)
{
    DialogTemplate tmpl;
    ASSERT_TRUE(LoadDialogTemplate(AfxGetResourceImage(), ResourceId::FromOrdinal(IDD_PROGRESS),
                                   kJapanese, tmpl));
    // WS_VISIBLE is absent, unlike in the main dialog, so creating the window does not by itself
    // show it.
    EXPECT_EQ(tmpl.dwStyle, static_cast<uint32_t>(WS_POPUP | WS_CAPTION | WS_SYSMENU |
                                                  WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(tmpl.dwExStyle, static_cast<uint32_t>(WS_EX_APPWINDOW));
    EXPECT_EQ(tmpl.strCaption, u"kovix - renaming");
    EXPECT_EQ(tmpl.strFaceName, u"ＭＳ ゴシック");

    using C = DialogControlClass;
    // The first text is what the window shows until the pass reports something; the test of the
    // pass's progress expects the same words. SS_NOPREFIX keeps an "&" in a text from being taken
    // as a mnemonic.
    ExpectControls(tmpl, {
                             {IDC_PROGRESS_TEXT, C::Static, u"Looking for the files to rename...",
                              kChild | SS_NOPREFIX, 0},
                             {IDC_PROGRESS_BAR, C::ProgressBar, u"", kChild | WS_BORDER, 0},
                             {IDC_PROGRESS_COUNT, C::Static, u"", kChild | SS_NOPREFIX, 0},
                             {IDCANCEL, C::Button, u"Cancel", kChild | WS_TABSTOP, 0},
                         });
}

TEST(Resources, AboutMenuTextAndIconSizes)
{
    std::u16string strText;
    ASSERT_TRUE(LoadResourceString(AfxGetResourceImage(), IDS_ABOUTBOX, kJapanese, strText));
    EXPECT_EQ(strText, u"ﾊﾞｰｼﾞｮﾝ情報(kovix) (&A)...");
    // Counts UTF-16 units. In half-width kana a voiced mark is a unit of its own, so the word
    // before the two kanji takes 7; in full-width kana it would take 5, and the total would be 22.
    EXPECT_EQ(strText.size(), 24u);

    const ResourceEntry* pGroup =
        AfxGetResourceImage().Find(RT_GROUP_ICON, IDR_MAINFRAME, kJapanese);
    ASSERT_NE(pGroup, nullptr);
    std::vector<IconGroupEntry> entries;
    ASSERT_TRUE(ParseIconGroup(pGroup->pData, pGroup->nSize, entries));
    // The sizes Windows takes at the scales of its displays; the largest as PNG.
    const int kSizes[] = {16, 20, 24, 32, 40, 48, 64, 256};
    // The count is exact, so a size added to the icon has to be added to kSizes too.
    ASSERT_EQ(entries.size(), std::size(kSizes));
    for (int nSize : kSizes)
    {
        IconImage image;
        ASSERT_TRUE(LoadIconImage(AfxGetResourceImage(), ResourceId::FromOrdinal(IDR_MAINFRAME),
                                  kJapanese, nSize, nSize, image))
            << nSize;
        // The image must have exactly the size asked for; a neighbouring size in its place fails.
        EXPECT_EQ(image.nWidth, nSize);
        EXPECT_EQ(image.nHeight, nSize);
        // The png data must be empty below 256 and filled at 256.
        EXPECT_EQ(image.png.empty(), nSize < 256) << nSize;
    }
}

TEST(Resources, VersionResource)
{
    VersionInfo info;
    ASSERT_TRUE(LoadVersionResource(AfxGetResourceImage(), VS_VERSION_INFO, kJapanese, info));
    ASSERT_TRUE(info.bHasFixedInfo);
    // Each half packs two numbers of 16 bits, the first in the high word: 1 and 2 give 0x00010002.
    const uint32_t dwVersionMS = (KOVIX_VERSION_MAJOR << 16) | KOVIX_VERSION_MINOR;
    const uint32_t dwVersionLS = (KOVIX_VERSION_PATCH << 16) | KOVIX_VERSION_TWEAK;
    EXPECT_EQ(info.fixed.dwFileVersionMS, dwVersionMS);
    EXPECT_EQ(info.fixed.dwFileVersionLS, dwVersionLS);
    EXPECT_EQ(info.fixed.dwProductVersionMS, dwVersionMS);
    EXPECT_EQ(info.fixed.dwProductVersionLS, dwVersionLS);
    EXPECT_EQ(info.fixed.dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(info.fixed.dwFileFlags, 0u);
    EXPECT_EQ(info.fixed.dwFileOS, 0x4u);
    EXPECT_EQ(info.fixed.dwFileType, 0x1u);
    EXPECT_EQ(info.fixed.dwFileSubtype, 0u);

    ASSERT_EQ(info.vecStringTables.size(), 1u);
    // The key is the language and the code page in hexadecimal: 0411, then 04b0, which is 1200.
    // The translation pair at the end of the test must name the same two, as readers use it to
    // find this table.
    EXPECT_EQ(info.vecStringTables[0].strKey, u"041104b0");
    const std::pair<const char16_t*, const char16_t*> strings[] = {
        {u"FileVersion", u"" KOVIX_VERSION_TEXT},
        {u"InternalName", u"kovix"},
        {u"OriginalFilename", u"kovix.exe"},
        {u"ProductName", u"kovix ｱﾌﾟﾘｹｰｼｮﾝ"},
        {u"ProductVersion", u"" KOVIX_VERSION_TEXT}};
    for (const auto& [pszKey, pszValue] : strings)
    {
        const std::u16string* pValue = info.FindString(pszKey);
        ASSERT_NE(pValue, nullptr);
        EXPECT_EQ(*pValue, pszValue);
    }
    const std::u16string* pDescription = info.FindString(u"FileDescription");
    ASSERT_NE(pDescription, nullptr);
    EXPECT_EQ(pDescription->rfind(u"kovix - ", 0), 0u);
    EXPECT_NE(info.FindString(u"CompanyName"), nullptr);
    EXPECT_NE(info.FindString(u"LegalCopyright"), nullptr);
    EXPECT_EQ(info.vecTranslations, (std::vector<std::pair<uint16_t, uint16_t>>{{0x0411, 1200}}));
}

}  // namespace
