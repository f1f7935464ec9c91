#pragma once

#include "DatabaseFiles.h"

#include <QString>

class QWidget;
class TDmFitox;

// The five database commands of the main window: they ask the user (file
// and folder dialogs, questions), run the whole-file work of DatabaseFiles
// with a progress dialog, and say how it went.
class ComandiDatabase
{
public:
    explicit ComandiDatabase(TDmFitox &dm, QWidget *parent = nullptr);

    // Export of the prescription database, then optionally empty its patients.
    void EsportazioneAnagrafiche1();
    // Import of a prescription database from a file.
    void ImportazioneAnagrafiche1();
    // Replacement of the knowledge base by an updated file.
    void ImportazioneAggDatabase1();
    // Move of the prescription database to a removable medium.
    void UtilizzoSupportoEsterno1();
    // Where the knowledge base is.
    void Database1();

    DatabaseFiles &files() { return m_files; }

private:
    QString tr(const QString &italian, int entry) const;
    template<typename Work>
    DatabaseFiles::Outcome withProgress(const QString &source,
                                        const QString &destination,
                                        Work work);
    void replaceDatabase(DatabaseFiles::Kind kind);

    TDmFitox &m_dm;
    QWidget *m_parent;
    DatabaseFiles m_files;
};
