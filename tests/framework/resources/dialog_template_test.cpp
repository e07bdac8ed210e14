// Dialog templates of both layouts from the compiled script, control by control.
#include "framework/core/win_constants.h"
#include "framework/resources/dialog_template.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Checks the dialog template parser against templates from the compiled resources and against byte
// arrays written out here. Template 100 has the classic layout and 102 the extended one. Each is
// loaded by ordinal and language, its header fields are compared one by one, and ExpectItems then
// compares its controls with a table in template order. The other tests call the parser directly,
// or a single control's class lookup, to pin down the cases it must tell apart or refuse. The
// tests share no changing state and can run in any order.
constexpr uint16_t kJapanese = 0x0411;

// One expected control. The tables fill it by position, so a change in the order of the fields
// shifts every row below. The kind is compared with what GetControlClass derives, not with a
// stored field.
struct ExpectedItem
{
    int nId;
    DialogControlClass kind;
    const char16_t* pszTitle;  // nullptr when the title is an ordinal
    // Compared only when pszTitle is null; rows with a text title put 0 here and it is not looked
    // at.
    uint16_t nTitleOrdinal;
    uint32_t dwStyle;
    uint32_t dwExStyle;
    uint32_t dwHelpId;
    int16_t x, y, cx, cy;
};

// Compares row i of the table with control i of the template. The size check comes first so that
// the loop cannot index past the shorter list; when it fails it leaves this helper only, not the
// test that called it.
void ExpectItems(const DialogTemplate& tmpl, const std::vector<ExpectedItem>& vecExpected)
{
    ASSERT_EQ(tmpl.vecItems.size(), vecExpected.size());
    for (size_t i = 0; i < vecExpected.size(); ++i)
    {
        const DialogItemTemplate& item = tmpl.vecItems[i];
        const ExpectedItem& want = vecExpected[i];
        // Puts the control's number, counted from 1, into each failure message of this round,
        // since the same checks repeat for every row.
        SCOPED_TRACE("control " + std::to_string(i + 1));
        EXPECT_EQ(item.nId, want.nId);
        EXPECT_EQ(item.GetControlClass(), want.kind);
        // An empty title written as u"" is a non-null pointer, so it must read back as a name with
        // no characters and not as an ordinal.
        if (want.pszTitle)
        {
            EXPECT_FALSE(item.idTitle.bIsOrdinal);
            EXPECT_EQ(item.idTitle.strName, want.pszTitle);
        }
        else
        {
            EXPECT_TRUE(item.idTitle.bIsOrdinal);
            EXPECT_EQ(item.idTitle.nOrdinal, want.nTitleOrdinal);
        }
        EXPECT_EQ(item.dwStyle, want.dwStyle) << std::hex << item.dwStyle;
        EXPECT_EQ(item.dwExStyle, want.dwExStyle);
        EXPECT_EQ(item.dwHelpId, want.dwHelpId);
        EXPECT_EQ(item.x, want.x);
        EXPECT_EQ(item.y, want.y);
        EXPECT_EQ(item.cx, want.cx);
        EXPECT_EQ(item.cy, want.cy);
    }
}

// A missing entry is recorded as a failure, but the function still has to return a reference: the
// static empty entry outlives the call. EXPECT is used because ASSERT can only return from a void
// function.
const ResourceEntry& Entry(uint16_t nName)
{
    const ResourceEntry* pEntry = AfxGetResourceImage().Find(RT_DIALOG, nName, kJapanese);
    EXPECT_NE(pEntry, nullptr);
    static const ResourceEntry s_empty;
    return pEntry ? *pEntry : s_empty;
}

constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
constexpr auto kButton = DialogControlClass::Button;
constexpr auto kEdit = DialogControlClass::Edit;
constexpr auto kStatic = DialogControlClass::Static;

TEST(DialogTemplate, ClassicTemplateReadsBack)
{
    DialogTemplate tmpl;
    ASSERT_TRUE(
        LoadDialogTemplate(AfxGetResourceImage(), ResourceId::FromOrdinal(100), kJapanese, tmpl));
    EXPECT_FALSE(tmpl.bExtended);
    EXPECT_EQ(tmpl.dwStyle, 0x80C800C0u);
    EXPECT_EQ(tmpl.dwExStyle, 0u);
    EXPECT_EQ(tmpl.x, 0);
    EXPECT_EQ(tmpl.y, 0);
    EXPECT_EQ(tmpl.cx, 217);
    EXPECT_EQ(tmpl.cy, 55);
    EXPECT_EQ(tmpl.strCaption, u"About");
    EXPECT_EQ(tmpl.idMenu, ResourceId::FromName(u"TESTMENU"));
    EXPECT_EQ(tmpl.idClass, ResourceId::FromName(u"TestDialogClass"));
    EXPECT_TRUE(tmpl.bHasFont);
    EXPECT_EQ(tmpl.nPointSize, 9);
    EXPECT_EQ(tmpl.strFaceName, u"ＭＳ Ｐゴシック");
    // The classic layout stores just a point size and a face name for the font, so weight and
    // character set keep 0.
    EXPECT_EQ(tmpl.nWeight, 0);
    EXPECT_EQ(tmpl.nCharSet, 0);

    // The first control shows the ordinal form of a title: its text pointer is null and 128 is
    // compared instead.
    ExpectItems(tmpl, {
                          {-1, kStatic, nullptr, 128, kChild | SS_ICON, 0, 0, 11, 17, 20, 20},
                          {-1, kStatic, u"名前 Version 1.0", 0, kChild | WS_GROUP | SS_NOPREFIX, 0,
                           0, 40, 10, 119, 8},
                          // A classic id above 0x7FFF stays positive; only 0xFFFF means IDC_STATIC.
                          {40000, kStatic, u"&Notice", 0, kChild | WS_GROUP, 0, 0, 40, 25, 119, 8},
                          {IDOK, kButton, u"OK", 0,
                           kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 178, 7, 32, 14},
                      });
}

TEST(DialogTemplate, ExtendedTemplateReadsBack)
{
    DialogTemplate tmpl;
    ASSERT_TRUE(
        LoadDialogTemplate(AfxGetResourceImage(), ResourceId::FromOrdinal(102), kJapanese, tmpl));
    EXPECT_TRUE(tmpl.bExtended);
    EXPECT_EQ(tmpl.dwStyle, static_cast<uint32_t>(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU |
                                                  WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(tmpl.dwExStyle, static_cast<uint32_t>(WS_EX_APPWINDOW));
    // Only the extended layout has help ids, in the header and in each control; 77 here and 5 on
    // control 1008 show that both are read.
    EXPECT_EQ(tmpl.dwHelpId, 77u);
    EXPECT_EQ(tmpl.cx, 246);
    EXPECT_EQ(tmpl.cy, 79);
    EXPECT_EQ(tmpl.strCaption, u"kovix");
    EXPECT_TRUE(tmpl.idMenu.IsNone());
    EXPECT_TRUE(tmpl.idClass.IsNone());
    EXPECT_TRUE(tmpl.bHasFont);
    EXPECT_EQ(tmpl.nPointSize, 9);
    // Weight, italic and character set are stored in the extended font block. The character set of
    // 1, against 0 in the classic template, shows that it comes from the data.
    EXPECT_EQ(tmpl.nWeight, 0);
    EXPECT_FALSE(tmpl.bItalic);
    EXPECT_EQ(tmpl.nCharSet, 1);
    EXPECT_EQ(tmpl.strFaceName, u"ＭＳ ゴシック");

    // The last id, 70000, does not fit in 16 bits: a parser that cut it to a word would return
    // 4464. Extended ids are 32 bits wide, and -1 marks the controls without an id of their own.
    ExpectItems(
        tmpl,
        {
            {1006, kEdit, u"", 0, kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 28, 8,
             197, 12},
            {1003, kButton, u"...", 0, kChild | WS_TABSTOP, 0, 0, 227, 8, 14, 12},
            {1008, kEdit, u"", 0, kChild | WS_BORDER | WS_TABSTOP | ES_NUMBER, 0, 5, 120, 30, 23,
             12},
            {1007, DialogControlClass::UpDown, u"Spin1", 0,
             kChild | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS, 0, 0, 143,
             30, 9, 13},
            {1009, kButton, u"Asc", 0, kChild | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0, 0,
             169, 32, 28, 10},
            {1010, kButton, u"Desc", 0, kChild | BS_AUTORADIOBUTTON, 0, 0, 206, 32, 31, 10},
            {-1, kButton, u"Sort order", 0, kChild | BS_GROUPBOX | WS_GROUP, 0, 0, 166, 23, 75, 25},
            {IDOK, kButton, u"OK", 0, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 55, 58, 42, 14},
            {IDCANCEL, kButton, u"Cancel", 0, kChild | WS_TABSTOP, 0, 0, 147, 58, 42, 14},
            {1011, kEdit, u"", 0, kChild | ES_READONLY | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 0, 28,
             31, 53, 12},
            {-1, kStatic, u"Digit:", 0, kChild | WS_GROUP, 0, 0, 93, 32, 23, 8},
            {70000, DialogControlClass::Other, u"", 0, kChild, 0, 0, 1, 2, 3, 4},
        });
    // An unknown class is reported as Other, yet its name is kept as written. The creation data
    // holds the four bytes themselves, without the length stored before them.
    const DialogItemTemplate& custom = tmpl.vecItems.back();
    EXPECT_EQ(custom.idClass, ResourceId::FromName(u"Custom"));
    EXPECT_EQ(custom.vecCreationData, (std::vector<uint8_t>{0x01, 0x02, 0x03, 0x04}));
}

TEST(DialogTemplate, ControlClassesByAtomAndByNameInAnyCase)
{
    // The atoms and names that must map to a kind, with near misses that must not. One name is a
    // character short and one a character long, so a comparison by prefix in either direction
    // would fail here.
    struct
    {
        ResourceId idClass;
        DialogControlClass kind;
    } const cases[] = {
        {ResourceId::FromOrdinal(DLG_CLASS_BUTTON), DialogControlClass::Button},
        {ResourceId::FromOrdinal(DLG_CLASS_EDIT), DialogControlClass::Edit},
        {ResourceId::FromOrdinal(DLG_CLASS_STATIC), DialogControlClass::Static},
        {ResourceId::FromOrdinal(DLG_CLASS_LISTBOX), DialogControlClass::ListBox},
        {ResourceId::FromOrdinal(DLG_CLASS_SCROLLBAR), DialogControlClass::ScrollBar},
        {ResourceId::FromOrdinal(DLG_CLASS_COMBOBOX), DialogControlClass::ComboBox},
        {ResourceId::FromOrdinal(0x0086), DialogControlClass::Other},
        {ResourceId::FromName(u"msctls_updown32"), DialogControlClass::UpDown},
        {ResourceId::FromName(u"MSCTLS_UPDOWN32"), DialogControlClass::UpDown},
        {ResourceId::FromName(u"msctls_progress32"), DialogControlClass::ProgressBar},
        {ResourceId::FromName(u"Button"), DialogControlClass::Button},
        {ResourceId::FromName(u"EDIT"), DialogControlClass::Edit},
        {ResourceId::FromName(u"msctls_updown3"), DialogControlClass::Other},
        {ResourceId::FromName(u"msctls_updown32x"), DialogControlClass::Other},
    };
    for (const auto& c : cases)
    {
        // Only the class is set, so the kind has to follow from it without any style or title.
        DialogItemTemplate item;
        item.idClass = c.idClass;
        EXPECT_EQ(item.GetControlClass(), c.kind);
    }
}

TEST(DialogTemplate, EveryTruncationIsRefused)
{
    for (uint16_t nName : {100, 102})
    {
        const ResourceEntry& entry = Entry(nName);
        DialogTemplate tmpl;
        // The whole entry must parse first; otherwise the refusals below could come from bad data
        // rather than from the missing end.
        ASSERT_TRUE(ParseDialogTemplate(entry.pData, entry.nSize, tmpl));
        // Runs from an empty buffer to one byte short of the full size. Even the last byte must
        // therefore be needed: padding after the last control would make a cut succeed and the
        // test fail.
        for (size_t n = 0; n < entry.nSize; ++n)
        {
            // The copy ends exactly at the cut, so a read beyond it leaves the buffer instead of
            // quietly finding the rest of the real entry.
            std::vector<uint8_t> cut(entry.pData, entry.pData + n);
            // New in each round, so that a message from an earlier cut cannot pass for one from
            // this cut.
            std::string strError;
            EXPECT_FALSE(ParseDialogTemplate(cut.data(), cut.size(), tmpl, &strError))
                << "template " << nName << " cut at " << n;
            EXPECT_FALSE(strError.empty());
        }
    }
}

TEST(DialogTemplate, FontIsReadOnlyWithSetFontStyle)
{
    // A classic template with DS_FIXEDSYS but not DS_SETFONT, no menu, class or caption, and
    // one static control: no font fields lie between the caption and the control.
    const std::vector<uint8_t> bytes = {
        0x08, 0, 0,    0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 10, 0, 20, 0,    0,    0,    0, 0, 0, 0, 0,
        0,    0, 0x50, 0, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0,  7, 0,  0xFF, 0xFF, 0x82, 0, 0, 0, 0, 0};
    DialogTemplate tmpl;
    ASSERT_TRUE(ParseDialogTemplate(bytes.data(), bytes.size(), tmpl));
    // If font fields were read here, the start of the control would be taken for them, and the id,
    // style and size checked below would no longer match.
    EXPECT_FALSE(tmpl.bHasFont);
    EXPECT_EQ(tmpl.cy, 20);
    ASSERT_EQ(tmpl.vecItems.size(), 1u);
    EXPECT_EQ(tmpl.vecItems[0].nId, 7);
    EXPECT_EQ(tmpl.vecItems[0].dwStyle, 0x50000000u);
    EXPECT_EQ(tmpl.vecItems[0].cy, 4);
    EXPECT_EQ(tmpl.vecItems[0].GetControlClass(), DialogControlClass::Static);
}

TEST(DialogTemplate, UnknownLayoutVersionIsRefused)
{
    // Version 2 of the extended layout does not exist.
    const std::vector<uint8_t> bytes = {2, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        0, 0, 0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    DialogTemplate tmpl;
    std::string strError;
    EXPECT_FALSE(ParseDialogTemplate(bytes.data(), bytes.size(), tmpl, &strError));
    // The message must name the version, which shows that the template was refused for that and
    // not for some other fault in the bytes.
    EXPECT_NE(strError.find("version"), std::string::npos);
}

}  // namespace
