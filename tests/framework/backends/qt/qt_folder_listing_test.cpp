// What the Open dialog's own chooser lists: a folder read from the disk, the order of its names
// and the filter's patterns.
#include "framework/backends/qt/qt_folder_listing.h"

#include "test_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace {

TEST(QtFolderListing, NamesCompareAsPeopleReadThem)
{
    // Each name comes before the next one.
    const std::vector<std::string> ordered = {
        "a",
        "B",
        "file.jpg",  // '.' before any digit or letter
        "file1.jpg",
        "IMG01.jpg",  // as "img1.jpg" to a reader; the bytes then decide
        "img1.jpg",
        "img2.jpg",
        "Img3.jpg",
        "img10.jpg",
        "img10a.jpg",
        "img99999999999999999999.jpg",  // longer than any machine number
        "img100000000000000000000.jpg",
        "page 2",
        "page_2",
        "z",
        "\xC3\xA9t\xC3\xA9",  // UTF-8 after ASCII, in the characters' order
        "\xE3\x81\x82",
    };
    for (std::size_t i = 0; i + 1 < ordered.size(); ++i)
    {
        EXPECT_LT(AfxCompareFileNames(ordered[i], ordered[i + 1]), 0)
            << ordered[i] << " / " << ordered[i + 1];
        EXPECT_GT(AfxCompareFileNames(ordered[i + 1], ordered[i]), 0)
            << ordered[i + 1] << " / " << ordered[i];
    }
    EXPECT_EQ(AfxCompareFileNames("img7.jpg", "img7.jpg"), 0);

    // Folders come first, each kind in that order.
    std::vector<FolderEntry> entries = {
        {"img10.jpg", false}, {"b", true}, {"img2.jpg", false}, {"A", true}};
    std::sort(entries.begin(), entries.end(), AfxFolderEntryBefore);
    std::vector<std::string> names;
    for (const FolderEntry& entry : entries)
    {
        names.push_back(entry.strName);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "img2.jpg", "img10.jpg"}));
}

TEST(QtFolderListing, ReadsNamesAndKindsWithoutHiddenEntries)
{
    CTempFolder folder;
    WriteFile(folder / "img1.jpg", "img1.jpg");
    WriteFile(folder / "caf\xE9.jpg", "not UTF-8");
    WriteFile(folder / ".hidden", ".hidden");
    MakeFolder(folder / "sub");
    MakeFolder(folder / ".config");
    const bool bLinks = MakeSymlink(folder / "sub", folder / "to-sub") &&
                        MakeSymlink(folder / "missing", folder / "dangling");

    std::vector<FolderEntry> entries;
    ASSERT_EQ(AfxReadFolderEntries(folder.GetPath(), entries), 0);
    std::sort(entries.begin(), entries.end(), AfxFolderEntryBefore);
    std::vector<std::string> listed;
    for (const FolderEntry& entry : entries)
    {
        listed.push_back((entry.bFolder ? "folder " : "file ") + entry.strName);
    }
    std::vector<std::string> expected = {"folder sub", "file caf\xE9.jpg", "file img1.jpg"};
    if (bLinks)
    {
        expected = {"folder sub", "folder to-sub", "file caf\xE9.jpg", "file dangling",
                    "file img1.jpg"};
    }
    EXPECT_EQ(listed, expected);

    // A reading that is cancelled stops at once; a folder that is not there gives its error.
    std::atomic<bool> bCancel{true};
    entries.clear();
    EXPECT_EQ(AfxReadFolderEntries(folder.GetPath(), entries, &bCancel), 0);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(AfxReadFolderEntries(folder / "missing", entries), ENOENT);
    EXPECT_EQ(AfxReadFolderEntries(folder / "img1.jpg", entries), ENOTDIR);
}

TEST(QtFolderListing, PatternsMatchAsTheFilterSyntaxReads)
{
    struct Case
    {
        const char* pszPatterns;
        const char* pszName;
        bool bMatches;
    } const cases[] = {
        {"*.jpg;*.png", "a.jpg", true},
        {"*.jpg;*.png", "B.PNG", true},  // letters without regard to case
        {"*.jpg;*.png", "a.jpeg", false},
        {"*.jpg *.png", "x.png", true},  // Qt's separator
        {"*.*", "README", true},         // with or without a dot
        {"*", ".profile", true},
        {"img??.tif", "img07.tif", true},
        {"img??.tif", "img7.tif", false},
        {"?.txt", "\xC3\xA9.txt", true},  // '?' stands for one character, not one byte
        {"*a*b", "xaxxb", true},
        {"*a*b", "xaxxbc", false},
        {"", "anything", true},  // no pattern lets every name through
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CNamePatterns(c.pszPatterns).Matches(c.pszName), c.bMatches)
            << c.pszPatterns << " / " << c.pszName;
    }

    // The list shows every folder and the files that match.
    const std::vector<FolderEntry> entries = {
        {"pics", true}, {"a.jpg", false}, {"notes.txt", false}, {"b.png", false}};
    EXPECT_EQ(AfxShownFolderEntries(entries, CNamePatterns("*.jpg;*.png")),
              (std::vector<uint32_t>{0, 1, 3}));
    EXPECT_EQ(AfxShownFolderEntries(entries, CNamePatterns("*.*")),
              (std::vector<uint32_t>{0, 1, 2, 3}));
}

}  // namespace
