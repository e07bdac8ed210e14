#ifndef CLI_JSON_OUTPUT_H
#define CLI_JSON_OUTPUT_H

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/sequence_pass.h"
#include "engine/undo_pass.h"

// The JSON that --json prints; kovix-renumber(1) documents every field.
//
// Names, paths and reasons are byte strings, and JSON strings are Unicode. A byte string that
// converts exactly to UTF-8 (CodePageTextToUtf8) becomes a JSON string of those characters; any
// other becomes an object {"base64": "..."} holding its bytes in standard base64 (RFC 4648, with
// padding), so that a script gets every name back exactly. No text is ever changed or dropped.
using Json = nlohmann::ordered_json;

// Whether strText is valid UTF-8 in the strict sense of RFC 3629: no overlong forms, no
// surrogates (U+D800 to U+DFFF), nothing above U+10FFFF, no cut sequence.
bool IsValidUtf8(std::string_view strText);

// The byte string as UTF-8, when it converts exactly: false when it does not, and strUtf8 is
// then undefined. On POSIX names are taken as UTF-8 whatever the locale (the file system's own
// convention), so this is IsValidUtf8 and a copy. On Windows the bytes are of the ANSI code page
// (ﾃｽ3.jpg of code page 932 is C3 BD 33 ..., which as UTF-8 would read "ý3.jpg"): they are
// converted from it, and only when the characters convert back to the very same bytes, since a
// byte sequence the code page does not define, or one of two that share a character (NEC's and
// IBM's copies of a kanji in code page 932), would otherwise come back as another name. The body
// is per platform (json_text_posix.cpp, json_text_win32.cpp).
bool CodePageTextToUtf8(const std::string& strBytes, std::string& strUtf8);

// Standard base64 with padding.
std::string EncodeBase64(std::string_view strBytes);

// A byte string as described above.
Json JsonText(const std::string& strBytes);

// What went wrong, as the document's "error" member holds it: its kind ("usage" or "refused"),
// its stable identifier, the message as standard error shows it, and the system's error number
// with its kind (0 and null for none).
Json ErrorToJson(const char* pszKind, const char* pszCode, const std::string& strMessage,
                 const std::error_code& error = std::error_code());

// A plan that was not refused: the interrupted renaming it completes first, and every entry's
// old and new name.
Json PlanToJson(const SequencePlan& plan);

// What a pass (or a recovery) did; strMessage is the report's text as standard error shows it.
Json ReportToJson(const SequenceReport& report, const std::string& strMessage);

// A renaming of the journal, without its moves: its number, when, its folder as it was given
// then, its request, how many entries it moved, and whether it was undone.
Json JournalRenamingToJson(const JournalRenaming& renaming);

// An undo's plan: the renaming it takes back, every entry's present ("old") and former ("new")
// name, and the entries that stop it; refused says whether it would refuse.
Json UndoPlanToJson(const UndoPlan& plan);

#endif  // CLI_JSON_OUTPUT_H
