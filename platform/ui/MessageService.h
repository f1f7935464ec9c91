#pragma once

#include <QString>

// Every question and notice of the program goes through here: the skinned
// box of the main window (show) or, before that window exists, the plain
// box (plain). Tests install a scripted service that records each message
// and answers from a queue.
class MessageService
{
public:
    enum class Kind { Warning, Error, Information, Confirmation };
    enum class Buttons { Ok, YesNo };
    enum class Answer { Ok, Yes, No };

    virtual ~MessageService() = default;

    virtual Answer show(const QString &text, Kind kind, Buttons buttons) = 0;
    // The plain information box with one OK button.
    virtual void plain(const QString &text) = 0;

    // Only Yes proceeds.
    bool confirm(const QString &text, Kind kind = Kind::Confirmation)
    {
        return show(text, kind, Buttons::YesNo) == Answer::Yes;
    }
    void inform(const QString &text, Kind kind = Kind::Information)
    {
        show(text, kind, Buttons::Ok);
    }

    // The service in force; a QMessageBox-based one until another is installed.
    static MessageService &instance();
    // Installs a service (not owned); nullptr restores the default.
    static void install(MessageService *service);
};

// The production service: QMessageBox with the program's title.
class BoxMessageService : public MessageService
{
public:
    Answer show(const QString &text, Kind kind, Buttons buttons) override;
    void plain(const QString &text) override;
};
