#pragma once
// Stands in for the desktop's opener, xdg-open, for as long as it lives: PATH
// holds only its folder, where a script notes each argument it is given and
// ends as it is told to. Without a script, PATH holds no opener at all.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

class FakeOpener {
public:
    // `ending` is the script's last line, such as "exit 1".
    explicit FakeOpener(const std::optional<QString>& ending) : m_oldPath(qgetenv("PATH")) {
        if (ending) {
            QFile script(m_folder.filePath("xdg-open"));
            script.open(QIODevice::WriteOnly);
            script.write(("#!/bin/sh\nprintf '%s\\n' \"$@\" >>'" + Noted() + "'\n" + *ending + "\n").toUtf8());
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(m_folder.path()));
    }
    ~FakeOpener() { qputenv("PATH", m_oldPath); }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    // Each argument the opener was given, in order.
    QStringList Opened() const {
        QFile noted(Noted());
        if (!noted.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(noted.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QString Folder() const { return m_folder.path(); }

private:
    QString Noted() const { return m_folder.filePath("opened"); }

    QTemporaryDir m_folder;
    QByteArray m_oldPath;
};
