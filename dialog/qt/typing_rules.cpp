#include "dialog/qt/typing_rules.h"

#include <algorithm>

#include "dialog/qt/qt_text.h"
#include "platform/ascii.h"
#include "platform/typed_text.h"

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
    // Stopping at the prefix keeps repeated letters from counting twice: "aa" to "aaa" gives
    // prefix 2, suffix 0 and the span [2, 3).
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == now[now.size() - 1 - suffix]) ++suffix;
    return {prefix, now.size() - suffix};
}

// The characters of a CP932 text.
qsizetype CharCount(std::string_view cp932) {
    qsizetype count = 0;
    for (size_t i = 0; i < cp932.size(); i += platform::Cp932CharWidth(cp932.substr(i))) ++count;
    return count;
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

// The inserted text is kept as platform::Typed keeps typed text, in the room
// the rest of the box leaves, each kept character in the form it was typed.
QValidator::State TypingRules::validate(QString& input, int& pos) const {
    const Span inserted = InsertedSpan(m_accepted, input);
    const QString piece = input.mid(inserted.begin, inserted.end - inserted.begin);
    if (!Cp932Holds(piece)) return Invalid;
    // The program's own text may be longer than the limit: typing may not lengthen it.
    const size_t allowed = m_limit > 0 ? std::max(static_cast<size_t>(m_limit), m_acceptedBytes) : 0;
    size_t room = platform::kNoRoomLimit;
    if (m_limit > 0) {
        const size_t outside = StoredBytes(input) - StoredBytes(piece);
        room = allowed > outside ? allowed - outside : 0;
    }
    const qsizetype kept = CharCount(platform::Typed(ToCp932(piece), room, false));
    const qsizetype keptEnd = inserted.begin + kept;
    const bool cut = keptEnd < inserted.end;
    input.remove(keptEnd, inserted.end - keptEnd);
    if (pos > keptEnd) pos -= static_cast<int>(std::min<qsizetype>(pos, inserted.end) - keptEnd);
    if (m_upperCase) RaiseLetters(input, {inserted.begin, keptEnd});
    if (m_limit > 0 && (StoredBytes(input) > allowed || (cut && input == m_accepted))) return Invalid;
    Remember(input);
    return Acceptable;
}

}  // namespace dialog::qt
