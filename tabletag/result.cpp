/*
 * Holds the text for each status, converted to CP932 once during static initialisation, so static
 * objects in other files must not read it while they are being built.
 */
#include "tabletag/result.h"

#include "platform/cp932.h"

// Entries must keep the order of TagStatus; a missing last one would still compile, as an empty
// string.
const std::array<std::string, TS_COUNT> g_pszStatusMsg = {
    platform::Cp932("オールグリーン"),
    platform::Cp932("質問ファイルが指定されていません"),
    platform::Cp932("回答ファイルが指定されていません"),
    platform::Cp932("書き出しファイル名が未入力です"),
    platform::Cp932("質問ファイルが開けません"),
    platform::Cp932("回答ファイルが開けません"),
    platform::Cp932("書き出しファイルが開けません"),
    platform::Cp932("タグ書き出しファイル名に同名ファイルが存在します。\n上書きしますか？"),
    platform::Cp932("INITファイルが書き出せませんでした"),
    platform::Cp932("　質問の数が足りません。\n　以下の間違いが無いかチェックして下さい。\n"
                    "　　１：ファイル書式\n　　２：指定質問数"),
    platform::Cp932("　回答の数が足りません。\n　以下の間違いが無いかチェックして下さい。\n"
                    "　　１：ファイル書式\n　　２：指定質問数"),
    platform::Cp932("書き出しファイルに書き込めません"),
};
