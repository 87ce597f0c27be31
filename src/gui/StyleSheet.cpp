/*
 * Supplies the application's style sheet from a file in the working directory, creating that file
 * from a built-in text on first use. readStyleSheet decides between the file and the default, and
 * for a file it cannot open it writes the default out. loadStyleSheet hands the result to the
 * whole application, and defaultStyleSheet gives the built-in text alone; both are decoded as
 * Latin-1.
 */
#include "StyleSheet.h"

#include <QApplication>
#include <QFile>

namespace {

// Lines end with a line feed; the file is written in text mode, so on disk they take the
// platform's form. There is no line break after the last rule.
const char defaultStyleSheetText[] =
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

} // namespace

QString defaultStyleSheet()
{
    // Latin-1 maps each byte to one character, and the built-in text is plain ASCII, so the result
    // matches the array character for character.
    return QString::fromLatin1(defaultStyleSheetText);
}

QString readStyleSheet(const QString &fileName)
{
    QFile file(fileName);
    // An existing but empty file opens and yields an empty style sheet, not the default; only a
    // failed open falls through to the default.
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray bytes = file.readAll();
        // Anything from the first zero byte on is dropped, e.g. a 100-byte file with a zero at
        // offset 40 gives its first 40 bytes.
        const int zero = bytes.indexOf('\0');
        if (zero >= 0)
            bytes.truncate(zero);
        return QString::fromLatin1(bytes);
    }
    const QString text = defaultStyleSheet();
    QFile out(fileName);
    // With Truncate the default replaces whatever the file held, and with Text its line feeds
    // become the platform's line ends on disk. A file that exists but cannot be opened for reading
    // is overwritten here if it can be opened for writing.
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        out.write(text.toLatin1());
    // The default is returned whether or not the write worked, so the application is styled either
    // way.
    return text;
}

void loadStyleSheet(const QString &fileName)
{
    qApp->setStyleSheet(readStyleSheet(fileName));
}
