#pragma once
// The seam's text rule for the Qt back end: the system speaks CP932, the widgets
// speak Unicode, and every text crossing between them goes through these two.

#include <QString>
#include <string>
#include <string_view>

#include "platform/cp932.h"

namespace dialog::qt {

// A name the user or the system gave shows in the form it came in.
inline QString FromCp932(std::string_view cp932) {
    const std::string utf8 = platform::Utf8AsNamed(cp932);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Through the exact conversion, which remembers the form a character of two
// forms came in, so that a name typed with it names that very file.
inline std::string ToCp932(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    const std::string_view bytes(utf8.constData(), static_cast<size_t>(utf8.size()));
    return platform::Cp932Exactly(bytes).value_or(platform::Cp932(bytes));
}

// Template texts are UTF-8 literals.
inline QString FromUtf8(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace dialog::qt
