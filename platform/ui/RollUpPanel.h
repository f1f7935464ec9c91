#pragma once

#include <QFrame>

class QLabel;
class QToolButton;
class QVBoxLayout;

// A panel with a caption bar that rolls up to the caption and unrolls again,
// from its button or from code.
class RollUpPanel : public QFrame
{
    Q_OBJECT

public:
    explicit RollUpPanel(const QString &caption, QWidget *parent = nullptr);

    QVBoxLayout *contentLayout() const { return m_layout; }
    void setCaption(const QString &caption);
    QString caption() const;
    bool isRolledUp() const { return m_rolledUp; }
    void setRolledUp(bool rolledUp);

signals:
    void rolledUpChanged(bool rolledUp);

private:
    QLabel *m_caption = nullptr;
    QToolButton *m_toggle = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout = nullptr;
    bool m_rolledUp = false;
};
