#pragma once

#include "Configuration.h"

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QString>

#include <memory>

class TDmFitox;
namespace Ui {
class FmSelLingua;
}

// The language dialog of the first start. A button stores the language in
// the settings and on the data module and, when the knowledge base exists in
// a copy for that language, puts that copy in its place. The dialog never
// ends the program: the caller does when languageChosen() is false.
class TFmSelLingua : public QDialog
{
    Q_OBJECT

public:
    // iniPath: the settings file the data module read (ChekLNG is written there).
    explicit TFmSelLingua(TDmFitox &dm,
                          QWidget *parent = nullptr,
                          const QString &iniPath = Config::iniPath());
    ~TFmSelLingua() override;

    // False while the data module's language is still -1 (closed without a
    // choice). The dialog's result is Accepted exactly when a button was pressed.
    bool languageChosen() const;

    // The click of every language button; lingua is the button's language
    // code (0 Italian, 1 English, 2 French, 3 Spanish, 4 Dutch).
    void BtnITAClick(int lingua);

    // The dialog's flag pictures, 32 x 32: 0 Italy, 1 United Kingdom,
    // 2 France, 3 Spain, 4 Germany (not used), 5 the Netherlands.
    static QList<QPixmap> ImgListLingue();

    // The language copy of the knowledge base: DirData + FileGdb's name
    // before its first "." + "_" + tag + FileGdb's extension.
    static QString languageCopyName(const QString &dirData,
                                    const QString &fileGdb,
                                    const QString &tag);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void reopenConnections();

    std::unique_ptr<Ui::FmSelLingua> ui;
    TDmFitox &m_dm;
    QString m_iniPath;
};
