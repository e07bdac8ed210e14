// File names between Qt's text and the bytes on disk.
#include "framework/backends/qt/qt_file_names.h"

#include "test_folders.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>

#include <string>
#include <sys/stat.h>

// Qt decodes file names as UTF-8 and shows the bytes it cannot decode as U+FFFD; the path the
// Open dialog gives back must still name the entry the user chose.
TEST(QtFileNameBytes, NamesInAnotherEncodingComeBackWithTheirOwnBytes)
{
    CTempFolder folder;
    const std::string strSub = folder / "caf\xE9";  // Latin-1, not UTF-8
    ASSERT_EQ(::mkdir(strSub.c_str(), 0777), 0);
    WriteFile(strSub + "/f\xE9te7.jpg", "f\xE9te7.jpg");
    WriteFile(folder / "plain.jpg", "plain.jpg");
    auto shown = [](const std::string& strBytes) {
        return QFile::decodeName(QByteArray::fromStdString(strBytes));
    };

    struct
    {
        QString qstrShown;
        std::string strExpected;
    } const cases[] = {
        {shown(strSub + "/f\xE9te7.jpg"), strSub + "/f\xE9te7.jpg"},
        // A new name typed into the dialog, in a folder whose own name is not UTF-8.
        {shown(strSub) + QString::fromUtf8("/neu\u00E9.jpg"), strSub + "/neu\xC3\xA9.jpg"},
        {shown(folder / "plain.jpg"), folder / "plain.jpg"},
        {shown(folder / "missing") + "/f\xEF\xBF\xBDte.jpg",
         folder / "missing/f\xEF\xBF\xBDte.jpg"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(AfxQtFileNameBytes(c.qstrShown), c.strExpected) << c.strExpected;
    }
}
