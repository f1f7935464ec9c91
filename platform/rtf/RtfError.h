#pragma once

#include <QString>

#include <stdexcept>

// An error of the template engine: a template that cannot be read or filled,
// an output that cannot be written or opened, a variable defined twice. The
// text names the place (file, placeholder, line and offset) so the user can
// find the fault in the template.
class RtfError : public std::runtime_error
{
public:
    explicit RtfError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The document was written but the desktop could not open it: the document
// itself is complete at document().
class RtfOpenError : public RtfError
{
public:
    RtfOpenError(const QString &message, const QString &document)
        : RtfError(message)
        , m_document(document)
    {}

    const QString &document() const { return m_document; }

private:
    QString m_document;
};
