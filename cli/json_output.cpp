/*
 * Turns the engine's plans, reports and journal entries into the document that --json prints. The
 * builders fill ordered objects member by member, so the order of the assignments is the order in
 * the output. Names and paths go through JsonText, which keeps what converts to UTF-8 and hands
 * other bytes to EncodeBase64; optional texts pass through TextOrNull first. Reasons and error
 * numbers go through ReasonCode and ErrorKind, which give null for none, so that a member is
 * present even when it has nothing to tell. The functions share no changing state.
 */
#include "cli/json_output.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "cli/undo_text.h"

namespace {
template <typename Items, typename ToJson>
Json ArrayOf(const Items& items, ToJson toJson)
{
    // Starts as an array, not as a default Json, which is null: an empty list must come out as []
    // and not as null.
    Json array = Json::array();
    for (const auto& item : items)
    {
        array.push_back(toJson(item));
    }
    return array;
}

// A reason's stable identifier, or null for none.
Json ReasonCode(PassReason eReason)
{
    if (eReason == PassReason::None)
    {
        return nullptr;
    }
    return PassReasonIdentifier(eReason);
}

Json TextOrNull(const std::string& strText)
{
    // Only for texts where empty means "none"; a plain JsonText would give "" here.
    return strText.empty() ? Json(nullptr) : JsonText(strText);
}

// The kind of an error number: "errno" for the C library's numbers, "system" for the operating
// system's own (Win32 error codes on Windows), or the name of the engine's category; null for
// none.
Json ErrorKind(const std::error_code& error)
{
    // Tested before the category, because a zero error still belongs to one and would otherwise be
    // named after it.
    if (!error)
    {
        return nullptr;
    }
    if (error.category() == std::generic_category())
    {
        return "errno";
    }
    if (error.category() == std::system_category())
    {
        return "system";
    }
    return error.category().name();
}

// An entry that stays where it is, or that stops an undo, with its reason.
Json KeptToJson(const KeptEntry& entry)
{
    Json item = Json::object();
    item["name"] = JsonText(entry.strName);
    item["reason"] = JsonText(entry.strReason);
    item["reason_code"] = ReasonCode(entry.eReason);
    // The number alone is ambiguous, since the same value means different things in different
    // categories; error_kind says which one to read it in.
    item["error"] = entry.ecError.value();
    item["error_kind"] = ErrorKind(entry.ecError);
    return item;
}

Json RenameToJson(const PlannedRename& rename)
{
    Json entry = Json::object();
    entry["old"] = JsonText(rename.strOldName);
    entry["new"] = JsonText(rename.strNewName);
    return entry;
}
}  // namespace

bool IsValidUtf8(std::string_view strText)
{
    std::size_t i = 0;
    // At the top of each round i stands on the first byte of a character; everything before it has
    // been checked.
    while (i < strText.size())
    {
        const unsigned char lead = static_cast<unsigned char>(strText[i]);
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        std::size_t nFollowers = 0;
        std::uint32_t nCode = 0;
        std::uint32_t nLeast = 0;
        // C0 and C1 are left out because they could only begin overlong forms of ASCII. They end
        // in the last branch, as do a stray follower (80 to BF) and F5 and above, which would lie
        // beyond U+10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            nFollowers = 1;
            nCode = lead & 0x1Fu;
            nLeast = 0x80;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            nFollowers = 2;
            nCode = lead & 0x0Fu;
            nLeast = 0x800;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            nFollowers = 3;
            nCode = lead & 0x07u;
            nLeast = 0x10000;
        }
        else
        {
            return false;
        }
        // The remaining length includes the lead byte, so it must exceed nFollowers. E3 81 at the
        // end of the text has 2 bytes left and needs 2 followers: 2 <= 2, so it is cut. This also
        // keeps the reads below within the text.
        if (strText.size() - i <= nFollowers)
        {
            return false;
        }
        for (std::size_t k = 1; k <= nFollowers; ++k)
        {
            const unsigned char follower = static_cast<unsigned char>(strText[i + k]);
            if ((follower & 0xC0u) != 0x80u)
            {
                return false;
            }
            // Each follower adds six bits. E3 81 82 starts with 3, becomes 0xC1 and then 0x3042.
            nCode = (nCode << 6) | (follower & 0x3Fu);
        }
        // The lead byte's range does not settle these cases: E0 80 AF decodes to 0x2F, below
        // nLeast and so overlong; ED A0 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000.
        if (nCode < nLeast || nCode > 0x10FFFF || (nCode >= 0xD800 && nCode <= 0xDFFF))
        {
            return false;
        }
        i += nFollowers + 1;
    }
    return true;
}

std::string EncodeBase64(std::string_view strBytes)
{
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string strText;
    // Rounds up to whole groups of three bytes, four characters each: 4 bytes give (4 + 2) / 3 * 4
    // = 8 characters.
    strText.reserve((strBytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < strBytes.size(); i += 3)
    {
        // The number of real bytes in this group: 3, except in a last group of 1 or 2.
        const std::size_t nHere = std::min<std::size_t>(3, strBytes.size() - i);
        std::uint32_t nGroup = 0;
        for (std::size_t k = 0; k < 3; ++k)
        {
            // Shifts for an absent byte too, so that the real bytes stand at the top of the 24
            // bits and the rest is zero.
            nGroup <<= 8;
            if (k < nHere)
            {
                nGroup |= static_cast<unsigned char>(strBytes[i + k]);
            }
        }
        for (std::size_t k = 0; k < 4; ++k)
        {
            // nHere bytes need nHere + 1 characters, and padding fills the rest. The single byte
            // "M" (0x4D) makes the group 0x4D0000, whose first two sextets are 19 and 16: "TQ==".
            strText += k <= nHere ? kAlphabet[(nGroup >> (18 - 6 * k)) & 0x3F] : '=';
        }
    }
    return strText;
}

Json JsonText(const std::string& strBytes)
{
    std::string strUtf8;
    // strUtf8 may be used only after success; on failure the original bytes are encoded, not a
    // partial conversion.
    if (CodePageTextToUtf8(strBytes, strUtf8))
    {
        return Json(std::move(strUtf8));
    }
    Json object = Json::object();
    object["base64"] = EncodeBase64(strBytes);
    return object;
}

namespace {
// The stable names of the move methods and the lock's reach in the document.
const char* MoveMethodName(MoveMethod eMethod)
{
    // Has no default case, so that a compiler that checks switches can point out a new enumerator
    // without a name. The return after the switch serves only a value outside the enumeration.
    switch (eMethod)
    {
    case MoveMethod::NoReplaceRename:
        return "rename-noreplace";
    case MoveMethod::LinkAndUnlink:
        return "link-unlink";
    case MoveMethod::CheckThenRename:
        return "check-then-rename";
    }
    return "rename-noreplace";
}

const char* LockReachName(LockReach eReach)
{
    switch (eReach)
    {
    case LockReach::Everywhere:
        return "everywhere";
    case LockReach::ThisComputerOnly:
        return "this-computer";
    }
    return "everywhere";
}
}  // namespace

Json ErrorToJson(const char* pszKind, const char* pszCode, const std::string& strMessage,
                 const std::error_code& error)
{
    // Without an error argument the default error_code gives "error" 0 and "error_kind" null.
    Json json = Json::object();
    json["kind"] = pszKind;
    json["code"] = pszCode;
    json["message"] = JsonText(strMessage);
    json["error"] = error.value();
    json["error_kind"] = ErrorKind(error);
    return json;
}

Json PlanToJson(const SequencePlan& plan)
{
    Json json = Json::object();
    json["folder"] = JsonText(plan.strFolder);
    if (plan.interrupted.bFound)
    {
        // Lists the moves themselves, while the member of the same name in ReportToJson holds only
        // what was done, as a count.
        Json interrupted = Json::object();
        interrupted["work_folder"] = JsonText(plan.interrupted.strWorkFolder);
        interrupted["numbered"] = plan.interrupted.bNumbered;
        interrupted["moves"] = ArrayOf(plan.interrupted.vecMoves, RenameToJson);
        interrupted["foreign"] = ArrayOf(plan.interrupted.vecForeign, JsonText);
        json["interrupted"] = std::move(interrupted);
    }
    else
    {
        json["interrupted"] = nullptr;
    }
    json["work_folder_found"] = plan.bWorkFolderFound;
    json["lock_reach"] = LockReachName(plan.eLockReach);
    const std::size_t nMoves = plan.CountMoves();
    json["moves"] = nMoves;
    // The sizes are unsigned: CountMoves() must not exceed the number of entries, or the
    // difference would wrap round.
    json["unchanged"] = plan.vecRenames.size() - nMoves;
    json["renames"] = ArrayOf(plan.vecRenames, [](const PlannedRename& rename) {
        Json entry = RenameToJson(rename);
        // Entries that keep their name are listed as well, so a script needs this flag to pick out
        // the real renames.
        entry["changes"] = rename.strOldName != rename.strNewName;
        return entry;
    });
    return json;
}

Json ReportToJson(const SequenceReport& report, const std::string& strMessage)
{
    Json json = Json::object();
    json["started"] = report.bStarted;
    json["clean"] = report.IsClean();
    json["refusal"] = TextOrNull(report.strRefusal);
    json["refusal_code"] = ReasonCode(report.eRefusal);
    json["refusal_error"] = report.ecRefusal.value();
    json["refusal_error_kind"] = ErrorKind(report.ecRefusal);
    // The folders are written with JsonText, so an empty one appears as "" and not as null, unlike
    // the reasons around them.
    json["folder"] = JsonText(report.strFolder);
    json["work_folder"] = JsonText(report.strWorkFolder);
    // Keeps the member in the document either way: null says that this pass completed no
    // interrupted renaming.
    if (report.bCompletedInterrupted)
    {
        Json interrupted = Json::object();
        interrupted["numbered"] = report.bInterruptedNumbered;
        interrupted["moved"] = report.nInterruptedMoved;
        json["interrupted"] = std::move(interrupted);
    }
    else
    {
        json["interrupted"] = nullptr;
    }
    json["cancelled"] = report.bCancelled;
    json["undone"] = report.bUndone;
    json["undo_reason"] = TextOrNull(report.strUndoReason);
    json["undo_code"] = ReasonCode(report.eUndo);
    json["out_of_memory"] = report.bOutOfMemory;
    json["folder_changed"] = report.bFolderChanged;
    json["renamed"] = report.nRenamed;
    json["unchanged"] = report.nUnchanged;
    json["kept"] = ArrayOf(report.vecKept, KeptToJson);
    // The same members as KeptToJson writes, with the target name added after the name; a change
    // to one form probably belongs in the other too.
    json["parked"] = ArrayOf(report.vecParked, [](const ParkedEntry& entry) {
        Json item = Json::object();
        item["name"] = JsonText(entry.strName);
        item["target"] = JsonText(entry.strTarget);
        item["reason"] = JsonText(entry.strReason);
        item["reason_code"] = ReasonCode(entry.eReason);
        item["error"] = entry.ecError.value();
        item["error_kind"] = ErrorKind(entry.ecError);
        return item;
    });
    json["missing"] = ArrayOf(report.vecMissing, JsonText);
    json["foreign"] = ArrayOf(report.vecForeign, JsonText);
    json["work_folder_left"] = report.bWorkFolderLeft;
    json["work_folder_reason"] = TextOrNull(report.strWorkFolderReason);
    json["work_folder_code"] = ReasonCode(report.eWorkFolder);
    json["move_method"] = MoveMethodName(report.eMoveMethod);
    json["lock_reach"] = LockReachName(report.eLockReach);
    json["flush_error"] = report.ecFlush.value();
    json["flush_error_kind"] = ErrorKind(report.ecFlush);
    json["undo"] = report.bUndo;
    json["journal_code"] = ReasonCode(report.eJournal);
    json["journal_reason"] = TextOrNull(report.strJournalReason);
    json["journal_error"] = report.ecJournal.value();
    json["journal_error_kind"] = ErrorKind(report.ecJournal);
    json["message"] = JsonText(strMessage);
    return json;
}

Json JournalRenamingToJson(const JournalRenaming& renaming)
{
    Json json = Json::object();
    json["number"] = renaming.nNumber;
    json["time"] = renaming.nTime;
    // Null when the formatter returns an empty text; the number in "time" is there in any case.
    json["time_utc"] = TextOrNull(FormatJournalTimeUtc(renaming.nTime));
    json["folder"] = JsonText(renaming.strFolder);
    json["base"] = JsonText(renaming.strBase);
    json["extension"] = JsonText(renaming.strExtension);
    json["width"] = renaming.nWidth;
    json["order"] = renaming.bDescending ? "descending" : "ascending";
    json["moved"] = renaming.nMoves;
    json["undone"] = renaming.bUndone;
    return json;
}

Json UndoPlanToJson(const UndoPlan& plan)
{
    Json json = Json::object();
    json["folder"] = JsonText(plan.strFolder);
    json["work_folder"] = JsonText(plan.strWorkFolder);
    json["refused"] = plan.bRefused;
    // The number 0 marks a plan without a renaming to take back; null then replaces an object of
    // default values.
    json["renaming"] =
        plan.renaming.nNumber == 0 ? Json(nullptr) : JournalRenamingToJson(plan.renaming);
    json["lock_reach"] = LockReachName(plan.eLockReach);
    // Counts every listed entry, and the entries carry no "changes" flag, unlike those of
    // PlanToJson.
    json["moves"] = plan.vecRenames.size();
    json["renames"] = ArrayOf(plan.vecRenames, RenameToJson);
    json["blocked"] = ArrayOf(plan.vecBlocked, KeptToJson);
    return json;
}
