/*
 * Implements info: it loads one database and prints its directory of table files as a
 * tab-separated table. The output has a header line and then one row per index record, numbered
 * from 1.
 */
#include "CliCommand.h"

#include "database/Database.h"
#include "database/Tables.h"
#include "database/Text.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {

int runInfo(const CliContext &context)
{
    QCommandLineParser parser;
    QString error;
    if (!parseCliArguments(parser, context.arguments, error) || parser.positionalArguments().size() != 1)
        return cliUsageError(QStringLiteral("info needs exactly one argument, the database (DB)"));
    Database database;
    // Either the folder or the index.dat path itself is accepted here.
    if (!loadDatabase(database, Database::indexPathOf(parser.positionalArguments().first())))
        return 1;

    QTextStream out(stdout);
    out << "#\tFilename\tID\tRecords\tOffest\tVersion\n";
    const QVector<IndexRecord> &directory = database.tables().directory;
    for (int i = 0; i < directory.size(); ++i) {
        const IndexRecord &e = directory.at(i);
        // fileName is a fixed-size character field, so its size is passed along with it to
        // decodeRecordText.
        out << (i + 1) << '\t' << decodeRecordText(e.fileName, int(sizeof(e.fileName))) << '\t' << e.id << '\t'
            << e.recordCount << '\t' << e.offset << '\t' << e.version << '\n';
    }
    return 0;
}

} // namespace

CliCommand infoCommand()
{
    return {QStringLiteral("info"), QStringLiteral("info DB"),
            QStringLiteral("Load DB (an index.dat or its folder) and print its directory."), runInfo};
}
