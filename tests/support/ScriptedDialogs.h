// Test stand-in for message boxes, file choosers and the colour chooser: records every
// message and every chooser's set-up and answers from queues (OK when the message queue is
// empty, Cancel when a chooser's queue is). Installed for its lifetime.
#pragma once

#include "platform/Dialogs.h"

#include <QFileInfo>
#include <QList>
#include <QQueue>
#include <QStringList>

#include <functional>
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

    platform::MsgAnswer message(
        const QString& text, platform::MsgButtons buttons, platform::MsgIcon icon, const QString& title) override
    {
        shown.append({text, buttons, icon, title});
        if (onMessage)
            onMessage(shown.last());
        return answers.isEmpty() ? platform::MsgAnswer::OK : answers.dequeue();
    }

    // A queued name is what the person typed or picked; std::nullopt in the queue is a
    // Cancel. As from the real chooser it comes back as a full name, with the first filter's
    // extension when it has none. A blank name, which only a stand-in can give, comes back as
    // it is, so callers' handling of one can be tried.
    std::optional<QString> chooseFile(const platform::FileDialogRequest& request) override
    {
        fileRequests.append(request);
        if (fileAnswers.isEmpty())
            return std::nullopt;
        const std::optional<QString> answer = fileAnswers.dequeue();
        if (!answer || answer->trimmed().isEmpty())
            return answer;
        return QFileInfo(platform::withDefaultExtension(*answer, request.filter)).absoluteFilePath();
    }

    // A queued colour (&HBBGGRR) is what the person chose; std::nullopt in the queue is a
    // Cancel.
    std::optional<uint32_t> chooseColor(uint32_t initial) override
    {
        colorRequests.append(initial);
        return colorAnswers.isEmpty() ? std::nullopt : colorAnswers.dequeue();
    }

    QStringList texts() const
    {
        QStringList out;
        for (const auto& m : shown)
            out << m.text;
        return out;
    }

    QList<ShownMessage> shown;
    // Called as each message is shown, while the code that shows it waits for the answer.
    std::function<void(const ShownMessage&)> onMessage;
    QQueue<platform::MsgAnswer> answers;
    QList<platform::FileDialogRequest> fileRequests;
    QQueue<std::optional<QString>> fileAnswers;
    QList<uint32_t> colorRequests; // the colour each chooser opened on
    QQueue<std::optional<uint32_t>> colorAnswers;
};
