#pragma once
// The seam's text rule for the Qt back end: the system speaks CP932, the widgets
// speak Unicode, and every text crossing between them goes through these two.

#include <QString>
#include <string>
#include <string_view>

#include "platform/cp932.h"
#include "platform/host_names.h"

namespace dialog::qt {

// A name the user or the system gave shows in the form it came in.
inline QString FromCp932(std::string_view cp932) {
    const std::string utf8 = platform::Utf8AsNamed(cp932);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Through the exact conversion where it takes the text; a character CP932
// cannot hold becomes '?'.
inline std::string ToCp932(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    const std::string_view bytes(utf8.constData(), static_cast<size_t>(utf8.size()));
    return platform::Cp932Exactly(bytes).value_or(platform::Cp932(bytes));
}

// An edit box's text as the program takes it: as ToCp932, a name in it
// remembered in the form it came in, so that a name typed with a character of
// two forms names that very file.
inline std::string TakeBoxText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    const std::string_view bytes(utf8.constData(), static_cast<size_t>(utf8.size()));
    return platform::TakeHostName(bytes).value_or(platform::Cp932(bytes));
}

// Template texts are UTF-8 literals.
inline QString FromUtf8(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace dialog::qt
