// The report as the Qt view prints it, read back from its PDF with poppler's tools: one A4
// page, real text in reading order with the bundled font embedded, none of the form's
// commands, and a QR code that a decoder reads as the situation's link.
#include "window/fonts.h"
#include "window/printreport.h"
#ifndef Q_MOC_RUN // moc cannot read the Chinese names in the sheet's headers
#include "form/fragment.h"
#include "pelmora/pageaddress.h"
#include "present/compose.h"
#include "present/timeline.h"
#include "scoring/scoresheet.h"
#endif

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace pelmora;

namespace {

// A tool's standard output, or a skip when poppler or zbar is missing.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("(%1 did not finish)").arg(program);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class PrintReportTest : public QObject {
    Q_OBJECT

  private slots:
    void pdfReadsBack_data();
    void pdfReadsBack();
};

void PrintReportTest::pdfReadsBack_data() {
    QTest::addColumn<QString>("education");
    QTest::addColumn<QString>("age");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("verdictPart");
    QTest::newRow("passing") << "全日制本科有学位"
                             << "30"
                             << "有房无按揭"
                             << "积分通过";
    QTest::newRow("short, with suggestions") << "全日制本科"
                                             << "30"
                                             << ""
                                             << "1. ";
    QTest::newRow("age not a number") << "全日制本科有学位"
                                      << "abc"
                                      << "有房无按揭"
                                      << "无法推算";
}

void PrintReportTest::pdfReadsBack() {
    QFETCH(QString, education);
    QFETCH(QString, age);
    QFETCH(QString, home);
    QFETCH(QString, verdictPart);
    for (const char* tool : {"pdfinfo", "pdftotext", "pdffonts", "pdftoppm", "zbarimg"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(tool)));

    ScoreSheet sheet;
    sheet.setText(Field::选择学历, education.toStdString());
    sheet.setText(Field::年龄, age.toStdString());
    if (!home.isEmpty())
        sheet.setText(Field::房产状况, home.toStdString());
    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    QVERIFY(writeReportPdf(sheet, pdf));
    if (const QByteArray keep = qgetenv("PELMORA_KEEP_REPORT"); !keep.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(keep) + "-" +
                             QString::fromUtf8(QTest::currentDataTag()).replace(' ', '-') + ".pdf");

    const QString info = run("pdfinfo", {pdf});
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
    QVERIFY2(info.contains("(A4)"), qPrintable(info));

    const QString fonts = run("pdffonts", {pdf});
    // The bundled face, embedded; so is any face a pasted character fell back to.
    QVERIFY2(fonts.contains("PelmoraSong"), qPrintable(fonts));
    for (const QString& line : fonts.split('\n').mid(2)) {
        const QStringList columns = line.split(' ', Qt::SkipEmptyParts);
        if (columns.size() >= 5)
            QVERIFY2(columns[columns.size() - 5] == "yes", qPrintable(fonts)); // emb
    }

    const QString text = run("pdftotext", {"-raw", "-enc", "UTF-8", pdf, "-"});
    const std::string verdict = "评分结果：" + sheet.text(Field::评分结果);
    const std::string sentence = pathSentence(path(sheet, today()));
    // In the order drawn (-raw), which is reading order: the title, the inputs, the total, the
    // verdict, the path, the table.
    qsizetype at = 0;
    const std::vector<std::string> inOrder{std::string("Pelmora 评分明细"),
                                           "年龄",
                                           age.toStdString(),
                                           std::string("合计得分"),
                                           sheet.text(Field::合计得分),
                                           verdict,
                                           sentence.substr(0, sentence.find("，")),
                                           std::string("评分标准"),
                                           std::string("链接")};
    for (const std::string& expected : inOrder) {
        const qsizetype found = text.indexOf(QString::fromStdString(expected), at);
        QVERIFY2(found >= 0, qPrintable(QString::fromStdString(expected) + " after " +
                                        QString::number(at) + " in\n" + text));
        at = found;
    }
    QVERIFY(text.contains(verdictPart));
    for (const char* command : {"重置", "身份证解读", "统一（月）", "电脑版", "复制评分明细"})
        QVERIFY2(!text.contains(QString::fromUtf8(command)), command);

    run("pdftoppm", {"-r", "200", "-gray", "-png", pdf, dir.filePath("page")});
    const QString picture = dir.filePath("page-1.png");
    QVERIFY(QFile::exists(picture));
    const QString link = QString::fromStdString(form::situationLink(sheet, kPageAddress));
    QVERIFY(link.startsWith(QString::fromUtf8(kPageAddress.data())));
    QCOMPARE(run("zbarimg", {"--quiet", "--raw", picture}), link + "\n");
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    installFonts();
    PrintReportTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "printreport_test.moc"
