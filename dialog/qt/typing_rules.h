#pragma once
// What an edit box takes from the keyboard: only characters that CP932 holds,
// letters raised in upper-case boxes, and no growth past its typing limit,
// counted in CP932 bytes as the program stores text.

#include <QValidator>

namespace dialog::qt {

class TypingRules : public QValidator {
public:
    TypingRules(bool upperCase, QObject* parent) : QValidator(parent), m_upperCase(upperCase) {}

    void SetLimit(int bytes) { m_limit = bytes; }  // 0: no limit
    // A text the program put into the box, kept whole however long: typing may
    // shorten it but not lengthen it.
    void Accept(const QString& text);

    // Cuts what was just inserted, from its end, until the text fits; refuses
    // the edit when nothing of it is left, so that a refused key changes nothing
    // and reports nothing.
    State validate(QString& input, int& pos) const override;

private:
    void Remember(const QString& text) const;

    bool m_upperCase;
    int m_limit = 0;
    mutable QString m_accepted;  // the box's text before the edit being validated
    mutable size_t m_acceptedBytes = 0;
};

}  // namespace dialog::qt
