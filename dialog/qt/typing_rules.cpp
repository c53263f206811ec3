#include "dialog/qt/typing_rules.h"

#include <algorithm>

#include "dialog/qt/qt_text.h"
#include "platform/ascii.h"

namespace dialog::qt {
namespace {

size_t StoredBytes(const QString& text) { return ToCp932(text).size(); }

// Where `now` differs from `before`: what an edit inserted, [begin, end) in `now`.
struct Span {
    qsizetype begin;
    qsizetype end;
};

Span InsertedSpan(const QString& before, const QString& now) {
    const qsizetype shorter = std::min(before.size(), now.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == now[prefix]) ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == now[now.size() - 1 - suffix]) ++suffix;
    return {prefix, now.size() - suffix};
}

// Only the Latin letters: the program raises single bytes, never a wide letter.
void RaiseLetters(QString& text, Span span) {
    for (qsizetype i = span.begin; i < span.end; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) text[i] = QChar(platform::AsciiUpper(static_cast<char>(c)));
    }
}

// A character CP932 cannot hold would reach the program as a '?'.
bool Cp932Holds(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return platform::Cp932Exactly(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size()))).has_value();
}

}  // namespace

void TypingRules::Accept(const QString& text) { Remember(text); }

void TypingRules::Remember(const QString& text) const {
    m_accepted = text;
    m_acceptedBytes = StoredBytes(text);
}

QValidator::State TypingRules::validate(QString& input, int& pos) const {
    Span inserted = InsertedSpan(m_accepted, input);
    if (!Cp932Holds(input.mid(inserted.begin, inserted.end - inserted.begin))) return Invalid;
    if (m_upperCase) RaiseLetters(input, inserted);
    if (m_limit > 0) {
        const size_t allowed = std::max(static_cast<size_t>(m_limit), m_acceptedBytes);
        bool cut = false;
        while (StoredBytes(input) > allowed && inserted.end > inserted.begin) {
            input.remove(--inserted.end, 1);
            if (pos > inserted.end) --pos;
            cut = true;
        }
        if (StoredBytes(input) > allowed || (cut && input == m_accepted)) return Invalid;
    }
    Remember(input);
    return Acceptable;
}

}  // namespace dialog::qt
