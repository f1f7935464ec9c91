/*
 * Builds a framed panel with a caption bar (a label and an arrow button) above a content widget
 * whose layout callers fill. The button toggles setRolledUp, which hides or shows the content,
 * flips the arrow and emits rolledUpChanged.
 */
#include "RollUpPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

RollUpPanel::RollUpPanel(const QString &caption, QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *bar = new QWidget(this);
    // The object names let the skin's style sheet address the bar, the caption and the button.
    bar->setObjectName(QStringLiteral("RollUpBar"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 2, 2, 2);
    m_caption = new QLabel(caption, bar);
    m_caption->setObjectName(QStringLiteral("RollUpCaption"));
    m_toggle = new QToolButton(bar);
    m_toggle->setObjectName(QStringLiteral("RollUpToggle"));
    m_toggle->setAutoRaise(true);
    m_toggle->setArrowType(Qt::UpArrow);
    // The caption's stretch of 1 takes the bar's spare width, leaving the button at the right
    // edge.
    barLayout->addWidget(m_caption, 1);
    barLayout->addWidget(m_toggle);
    outer->addWidget(bar);

    m_content = new QWidget(this);
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(5, 5, 5, 5);
    // The content takes the spare height; while it is hidden, only the bar remains.
    outer->addWidget(m_content, 1);

    connect(m_toggle, &QToolButton::clicked, this, [this] { setRolledUp(!m_rolledUp); });
}

void RollUpPanel::setCaption(const QString &caption)
{
    m_caption->setText(caption);
}

QString RollUpPanel::caption() const
{
    return m_caption->text();
}

void RollUpPanel::setRolledUp(bool rolledUp)
{
    // Setting the current state again neither resizes the panel nor emits the signal.
    if (m_rolledUp == rolledUp)
        return;
    m_rolledUp = rolledUp;
    m_content->setVisible(!rolledUp);
    m_toggle->setArrowType(rolledUp ? Qt::DownArrow : Qt::UpArrow);
    // adjustSize resizes the panel to its size hint, which leaves out the hidden content, so a
    // rolled-up panel shrinks to its bar.
    adjustSize();
    emit rolledUpChanged(rolledUp);
}
