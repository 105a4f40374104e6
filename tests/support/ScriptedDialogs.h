// Test stand-in for message boxes and file choosers: records every message and every
// chooser's set-up and answers from queues (OK when the message queue is empty, Cancel when
// the file queue is). Installed for its lifetime.
#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>

#include <optional>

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

    // A queued name is the chooser's answer; std::nullopt in the queue is a Cancel.
    std::optional<QString> chooseFile(const platform::FileDialogRequest& request) override
    {
        fileRequests.append(request);
        return fileAnswers.isEmpty() ? std::nullopt : fileAnswers.dequeue();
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
    QList<platform::FileDialogRequest> fileRequests;
    QQueue<std::optional<QString>> fileAnswers;
};
