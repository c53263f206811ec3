/*
 * Finds the wording for a problem with Vexa's folder in one table, whose rows pair the console's
 * line with the window's text, and gives it out either as a UTF-8 line with its exit status or as
 * a CP932 message.
 */
#include "app/folder_problem.h"

#include <string_view>
#include <utility>

#include "platform/cp932.h"

namespace {

struct ProblemTexts {
    platform::FolderProblem problem;
    std::string_view line;
    std::string_view message;  // UTF-8 here
};

constexpr ProblemTexts kProblems[] = {
    {platform::FolderProblem::NotFound, "the folder of the program cannot be found",
     "Vexaのフォルダが見つかりません。"},
    {platform::FolderProblem::TooLong, "the path of Vexa's folder is longer than the system allows",
     "Vexaのフォルダのパスが長すぎます。"},
    {platform::FolderProblem::NotCp932, "the name of Vexa's folder holds a character that CP932 cannot hold",
     "Vexaのフォルダ名に使えない文字が含まれています。"},
};

const ProblemTexts& TextsOf(platform::FolderProblem problem) {
    for (const ProblemTexts& texts : kProblems) {
        if (texts.problem == problem) return texts;
    }
    // A problem without a row is told in the words of the first one, so the caller gets a text for
    // it too.
    return kProblems[0];
}

}  // namespace

ConsoleLine FolderProblemLine(const platform::ProgramFolder& folder) {
    std::string line = "vexa: " + std::string(TextsOf(folder.problem).line);
    // Without a folder name the line ends after the reason, not with a bare colon.
    if (!folder.host.empty()) line += ": " + folder.host;
    return {kExitFolderUnusable, std::move(line)};
}

std::string FolderProblemMessage(platform::FolderProblem problem) { return platform::Cp932(TextsOf(problem).message); }
