#pragma once

#include <QColor>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

// A rich-text document as one line that tests compare: paragraphs joined by
// "|"; a paragraph starts with [c], [r] or [j] when centred, right-aligned or
// justified, and with (style level) when it is a list item, e.g. "(disc1)";
// a run of text with formatting is <props:text>, props among b, i, u, s, the
// size when not 12 points ("10pt") and the colour ("#ff0000"). Runs that
// look the same are joined, however the document splits them.
inline QString richTextDump(const QTextDocument &doc)
{
    static const char *const styles[] = {"", "disc", "circle", "square", "decimal",
                                         "lower-alpha", "upper-alpha", "lower-roman",
                                         "upper-roman"};
    QStringList blocks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QString line;
        const Qt::Alignment a = b.blockFormat().alignment();
        if (a & Qt::AlignHCenter)
            line += QStringLiteral("[c]");
        else if (a & Qt::AlignJustify)
            line += QStringLiteral("[j]");
        else if (a & Qt::AlignRight)
            line += QStringLiteral("[r]");
        if (const QTextList *list = b.textList()) {
            const int style = -int(list->format().style());
            line += QStringLiteral("(%1%2)")
                        .arg(QLatin1String(style >= 0 && style <= 8 ? styles[style] : "?"))
                        .arg(list->format().indent());
        }
        QString key, text;
        auto flush = [&] {
            if (!text.isEmpty())
                line += key.isEmpty() ? text : QStringLiteral("<%1:%2>").arg(key, text);
            text.clear();
        };
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            QStringList props;
            if (f.fontWeight() >= QFont::DemiBold)
                props << QStringLiteral("b");
            if (f.fontItalic())
                props << QStringLiteral("i");
            if (f.fontUnderline())
                props << QStringLiteral("u");
            if (f.fontStrikeOut())
                props << QStringLiteral("s");
            const double size = f.fontPointSize();
            if (size > 0 && size != 12)
                props << QString::number(size) + QStringLiteral("pt");
            if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
                props << f.foreground().color().name();
            const QString k = props.join(QLatin1Char(','));
            if (k != key) {
                flush();
                key = k;
            }
            text += it.fragment().text();
        }
        flush();
        blocks << line;
    }
    return blocks.join(QLatin1Char('|'));
}
