#include "StyleSheet.h"
#include "UserGuide.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

namespace {

void writeBytes(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The default style sheet assembled from its rules and the layout rules of the file: comment
// lines before rules 1, 2, 3 and 6, one tab-indented declaration per line, one empty line
// (after rule 1), no line break at the end.
QByteArray expectedDefaultStyleSheet()
{
    const QByteArray light = "font-family: \"Segoe UI Light\", Verdana, Geneva, sans-serif";
    const QList<QPair<QByteArray, QList<QByteArray>>> rules = {
        {"*", {"font-family: \"Segoe UI\", Verdana, Geneva, sans-serif"}},
        {"#TextSettingGroup", {"font-weight: bold"}},
        {"#TextSettingTitle", {"font-weight: bold", "margin: 0px 0px 0px 0px", "padding: 0px"}},
        {"#TextSettingDescription", {"margin: 0px", "padding: 0px"}},
        {"#TextSummaryLarge", {"font-size: 12pt", light, "color: #000000"}},
        {"#UI_SummaryError", {"background-color: #e74c3c", "border: 5px solid #e74c3c", "border-radius: 6px", "color: #ffffff"}},
        {"#UI_SummaryErrorText", {"color: #ffffff", "font-size: 18pt", light}},
        {"#UI_SummaryErrorValue", {"color: #ffffff", "font-size: 24pt"}},
        {"#UI_SummaryInfo", {"background-color: #3498db", "border: 5px solid #3498db", "border-radius: 6px", "color: #ffffff"}},
        {"#UI_SummaryInfoText", {"color: #ffffff", "font-size: 18pt", light}},
        {"#UI_SummaryInfoValue", {"color: #ffffff", "font-size: 24pt"}},
        {"#UI_SummarySuccess", {"background-color: #2ecc71", "border: 3px solid #2ecc71", "border-radius: 6px", "color: #ffffff"}},
        {"#UI_SummarySuccessText", {"color: #ffffff", "font-size: 18pt", light}},
        {"#UI_SummarySuccessValue", {"color: #ffffff", "font-size: 24pt"}},
        {"#UI_SummarySubtle", {"background-color: #f5f5f5", "border: 5px solid #f5f5f5", "border-radius: 6px", "color: #ffffff"}},
        {"#UI_SummarySubtleText", {"color: #000000", "font-size: 18pt", light}},
        {"#UI_SummarySubtleValue", {"color: #000000", "font-size: 24pt"}},
        {"#UI_SummaryWarning", {"background-color: #f39c12", "border: 5px solid #f39c12", "border-radius: 6px", "color: #ffffff"}},
        {"#UI_SummaryWarningText", {"color: #ffffff", "font-size: 18pt", light}},
        {"#UI_SummaryWarningValue", {"color: #ffffff", "font-size: 24pt"}},
    };
    const QMap<int, QByteArray> comments = {
        {0, "/* Global font styling */"}, {1, "/* GROUP BOXES: */"}, {2, "/* TEXT: */"}, {5, "/* SUMMARY BOXES: */"}};
    QList<QByteArray> lines;
    for (int i = 0; i < rules.size(); ++i) {
        if (comments.contains(i))
            lines << comments.value(i);
        lines << rules[i].first + " {";
        for (const QByteArray &declaration : rules[i].second)
            lines << "\t" + declaration + ";";
        lines << "}";
        if (i == 0)
            lines << "";
    }
    QByteArray text;
    for (const QByteArray &line : lines)
        text += line + "\n";
    text.chop(1);
    return text;
}

} // namespace

class StyleSheetTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        dir.reset(new QTemporaryDir);
        QVERIFY(dir->isValid());
        QVERIFY(QDir::setCurrent(dir->path()));
        qApp->setStyleSheet(QString());
    }

    void firstStartWritesDefaultSecondReadsItBack()
    {
        loadStyleSheet(QStringLiteral("stylesheet.css"));
        QCOMPARE(fileBytes("stylesheet.css"), expectedDefaultStyleSheet());
        QCOMPARE(qApp->styleSheet().toLatin1(), expectedDefaultStyleSheet());

        qApp->setStyleSheet(QString());
        loadStyleSheet(QStringLiteral("stylesheet.css"));
        QCOMPARE(qApp->styleSheet().toLatin1(), expectedDefaultStyleSheet());
        QCOMPARE(fileBytes("stylesheet.css"), expectedDefaultStyleSheet());
    }

    void fileIsReadUpToTheFirstZeroByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("applied");
        QTest::newRow("zero byte in the middle")
            << QByteArray("QLabel { color: red; }\0QLabel { color: blue; }", 46) << QStringLiteral("QLabel { color: red; }");
        QTest::newRow("zero byte first") << QByteArray("\0QLabel { color: red; }", 23) << QString();
        QTest::newRow("latin-1 bytes") << QByteArray("/* caf\xe9 */ QLabel { color: red; }")
                                       << QStringLiteral("/* caf\u00e9 */ QLabel { color: red; }");
        QTest::newRow("empty file stays empty") << QByteArray() << QString();
    }

    void fileIsReadUpToTheFirstZeroByte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, applied);
        writeBytes("stylesheet.css", bytes);
        loadStyleSheet(QStringLiteral("stylesheet.css"));
        QCOMPARE(qApp->styleSheet(), applied);
        QCOMPARE(fileBytes("stylesheet.css"), bytes); // an existing file is never rewritten
    }

    void unwritableDefaultIsStillApplied()
    {
        loadStyleSheet(QStringLiteral("no-such-folder/stylesheet.css"));
        QCOMPARE(qApp->styleSheet().toLatin1(), expectedDefaultStyleSheet());
        QVERIFY(!QFile::exists("no-such-folder"));
    }

    void userGuideWithoutReadme()
    {
        QTextEdit edit;
        fillUserGuide(&edit);
        QCOMPARE(edit.document()->defaultStyleSheet(),
                 QStringLiteral("p { font-size: 10px; }h1 { clear: both; }h3 { clear: both; color: #4e4e4e; "
                                "font-style: italic; }li { margin-bottom: 10px; }"));
        const QString text = edit.toPlainText();
        for (const char *part : {"Credits", "Icons", "Licence", "Creative Commons Attribution-NoDerivs 3.0 Unported",
                                 "5.11.3", "1900", "Click on Open to load a database"})
            QVERIFY2(text.contains(QLatin1String(part)), part);
        QVERIFY(text.indexOf(QLatin1String("Credits")) < text.indexOf(QLatin1String("1900")));
        QVERIFY(text.indexOf(QLatin1String("1900")) < text.indexOf(QLatin1String("Click on Open")));
        // Bold as the document holds it: its HTML spells the weight differently from one Qt to the next.
        const QTextCursor hint = edit.document()->find(QStringLiteral("Click on Open"));
        QVERIFY(!hint.isNull());
        QCOMPARE(hint.charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(edit.textCursor().position(), 0);
    }

    void userGuideWithReadmeInUtf16()
    {
        QByteArray bytes("\xff\xfe", 2); // byte-order mark: UTF-16, little-endian
        const QString html = QStringLiteral("<h1>Gr\u00fc\u00dfe aus dem Handbuch</h1>");
        bytes += QByteArray(reinterpret_cast<const char *>(html.utf16()), html.size() * 2);
        writeBytes("readme.html", bytes);
        QTextEdit edit;
        fillUserGuide(&edit);
        const QString text = edit.toPlainText();
        QVERIFY(text.contains(QStringLiteral("Gr\u00fc\u00dfe aus dem Handbuch")));
        QVERIFY(!text.contains(QLatin1String("Click on Open")));
        QCOMPARE(edit.textCursor().position(), 0);
    }

private:
    std::unique_ptr<QTemporaryDir> dir;
};

QTEST_MAIN(StyleSheetTest)
#include "StyleSheetTest.moc"
