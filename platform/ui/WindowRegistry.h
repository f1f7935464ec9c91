#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

class QWidget;

// The one list of the program's windows and commands. Feature folders do not
// include each other: each registers its windows here at start-up (through
// its registerWindows function), and whoever wants a window, the main window
// or another feature's window, asks for it by component name. An entry says
// how the window is made, where it lives, which main-window commands open it
// and what the status bar says meanwhile. A main-window command that no
// entry claims is disabled.
//
// Windows that pick something for another feature (a patient for the
// composer) answer through a small typed interface declared in data/; the
// feature registers its implementation here too (registerPicker).
class WindowRegistry : public QObject
{
    Q_OBJECT

public:
    enum class Kind {
        InFrame,  // a document window inside the main window's frame, one at a time
        TopLevel, // a document window with a frame of its own, one at a time
        Modal,    // a dialog: made, run modally and freed at each command
        Command,  // no window: the command runs `run`
    };

    using Factory = std::function<QWidget *(QWidget *parent)>;

    struct Entry
    {
        // The component name; a window made from this entry carries it as
        // objectName (FormAperta finds it by that).
        QString name;
        Kind kind = Kind::InFrame;
        // Makes the window (InFrame, TopLevel, Modal); may give nullptr.
        Factory factory;
        // objectNames of the main-window actions and buttons that open it.
        QStringList commands;
        // The Italian text of the status bar while the main window opens it.
        QString activity;
        // Runs with the window (new or already open) before it is shown;
        // shared filters the window reads when it is shown are set here.
        std::function<void(QWidget *window)> prepare;
        // Command: what the command does; parent is the main window.
        std::function<void(QWidget *parent)> run;
    };

    explicit WindowRegistry(QObject *parent = nullptr);
    ~WindowRegistry() override;

    // The program's registry.
    static WindowRegistry &instance();

    // Adds an entry, replacing one of the same name; changed() follows.
    void add(Entry entry);
    void remove(const QString &name);
    // Every entry and every picker gone (tests).
    void clear();

    // The entry of that component name, or of the command with that
    // objectName; nullptr when none.
    const Entry *entry(const QString &name) const;
    const Entry *entryForCommand(const QString &commandName) const;
    // The component names of the document windows (InFrame and TopLevel), in
    // the order they were added: the windows to ask before the program ends.
    QStringList documentWindows() const;

    // True when an open window whose objectName equals `name` exactly
    // (case-sensitive) is among the application's windows: the top-level
    // windows and the widgets of every MDI area's sub-windows, searched from
    // the last to the first. A window that has been closed (it is freeing
    // itself) is no longer open; one created but not yet shown is.
    static bool FormAperta(const QString &name);
    // That window, or nullptr.
    static QWidget *find(const QString &name);

    // The open document window of that name, or a new one placed as its
    // entry says: InFrame inside the MDI area of `mainWindow` (or `mainWindow`
    // itself when it is an MDI area), TopLevel as a window of its own owned
    // by `mainWindow`. A new window gets `name` as objectName and frees
    // itself when closed. Not shown, not prepared; nullptr without an entry
    // or when the factory gives none.
    QWidget *open(const QString &name, QWidget *mainWindow);

    // A new window from the entry's factory whatever is open, owned by the
    // caller (nullptr without one).
    QWidget *create(const QString &name, QWidget *parent) const;

    // What a command does with its entry: a document window is opened (see
    // open), prepared and brought to the front, and returned; a modal dialog
    // is made, prepared, run and freed; a command runs. nullptr for all but
    // the document windows.
    QWidget *launch(const QString &name, QWidget *mainWindow);

    // Shows a window (an MDI child through its sub-window), restores it when
    // minimised, and brings it to the front.
    static void bringToFront(QWidget *window);

    // The implementation of a picker interface (declared in data/), or
    // nullptr when no feature registered one.
    template<typename Picker>
    void registerPicker(std::shared_ptr<Picker> picker)
    {
        m_pickers[std::type_index(typeid(Picker))] = std::move(picker);
    }
    template<typename Picker>
    Picker *picker() const
    {
        const auto it = m_pickers.find(std::type_index(typeid(Picker)));
        return it == m_pickers.end() ? nullptr : static_cast<Picker *>(it->second.get());
    }

signals:
    // An entry was added or removed: the main window enables its commands again.
    void changed();

private:
    std::vector<Entry> m_entries;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_pickers;
};
