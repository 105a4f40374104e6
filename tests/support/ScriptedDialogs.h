// Test stand-in for message boxes and file choosers: records every message and chooser and
// answers from a queue (OK, or a cancelled chooser, when the queue is empty). Installed for
// its lifetime.
#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>

struct ShownMessage {
    QString text;
    platform::MsgButtons buttons;
    platform::MsgIcon icon;
    QString title;
};

class ScriptedDialogs final : public platform::Dialogs {
public:
    ScriptedDialogs() { platform::setDialogs(this); }
    ~ScriptedDialogs() override { platform::setDialogs(nullptr); }

    platform::MsgAnswer message(const QString& text, platform::MsgButtons buttons, platform::MsgIcon icon,
                                const QString& title) override
    {
        shown.append({text, buttons, icon, title});
        return answers.isEmpty() ? platform::MsgAnswer::OK : answers.dequeue();
    }

    std::optional<QString> chooseFile(const platform::FileDialogSetup& setup) override
    {
        fileDialogs.append(setup);
        return files.isEmpty() ? std::nullopt : files.dequeue();
    }

    QStringList texts() const
    {
        QStringList out;
        for (const auto& m : shown)
            out << m.text;
        return out;
    }

    QList<ShownMessage> shown;
    QQueue<platform::MsgAnswer> answers;
    QList<platform::FileDialogSetup> fileDialogs;
    QQueue<std::optional<QString>> files; // a name, or nullopt for Cancel
};
