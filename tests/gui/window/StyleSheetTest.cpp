/*
 * Checks what loadStyleSheet and fillUserGuide leave behind. Each test runs in a fresh temporary
 * working folder with the application's style sheet cleared. The style sheet tests create, damage
 * or block stylesheet.css, then compare the file's bytes and the applied sheet with the default
 * text below. One test opens a sample database through the main window and checks each object name
 * it sets against the default sheet's "#name" selectors. The user guide tests fill a QTextEdit
 * with and without a readme.html in the working folder.
 */
#include "MainWindow.h"
#include "StyleSheet.h"
#include "UserGuide.h"
#include "Version.h"
#include "importtab/SummaryItem.h"
#include "database/Text.h"
#include "sample/SampleDatabase.h"
#include "spreadsheet/Spreadsheet.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

namespace {

void writeBytes(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    // On failure QVERIFY returns from this helper only: the test is marked failed, but the caller
    // keeps running with no file written.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The bytes a first start writes to stylesheet.css: comment lines before four of the rules, one
// tab-indented declaration per line, one empty line after the first rule, no line break at the end.
const QByteArray expectedDefaultStyleSheet =
    "/* Global font styling */\n"
    "* {\n"
    "\tfont-family: \"Segoe UI\", Verdana, Geneva, sans-serif;\n"
    "}\n"
    "\n"
    "/* GROUP BOXES: */\n"
    "#TextSettingGroup {\n"
    "\tfont-weight: bold;\n"
    "}\n"
    "/* TEXT: */\n"
    "#TextSettingTitle {\n"
    "\tfont-weight: bold;\n"
    "\tmargin: 0px 0px 0px 0px;\n"
    "\tpadding: 0px;\n"
    "}\n"
    "#TextSettingDescription {\n"
    "\tmargin: 0px;\n"
    "\tpadding: 0px;\n"
    "}\n"
    "#TextSummaryLarge {\n"
    "\tfont-size: 12pt;\n"
    "\tfont-family: \"Segoe UI Light\", Verdana, Geneva, sans-serif;\n"
    "\tcolor: #000000;\n"
    "}\n"
    "/* SUMMARY BOXES: */\n"
    "#UI_SummaryError {\n"
    "\tbackground-color: #e74c3c;\n"
    "\tborder: 5px solid #e74c3c;\n"
    "\tborder-radius: 6px;\n"
    "\tcolor: #ffffff;\n"
    "}\n"
    "#UI_SummaryErrorText {\n"
    "\tcolor: #ffffff;\n"
    "\tfont-size: 18pt;\n"
    "\tfont-family: \"Segoe UI Light\", Verdana, Geneva, sans-serif;\n"
    "}\n"
    "#UI_SummaryErrorValue {\n"
    "\tcolor: #ffffff;\n"
    "\tfont-size: 24pt;\n"
    "}\n"
    "#UI_SummaryInfo {\n"
    "\tbackground-color: #3498db;\n"
    "\tborder: 5px solid #3498db;\n"
    "\tborder-radius: 6px;\n"
    "\tcolor: #ffffff;\n"
    "}\n"
    "#UI_SummaryInfoText {\n"
    "\tcolor: #ffffff;\n"
    "\tfont-size: 18pt;\n"
    "\tfont-family: \"Segoe UI Light\", Verdana, Geneva, sans-serif;\n"
    "}\n"
    "#UI_SummaryInfoValue {\n"
    "\tcolor: #ffffff;\n"
    "\tfont-size: 24pt;\n"
    "}\n"
    "#UI_SummarySuccess {\n"
    "\tbackground-color: #2ecc71;\n"
    "\tborder: 3px solid #2ecc71;\n"
    "\tborder-radius: 6px;\n"
    "\tcolor: #ffffff;\n"
    "}\n"
    "#UI_SummarySuccessText {\n"
    "\tcolor: #ffffff;\n"
    "\tfont-size: 18pt;\n"
    "\tfont-family: \"Segoe UI Light\", Verdana, Geneva, sans-serif;\n"
    "}\n"
    "#UI_SummarySuccessValue {\n"
    "\tcolor: #ffffff;\n"
    "\tfont-size: 24pt;\n"
    "}\n"
    "#UI_SummarySubtle {\n"
    "\tbackground-color: #f5f5f5;\n"
    "\tborder: 5px solid #f5f5f5;\n"
    "\tborder-radius: 6px;\n"
    "\tcolor: #ffffff;\n"
    "}\n"
    "#UI_SummarySubtleText {\n"
    "\tcolor: #000000;\n"
    "\tfont-size: 18pt;\n"
    "\tfont-family: \"Segoe UI Light\", Verdana, Geneva, sans-serif;\n"
    "}\n"
    "#UI_SummarySubtleValue {\n"
    "\tcolor: #000000;\n"
    "\tfont-size: 24pt;\n"
    "}\n"
    "#UI_SummaryWarning {\n"
    "\tbackground-color: #f39c12;\n"
    "\tborder: 5px solid #f39c12;\n"
    "\tborder-radius: 6px;\n"
    "\tcolor: #ffffff;\n"
    "}\n"
    "#UI_SummaryWarningText {\n"
    "\tcolor: #ffffff;\n"
    "\tfont-size: 18pt;\n"
    "\tfont-family: \"Segoe UI Light\", Verdana, Geneva, sans-serif;\n"
    "}\n"
    "#UI_SummaryWarningValue {\n"
    "\tcolor: #ffffff;\n"
    "\tfont-size: 24pt;\n"
    "}";

// The "#name" selectors of a style sheet.
QSet<QString> styledObjectNames(const QString &styleSheet)
{
    QSet<QString> names;
    // An identifier after '#' counts only when a '{' follows, with optional whitespace between. So
    // "#TextSettingGroup {" yields TextSettingGroup, while colours such as "#e74c3c;" are skipped
    // because a ';' follows them.
    const QRegularExpression selector(QStringLiteral("#([A-Za-z_][A-Za-z0-9_]*)\\s*\\{"));
    for (auto it = selector.globalMatch(styleSheet); it.hasNext();)
        names.insert(it.next().captured(1));
    return names;
}

} // namespace

class StyleSheetTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs once, before the first test, not before each one.
        initTextTables();
        initLocaleDelimiter();
    }

    void init()
    {
        // Runs before each test. Resetting the pointer removes the previous test's folder, and the
        // new folder becomes the current directory, so relative names such as stylesheet.css land
        // in it.
        dir.reset(new QTemporaryDir);
        QVERIFY(dir->isValid());
        QVERIFY(QDir::setCurrent(dir->path()));
        // Cleared so that each test sees only the sheet its own load applied.
        qApp->setStyleSheet(QString());
    }

    void firstStartWritesDefaultSecondReadsItBack()
    {
        // The fresh folder has no stylesheet.css, so this first load must both write the default
        // and apply it.
        loadStyleSheet(QStringLiteral("stylesheet.css"));
        QCOMPARE(fileBytes("stylesheet.css"), expectedDefaultStyleSheet);
        QCOMPARE(qApp->styleSheet().toLatin1(), expectedDefaultStyleSheet);

        // Clearing the applied sheet means the comparison below shows what the second load
        // applied; the file must also stay byte for byte the same.
        qApp->setStyleSheet(QString());
        loadStyleSheet(QStringLiteral("stylesheet.css"));
        QCOMPARE(qApp->styleSheet().toLatin1(), expectedDefaultStyleSheet);
        QCOMPARE(fileBytes("stylesheet.css"), expectedDefaultStyleSheet);
    }

    // The widgets are styled through their object names only: every name the window and its tabs
    // set (summary boxes in every style included) has a rule in the default style sheet.
    void everyObjectNameHasARule()
    {
        const QString sample = dir->filePath(QStringLiteral("sample"));
        QString error;
        // The sample database is written into the test's folder; the scripted prompter then
        // answers the open dialog with its index file.
        QVERIFY2(writeSampleDatabase(sample, true, &error), qPrintable(error));
        ScriptedPrompter script;
        MainWindow w;
        script.answers << sample + QStringLiteral("/index.dat");
        w.openToolButton()->click();
        // Opening the database must have produced at least four tabs before their names are
        // collected.
        QVERIFY(w.tabWidget()->count() >= 4);

        const QSet<QString> styled = styledObjectNames(QString::fromLatin1(expectedDefaultStyleSheet));
        SummaryItem item;
        // Names are read after each setStyle call, so whatever names the item and its children
        // take in all five styles are checked.
        for (int style : {SummaryItem::Information, SummaryItem::Success, SummaryItem::Warning, SummaryItem::Error,
                          SummaryItem::Subtle}) {
            item.setStyle(style);
            for (QWidget *widget : QList<QWidget *>{&item} + item.findChildren<QWidget *>())
                QVERIFY2(styled.contains(widget->objectName()), qPrintable(widget->objectName()));
        }
        // Collects every non-empty name in the window, except those of Qt's own parts and those of
        // widgets whose parent is a tab bar.
        QSet<QString> named;
        for (QWidget *widget : w.findChildren<QWidget *>()) {
            // Qt names the parts of its own widgets ("qt_...", a tab bar's scroll buttons).
            if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_"))
                && !qobject_cast<QTabBar *>(widget->parentWidget()))
                named.insert(widget->objectName());
        }
        // Without this check, a filter that dropped every widget would let the loop below pass on
        // an empty set.
        QVERIFY(named.contains(QStringLiteral("TextSummaryLarge")));
        for (const QString &name : named)
            QVERIFY2(styled.contains(name), qPrintable(name));
    }

    void fileIsReadUpToTheFirstZeroByte_data()
    {
        // Each row gives the file's bytes and the style sheet expected to be applied from them.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("applied");
        // The explicit length keeps the zero byte and the text after it: 22 bytes for the red
        // rule, 1 zero byte, 23 bytes for the blue rule, 46 in all. Only the red rule may be
        // applied.
        QTest::newRow("zero byte in the middle")
            << QByteArray("QLabel { color: red; }\0QLabel { color: blue; }", 46) << QStringLiteral("QLabel { color: red; }");
        QTest::newRow("zero byte first") << QByteArray("\0QLabel { color: red; }", 23) << QString();
        // The byte 0xE9 must come back as U+00E9, so the file's bytes are taken as Latin-1.
        QTest::newRow("latin-1 bytes") << QByteArray("/* caf\xe9 */ QLabel { color: red; }")
                                       << QStringLiteral("/* caf\u00e9 */ QLabel { color: red; }");
        // An empty file that exists is applied as an empty sheet; the default is not written into
        // it.
        QTest::newRow("empty file stays empty") << QByteArray() << QString();
    }

    void fileIsReadUpToTheFirstZeroByte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, applied);
        // The file exists before the load, so the load must use it rather than write the default.
        writeBytes("stylesheet.css", bytes);
        loadStyleSheet(QStringLiteral("stylesheet.css"));
        QCOMPARE(qApp->styleSheet(), applied);
        QCOMPARE(fileBytes("stylesheet.css"), bytes); // an existing file is never rewritten
    }

    void unwritableDefaultIsStillApplied()
    {
        // The folder does not exist, so the default cannot be written there. It must still be
        // applied, and the load must not create the folder.
        loadStyleSheet(QStringLiteral("no-such-folder/stylesheet.css"));
        QCOMPARE(qApp->styleSheet().toLatin1(), expectedDefaultStyleSheet);
        QVERIFY(!QFile::exists("no-such-folder"));
    }

    void userGuideWithoutReadme()
    {
        QTextEdit edit;
        // The fresh folder holds no readme.html, so the guide's own text is expected.
        fillUserGuide(&edit);
        // The four rules are joined with nothing between them.
        QCOMPARE(edit.document()->defaultStyleSheet(),
                 QStringLiteral("p { font-size: 10px; }h1 { clear: both; }h3 { clear: both; color: #4e4e4e; "
                                "font-style: italic; }li { margin-bottom: 10px; }"));
        const QString text = edit.toPlainText();
        // The build sentence names the Qt and the compiler of this build, after the credits.
        const QString built = QStringLiteral("This copy of Corvane was built with Qt " QT_VERSION_STR
                                             " and compiler version " CORVANE_COMPILER ".");
        for (const QString &part : {QStringLiteral("Credits"), QStringLiteral("Icons"), QStringLiteral("Licence"),
                                    QStringLiteral("Creative Commons Attribution-NoDerivs 3.0 Unported"), built,
                                    QStringLiteral("Click on Open to load a database")})
            QVERIFY2(text.contains(part), qPrintable(part));
        // The compiler must be named as a word followed by two dot-separated numbers.
        QVERIFY(QRegularExpression(QStringLiteral("compiler version (GCC|Clang|\\w+) \\d+\\.\\d+")).match(text).hasMatch());
        // The parts must appear in this order: credits, then the build sentence, then the Open
        // hint.
        QVERIFY(text.indexOf(QLatin1String("Credits")) < text.indexOf(built));
        QVERIFY(text.indexOf(built) < text.indexOf(QLatin1String("Click on Open")));
        // Bold as the document holds it: its HTML spells the weight differently from one Qt to the next.
        const QTextCursor hint = edit.document()->find(QStringLiteral("Click on Open"));
        QVERIFY(!hint.isNull());
        QCOMPARE(hint.charFormat().fontWeight(), int(QFont::Bold));
        // The cursor must be left at position 0, the start of the document.
        QCOMPARE(edit.textCursor().position(), 0);
    }

    void userGuideWithReadmeInUtf16()
    {
        QByteArray bytes("\xff\xfe", 2); // byte-order mark: UTF-16, little-endian
        const QString html = QStringLiteral("<h1>Gr\u00fc\u00dfe aus dem Handbuch</h1>");
        // Each of the html's size() UTF-16 units takes two bytes after the byte-order mark. The ü
        // and ß checked below survive only if the file is read as UTF-16.
        bytes += QByteArray(reinterpret_cast<const char *>(html.utf16()), html.size() * 2);
        writeBytes("readme.html", bytes);
        QTextEdit edit;
        fillUserGuide(&edit);
        const QString text = edit.toPlainText();
        QVERIFY(text.contains(QStringLiteral("Gr\u00fc\u00dfe aus dem Handbuch")));
        // With a readme present, the guide's own Open hint must not appear.
        QVERIFY(!text.contains(QLatin1String("Click on Open")));
        QCOMPARE(edit.textCursor().position(), 0);
    }

private:
    // Recreated by init() before each test; it owns the working folder and removes it when
    // replaced or destroyed.
    std::unique_ptr<QTemporaryDir> dir;
};

// QTEST_MAIN creates the QApplication that qApp and the widgets above need.
QTEST_MAIN(StyleSheetTest)
#include "StyleSheetTest.moc"
