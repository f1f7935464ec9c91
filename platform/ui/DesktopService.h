#pragma once

#include <QString>

class QWidget;

// What the program asks of the desktop: the file and folder dialogs, opening
// a document with its associated program, opening a web or "mailto:" link,
// and ending the program. Tests install a scripted service that records each
// call and answers from queues.
//
// Paths are taken and given as the file system spells them (callers turn ini
// paths native first).
class DesktopService
{
public:
    virtual ~DesktopService() = default;

    // The "Open file" dialog: one existing file, filter "All files (*.*)".
    // The chosen path, or empty when cancelled.
    virtual QString openFile(QWidget *parent = nullptr) = 0;
    // A folder dialog with the given title. The chosen folder, or empty when
    // cancelled.
    virtual QString selectFolder(const QString &title, QWidget *parent = nullptr) = 0;
    // Opens a local file with the program the desktop associates with it.
    virtual bool openDocument(const QString &path) = 0;
    // Opens a web address or hands a "mailto:" link to the mail handler.
    virtual bool openUrl(const QString &url) = 0;
    // Ends the program with the given exit code, without asking any window.
    // Safe inside a modal dialog (every running event loop returns) and before
    // the main loop has started (the main loop returns as soon as it starts);
    // the caller returns at once after calling it.
    virtual void endProgram(int exitCode = 0) = 0;
    // True once endProgram was called: a start-up sequence checks it to stop
    // opening further dialogs.
    virtual bool endRequested() const = 0;

    // The service in force; the desktop's own until another is installed.
    static DesktopService &instance();
    // Installs a service (not owned); nullptr restores the default.
    static void install(DesktopService *service);
};

// The production service: Qt's own (non-native, so the skin applies) file
// dialogs, QDesktopServices and QCoreApplication::exit.
class SystemDesktopService : public DesktopService
{
public:
    QString openFile(QWidget *parent = nullptr) override;
    QString selectFolder(const QString &title, QWidget *parent = nullptr) override;
    bool openDocument(const QString &path) override;
    bool openUrl(const QString &url) override;
    void endProgram(int exitCode = 0) override;
    bool endRequested() const override { return m_endRequested; }

    static const char *const OpenFileTitle;  // "Open file"
    static const char *const OpenFileFilter; // "All files (*.*)"

private:
    bool m_endRequested = false;
};
