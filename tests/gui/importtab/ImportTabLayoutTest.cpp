// The "Transfer Import" tab as a first-time user meets it, in the window at its minimum size,
// which with a window manager's title bar and borders fits the smallest supported screen
// (1152 x 648): every setting reachable without scrolling, the timing texts whole, "Open File"
// ready for the keyboard once a database is open, and the review filled after a spreadsheet is
// matched, taking at least half of the tab's height.
//
// With CORVANE_SCREENSHOT set to a file name, the window is also saved there as an image after
// the sample spreadsheet has been matched (docs/ holds the one the README shows); the screenshot
// is taken on the full sample, which a newcomer opens first.

#include "MainWindow.h"
#include "StyleSheet.h"
#include "importtab/FacetChips.h"
#include "importtab/ImportSettingsPanel.h"
#include "importtab/ReviewDetailPane.h"
#include "importtab/ReviewModel.h"
#include "importtab/SummaryItem.h"
#include "importtab/TransferImporter.h"
#include "database/Text.h"
#include "sample/SampleDatabase.h"
#include "sample/SampleTransfers.h"
#include "spreadsheet/Spreadsheet.h"
#include "support/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QToolButton>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Whether the whole of widget is shown: visible, and not cut by any parent or scroll area.
bool wholeOnScreen(QWidget *widget)
{
    if (!widget->isVisible())
        return false;
    const QRect inWindow(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        const QRect parentInWindow(parent->mapTo(widget->window(), QPoint(0, 0)), parent->size());
        if (!parentInWindow.contains(inWindow))
            return false;
    }
    return true;
}

QString describe(QWidget *widget)
{
    const auto *button = qobject_cast<QAbstractButton *>(widget);
    const QString name = button ? button->text() : QString::fromLatin1(widget->metaObject()->className());
    return QStringLiteral("%1 at %2,%3 %4x%5")
        .arg(name)
        .arg(widget->mapTo(widget->window(), QPoint(0, 0)).x())
        .arg(widget->mapTo(widget->window(), QPoint(0, 0)).y())
        .arg(widget->width())
        .arg(widget->height());
}

// A label shows its whole text on one line of its width (the timing texts never wrap).
bool textFits(const QLabel *label)
{
    const QString text = label->text();
    return label->fontMetrics().horizontalAdvance(text) <= label->contentsRect().width();
}

} // namespace

class ImportTabLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // A desktop's usual font, not the offscreen platform's 12 points.
        QApplication::setFont(QFont(QStringLiteral("Noto Sans"), 10));
        qApp->setStyleSheet(defaultStyleSheet()); // as the window program starts
        initTextTables();
        initLocaleDelimiter();
        QVERIFY(dir.isValid());
        QVERIFY(QDir::setCurrent(dir.path()));
        sample = dir.filePath(QStringLiteral("sample"));
        QString error;
        const bool small = qEnvironmentVariableIsEmpty("CORVANE_SCREENSHOT");
        QVERIFY2(writeSampleDatabase(sample, small, &error, SampleFiles::WithTransfers), qPrintable(error));
    }

    void tabAtTheMinimumWindowSize()
    {
        ScriptedPrompter script;
        MainWindow window;
        window.resize(window.minimumSize());
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // A 30-pixel title bar, a 4-pixel frame below and 1-pixel borders at the sides.
        const QSize withFrame = window.size() + QSize(2, 34);
        QVERIFY2(withFrame.width() <= 1152 && withFrame.height() <= 648,
                 qPrintable(QStringLiteral("%1x%2").arg(withFrame.width()).arg(withFrame.height())));

        script.answers << sample + QStringLiteral("/index.dat");
        window.openToolButton()->click();
        auto *tab = window.findChild<TransferImporter *>();
        QVERIFY(tab);
        QTRY_VERIFY(tab->isVisible());

        // A database just opened: "Open File" takes the space bar.
        QPushButton *open = nullptr;
        for (QPushButton *b : tab->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Open File"))
                open = b;
        QVERIFY(open);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(open));

        // Every setting and its description whole on screen, without a scroll.
        ImportSettingsPanel *panel = tab->settingsPanel();
        QList<QWidget *> settings{panel->exchangeRateBox(), panel->yearAdjustmentBox()};
        for (int i = 0; i < ImportSettingsPanel::ButtonCount; ++i)
            settings << panel->radioButton(i);
        for (QLabel *label : panel->findChildren<QLabel *>())
            settings << label;
        for (QWidget *widget : qAsConst(settings))
            QVERIFY2(wholeOnScreen(widget), qPrintable(describe(widget)));
        // Descriptions get the height their lines need at their width.
        for (QLabel *label : panel->findChildren<QLabel *>()) {
            if (label->wordWrap())
                QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                         qPrintable(label->text() + QStringLiteral(": ") + describe(label)));
        }

        // Match the sample's spreadsheet: the timing texts whole, the review filled.
        script.answers << sample + QStringLiteral("/transfers.csv");
        QTest::mouseClick(open, Qt::LeftButton);
        QVERIFY(tab->hasSpreadsheet());
        for (int i = 0; i < 4; ++i) {
            SummaryItem *box = tab->timingBox(i);
            const QString shown = box->valueText();
            box->setValueText(QStringLiteral("~00:00.000")); // the widest text a box shows
            for (QLabel *label : box->findChildren<QLabel *>())
                QVERIFY2(textFits(label) || label->wordWrap(), qPrintable(label->text()));
            QVERIFY2(wholeOnScreen(box), qPrintable(describe(box)));
            box->setValueText(shown);
        }
        for (int i = 0; i < 4; ++i)
            QVERIFY2(wholeOnScreen(tab->counterBox(i)), qPrintable(describe(tab->counterBox(i))));
        QVERIFY(tab->reviewModel()->rowCount() > 0);
        QVERIFY2(wholeOnScreen(tab->reviewTable()), qPrintable(describe(tab->reviewTable())));
        QVERIFY2(2 * tab->reviewTable()->height() >= tab->height(),
                 qPrintable(describe(tab->reviewTable()) + QStringLiteral(" in a tab %1 high").arg(tab->height())));
        // The current step, the bar and Cancel, whole; so are the chips, the find box, every
        // button of the tab and the detail pane with its choices.
        QList<QWidget *> whole{tab->summaryText(), tab->cancelButton(), tab->findField(), tab->detailsPane()->list(),
                               tab->detailsPane()->chooseButton(), tab->detailsPane()->rememberBox()};
        for (int facet = FacetChips::allFacets; facet < ReviewModel::facetCount(); ++facet)
            whole << tab->facets()->chip(facet);
        for (QPushButton *button : tab->findChildren<QPushButton *>())
            whole << button;
        for (QWidget *widget : qAsConst(whole))
            QVERIFY2(wholeOnScreen(widget), qPrintable(describe(widget)));
        // Nothing is squeezed below the size it asks for: the layout's own minimum fits.
        QVERIFY2(window.minimumSizeHint().height() <= window.height(),
                 qPrintable(QStringLiteral("the window needs %1 pixels").arg(window.minimumSizeHint().height())));
        for (QWidget *widget : tab->findChildren<QWidget *>()) {
            if (widget->isVisible() && widget->minimumSizeHint().isValid() && widget->parentWidget() == tab)
                QVERIFY2(widget->height() >= widget->minimumSizeHint().height(), qPrintable(describe(widget)));
        }

        const QString screenshot = qEnvironmentVariable("CORVANE_SCREENSHOT");
        if (!screenshot.isEmpty()) {
            // The sheet's first rows, the one with a misspelt nation current: the detail pane
            // shows its suggestion ready to be chosen.
            tab->reviewTable()->setCurrentIndex(tab->reviewTable()->model()->index(1, 0));
            QTest::qWait(50);
            QVERIFY(window.grab().save(screenshot));
        }
    }

private:
    QTemporaryDir dir;
    QString sample;
};

QTEST_MAIN(ImportTabLayoutTest)
#include "ImportTabLayoutTest.moc"
