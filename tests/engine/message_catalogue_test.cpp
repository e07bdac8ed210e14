// The message catalogue: which language the environment asks for, that every Japanese text
// keeps its English's placeholders and reads as Japanese, and a report in each language. Runs
// in a UTF-8 locale of its own (main below), so that the Japanese can be shown.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <map>
#include <string>
#include <system_error>

#include "engine/message_catalogue.h"
#include "engine/naming.h"
#include "engine/pass_report.h"

namespace {

TEST(MessageLanguage, IsChosenFromTheEnvironmentAsGettextChoosesIt)
{
    struct Case
    {
        const char* pszLanguage;
        const char* pszLcAll;
        const char* pszLcMessages;
        const char* pszLang;
        MessageLanguage eExpected;
    };
    const MessageLanguage kJa = MessageLanguage::Japanese;
    const MessageLanguage kEn = MessageLanguage::English;
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, kEn},
        {nullptr, nullptr, nullptr, "ja_JP.UTF-8", kJa},
        {nullptr, nullptr, nullptr, "ja_JP.eucJP", kJa},
        {nullptr, nullptr, nullptr, "ja", kJa},
        {nullptr, nullptr, nullptr, "en_US.UTF-8", kEn},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", kEn},
        {nullptr, nullptr, nullptr, "C", kEn},
        {nullptr, nullptr, nullptr, "jam_JM", kEn},  // Jamaican, not Japanese
        {"", "", "", "ja_JP.UTF-8", kJa},            // empty variables count as unset
        // LC_ALL before LC_MESSAGES before LANG.
        {nullptr, "C", "ja_JP.UTF-8", "ja_JP.UTF-8", kEn},
        {nullptr, "ja_JP.UTF-8", "C", "C", kJa},
        {nullptr, nullptr, "ja_JP.UTF-8", "en_US.UTF-8", kJa},
        {nullptr, nullptr, "en_US.UTF-8", "ja_JP.UTF-8", kEn},
        // LANGUAGE first, its first entry that is Japanese or English deciding...
        {"ja", nullptr, nullptr, "en_US.UTF-8", kJa},
        {"fr:ja:en", nullptr, nullptr, "en_US.UTF-8", kJa},
        {"en:ja", nullptr, nullptr, "ja_JP.UTF-8", kEn},
        {"de:fr", nullptr, nullptr, "ja_JP.UTF-8", kJa},
        // ...but not under the C locale, where gettext does not read it either.
        {"ja", nullptr, nullptr, "C", kEn},
        {"ja", nullptr, nullptr, nullptr, kEn},
        {"ja", "C.UTF-8", nullptr, "en_US.UTF-8", kEn},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ChooseMessageLanguage(c.pszLanguage, c.pszLcAll, c.pszLcMessages, c.pszLang),
                  c.eExpected)
            << (c.pszLanguage ? c.pszLanguage : "-") << " " << (c.pszLcAll ? c.pszLcAll : "-")
            << " " << (c.pszLcMessages ? c.pszLcMessages : "-") << " "
            << (c.pszLang ? c.pszLang : "-");
    }
}

// The placeholders of a text, with how often each stands in it.
std::map<std::string, int> Placeholders(const char* pszText)
{
    std::map<std::string, int> placeholders;
    for (const char* p = pszText; *p != '\0'; ++p)
    {
        if (p[0] == '%' && p[1] != '\0' && std::strchr("FWNKTCn123456789", p[1]) != nullptr)
        {
            ++placeholders[std::string(p, 2)];
        }
    }
    return placeholders;
}

TEST(MessageCatalogue, EveryJapaneseTextHasItsEnglishsPlaceholdersAndJapanesePunctuation)
{
    std::size_t nCount = 0;
    const CatalogueEntry* pEntries = CatalogueEntries(nCount);
    ASSERT_GT(nCount, 0u);
    for (std::size_t i = 0; i < nCount; ++i)
    {
        const CatalogueEntry& entry = pEntries[i];
        const std::string strJapanese = entry.pszJapaneseUtf8;
        SCOPED_TRACE(entry.pszEnglish);
        EXPECT_FALSE(strJapanese.empty());
        EXPECT_NE(*entry.pszJapaneseShiftJis, '\0');
        EXPECT_EQ(Placeholders(entry.pszJapaneseUtf8), Placeholders(entry.pszEnglish));
        if (entry.pszEnglishPlural != nullptr)
        {
            EXPECT_EQ(Placeholders(entry.pszEnglishPlural), Placeholders(entry.pszEnglish));
        }
        // Japanese punctuation: no doubled full stop, no space before a name's 「, and no ASCII
        // sentence marks where the full-width ones belong (--help keeps the options' syntax, a
        // button's label its mnemonic as the system writes it, "元に戻す(&U)").
        EXPECT_EQ(strJapanese.find("。。"), std::string::npos);
        EXPECT_EQ(strJapanese.find(" 「"), std::string::npos);
        if (std::strncmp(entry.pszEnglish, "Usage:", 6) != 0)
        {
            EXPECT_EQ(strJapanese.find(". "), std::string::npos);
            EXPECT_EQ(strJapanese.find(", "), std::string::npos);
            EXPECT_EQ(strJapanese.find(": "), std::string::npos);
            if (std::strchr(entry.pszEnglish, '&') == nullptr)
            {
                EXPECT_EQ(strJapanese.find('('), std::string::npos);
            }
        }
    }
}

// Pins the language for one test and gives the one before back.
class CLanguageScope
{
public:
    explicit CLanguageScope(MessageLanguage eLanguage)
        : m_eSaved(GetMessageLanguage())
    {
        SetMessageLanguage(eLanguage);
    }
    ~CLanguageScope() { SetMessageLanguage(m_eSaved); }
    CLanguageScope(const CLanguageScope&) = delete;
    CLanguageScope& operator=(const CLanguageScope&) = delete;

private:
    MessageLanguage m_eSaved;
};

SequenceReport RefusedForTheWorkFolder()
{
    SequenceReport report;
    report.strFolder = "/写真/";
    report.strWorkFolder = "/写真/rename.tmp";
    report.eRefusal = PassReason::WorkFolderCannotBeCreated;
    report.strRefusal = std::string(PassReasonPhrase(report.eRefusal)) + ": " +
                        ErrorMessage(std::make_error_code(std::errc::no_space_on_device));
    report.ecRefusal = std::make_error_code(std::errc::no_space_on_device);
    return report;
}

TEST(MessageCatalogue, AReportIsWholeInTheLanguageInUse)
{
    ASSERT_TRUE(CodePageShowsJapanese(GetActiveCodePage()));
    SequenceRequest request;
    request.strPath = "/写真/img007.jpg";
    request.strBase = "img";
    request.nWidth = 3;
    std::string strEnglish;
    {
        CLanguageScope english(MessageLanguage::English);
        strEnglish = FormatPassReport(request, RefusedForTheWorkFolder());
    }
    EXPECT_EQ(
        strEnglish.rfind("Nothing was renamed in /写真/. The folder /写真/rename.tmp could not "
                         "be created",
                         0),
        0u)
        << strEnglish;
    CLanguageScope japanese(MessageLanguage::Japanese);
    const std::string strJapanese = FormatPassReport(request, RefusedForTheWorkFolder());
    EXPECT_EQ(strJapanese.rfind("「/写真/」では何も名前を変えていません。名前の変更中にファイル"
                                "を置いておくフォルダー「/写真/rename.tmp」を作れませんでした。",
                                0),
              0u)
        << strJapanese;
    EXPECT_NE(strJapanese.find("\n\nシステムからの報告："), std::string::npos) << strJapanese;
    EXPECT_EQ(strJapanese.find("。。"), std::string::npos) << strJapanese;
    EXPECT_EQ(TranslateCount(1234, "%n file", "%n files"), "1,234 個のファイル");

    // A Japanese system message ends in its own 。, which the report's line does not double.
    SequenceReport ended = RefusedForTheWorkFolder();
    ended.strRefusal = std::string(PassReasonPhrase(ended.eRefusal)) + ": ディスクがいっぱいです。";
    const std::string strEnded = FormatPassReport(request, ended);
    EXPECT_NE(strEnded.find("\n\nシステムからの報告：ディスクがいっぱいです。"), std::string::npos)
        << strEnded;
    EXPECT_EQ(strEnded.find("。。"), std::string::npos) << strEnded;
}

// The result box after a renaming puts the folder and the first and last new names where the
// Japanese sentence wants them, for one file, a run and a run of which some kept their names.
TEST(MessageCatalogue, TheResultOfARenamingIsInTheLanguageInUse)
{
    ASSERT_TRUE(CodePageShowsJapanese(GetActiveCodePage()));
    CLanguageScope japanese(MessageLanguage::Japanese);
    SequenceRequest request;
    request.strPath = "/写真/img007.jpg";
    request.strBase = "img";
    request.nWidth = 3;
    const auto renamed = [&](std::size_t nRenamed, std::size_t nUnchanged) {
        SequenceReport report;
        report.bStarted = true;
        report.strFolder = "/写真/";
        report.nRenamed = nRenamed;
        report.nUnchanged = nUnchanged;
        return FormatRenamed(request, report);
    };
    EXPECT_EQ(renamed(1, 0), "「/写真/」の 1 個のファイルの名前を「img001.jpg」に変えました。");
    EXPECT_EQ(
        renamed(1500, 0),
        "「/写真/」の 1,500 個のファイルの名前を「img001.jpg」～「img1500.jpg」に変えました。");
    EXPECT_EQ(renamed(2, 1),
              "「/写真/」の 3 個のファイルを「img001.jpg」～「img003.jpg」にしました。"
              "名前を変えたのは 2 個で、1 個はすでに新しい名前になっていました。");
}

TEST(MessageCatalogue, TheSystemsReasonComesInTheLanguageInUse)
{
    const std::error_code ec = std::make_error_code(std::errc::permission_denied);
    {
        CLanguageScope english(MessageLanguage::English);
        EXPECT_EQ(ErrorMessage(ec), "Permission denied");
    }
    if (std::setlocale(LC_ALL, "ja_JP.UTF-8") == nullptr)
    {
        GTEST_SKIP() << "no Japanese locale is installed (scripts/install-deps makes ja_JP.UTF-8)";
    }
    std::setlocale(LC_ALL, "C.UTF-8");
    CLanguageScope japanese(MessageLanguage::Japanese);
    const std::string strMessage = ErrorMessage(ec);
    EXPECT_NE(strMessage, "Permission denied");
    EXPECT_TRUE(static_cast<unsigned char>(strMessage[0]) >= 0x80) << strMessage;
}

}  // namespace

int main(int argc, char** argv)
{
    // The Japanese texts need a code page that can show them; C.UTF-8 is always there.
    std::setlocale(LC_ALL, "C.UTF-8");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
