#pragma once
// The answers a Qt test scripts for the boxes and menus its desktop opens: each
// one that opens takes the next answer, in order.

#include <QWidget>
#include <deque>
#include <functional>
#include <utility>

#include "dialog/qt/qt_desktop.h"

class AnswerQueue {
public:
    using Answer = std::function<void(QWidget&)>;

    // Answers what the desktop opens from now on; a box that opens with no
    // answer waiting goes to `unanswered`, or is left as it is without one.
    void Serve(dialog::qt::QtDesktop& desktop, Answer unanswered = nullptr) {
        desktop.onShown = [this, unanswered = std::move(unanswered)](QWidget& shown) {
            if (m_answers.empty()) {
                if (unanswered) unanswered(shown);
                return;
            }
            const Answer answer = std::move(m_answers.front());
            m_answers.pop_front();
            answer(shown);
        };
    }

    // Answers the next box or menu that opens.
    void Push(Answer answer) { m_answers.push_back(std::move(answer)); }

    // Whether every answer was taken; none is left for the next test.
    bool AllTaken() {
        const bool taken = m_answers.empty();
        m_answers.clear();
        return taken;
    }

private:
    std::deque<Answer> m_answers;
};
