#include "EkRTF.h"

#include "RtfLexer.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <QTime>

#include <algorithm>

namespace {

// A bracketed placeholder as the reader sees it, with the bytes it spans in
// the template (from its '[' to just after its ']').
struct Placeholder
{
    enum Kind {
        Variable,
        Field,
        Scan,
        EndScan,
        Bracket, // [[ : a literal [
    };
    Kind kind = Variable;
    int start = 0;
    int end = 0;
    int dataset = -1; // Field, Scan: 0 for A
    QString content;  // the text between the brackets
    QString name;     // Variable: its name; Field: the column
    QString format;   // Field: the date/time format after '|', if any
};

// A piece of the filled document.
struct Node
{
    enum Kind {
        Literal,  // bytes copied from the template
        Variable, // lead + value + text
        Field,    // lead + value + text
        Block,    // body once per row, separator between rows, empty when none
    };
    Kind kind = Literal;
    QByteArray text;
    QByteArray lead;
    QString name;
    QString format; // Field
    int dataset = -1;
    int column = -1;
    std::vector<Node> body;
    QByteArray separator;
    QByteArray empty;
};

bool isIdentifier(const QString &s)
{
    if (s.isEmpty() || !(s[0].isLetter() || s[0] == QLatin1Char('_')))
        return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
    });
}

int datasetIndex(QChar letter)
{
    const char16_t u = letter.toUpper().unicode();
    return u >= 'A' && u <= 'Z' ? int(u - 'A') : -1;
}

// Reads the text between brackets as a placeholder; false for ordinary text.
bool classify(const QString &content, bool dotAsColon, Placeholder *p)
{
    p->content = content;
    auto isColon = [dotAsColon](QChar c) {
        return c == QLatin1Char(':') || (dotAsColon && c == QLatin1Char('.'));
    };
    if (content.compare(QLatin1String("ENDSCAN"), Qt::CaseInsensitive) == 0) {
        p->kind = Placeholder::EndScan;
        return true;
    }
    if (content.size() == 6 && content.startsWith(QLatin1String("SCAN"), Qt::CaseInsensitive)
        && isColon(content[4]) && datasetIndex(content[5]) >= 0) {
        p->kind = Placeholder::Scan;
        p->dataset = datasetIndex(content[5]);
        return true;
    }
    // A field may carry a format after the first '|'.
    const qsizetype bar = content.indexOf(QLatin1Char('|'));
    const QString field = bar < 0 ? content : content.left(bar);
    if (field.size() >= 3 && field[0].unicode() < 0x80 && datasetIndex(field[0]) >= 0
        && isColon(field[1]) && isIdentifier(field.mid(2))) {
        p->kind = Placeholder::Field;
        p->dataset = datasetIndex(field[0]);
        p->name = field.mid(2);
        if (bar >= 0)
            p->format = content.mid(bar + 1);
        return true;
    }
    if (isIdentifier(content)) {
        p->kind = Placeholder::Variable;
        p->name = content;
        return true;
    }
    return false;
}

bool isBreakWord(const QByteArray &w)
{
    static const QSet<QByteArray> words{"par",     "line",    "cell", "row",  "sect",
                                        "page",    "nestcell", "nestrow", "column"};
    return words.contains(w);
}

// Finds the placeholders by the text a reader sees: text of hidden
// destinations and the fallback characters after \uN are not seen; groups
// and control words between the brackets are looked through; a paragraph
// or line break ends any placeholder begun before it. A [SCAN] or [ENDSCAN]
// with nothing else in its paragraph takes the paragraph mark with it, so a
// template may keep each marker on a line of its own (which is how a word
// processor keeps them apart from the formatting of the text around).
QVector<Placeholder> findPlaceholders(const QByteArray &src, const QVector<RtfToken> &tokens,
                                      bool dotAsColon)
{
    QVector<Placeholder> found;
    int depth = 0;
    int hidden = -1; // depth of the hidden destination being skipped, or -1
    bool justOpened = false;
    QVector<int> ucStack;
    int uc = 1;
    int ucSkip = 0;
    bool open = false;
    int openStart = 0;
    QString content;
    bool paragraphHasText = false; // block markers aside
    bool textBeforeOpen = false;
    int alone = -1; // the block marker alone in its paragraph so far
    auto markText = [&] {
        paragraphHasText = true;
        alone = -1;
    };
    auto feed = [&](QChar c) {
        if (open) {
            content += c;
            if (content.size() > 200) { // no placeholder is this long
                open = false;
                markText();
            }
        } else if (!c.isSpace()) {
            markText();
        }
    };
    auto breakLine = [&](bool paragraph, int end) {
        open = false;
        if (paragraph && alone >= 0)
            found[alone].end = end;
        alone = -1;
        paragraphHasText = false;
    };
    for (const RtfToken &t : tokens) {
        const bool first = justOpened;
        justOpened = false;
        switch (t.type) {
        case RtfToken::GroupOpen:
            ++depth;
            ucStack.append(uc);
            ucSkip = 0;
            justOpened = true;
            break;
        case RtfToken::GroupClose:
            if (hidden == depth)
                hidden = -1;
            --depth;
            if (!ucStack.isEmpty())
                uc = ucStack.takeLast();
            ucSkip = 0;
            break;
        case RtfToken::Symbol:
            if (first && hidden < 0 && t.word == "*") {
                hidden = depth;
                break;
            }
            if (hidden >= 0)
                break;
            if (ucSkip > 0) {
                --ucSkip;
                break;
            }
            if (t.word == "\\" || t.word == "{" || t.word == "}")
                feed(QLatin1Char(t.word[0]));
            else if (t.word == "'" && t.hasParam)
                feed(QChar(char16_t(t.param)));
            else if (t.word == "~")
                feed(QChar(0xa0));
            else if (t.word == "_")
                feed(QLatin1Char('-'));
            else if (t.word == "\n" || t.word == "\r")
                breakLine(true, t.end);
            break;
        case RtfToken::Word:
            if (first && hidden < 0 && isRtfHiddenDestination(t.word)) {
                hidden = depth;
                break;
            }
            if (hidden >= 0)
                break;
            if (ucSkip > 0) {
                --ucSkip;
                break;
            }
            if (t.word == "uc") {
                uc = qMax(0, t.param);
            } else if (t.word == "u") {
                feed(QChar(char16_t(quint16(t.param))));
                ucSkip = uc;
            } else if (isBreakWord(t.word)) {
                breakLine(t.word == "par", t.end);
            } else if (isRtfCharacterWord(t.word)) {
                feed(QChar(QChar::ReplacementCharacter));
            }
            break;
        case RtfToken::Text:
            if (hidden >= 0)
                break;
            for (int i = t.start; i < t.end; ++i) {
                const char c = src[i];
                if (c == '\r' || c == '\n')
                    continue;
                if (ucSkip > 0) {
                    --ucSkip;
                } else if (c == '[' && open && content.isEmpty()) {
                    // "[[" is the way to write a bracket itself.
                    open = false;
                    markText();
                    Placeholder p;
                    p.kind = Placeholder::Bracket;
                    p.content = QStringLiteral("[");
                    p.start = openStart;
                    p.end = i + 1;
                    found.append(p);
                } else if (c == '[') {
                    if (open) // what was read since the last '[' is plain text
                        markText();
                    open = true;
                    openStart = i;
                    content.clear();
                    textBeforeOpen = paragraphHasText;
                } else if (c == ']') {
                    if (!open) {
                        markText();
                        continue;
                    }
                    open = false;
                    Placeholder p;
                    if (!classify(content, dotAsColon, &p)) {
                        markText();
                        continue;
                    }
                    p.start = openStart;
                    p.end = i + 1;
                    found.append(p);
                    if (p.kind != Placeholder::Scan && p.kind != Placeholder::EndScan)
                        markText();
                    else if (!textBeforeOpen)
                        alone = int(found.size()) - 1;
                } else {
                    feed(QChar(char16_t(uchar(c))));
                }
            }
            break;
        }
    }
    return found;
}

QByteArray wordText(const QByteArray &src, const RtfToken &t)
{
    QByteArray w = src.mid(t.start, t.end - t.start);
    if (w.endsWith(' '))
        w.chop(1);
    // Always delimited, so whatever follows cannot extend it.
    return w + ' ';
}

bool isFormattingWord(const RtfToken &t)
{
    return t.type == RtfToken::Word && !isRtfCharacterWord(t.word)
        && !isRtfHiddenDestination(t.word);
}

// The entries of a colour table group (the text after \colortbl up to its
// closing brace), blanks removed; an entry is terminated by ';'.
QList<QByteArray> colourEntries(const QByteArray &table, bool *unterminated)
{
    QList<QByteArray> pieces = table.split(';');
    QByteArray last = pieces.takeLast();
    QList<QByteArray> entries;
    for (QByteArray e : pieces) {
        e.replace(' ', "").replace('\r', "").replace('\n', "");
        entries.append(e);
    }
    last.replace(' ', "").replace('\r', "").replace('\n', "");
    *unterminated = !last.isEmpty();
    if (*unterminated)
        entries.append(last);
    return entries;
}

struct ColourTable
{
    bool found = false;
    int contentStart = 0; // after "\colortbl"
    int closeBrace = 0;   // position of the table's '}'
    int afterFonts = -1;  // just after the font table group, if any
    int afterHeader = -1; // just after the \rtf word
};

ColourTable locateColourTable(const QVector<RtfToken> &tokens)
{
    ColourTable table;
    int depth = 0;
    int colourDepth = -1;
    int fontDepth = -1;
    for (int i = 0; i < tokens.size(); ++i) {
        const RtfToken &t = tokens[i];
        if (t.type == RtfToken::GroupOpen) {
            ++depth;
            if (i + 1 < tokens.size() && tokens[i + 1].type == RtfToken::Word) {
                if (!table.found && colourDepth < 0 && tokens[i + 1].word == "colortbl") {
                    colourDepth = depth;
                    table.contentStart = tokens[i + 1].end;
                } else if (table.afterFonts < 0 && tokens[i + 1].word == "fonttbl") {
                    fontDepth = depth;
                }
            }
        } else if (t.type == RtfToken::GroupClose) {
            if (depth == colourDepth) {
                table.found = true;
                table.closeBrace = t.start;
                colourDepth = -1;
            }
            if (depth == fontDepth) {
                table.afterFonts = t.end;
                fontDepth = -1;
            }
            --depth;
        } else if (t.type == RtfToken::Word && t.word == "rtf" && table.afterHeader < 0) {
            table.afterHeader = t.end;
        }
    }
    return table;
}

// Fills one template: built from the template's bytes, then rendered.
class Filler
{
public:
    Filler(TEkRTF &engine, const QByteArray &src, const QString &file,
           const QList<RtfDataSource *> &datasets)
        : m_engine(engine)
        , m_src(src)
        , m_file(file)
        , m_datasets(datasets)
        , m_tokens(tokenizeRtf(src))
        , m_rows(int(datasets.size()), 0)
        , m_locale(engine.locale())
    {
        m_locale.setNumberOptions(QLocale::OmitGroupSeparator);
        // A two-digit year reads badly on a prescription that is kept for years.
        m_dateFormat = m_locale.dateFormat(QLocale::ShortFormat);
        if (!m_dateFormat.contains(QLatin1String("yyyy")))
            m_dateFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        // Values write \uN with one fallback character; a template that counts
        // fallbacks otherwise gets them in a group that says so.
        for (const RtfToken &t : m_tokens) {
            if (t.type == RtfToken::Word && t.word == "uc" && t.param != 1) {
                m_unicodeInGroup = true;
                break;
            }
        }
        m_placeholders = findPlaceholders(m_src, m_tokens, engine.dotAsColon());
        prepareColours();
        int next = 0;
        int cursor = 0;
        m_nodes = build(next, cursor, 0);
        if (next < m_placeholders.size())
            fail(QStringLiteral("[ENDSCAN] without a matching [SCAN]"), m_placeholders[next]);
        appendLiteral(m_nodes, cursor, int(m_src.size()));
    }

    QByteArray render()
    {
        QByteArray out;
        out.reserve(m_src.size() * 2);
        renderNodes(out, m_nodes);
        if (!m_extraColours.isEmpty()) {
            QByteArray added;
            if (!m_colourTable.found)
                added += "{\\colortbl;";
            else if (m_colourUnterminated)
                added += ';';
            for (const QByteArray &c : std::as_const(m_extraColours))
                added += c + ';';
            if (!m_colourTable.found)
                added += '}';
            out.insert(m_colourInsert, added);
        }
        return out;
    }

private:
    [[noreturn]] void fail(const QString &what, const Placeholder &p) const
    {
        const int line = int(m_src.left(p.start).count('\n')) + 1;
        throw RtfError(QStringLiteral("%1 in [%2] (%3, line %4, offset %5)")
                           .arg(what, p.content, m_file)
                           .arg(line)
                           .arg(p.start));
    }

    int firstTokenFrom(int offset) const
    {
        auto it = std::lower_bound(m_tokens.begin(), m_tokens.end(), offset,
                                   [](const RtfToken &t, int o) { return t.start < o; });
        return int(it - m_tokens.begin());
    }

    // A space when the bytes before a placeholder end in a control word with
    // no delimiter, so the value cannot run into it ("\b[x]" -> "\b value").
    QByteArray leadFor(int start) const
    {
        if (start == 0)
            return {};
        auto it = std::upper_bound(m_tokens.begin(), m_tokens.end(), start - 1,
                                   [](int o, const RtfToken &t) { return o < t.start; });
        if (it == m_tokens.begin())
            return {};
        const RtfToken &t = *(it - 1);
        if (t.type == RtfToken::Word && t.end == start && m_src[start - 1] != ' ')
            return QByteArrayLiteral(" ");
        return {};
    }

    // What a placeholder's span must leave behind so the document keeps its
    // shape: braces closing groups opened before it, formatting words that
    // apply to the text after it, and groups opened inside it that stay open
    // (with their formatting). Its text, and whole groups inside it, go.
    QByteArray keptStructure(int start, int end) const
    {
        QByteArray top;
        std::vector<QByteArray> frames;
        for (int i = firstTokenFrom(start); i < m_tokens.size() && m_tokens[i].start < end; ++i) {
            const RtfToken &t = m_tokens[i];
            if (t.type == RtfToken::GroupOpen) {
                frames.push_back(QByteArrayLiteral("{"));
            } else if (t.type == RtfToken::GroupClose) {
                if (frames.empty())
                    top += '}';
                else
                    frames.pop_back();
            } else if (isFormattingWord(t)) {
                (frames.empty() ? top : frames.back()) += wordText(m_src, t);
            }
        }
        for (const QByteArray &f : frames)
            top += f;
        return top;
    }

    // The open groups at a position, each as '{' and its formatting words.
    std::vector<QByteArray> groupsAt(int offset) const
    {
        std::vector<QByteArray> stack;
        for (int i = 0; i < m_tokens.size() && m_tokens[i].end <= offset; ++i)
            track(stack, m_tokens[i]);
        return stack;
    }

    void track(std::vector<QByteArray> &stack, const RtfToken &t) const
    {
        if (t.type == RtfToken::GroupOpen)
            stack.push_back(QByteArrayLiteral("{"));
        else if (t.type == RtfToken::GroupClose) {
            if (!stack.empty())
                stack.pop_back();
        } else if (isFormattingWord(t) && !stack.empty()) {
            stack.back() += wordText(m_src, t);
        }
    }

    // A block's body may close groups opened before it and open groups it
    // does not close (an editor put [SCAN] and [ENDSCAN] in different runs).
    // Between rows those are undone and redone so every row starts in the
    // state the first one did; with no rows the body's net effect is applied
    // once, so what follows [ENDSCAN] finds the groups it expects.
    void shapeBlock(Node &block, int bodyStart, int bodyEnd) const
    {
        const std::vector<QByteArray> before = groupsAt(bodyStart);
        std::vector<QByteArray> stack = before;
        size_t lowest = stack.size();
        for (int i = firstTokenFrom(bodyStart); i < m_tokens.size() && m_tokens[i].start < bodyEnd;
             ++i) {
            const RtfToken &t = m_tokens[i];
            track(stack, t);
            lowest = std::min(lowest, stack.size());
        }
        block.separator = QByteArray(int(stack.size() - lowest), '}');
        for (size_t f = lowest; f < before.size(); ++f)
            block.separator += before[f];
        block.empty = QByteArray(int(before.size() - lowest), '}');
        for (size_t f = lowest; f < stack.size(); ++f)
            block.empty += stack[f];
    }

    void appendLiteral(std::vector<Node> &nodes, int from, int to) const
    {
        if (to <= from)
            return;
        Node n;
        n.kind = Node::Literal;
        n.text = m_src.mid(from, to - from);
        nodes.push_back(std::move(n));
    }

    void appendBytes(std::vector<Node> &nodes, const QByteArray &bytes) const
    {
        if (bytes.isEmpty())
            return;
        Node n;
        n.kind = Node::Literal;
        n.text = bytes;
        nodes.push_back(std::move(n));
    }

    RtfDataSource *datasetFor(const Placeholder &p) const
    {
        if (p.dataset >= m_datasets.size() || !m_datasets[p.dataset]) {
            fail(QStringLiteral("Unknown dataset letter %1 (%2 dataset(s) given)")
                     .arg(QChar(char16_t('A' + p.dataset)))
                     .arg(m_datasets.size()),
                 p);
        }
        return m_datasets[p.dataset];
    }

    int columnFor(const Placeholder &p)
    {
        RtfDataSource *ds = datasetFor(p);
        auto &index = m_columnIndex[p.dataset];
        if (index.isEmpty()) {
            const QStringList names = ds->columnNames();
            for (int c = int(names.size()) - 1; c >= 0; --c) // the first of equal names wins
                index.insert(names[c].toCaseFolded(), c);
        }
        const int column = index.value(p.name.toCaseFolded(), -1);
        if (column < 0) {
            fail(QStringLiteral("Unknown field %1 of dataset %2")
                     .arg(p.name, QChar(char16_t('A' + p.dataset))),
                 p);
        }
        return column;
    }

    // The nodes from the next placeholder up to an [ENDSCAN] (left unread)
    // or the last placeholder; cursor is the first template byte not yet used;
    // depth counts the blocks around them.
    std::vector<Node> build(int &next, int &cursor, int depth)
    {
        std::vector<Node> nodes;
        while (next < m_placeholders.size()) {
            const Placeholder &p = m_placeholders[next];
            appendLiteral(nodes, cursor, p.start);
            if (p.kind == Placeholder::EndScan) {
                appendBytes(nodes, leadFor(p.start));
                cursor = p.start;
                return nodes;
            }
            ++next;
            if (p.kind == Placeholder::Bracket) {
                appendBytes(nodes, leadFor(p.start) + '[' + keptStructure(p.start, p.end));
                cursor = p.end;
                continue;
            }
            if (p.kind == Placeholder::Scan) {
                if (depth >= TEkRTF::MaxBlockDepth) {
                    fail(QStringLiteral("Blocks nested more than %1 deep")
                             .arg(TEkRTF::MaxBlockDepth),
                         p);
                }
                datasetFor(p);
                appendBytes(nodes, leadFor(p.start) + keptStructure(p.start, p.end));
                cursor = p.end;
                Node block;
                block.kind = Node::Block;
                block.dataset = p.dataset;
                block.body = build(next, cursor, depth + 1);
                if (next >= m_placeholders.size())
                    fail(QStringLiteral("[SCAN] without a matching [ENDSCAN]"), p);
                const Placeholder &end = m_placeholders[next++];
                shapeBlock(block, p.end, end.start);
                nodes.push_back(std::move(block));
                appendBytes(nodes, keptStructure(end.start, end.end));
                cursor = end.end;
                continue;
            }
            Node n;
            n.lead = leadFor(p.start);
            n.text = keptStructure(p.start, p.end);
            if (p.kind == Placeholder::Variable) {
                if (!m_engine.findVar(p.name))
                    fail(QStringLiteral("Unknown report variable %1").arg(p.name), p);
                n.kind = Node::Variable;
                n.name = p.name;
            } else {
                n.kind = Node::Field;
                n.dataset = p.dataset;
                n.column = columnFor(p);
                n.format = p.format;
            }
            nodes.push_back(std::move(n));
            cursor = p.end;
        }
        return nodes;
    }

    void renderNodes(QByteArray &out, const std::vector<Node> &nodes)
    {
        for (const Node &n : nodes) {
            switch (n.kind) {
            case Node::Literal:
                out += n.text;
                break;
            case Node::Variable: {
                const RtfVariable *v = m_engine.findVar(n.name);
                if (!v) // a row handler cleared the variables
                    throw RtfError(QStringLiteral("Unknown report variable %1 (%2)")
                                       .arg(n.name, m_file));
                out += n.lead;
                appendValue(out, v->value(), QMetaType(), QString());
                out += n.text;
                break;
            }
            case Node::Field: {
                RtfDataSource *ds = m_datasets[n.dataset];
                const int row = m_rows[n.dataset];
                out += n.lead;
                if (row < ds->rowCount())
                    appendValue(out, ds->value(row, n.column), ds->columnType(n.column),
                                n.format);
                out += n.text;
                break;
            }
            case Node::Block: {
                RtfDataSource *ds = m_datasets[n.dataset];
                const int saved = m_rows[n.dataset];
                const int count = ds->rowCount();
                for (int row = 0; row < count; ++row) {
                    if (row > 0)
                        out += n.separator;
                    m_rows[n.dataset] = row;
                    if (m_engine.OnScanRecord)
                        m_engine.OnScanRecord(n.dataset, row);
                    renderNodes(out, n.body);
                }
                if (count == 0)
                    out += n.empty;
                m_rows[n.dataset] = saved;
                break;
            }
            }
        }
    }

    // format: a date/time format from the placeholder, empty for the default.
    void appendValue(QByteArray &out, const QVariant &value, QMetaType columnType,
                     const QString &format)
    {
        if (!value.isValid() || value.isNull())
            return;
        if (columnType.id() == QMetaType::Bool || value.typeId() == QMetaType::Bool) {
            out += rtfEscape(value.toBool() ? m_engine.trueValue() : m_engine.falseValue());
            return;
        }
        QString text;
        switch (value.typeId()) {
        case QMetaType::QDate:
            text = m_locale.toString(value.toDate(), format.isEmpty() ? m_dateFormat : format);
            break;
        case QMetaType::QDateTime:
            // A moment of filing prints as its day unless the template asks.
            text = format.isEmpty() ? m_locale.toString(value.toDateTime().date(), m_dateFormat)
                                    : m_locale.toString(value.toDateTime(), format);
            break;
        case QMetaType::QTime:
            text = format.isEmpty() ? m_locale.toString(value.toTime(), QLocale::ShortFormat)
                                    : m_locale.toString(value.toTime(), format);
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            text = m_locale.toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
            break;
        case QMetaType::QByteArray:
            text = QString::fromUtf8(value.toByteArray());
            break;
        default:
            text = value.toString();
            break;
        }
        if (text.startsWith(QLatin1String("{\\rtf"))) {
            appendRtfDocument(out, text);
        } else if (m_unicodeInGroup
                   && std::any_of(text.begin(), text.end(),
                                  [](QChar c) { return c.unicode() >= 0x80; })) {
            out += "{\\uc1 ";
            out += rtfEscape(text);
            out += '}';
        } else {
            out += rtfEscape(text);
        }
    }

    void prepareColours()
    {
        m_colourTable = locateColourTable(m_tokens);
        if (m_colourTable.found) {
            m_colours = colourEntries(
                m_src.mid(m_colourTable.contentStart,
                          m_colourTable.closeBrace - m_colourTable.contentStart),
                &m_colourUnterminated);
            m_colourInsert = m_colourTable.closeBrace;
        } else {
            m_colours = {QByteArray()}; // the table we would add starts with "auto"
            m_colourInsert = m_colourTable.afterFonts >= 0 ? m_colourTable.afterFonts
                                                           : m_colourTable.afterHeader;
        }
        // Colours are added by splicing the output at a template position,
        // which holds only while nothing has been filled in before it.
        m_canAddColours = m_colourInsert >= 0
            && (m_placeholders.isEmpty() || m_colourInsert <= m_placeholders.first().start);
    }

    // The template's index for a colour of an inserted document; -1 when it
    // cannot be added (the word is then dropped).
    int colourIndex(const QByteArray &entry)
    {
        const int known = int(m_colours.indexOf(entry));
        if (known >= 0)
            return known;
        const int added = int(m_extraColours.indexOf(entry));
        if (added >= 0)
            return int(m_colours.size()) + added;
        if (!m_canAddColours)
            return -1;
        m_extraColours.append(entry);
        return int(m_colours.size() + m_extraColours.size()) - 1;
    }

    // An RTF document as a value: its body in a group of its own. Its header
    // tables and document settings stay out; font choices go (the font table
    // is the template's); colours are renumbered into the template's table;
    // paragraph and section resets go, so a value inside a table cell stays
    // in its cell; the closing paragraph mark goes, the template has its own.
    void appendRtfDocument(QByteArray &out, const QString &document)
    {
        static const QSet<QByteArray> documentWords{
            "rtf",      "ansi",     "mac",      "pc",       "pca",       "ansicpg",
            "deff",     "adeff",    "deflang",  "deflangfe", "adeflang", "deftab",
            "viewkind", "viewscale", "paperw",  "paperh",   "margl",     "margr",
            "margt",    "margb",    "gutter",   "facingp",  "landscape", "fet",
            "widowctrl", "nouicompat", "htmautsp", "stshfdbch", "stshfloch", "stshfhich",
            "stshfbi",  "fromtext", "fromhtml", "cocoartf", "cocoasubrtf", "horzdoc",
        };
        static const QSet<QByteArray> droppedWords{"f", "af", "pard", "sectd", "sect"};
        static const QSet<QByteArray> colourWords{
            "cf",     "cb",     "highlight", "chcbpat", "chcfpat", "cbpat", "cfpat",
            "ulc",    "brdrcf", "clcbpat",   "clcfpat", "trcbpat", "trcfpat",
        };

        const QByteArray src = document.toUtf8();
        const QVector<RtfToken> tokens = tokenizeRtf(src);
        QList<QByteArray> colours;
        const ColourTable table = locateColourTable(tokens);
        if (table.found) {
            bool unterminated = false;
            colours = colourEntries(src.mid(table.contentStart, table.closeBrace - table.contentStart),
                                    &unterminated);
        }

        QByteArray body;
        int level = 0;   // depth in the document
        int emitted = 0; // groups opened in body
        int hidden = -1;
        bool pendingOpen = false;
        int lastParEnd = -1; // end of the last paragraph mark at the body's top level
        // Every \uN is written again with one fallback character and the
        // document's own fallbacks are skipped, so its \ucN no longer matters.
        std::vector<int> ucStack{1};
        int ucSkip = 0;
        for (const RtfToken &t : tokens) {
            if (t.type == RtfToken::GroupOpen || t.type == RtfToken::GroupClose) {
                ucSkip = 0;
                if (t.type == RtfToken::GroupOpen)
                    ucStack.push_back(ucStack.back());
                else if (ucStack.size() > 1)
                    ucStack.pop_back();
            }
            if (t.type == RtfToken::GroupOpen) {
                ++level;
                if (level > 1 && hidden < 0) {
                    if (pendingOpen) {
                        body += '{';
                        ++emitted;
                    }
                    pendingOpen = true;
                }
                continue;
            }
            if (t.type == RtfToken::GroupClose) {
                if (hidden >= 0) {
                    if (level == hidden)
                        hidden = -1;
                } else if (level <= 1) {
                    break;
                } else if (pendingOpen) {
                    pendingOpen = false; // an empty group
                } else if (emitted > 0) {
                    body += '}';
                    --emitted;
                }
                --level;
                continue;
            }
            if (hidden >= 0 || level == 0)
                continue;
            if (pendingOpen) {
                pendingOpen = false;
                if ((t.type == RtfToken::Symbol && t.word == "*")
                    || (t.type == RtfToken::Word && isRtfHiddenDestination(t.word))) {
                    hidden = level;
                    continue;
                }
                body += '{';
                ++emitted;
            }
            if (ucSkip > 0 && t.type != RtfToken::Text) {
                --ucSkip;
                continue;
            }
            if (t.type == RtfToken::Text) {
                for (QChar c : QString::fromUtf8(src.mid(t.start, t.end - t.start))) {
                    if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                        continue;
                    if (ucSkip > 0) {
                        --ucSkip;
                    } else if (c.unicode() < 0x80) {
                        body += char(c.unicode());
                    } else {
                        body += "\\u";
                        body += QByteArray::number(int(qint16(c.unicode())));
                        body += '?';
                    }
                }
            } else if (t.type == RtfToken::Symbol) {
                // A document cut after its backslash (or inside \'hh) would
                // escape the brace that closes it.
                if (t.word.isEmpty() || (t.word == "'" && !t.hasParam))
                    continue;
                body += src.mid(t.start, t.end - t.start);
            } else if (t.word == "uc") {
                ucStack.back() = qMax(0, t.param);
            } else if (t.word == "u") {
                body += "\\u" + QByteArray::number(int(qint16(quint16(t.param)))) + '?';
                ucSkip = ucStack.back();
            } else if (level == 1 && documentWords.contains(t.word)) {
                continue;
            } else if (droppedWords.contains(t.word)) {
                continue;
            } else if (colourWords.contains(t.word) && t.hasParam) {
                const int index = t.param >= 0 && t.param < colours.size()
                    ? colourIndex(colours[t.param])
                    : -1;
                if (index >= 0)
                    body += '\\' + t.word + QByteArray::number(index) + ' ';
            } else {
                body += wordText(src, t);
                if (t.word == "par" && emitted == 0)
                    lastParEnd = int(body.size());
            }
        }
        while (emitted-- > 0)
            body += '}';
        if (lastParEnd == body.size())
            body.chop(5); // "\par "
        out += '{';
        if (m_unicodeInGroup)
            out += "\\uc1 ";
        out += body;
        out += '}';
    }

    TEkRTF &m_engine;
    const QByteArray m_src;
    const QString m_file;
    const QList<RtfDataSource *> m_datasets;
    const QVector<RtfToken> m_tokens;
    QVector<Placeholder> m_placeholders;
    std::vector<Node> m_nodes;
    std::vector<int> m_rows; // row read for each dataset
    QHash<int, QHash<QString, int>> m_columnIndex;
    QLocale m_locale;
    QString m_dateFormat;
    bool m_unicodeInGroup = false; // the template counts \u fallbacks other than 1

    ColourTable m_colourTable;
    QList<QByteArray> m_colours;
    QList<QByteArray> m_extraColours;
    bool m_colourUnterminated = false;
    bool m_canAddColours = false;
    int m_colourInsert = -1;
};

TEkRTF::Opener &defaultOpenerSlot()
{
    static TEkRTF::Opener opener;
    return opener;
}

} // namespace

TEkRTF::TEkRTF() = default;
TEkRTF::~TEkRTF() = default;

void TEkRTF::ClearVars()
{
    m_varIndex.clear();
    m_vars.clear();
}

RtfVariable &TEkRTF::CreateVar(const QString &name, const QString &value)
{
    const QString key = name.toCaseFolded();
    if (m_varIndex.contains(key)) {
        throw RtfError(QStringLiteral("Can't add report variable ") + name
                       + QStringLiteral(" - variable already exists"));
    }
    m_vars.push_back(std::make_unique<RtfVariable>(name, value));
    m_varIndex.insert(key, m_vars.back().get());
    return *m_vars.back();
}

RtfVariable &TEkRTF::VarByName(const QString &name)
{
    RtfVariable *v = findVar(name);
    if (!v)
        throw RtfError(QStringLiteral("Report variable %1 does not exist").arg(name));
    return *v;
}

RtfVariable *TEkRTF::findVar(const QString &name)
{
    return m_varIndex.value(name.toCaseFolded(), nullptr);
}

QByteArray TEkRTF::render(const QList<RtfDataSource *> &datasets)
{
    if (m_inFile.isEmpty())
        throw RtfError(QStringLiteral("No report template given"));
    QFile file(m_inFile);
    if (!file.open(QIODevice::ReadOnly)) {
        throw RtfError(QStringLiteral("Can't open report template %1: %2")
                           .arg(m_inFile, file.errorString()));
    }
    const QByteArray source = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw RtfError(QStringLiteral("Can't read report template %1: %2")
                           .arg(m_inFile, file.errorString()));
    }
    Filler filler(*this, source, m_inFile, datasets);
    return filler.render();
}

void TEkRTF::Execute(const QList<RtfDataSource *> &datasets)
{
    const QByteArray document = render(datasets);
    // Written beside the old output and renamed over it only when complete,
    // so a failure never leaves a half document (or none in place of the old).
    QSaveFile out(m_outFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(document) != document.size()
        || !out.commit()) {
        throw RtfError(QStringLiteral("Can't write report results %1: %2")
                           .arg(m_outFile, out.errorString()));
    }
}

void TEkRTF::ExecuteOpen(const QList<RtfDataSource *> &datasets, int showCommand)
{
    Execute(datasets);
    const Opener &opener = m_opener ? m_opener : defaultOpenerSlot();
    QString reason;
    bool opened = false;
    if (opener)
        opened = opener(m_outFile, showCommand, &reason);
    else
        reason = QStringLiteral("no program is set up to open documents");
    if (!opened) {
        throw RtfOpenError(QStringLiteral("Failed to open report results. Error message: ")
                               + reason,
                           m_outFile);
    }
}

void TEkRTF::setDefaultOpener(Opener opener)
{
    defaultOpenerSlot() = std::move(opener);
}

TEkRTF::Opener TEkRTF::defaultOpener()
{
    return defaultOpenerSlot();
}

QLocale TEkRTF::languageLocale(int lingua)
{
    switch (lingua) {
    case 1:
        return QLocale(QLocale::English, QLocale::UnitedKingdom);
    case 2:
        return QLocale(QLocale::French, QLocale::France);
    case 3:
        return QLocale(QLocale::Spanish, QLocale::Spain);
    case 4:
        return QLocale(QLocale::Dutch, QLocale::Netherlands);
    default:
        return QLocale(QLocale::Italian, QLocale::Italy);
    }
}
