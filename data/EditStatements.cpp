/*
 * Generates insert, update and delete text for a table or view, one column per line, from its
 * ordered column list and key.
 */
#include "EditStatements.h"

EditStatements EditStatements::forTable(const QString &table, const QStringList &columns,
                                        const QString &key)
{
    // The key match ignores case, so a key of cod_grp still marks COD_GRP.
    const auto mark = [&](const QString &column) {
        return column.compare(key, Qt::CaseInsensitive) == 0 ? QStringLiteral(" /*PK*/")
                                                              : QString();
    };
    QStringList names, values, sets;
    for (int i = 0; i < columns.size(); ++i) {
        const QString &c = columns.at(i);
        const bool last = i == columns.size() - 1;
        names << QStringLiteral("   ") + c + (last ? QStringLiteral(")") : QStringLiteral(","))
                     + mark(c);
        values << QStringLiteral("   :") + c + (last ? QStringLiteral(")") : QStringLiteral(","));
        sets << QStringLiteral("   ") + c + QStringLiteral(" = :") + c
                    + (last ? QString() : QStringLiteral(",")) + mark(c);
    }
    EditStatements s;
    s.insertSql = QStringLiteral("INSERT INTO %1(\n%2\nVALUES (\n%3")
                      .arg(table, names.join(QLatin1Char('\n')), values.join(QLatin1Char('\n')));
    s.updateSql = QStringLiteral("UPDATE %1 SET\n%2\nWHERE\n   %3 = :OLD_%3")
                      .arg(table, sets.join(QLatin1Char('\n')), key);
    s.deleteSql = QStringLiteral("DELETE FROM %1\nWHERE\n   %2 = :OLD_%2").arg(table, key);
    return s;
}

EditStatements EditStatements::byRowIdentifier(const QString &view, const QStringList &columns)
{
    // Keeps only the insert from forTable. Update and delete are rebuilt to address RDB$DB_KEY,
    // and the update list is joined with ",\n" without key markers.
    EditStatements s = forTable(view, columns, QStringLiteral("DB_KEY"));
    QStringList sets;
    for (const QString &c : columns)
        sets << QStringLiteral("   ") + c + QStringLiteral(" = :") + c;
    s.updateSql = QStringLiteral("UPDATE %1 SET\n%2\nWHERE\n   RDB$DB_KEY = :DB_KEY")
                      .arg(view, sets.join(QStringLiteral(",\n")));
    s.deleteSql = QStringLiteral("DELETE FROM %1\nWHERE\n   RDB$DB_KEY = :DB_KEY").arg(view);
    return s;
}
