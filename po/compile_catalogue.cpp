// Compiles the catalogue po/ja.po into the table that engine/message_catalogue.cpp includes:
// one row for each translated message, sorted by its English, with the Japanese in UTF-8 and in
// Shift-JIS (code page 932), so that the program needs neither a catalogue file nor a
// conversion at run time. Runs on the build machine.
//
//   compile_catalogue <ja.po> <output.inc>
//
// Reads the subset of the PO format that the catalogue uses: comments, msgid, msgid_plural,
// msgstr and msgstr[N] with continued strings. Fuzzy and untranslated entries are left out (the
// program shows their English). A message twice, a msgctxt, a broken string or a character that
// Shift-JIS cannot hold stops the build with the line it is on.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <iconv.h>

namespace {
// One catalogue entry. nLine is the line of its msgid, kept so that errors found after reading can
// still point into the file.
struct Message
{
    std::string strEnglish;
    std::string strPlural;
    bool bHasPlural = false;
    std::string strJapanese;
    bool bFuzzy = false;
    int nLine = 0;
};

[[noreturn]] void Fail(const std::string& strFile, int nLine, const std::string& strWhat)
{
    std::cerr << strFile << ":" << nLine << ": " << strWhat << "\n";
    std::exit(1);
}

// The text of a quoted PO string that begins at strLine[nAt], its escapes resolved.
std::string Unquote(const std::string& strLine, std::size_t nAt, const std::string& strFile,
                    int nLine)
{
    // Callers pass the position just after the keyword, and the search passes over the blanks
    // before the opening quote.
    nAt = strLine.find('"', nAt);
    if (nAt == std::string::npos)
    {
        Fail(strFile, nLine, "a quoted string is expected");
    }
    std::string strText;
    for (std::size_t i = nAt + 1; i < strLine.size(); ++i)
    {
        const char c = strLine[i];
        if (c == '"')
        {
            if (strLine.find_first_not_of(" \t\r", i + 1) != std::string::npos)
            {
                Fail(strFile, nLine, "text after the closing quote");
            }
            return strText;
        }
        if (c != '\\')
        {
            strText += c;
            continue;
        }
        // A backslash as the last character has nothing to escape; leaving the loop reports it as
        // a missing closing quote.
        if (++i == strLine.size())
        {
            break;
        }
        switch (strLine[i])
        {
        case 'n':
            strText += '\n';
            break;
        case 't':
            strText += '\t';
            break;
        case '"':
            strText += '"';
            break;
        case '\\':
            strText += '\\';
            break;
        default:
            Fail(strFile, nLine, "an escape the catalogue does not use");
        }
    }
    Fail(strFile, nLine, "the string has no closing quote");
}

// Goes through the file line by line. pTarget is the state: it points to the string of the current
// entry that a continued line extends, and is null while no entry is open.
std::vector<Message> ReadCatalogue(const std::string& strFile)
{
    std::ifstream in(strFile);
    if (!in)
    {
        Fail(strFile, 0, "cannot be read");
    }
    std::vector<Message> vecMessages;
    Message current;
    std::string* pTarget = nullptr;
    // The fuzzy mark stands in a comment above its msgid, so it waits here until that msgid opens
    // the entry.
    bool bPendingFuzzy = false;
    // Stores the open entry, if there is one. Calling it twice in a row is harmless, as happens
    // when a blank line is followed by a msgid: the second call finds pTarget null and stores
    // nothing.
    auto finish = [&] {
        if (pTarget != nullptr)
        {
            vecMessages.push_back(current);
        }
        current = Message();
        pTarget = nullptr;
    };
    std::string strLine;
    for (int nLine = 1; std::getline(in, strLine); ++nLine)
    {
        // getline removes only the line feed, so a file with CR LF line ends would otherwise leave
        // a carriage return on every line, and a blank line would not be seen as blank.
        if (!strLine.empty() && strLine.back() == '\r')
        {
            strLine.pop_back();
        }
        const std::size_t nFirst = strLine.find_first_not_of(" \t");
        if (nFirst == std::string::npos)
        {
            finish();
            continue;
        }
        // Without a blank after the word, find_first_of gives npos and the length becomes huge,
        // which substr cuts to the rest of the line.
        const std::string strWord =
            strLine.substr(nFirst, strLine.find_first_of(" \t", nFirst) - nFirst);
        if (strLine[nFirst] == '#')
        {
            if (strLine.compare(nFirst, 2, "#,") == 0 && strLine.find("fuzzy") != std::string::npos)
            {
                bPendingFuzzy = true;
            }
            continue;
        }
        if (strLine[nFirst] == '"')
        {
            if (pTarget == nullptr)
            {
                Fail(strFile, nLine, "a continued string without a keyword before it");
            }
            *pTarget += Unquote(strLine, nFirst, strFile, nLine);
        }
        else if (strWord == "msgid")
        {
            // A new msgid closes the entry before it even when no blank line separates the two.
            finish();
            current.nLine = nLine;
            current.bFuzzy = bPendingFuzzy;
            bPendingFuzzy = false;
            pTarget = &current.strEnglish;
            *pTarget = Unquote(strLine, nFirst + 5, strFile, nLine);
        }
        else if (strWord == "msgid_plural" && pTarget != nullptr)
        {
            // Kept apart from the text, because the output writes nullptr for a message without a
            // plural.
            current.bHasPlural = true;
            pTarget = &current.strPlural;
            *pTarget = Unquote(strLine, nFirst + 12, strFile, nLine);
        }
        else if ((strWord == "msgstr" || strWord == "msgstr[0]") && pTarget != nullptr)
        {
            pTarget = &current.strJapanese;
            *pTarget = Unquote(strLine, nFirst + strWord.size(), strFile, nLine);
        }
        else
        {
            // msgctxt, msgstr[1] and higher, and a msgstr or msgid_plural outside an entry all end
            // here.
            Fail(strFile, nLine, "the catalogue does not use \"" + strWord + "\" here");
        }
    }
    // The last entry may have no blank line after it.
    finish();
    return vecMessages;
}

std::string ToShiftJis(const std::string& strUtf8, const std::string& strFile, int nLine)
{
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
    {
        Fail(strFile, nLine, "the build machine cannot convert to code page 932");
    }
    std::string strIn = strUtf8;
    // A character takes at least one byte in UTF-8 and at most two in code page 932, so this
    // buffer cannot run out, and a failed conversion is due to the text itself.
    std::string strOut(strIn.size() * 2 + 4, '\0');
    char* pIn = strIn.data();
    std::size_t nIn = strIn.size();
    char* pOut = strOut.data();
    std::size_t nOut = strOut.size();
    const std::size_t nResult = iconv(cd, &pIn, &nIn, &pOut, &nOut);
    iconv_close(cd);
    if (nResult == static_cast<std::size_t>(-1))
    {
        Fail(strFile, nLine, "a character that Shift-JIS cannot hold");
    }
    // nOut is now the space left over. One kana of 3 UTF-8 bytes gets a buffer of 10; 2 bytes are
    // written, nOut is 8 and the string is cut to 2.
    strOut.resize(strOut.size() - nOut);
    return strOut;
}

// A C string literal of the bytes: printable ASCII as it is, every other byte in octal.
std::string Literal(const std::string& strBytes)
{
    std::string strText = "\"";
    for (unsigned char c : strBytes)
    {
        // The question mark goes to octal so that two of them cannot start a trigraph. The
        // backslash matters for Shift-JIS too, where 0x5C can be the second byte of a character.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?')
        {
            strText += static_cast<char>(c);
        }
        else
        {
            char szOctal[8];
            // Always three digits, the most an octal escape takes, so a digit that follows stays
            // separate: a line feed and then 7 become \0127.
            std::snprintf(szOctal, sizeof szOctal, "\\%03o", c);
            strText += szOctal;
        }
    }
    return strText + "\"";
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: compile_catalogue <ja.po> <output.inc>\n";
        return 2;
    }
    const std::string strFile = argv[1];
    std::vector<Message> vecMessages = ReadCatalogue(strFile);
    // The entry with an empty msgid is the PO header, not a message. Dropping entries before the
    // check for duplicates means a fuzzy or untranslated copy does not count as one.
    vecMessages.erase(std::remove_if(vecMessages.begin(), vecMessages.end(),
                                     [](const Message& message) {
                                         return message.strEnglish.empty() || message.bFuzzy ||
                                                message.strJapanese.empty();
                                     }),
                      vecMessages.end());
    // The order is by byte value, taken as unsigned, with no regard to locale; the plural decides
    // between entries with the same English.
    std::sort(vecMessages.begin(), vecMessages.end(), [](const Message& a, const Message& b) {
        return a.strEnglish != b.strEnglish ? a.strEnglish < b.strEnglish
                                            : a.strPlural < b.strPlural;
    });
    // Sorting has made equal messages neighbours, so comparing each with the one before finds
    // every repeat. The same English with another plural is a different message.
    for (std::size_t i = 1; i < vecMessages.size(); ++i)
    {
        if (vecMessages[i].strEnglish == vecMessages[i - 1].strEnglish &&
            vecMessages[i].strPlural == vecMessages[i - 1].strPlural)
        {
            Fail(strFile, vecMessages[i].nLine, "the message is in the catalogue twice");
        }
    }
    std::string strOut = "// Made by po/compile_catalogue.cpp from po/ja.po; not to be edited.\n";
    for (const Message& message : vecMessages)
    {
        strOut += "{" + Literal(message.strEnglish) + ",\n " +
                  (message.bHasPlural ? Literal(message.strPlural) : std::string("nullptr")) +
                  ",\n " + Literal(message.strJapanese) + ",\n " +
                  Literal(ToShiftJis(message.strJapanese, strFile, message.nLine)) + "},\n";
    }
    // Opened only now, after every message has been converted, so that a failed run leaves an
    // earlier output file as it was. Binary mode keeps the line ends the same on every platform.
    std::ofstream out(argv[2], std::ios::binary);
    out << strOut;
    return out.good() ? 0 : 1;
}
