#pragma once
// The generation record of a bench program from its first arguments: the
// count, the question file and the answer file.

#include "platform/numbers.h"
#include "tabletag/table_tag.h"

inline CTableTag RecordOf(char** argv) {
    CTableTag tag;
    tag.Init();
    tag.m_nCount = platform::DecimalInt(argv[1]);
    tag.m_pszQuestionPath = argv[2];
    tag.m_pszAnswerPath = argv[3];
    return tag;
}
