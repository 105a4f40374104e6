// Test stand-in for message boxes: records every message and answers from a queue
// (OK when the queue is empty). Installed for its lifetime.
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

    QStringList texts() const
    {
        QStringList out;
        for (const auto& m : shown)
            out << m.text;
        return out;
    }

    QList<ShownMessage> shown;
    QQueue<platform::MsgAnswer> answers;
};
