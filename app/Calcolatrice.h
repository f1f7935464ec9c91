#pragma once

#include <QDialog>

class QLineEdit;

// A small four-function calculator, as the services menu offers it.
class TCalcolatrice : public QDialog
{
    Q_OBJECT

public:
    explicit TCalcolatrice(QWidget *parent = nullptr);

    // Feeds one key as the buttons and the keyboard do: digits, ".", ",",
    // + - * /, "=", "C" (clear), "±", "%".
    void press(const QString &key);
    QString display() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void apply();

    QLineEdit *m_display = nullptr;
    double m_accumulator = 0;
    QString m_pending;    // operator waiting for its second operand
    bool m_fresh = true;  // the next digit starts a new number
};
