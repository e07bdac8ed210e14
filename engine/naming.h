#ifndef ENGINE_NAMING_H
#define ENGINE_NAMING_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Rules by which kovix turns the chosen file and the entries of its folder into texts. Every
// text is a byte string in the active code page; lengths and positions count bytes. Scans that
// look for a '.', a separator, a digit or whitespace go by characters: a lead byte and the byte
// after it form one character that never matches. Nothing here touches the file system.

// How paths are written. Windows: an optional two-byte drive ("C:"), '\' and '/' both
// separate, the parked path joins with '\', and every field holds at most 255 bytes. Posix:
// '/' is the only separator (a '\' is an ordinary byte of a name), there is no drive, the
// parked path joins with '/', and a field holds what the platform's path limit allows. In Posix
// syntax a '/' separates even where it follows a lead byte, as the system reads it.
enum class PathSyntax
{
    Posix,
    Windows,
};

#ifdef _WIN32
inline constexpr PathSyntax kNativePathSyntax = PathSyntax::Windows;
#else
inline constexpr PathSyntax kNativePathSyntax = PathSyntax::Posix;
#endif

// The most bytes of text a composed text or a path component may hold in the given syntax:
// 255 for Windows, 4095 for Posix (a 4096-byte path buffer with its terminator).
std::size_t GetFieldLimit(PathSyntax eSyntax);

// Code pages whose characters can have two bytes.
inline constexpr int kCodePageShiftJis = 932;
inline constexpr int kCodePageGbk = 936;
inline constexpr int kCodePageKorean = 949;
inline constexpr int kCodePageBig5 = 950;
inline constexpr int kCodePageJohab = 1361;
// Code pages without lead bytes that kovix names.
inline constexpr int kCodePageUtf8 = 65001;
inline constexpr int kCodePageSingleByte = 0;

// The code page that follows from a locale's character set name as the C library reports it
// ("SHIFT_JIS", "GBK", "EUC-KR", "BIG5", "UTF-8", ...), read as CodePageOfCharsetName
// (charsets/charset_names.h) reads it: letter case, '-' and '_' are ignored.
// Every set without two-byte characters in the list above, UTF-8 included, gives a code page
// without lead bytes.
int CodePageFromCharset(std::string_view strCharset);

// The code page active in the program, determined once, at the first call: on POSIX from the
// locale's character set, on Windows the ANSI code page. The program sets its locale before
// anything calls this; later locale changes are not seen.
int GetActiveCodePage();

// Whether byte is a lead byte (the first of a two-byte character) in code page nCodePage.
bool IsLeadByte(unsigned char byte, int nCodePage = GetActiveCodePage());

// Whether code page nCodePage has lead bytes at all: otherwise every byte is a character.
bool HasLeadBytes(int nCodePage);

// Whitespace is exactly the bytes 0x09-0x0D and 0x20; a digit is exactly 0x30-0x39.
bool IsWhitespaceByte(unsigned char byte);
bool IsDigitByte(unsigned char byte);

// The digit widths a pass accepts: the width of the renamed entries' numbers.
inline constexpr int kMinDigitWidth = 1;
inline constexpr int kMaxDigitWidth = 9;

// What kovix derives from the chosen file.
struct FileAnalysis
{
    std::string strPath;   // full path, leading and trailing whitespace removed
    std::string strTitle;  // file name up to its last '.', or the whole name
    std::string strBase;   // title up to its first digit, or the whole title
    int nDigits = 0;       // bytes from the title's first digit to its end; 0 without a digit
};

// strPathName and strFileName as the Open dialog reports them (full path, file name only).
// Gives a result for every input. nDigits counts every byte after the first digit, digits or
// not, and may exceed kMaxDigitWidth.
FileAnalysis AnalyzeChosenFile(const std::string& strPathName, const std::string& strFileName,
                               int nCodePage = GetActiveCodePage());

// The parts of a path. Each component is cut to the field limit of the syntax when longer, which
// can cut a two-byte character in half; bTruncated then says so.
struct PathComponents
{
    std::string strDrive;      // two bytes ("C:") or empty; always empty in Posix syntax
    std::string strDirectory;  // up to and including the last separator, or empty
    std::string strFileName;   // name part without the extension
    std::string strExtension;  // from the name part's last '.' to the end, or empty
    bool bTruncated = false;
};
PathComponents SplitPathComponents(const std::string& strPath,
                                   PathSyntax eSyntax = kNativePathSyntax,
                                   int nCodePage = GetActiveCodePage());

// The name part of a path, file name and extension, as SplitPathComponents finds them: what the
// Open dialog reports as the file name of strPath, and what a report names an entry by.
std::string FileNameOf(const std::string& strPath, PathSyntax eSyntax = kNativePathSyntax,
                       int nCodePage = GetActiveCodePage());

// Whether strText holds a path separator, found as SplitPathComponents finds them: by
// characters, so in Windows syntax the trail byte 0x5C of a two-byte character is none, while
// in Posix syntax every '/' byte is one.
bool HoldsPathSeparator(std::string_view strText, PathSyntax eSyntax = kNativePathSyntax,
                        int nCodePage = GetActiveCodePage());

// The chosen path's folder (drive followed by directory; it ends in its separator when it has a
// directory) and extension (with its dot). bTruncated: a component had to be cut.
struct ChosenPathSplit
{
    std::string strFolder;
    std::string strExtension;
    bool bTruncated = false;
};
ChosenPathSplit SplitChosenPath(const std::string& strPath, PathSyntax eSyntax = kNativePathSyntax,
                                int nCodePage = GetActiveCodePage());

// Reads a number as the C library's atoi does, from the start of strText: whitespace bytes, at
// most one '+' or '-' directly followed by digits, then the digits up to the first other byte.
// No digits give 0. A value beyond the signed 32-bit range is limited to 2147483647, or to
// -2147483648 with a '-' sign.
int ReadEntryNumber(std::string_view strText);

// The "%0*d" rule: the decimal value, with zeros between the sign and the digits up to nWidth
// bytes; a longer text is never cut. nWidth below 1 counts as 1.
std::string ZeroFillNumber(int nValue, int nWidth);

// The compositions. Each gives the composed text, or nothing when it would hold more than the
// field limit of the syntax; a text is never cut.
//   search pattern: folder + base + '*' + extension
//   work folder:    folder + "rename.tmp"
//   entry path:     folder + entry name
//   parked path:    work folder path + separator ('\' Windows, '/' Posix) + entry name
//   target path:    folder + base + sequence number written by ZeroFillNumber + extension
inline constexpr char kWorkFolderName[] = "rename.tmp";

std::optional<std::string> MakeSearchPattern(const std::string& strFolder,
                                             const std::string& strBase,
                                             const std::string& strExtension,
                                             PathSyntax eSyntax = kNativePathSyntax);
std::optional<std::string> MakeWorkFolderPath(const std::string& strFolder,
                                              PathSyntax eSyntax = kNativePathSyntax);
std::optional<std::string> MakeEntryPath(const std::string& strFolder,
                                         const std::string& strEntryName,
                                         PathSyntax eSyntax = kNativePathSyntax);
std::optional<std::string> MakeParkedPath(const std::string& strWorkFolderPath,
                                          const std::string& strEntryName,
                                          PathSyntax eSyntax = kNativePathSyntax);
std::optional<std::string> MakeTargetPath(const std::string& strFolder, const std::string& strBase,
                                          int nWidth, int nSequence,
                                          const std::string& strExtension,
                                          PathSyntax eSyntax = kNativePathSyntax);

// The key under which the renaming pass lists an entry: the base followed by the entry's number
// in a fixed-width form of ten digits, the number plus 2^31, so that byte order of keys is
// numeric order of numbers, negative before positive, whatever the number of digits. The number
// is read by ReadEntryNumber from the entry's file-name component at byte position len(base)
// (0 when that component is no longer than the base). Keys of equal numbers are equal.
std::string MakeOrderKey(const std::string& strEntryName, const std::string& strBase,
                         PathSyntax eSyntax = kNativePathSyntax,
                         int nCodePage = GetActiveCodePage());

// The digits of an order key for nNumber: exactly kOrderKeyDigits of them at pDigits, no
// terminator. Allocates nothing.
inline constexpr std::size_t kOrderKeyDigits = 10;
void WriteOrderKeyDigits(int nNumber, char* pDigits);

// The number the name of an entry carries after a base of nBaseLength bytes, read as
// MakeOrderKey reads it, for a name that holds no separator. Allocates nothing, so that the
// renaming pass can read the numbers of a large folder cheaply.
int ReadNumberAfterBase(std::string_view strEntryName, std::size_t nBaseLength,
                        PathSyntax eSyntax = kNativePathSyntax,
                        int nCodePage = GetActiveCodePage());

#endif  // ENGINE_NAMING_H
