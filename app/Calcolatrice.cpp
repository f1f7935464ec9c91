/*
 * Implements a keypad calculator. The constructor lays out a read-only display and a grid of
 * buttons. Each button click and each typed key goes through press(), which edits the display text
 * and keeps three pieces of state: the running total in m_accumulator, the operator waiting in
 * m_pending, and in m_fresh whether the next digit starts a new number. apply() combines the
 * display with the total through the pending operator and shows the result, or "Errore" when it is
 * not finite. Numbers are read and written with the C locale, so the decimal separator is always a
 * point.
 */
#include "Calcolatrice.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <cmath>

TCalcolatrice::TCalcolatrice(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("bsSkinCalc"));
    setWindowTitle(QStringLiteral("Calcolatrice"));
    auto *grid = new QGridLayout(this);
    m_display = new QLineEdit(QStringLiteral("0"), this);
    m_display->setObjectName(QStringLiteral("CalcDisplay"));
    m_display->setReadOnly(true);
    m_display->setAlignment(Qt::AlignRight);
    QFont f = m_display->font();
    f.setPointSize(f.pointSize() + 4);
    m_display->setFont(f);
    grid->addWidget(m_display, 0, 0, 1, 4);
    // The empty cell at the bottom right gets no button. The UTF-8 source of "±" is why keys are
    // decoded with fromUtf8.
    const char *const keys[5][4] = {
        {"C", "±", "%", "/"},
        {"7", "8", "9", "*"},
        {"4", "5", "6", "-"},
        {"1", "2", "3", "+"},
        {"0", ".", "=", ""},
    };
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 4; ++c) {
            const QString key = QString::fromUtf8(keys[r][c]);
            if (key.isEmpty())
                continue;
            auto *b = new QPushButton(key, this);
            // Buttons never take focus, so Return and other keys always reach keyPressEvent
            // instead of pressing a focused button.
            b->setFocusPolicy(Qt::NoFocus);
            b->setMinimumSize(48, 36);
            connect(b, &QPushButton::clicked, this, [this, key] { press(key); });
            grid->addWidget(b, r + 1, c);
        }
    }
}

QString TCalcolatrice::display() const
{
    return m_display->text();
}

void TCalcolatrice::apply()
{
    // The C locale reads only a point as decimal separator. Text that does not parse, such as
    // "Errore", reads as 0.
    const double value = QLocale::c().toDouble(m_display->text());
    if (m_pending == QLatin1String("+"))
        m_accumulator += value;
    else if (m_pending == QLatin1String("-"))
        m_accumulator -= value;
    else if (m_pending == QLatin1String("*"))
        m_accumulator *= value;
    else if (m_pending == QLatin1String("/"))
        m_accumulator = value == 0 ? std::nan("") : m_accumulator / value;
    else
        m_accumulator = value;
    // With 15 significant digits, 0.1 + 0.2 shows as 0.3 instead of the binary rounding tail.
    m_display->setText(std::isfinite(m_accumulator)
                           ? QLocale::c().toString(m_accumulator, 'g', 15)
                           : QStringLiteral("Errore"));
}

void TCalcolatrice::press(const QString &key)
{
    if (key.size() == 1 && key.at(0).isDigit()) {
        // A lone "0" is replaced rather than extended, so pressing 0 then 7 shows "7", not "07".
        m_display->setText(m_fresh || m_display->text() == QLatin1String("0")
                               ? key
                               : m_display->text() + key);
        m_fresh = false;
    } else if (key == QLatin1String(".") || key == QLatin1String(",")) {
        if (m_fresh) {
            m_display->setText(QStringLiteral("0."));
            m_fresh = false;
        } else if (!m_display->text().contains(u'.')) {
            m_display->setText(m_display->text() + u'.');
        }
    } else if (key == QLatin1String("C")) {
        m_accumulator = 0;
        m_pending.clear();
        m_fresh = true;
        m_display->setText(QStringLiteral("0"));
    } else if (key == QStringLiteral("±")) {
        const QString t = m_display->text();
        // Only the display changes sign, and the total is left alone. A display of "0" becomes
        // "-0", which reads back as 0.
        m_display->setText(t.startsWith(u'-') ? t.mid(1) : QLatin1Char('-') + t);
    } else if (key == QLatin1String("%")) {
        // With an operator pending, the percent is of the total. For 200 + 10 %, the display
        // becomes 0.1 × 200 = 20, so "=" then gives 220. With no operator pending, 50 % shows 0.5.
        const double v = QLocale::c().toDouble(m_display->text()) / 100.0;
        m_display->setText(QLocale::c().toString(v * (m_pending.isEmpty() ? 1 : m_accumulator),
                                                  'g', 15));
    } else if (key == QLatin1String("=")) {
        apply();
        m_pending.clear();
        m_fresh = true;
    } else if (QStringLiteral("+-*/").contains(key) && key.size() == 1) {
        // apply runs when a number was typed since the last operator, or when no operator is
        // waiting. For 2 + 3 *, the "*" makes the total 5 before it waits. Pressing "+" and then
        // "*" at once only replaces the operator.
        if (!m_fresh || m_pending.isEmpty())
            apply();
        m_pending = key;
        m_fresh = true;
    }
}

void TCalcolatrice::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    // Escape goes to the dialog's default handling, and Delete and Backspace clear everything. Any
    // other text, including ",", goes to press(), which ignores keys it does not know.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        press(QStringLiteral("="));
    else if (event->key() == Qt::Key_Escape)
        QDialog::keyPressEvent(event);
    else if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        press(QStringLiteral("C"));
    else if (!text.isEmpty())
        press(text);
}
