#pragma once

#include "ui/DesktopService.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

// Records every call to the desktop and answers from queues: the file and
// folder dialogs give the next queued path (empty, i.e. cancelled, when the
// queue is empty); opening a document or link gives the next queued result
// (true when the queue is empty). Ending the program is only recorded.
// Installs itself for its lifetime.
class ScriptedDesktop : public DesktopService
{
public:
    enum class Op {
        OpenFile,     // the "Open file" dialog; argument empty
        SelectFolder, // a folder dialog; argument = its title
        OpenDocument, // argument = the path
        OpenUrl,      // argument = the link
        EndProgram    // argument = the exit code
    };
    struct Call
    {
        Op op;
        QString argument;
    };

    ScriptedDesktop() { DesktopService::install(this); }
    ~ScriptedDesktop() override { DesktopService::install(nullptr); }

    QString openFile(QWidget * = nullptr) override
    {
        calls.append({Op::OpenFile, QString()});
        return files.isEmpty() ? QString() : files.dequeue();
    }
    QString selectFolder(const QString &title, QWidget * = nullptr) override
    {
        calls.append({Op::SelectFolder, title});
        return folders.isEmpty() ? QString() : folders.dequeue();
    }
    bool openDocument(const QString &path) override
    {
        calls.append({Op::OpenDocument, path});
        return openResults.isEmpty() ? true : openResults.dequeue();
    }
    bool openUrl(const QString &url) override
    {
        calls.append({Op::OpenUrl, url});
        return openResults.isEmpty() ? true : openResults.dequeue();
    }
    void endProgram(int exitCode = 0) override
    {
        calls.append({Op::EndProgram, QString::number(exitCode)});
        ended = true;
        this->exitCode = exitCode;
    }
    bool endRequested() const override { return ended; }

    // The arguments of the calls of one kind, in order.
    QStringList arguments(Op op) const
    {
        QStringList out;
        for (const Call &c : calls)
            if (c.op == op)
                out << c.argument;
        return out;
    }

    QQueue<QString> files;   // answers of openFile
    QQueue<QString> folders; // answers of selectFolder
    QQueue<bool> openResults; // answers of openDocument and openUrl
    QList<Call> calls;
    bool ended = false;
    int exitCode = 0;
};
