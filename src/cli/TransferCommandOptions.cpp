#include "TransferCommandOptions.h"

#include "TerminalProgress.h"

#include "database/Database.h"
#include "spreadsheet/Spreadsheet.h"

#include <QFile>
#include <QTextStream>

#include <cmath>

bool TransferCommandOptions::parse(const QStringList &arguments, QString &error)
{
    QStringList positional;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        const auto takeValue = [&](QString &value) {
            if (i + 1 >= arguments.size()) {
                error = QStringLiteral("%1 needs a value").arg(a);
                return false;
            }
            value = arguments[++i];
            return true;
        };
        QString value;
        if (a == QLatin1String("--use-accents")) {
            settings.ignoreAccents = false;
        } else if (a == QLatin1String("--short-names-only")) {
            settings.shortAndLongClubNames = false;
        } else if (a == QLatin1String("--no-protected")) {
            settings.protectedPlayers = false;
        } else if (a == QLatin1String("--out")) {
            if (!takeValue(out))
                return false;
        } else if (a == QLatin1String("--exchange-rate")) {
            if (!takeValue(value))
                return false;
            bool ok = false;
            const double rate = value.toDouble(&ok);
            if (!ok || !(rate >= 0.0 && rate <= 99.99)) {
                error = QStringLiteral("--exchange-rate takes a number from 0 to 99.99, not \"%1\"").arg(value);
                return false;
            }
            // The window's spin box holds five decimals; the same rate must give the same bytes.
            settings.exchangeRate = std::round(rate * 100000.0) / 100000.0;
        } else if (a == QLatin1String("--year-adjustment")) {
            if (!takeValue(value))
                return false;
            bool ok = false;
            const int years = value.toInt(&ok);
            if (!ok || years < 0 || years > 99) {
                error = QStringLiteral("--year-adjustment takes a whole number from 0 to 99, not \"%1\"").arg(value);
                return false;
            }
            settings.yearAdjustment = years;
        } else if (a.startsWith(QLatin1String("--"))) {
            error = QStringLiteral("unknown option \"%1\"").arg(a);
            return false;
        } else {
            positional.append(a);
        }
    }
    if (positional.size() != 2) {
        error = positional.size() < 2 ? QStringLiteral("DB and SHEET are required") : QStringLiteral("too many arguments");
        return false;
    }
    database = Database::indexPathOf(positional[0]);
    spreadsheet = positional[1];
    return true;
}

TerminalTransferObserver::TerminalTransferObserver(bool quiet)
{
    if (!quiet && TerminalProgress::stderrIsTerminal())
        display = TerminalProgress::create(QStringLiteral("Transfer Import"), true);
}

TerminalTransferObserver::~TerminalTransferObserver()
{
    endLine();
}

void TerminalTransferObserver::setSummary(const QString &text)
{
    if (display)
        display->setLabel(text);
}

void TerminalTransferObserver::setProgressRange(int maximum)
{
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
    if (!loadDatabase(database, options.database))
        return 1;
    if (!sheet.readFile(options.spreadsheet, 1, true)) {
        QFile file(options.spreadsheet);
        const QString reason = file.open(QIODevice::ReadOnly) ? QStringLiteral("unreadable") : file.errorString();
        err << "corvane-cli: " << options.spreadsheet << ": " << reason << "\n";
        return 1;
    }
    matcher.detectNameColumns();
    const MatchCounts counts = matcher.matchRows(&observer);
    observer.endLine();
    QTextStream out(stdout);
    out << "Players matched: " << counts.matched << "\n"
        << "Players to be created: " << counts.toBeCreated << "\n"
        << "Protected players: " << counts.protectedPlayers << "\n"
        << "Rows with errors: " << counts.errored << "\n";
    return 0;
}
