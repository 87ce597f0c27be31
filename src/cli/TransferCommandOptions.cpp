/*
 * Holds what the match and import commands share: turning their arguments into import settings and
 * paths, checking that no output file lands on an input or on another output, a progress observer
 * for the terminal, the matching run and the review report. runMatching loads the database, reads
 * the spreadsheet from a file or from standard input, prints its read warnings, matches the rows
 * and prints four counts. Each stage checks for a recorded stop request and ends with status 1
 * when there is one. writeReviewReport builds its review from the tables, the sheet and the
 * matcher's names and staff keys.
 */
#include "TransferCommandOptions.h"

#include "TerminalProgress.h"

#include "database/Database.h"
#include "database/TableFiles.h"
#include "import/LookupTable.h"
#include "shell/FileSet.h"
#include "shell/Interruption.h"
#include "import/TransferReports.h"
#include "import/TransferReview.h"
#include "spreadsheet/Spreadsheet.h"

#include <QCommandLineParser>
#include <QDir>
#include <QHash>
#include <QFile>
#include <QTextStream>

#include <cmath>

bool TransferCommandOptions::parse(const QStringList &arguments, QString &error)
{
    QCommandLineParser parser;
    const QCommandLineOption useAccents(QStringLiteral("use-accents"));
    const QCommandLineOption shortNamesOnly(QStringLiteral("short-names-only"));
    const QCommandLineOption noProtected(QStringLiteral("no-protected"));
    const QCommandLineOption noClubLookup(QStringLiteral("no-club-lookup"));
    const QCommandLineOption forceOption(QStringLiteral("force"));
    const QCommandLineOption skipErrorsOption(QStringLiteral("skip-errors"));
    const QCommandLineOption reportOption(QStringLiteral("report"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption changesOption(QStringLiteral("changes"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption outOption(QStringLiteral("out"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption exchangeRate(QStringLiteral("exchange-rate"), QString(), QStringLiteral("X"));
    const QCommandLineOption yearAdjustment(QStringLiteral("year-adjustment"), QString(), QStringLiteral("N"));
    parser.addOptions({useAccents, shortNamesOnly, noProtected, noClubLookup, outOption, reportOption, changesOption,
                       exchangeRate, yearAdjustment, forceOption, skipErrorsOption});
    // parseCliArguments fills error itself, so an unknown option or a missing value returns here
    // with its message.
    if (!parseCliArguments(parser, arguments, error))
        return false;

    // Each flag moves one setting away from its ImportSettings default, and an absent flag leaves
    // that default as it is.
    if (parser.isSet(useAccents))
        settings.accents = Accents::Keep;
    if (parser.isSet(shortNamesOnly))
        settings.shortAndLongClubNames = false;
    if (parser.isSet(noProtected))
        settings.protectedPlayers = false;
    if (parser.isSet(noClubLookup))
        settings.clubNameLookup = false;
    out = parser.value(outOption);
    report = parser.value(reportOption);
    changes = parser.value(changesOption);
    force = parser.isSet(forceOption);
    skipErrors = parser.isSet(skipErrorsOption);
    if (parser.isSet(exchangeRate)) {
        const QString value = parser.value(exchangeRate);
        // A decimal comma is as good as a decimal point, whatever the system's language.
        QString number = value;
        // Only a single comma with no point counts as a decimal comma: "1,25" becomes "1.25",
        // while "1,000.5" or "1,2,3" are passed on unchanged.
        if (number.count(QLatin1Char(',')) == 1 && !number.contains(QLatin1Char('.')))
            number.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double rate = number.toDouble(&ok);
        // The negated range test also rejects a NaN result, whose comparisons are all false, and
        // any infinity.
        if (!ok || !(rate >= 0.0 && rate <= 99.99)) {
            error = QStringLiteral("--exchange-rate takes a number from 0 to 99.99, not \"%1\"").arg(value);
            return false;
        }
        // The window's spin box holds five decimals; the same rate must give the same bytes.
        settings.exchangeRate = std::round(rate * 100000.0) / 100000.0;
    }
    if (parser.isSet(yearAdjustment)) {
        const QString value = parser.value(yearAdjustment);
        bool ok = false;
        const int years = value.toInt(&ok);
        // toInt accepts only a whole number, so "2.5" is refused along with anything outside 0 to
        // 99.
        if (!ok || years < 0 || years > 99) {
            error = QStringLiteral("--year-adjustment takes a whole number from 0 to 99, not \"%1\"").arg(value);
            return false;
        }
        settings.yearAdjustment = years;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2) {
        // The message tells too few arguments from too many, e.g. a lone DB gives "DB and SHEET
        // are required".
        error = positional.size() < 2 ? QStringLiteral("DB and SHEET are required") : QStringLiteral("too many arguments");
        return false;
    }
    // indexPathOf turns a folder argument into the index.dat inside it and leaves any other path
    // as given.
    database = Database::indexPathOf(positional[0]);
    spreadsheet = positional[1];
    return true;
}

QString TransferCommandOptions::outputCollision(bool databaseOut) const
{
    // inputs maps each path already claimed to the role it plays. Each output below is checked
    // against it and then added, so two outputs naming the same file also collide.
    FileSet inputs;
    // Standard input ("-") is not a file on disk, so nothing can overwrite it.
    if (spreadsheet != QLatin1String("-"))
        inputs.add(spreadsheet, QStringLiteral("the transfer spreadsheet"));
    inputs.addFolderFiles(QDir::currentPath(), LookupTable::workingDirectoryFiles(), QStringLiteral("a lookup file of the working directory"));
    if (databaseOut) {
        // The database is saved over the folder it was read from, or into another; neither may
        // be where the spreadsheet, a lookup file or another output lies.
        const QStringList outFiles = [this] {
            QStringList files;
            for (const QString &name : databaseFileNames())
                files << QDir(targetFolder(out)).filePath(name);
            return files;
        }();
        const QString collision = inputs.firstCollision(outFiles);
        if (!collision.isEmpty())
            return QStringLiteral("--out %1: %2").arg(out, collision);
        // Once --out has passed, the files it will write join the claimed set, so that --report or
        // --changes cannot name them either.
        inputs.addFolderFiles(targetFolder(out), databaseFileNames(),
                              QStringLiteral("a file of the database saved to %1").arg(QDir::toNativeSeparators(out)));
    }
    // The files of the database read are added only after the --out check. Saving over the folder
    // the database came from is therefore allowed, while the report outputs still may not
    // overwrite those files.
    inputs.addFolderFiles(Database::folderOfPath(database), databaseFileNames(),
                          QStringLiteral("a file of the database read from %1").arg(QDir::toNativeSeparators(database)));
    const QList<QPair<QString, QString>> outputs = {{QStringLiteral("--report"), report},
                                                    {QStringLiteral("--changes"), changes},
                                                    {QStringLiteral("--out"), databaseOut ? QString() : out}};
    for (const auto &output : outputs) {
        // An option that was not given is an empty string and is skipped.
        if (output.second.isEmpty())
            continue;
        const QString role = inputs.roleOf(output.second);
        if (!role.isEmpty())
            return QStringLiteral("%1 %2 is %3").arg(output.first, QDir::toNativeSeparators(output.second), role);
        inputs.add(output.second, QStringLiteral("the file given to %1").arg(output.first));
    }
    return QString();
}

// The display exists only when the run is not quiet and standard error is a terminal. Otherwise
// display stays null and every setter below does nothing.
TerminalTransferObserver::TerminalTransferObserver(bool quiet)
{
    if (!quiet && TerminalProgress::stderrIsTerminal())
        display = TerminalProgress::create(QStringLiteral("Transfer Import"), true);
}

TerminalTransferObserver::~TerminalTransferObserver()
{
    // Clearing on destruction keeps a half-drawn bar from being left in front of whatever is
    // printed next.
    endLine();
}

void TerminalTransferObserver::setSummary(const QString &text)
{
    if (display)
        display->setLabel(text);
}

void TerminalTransferObserver::setProgressRange(int maximum)
{
    // Negative values are clamped to 0 before the unsigned conversion, which would otherwise turn
    // -1 into a huge maximum.
    if (display)
        display->setMaximum(quint32(qMax(0, maximum)));
}

void TerminalTransferObserver::setProgressValue(int value)
{
    if (display)
        display->setValue(quint32(qMax(0, value)));
}

void TerminalTransferObserver::endLine()
{
    if (display)
        display->close();
}

int runMatching(const TransferCommandOptions &options, Database &database, Spreadsheet &sheet,
                TransferMatcher &matcher, TerminalTransferObserver &observer)
{
    QTextStream err(stderr);
    // A stop request recorded during the load ends the run here, before the spreadsheet is read.
    if (!loadDatabase(database, options.database) || interruption::requested())
        return 1;
    SpreadsheetReadOptions readOptions;
    readOptions.warn = true;
    readOptions.tableOnly = true;
    // "-" is standard input, a pipe or a file alike.
    const bool standardInput = options.spreadsheet == QLatin1String("-");
    bool read = false;
    if (standardInput) {
        // stdin is wrapped in a QFile so that a pipe, a redirected file or a terminal are all read
        // by the same Spreadsheet::read.
        QFile in;
        read = in.open(stdin, QIODevice::ReadOnly) && sheet.read(in, readOptions);
        // When the open itself fails, its reason is printed here, since the sheet never saw the
        // input and has no error of its own.
        if (!in.isOpen())
            err << "corvane-cli: standard input: " << in.errorString() << "\n";
        // The sheet's path becomes "-", the argument as given.
        sheet.path = options.spreadsheet;
    } else {
        read = sheet.readFile(options.spreadsheet, readOptions);
    }
    if (interruption::requested())
        return 1;
    if (!read) {
        // A failed read whose error text is empty prints nothing more here and still returns 1.
        if (!sheet.errorString().isEmpty()) {
            err << "corvane-cli: " << (standardInput ? QStringLiteral("standard input") : options.spreadsheet) << ": "
                << sheet.errorString() << "\n";
        }
        return 1;
    }
    // Joins line numbers for the warnings below, e.g. {3, 17, 40} gives "3, 17, 40".
    const auto lineList = [](const QVector<qint32> &lines) {
        QStringList numbers;
        for (const qint32 line : lines)
            numbers << QString::number(line);
        return numbers.join(QStringLiteral(", "));
    };
    // These warnings do not stop the run: the rows are still matched, and the person reading is
    // left to judge them.
    if (!sheet.unexpectedLines().isEmpty()) {
        err << "corvane-cli: warning: " << sheet.unexpectedLines().size()
            << " row(s) hold \"<\" or \">\", a sign of html code or corrupt rows; importing them may put "
               "unintended data into the database. Lines: "
            << lineList(sheet.unexpectedLines()) << "\n";
    }
    if (!sheet.windows1252Lines().isEmpty()) {
        err << "corvane-cli: warning: " << sheet.windows1252Lines().size()
            << " row(s) are not UTF-8 like the rest of the file and were read as Windows-1252. Lines: "
            << lineList(sheet.windows1252Lines()) << "\n";
    }
    for (const QString &warning : sheet.readWarnings())
        err << "corvane-cli: warning: " << warning << "\n";
    // The name columns must be found before sheetProblem can judge the sheet. A problem found
    // there stops the run before any row is matched.
    matcher.detectNameColumns();
    const QString problem = matcher.sheetProblem();
    if (!problem.isEmpty()) {
        err << "corvane-cli: " << (standardInput ? QStringLiteral("standard input") : options.spreadsheet) << ": " << problem << "\n";
        return 1;
    }
    const MatchCounts counts = matcher.matchRows(&observer);
    // The progress line on standard error is cleared before the counts go to standard output, so
    // on a terminal the two do not run together.
    observer.endLine();
    // A stop request during matching ends the run without printing counts for rows that were only
    // partly matched.
    if (interruption::requested())
        return 1;
    QTextStream out(stdout);
    out << "Players matched: " << counts.matched << "\n"
        << "Players to be created: " << counts.toBeCreated << "\n"
        << "Protected players: " << counts.protectedPlayers << "\n"
        << "Rows with errors: " << counts.errored << "\n";
    return 0;
}

int writeReviewReport(const Tables &tables, const Spreadsheet &sheet, const TransferMatcher &matcher,
                      const ImportSettings &settings, const QString &path)
{
    // The review is built from the same tables, sheet and matcher state that the matching run left
    // behind.
    const TransferReview review(tables, sheet, matcher.names, settings, matcher.staffKeys());
    QString error;
    if (TransferReports::writeReview(review, path, &error))
        return 0;
    // A failed write returns 1 and names the path, keeping it apart from a failure to read the
    // database or the sheet.
    QTextStream(stderr) << "corvane-cli: " << path << ": the review could not be written: " << error << "\n";
    return 1;
}
