/*
 * Turns what became of the copies kept while files are replaced into TagResults with CP932
 * messages. WithLeftCopy adds a copy left behind to the result of a write, and
 * RecoverInterruptedWrites runs the recovery and gives one result for each copy it reports. Both
 * only word the outcome; the file work is done in the platform calls.
 */
#include "tabletag/old_bytes_told.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/cp932.h"
#include "platform/host_names.h"
#include "platform/old_bytes.h"

namespace {

// A host name in a CP932 message, or a CP932 path: as CP932 holds it where it can, else with '?'.
std::string Cp932Name(const std::string& host) { return platform::TakeHostName(host).value_or(platform::Cp932(host)); }

const std::string kDamaged =
    platform::Cp932("ファイルは壊れています。元の内容は次の控えに残してあり、Vexaの次の起動で戻します：\n");
const std::string kNotRemoved = platform::Cp932("元の内容の控えを削除できませんでした：");

// What the start tells of each copy it met, by what it did.
struct RecoveryText {
    platform::RecoveredCopy::What what;
    std::string text;
};
const RecoveryText kRecoveryTexts[] = {
    {platform::RecoveredCopy::What::PutBack, platform::Cp932("中断された書き出しの前の内容に戻しました：")},
    {platform::RecoveredCopy::What::Removed,
     platform::Cp932("中断された書き出しの控えを削除しました。ファイルは完全です：")},
    {platform::RecoveredCopy::What::NotPutBack, platform::Cp932("中断された書き出しの控えから元に戻せません：")},
    {platform::RecoveredCopy::What::NotRemoved, platform::Cp932("中断された書き出しの控えを削除できません：")},
};

TagResult Told(const platform::RecoveredCopy& copy) {
    for (const RecoveryText& t : kRecoveryTexts) {
        if (t.what != copy.what) continue;
        // A copy that stays on disk is itself the subject, so it is named even when its target is
        // known.
        const bool aboutCopy = copy.what == platform::RecoveredCopy::What::NotRemoved;
        TagResult result(TS_ALL_GREEN, t.text + Cp932Name(copy.target.empty() || aboutCopy ? copy.copy : copy.target));
        // The status stays TS_ALL_GREEN even here; only the error and path show that the step
        // failed.
        if (copy.error != 0) {
            result.path = Cp932Name(aboutCopy ? copy.copy : copy.target);
            result.error = copy.error;
        }
        return result;
    }
    return {};
}

}  // namespace

TagResult WithLeftCopy(TagResult result, const platform::ReplacingTextWriter::LeftCopy& left) {
    if (left.hostPath.empty()) return result;
    if (left.targetDamaged) {
        result.message += "\n" + kDamaged + Cp932Name(left.hostPath);
        return result;
    }
    const std::string line = kNotRemoved + Cp932Name(left.hostPath);
    // An earlier failure keeps its status, path and error, and the copy is told on a further line.
    if (!result.Ok()) {
        result.message += "\n" + line;
        return result;
    }
    // After a success the message is replaced but the status kept, so Ok() still holds while path
    // and error describe the copy.
    result.message = line;
    result.path = Cp932Name(left.hostPath);
    result.error = left.error;
    return result;
}

std::vector<TagResult> RecoverInterruptedWrites() {
    std::vector<TagResult> told;
    for (const platform::RecoveredCopy& copy : platform::RecoverCopies(platform::CopyFolders())) {
        told.push_back(Told(copy));
    }
    return told;
}
