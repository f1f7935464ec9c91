#pragma once

#include "ui/MessageService.h"

#include <QList>
#include <QQueue>
#include <QString>

// Records every message and answers from a queue (Yes when the queue is
// empty and a question is asked). Installs itself for its lifetime.
class ScriptedMessages : public MessageService
{
public:
    struct Shown
    {
        QString text;
        Kind kind;
        Buttons buttons;
        bool plain; // the plain box rather than the main window's
    };

    ScriptedMessages() { MessageService::install(this); }
    ~ScriptedMessages() override { MessageService::install(nullptr); }

    Answer show(const QString &text, Kind kind, Buttons buttons) override
    {
        shown.append({text, kind, buttons, false});
        if (buttons == Buttons::Ok)
            return Answer::Ok;
        return answers.isEmpty() ? Answer::Yes : answers.dequeue();
    }
    void plain(const QString &text) override
    {
        shown.append({text, Kind::Information, Buttons::Ok, true});
    }

    QStringList texts() const
    {
        QStringList out;
        for (const Shown &s : shown)
            out << s.text;
        return out;
    }

    QQueue<Answer> answers;
    QList<Shown> shown;
};
